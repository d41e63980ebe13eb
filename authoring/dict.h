#pragma once
// The dictionary window: the index of headwords beside the result page of the
// last search, a search box, and the word links of the page. Created once at
// start and kept to the end; every dictionary search shows it.

#include <QDialog>
#include <QFont>
#include <functional>

#include "core/dictsearch.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

class TDictFrm : public QDialog, public IDictionaryView {
    Q_OBJECT
public:
    explicit TDictFrm(QWidget *parent = nullptr);
    ~TDictFrm() override;

    QLineEdit *eSearch;
    QLabel *lSearch;            // no text; its font is the font of the window's searches
    QPlainTextEdit *htmlBegin;  // hidden: the head lines of every result page
    QPushButton *btBack, *Button1;
    QListWidget *lbIDX;
    QTextBrowser *WebBrowser1;
    QPushButton *btHelp, *btEdit, *btAdd, *btDelete, *btOK;

    bool PasswordGiven = false;
    QString FirstSearchText;
    QFont FirstSearchFont;
    int FirstSearchX = 0, FirstSearchY = 0;
    // Why the index could not be read at creation ("" when it was).
    QString IndexError;

    // Reloads lbIDX from the index file; false (reason in IndexError) when it
    // cannot be read, the list then being empty.
    bool LoadIndex();
    // The first row whose word equals First, else the last whose word equals
    // Second, else -1; words compared exactly.
    int FindIndexRow(const QString &First, const QString &Second) const;
    // The word of an index row: its text before the first "=".
    static QString IndexRowWord(const QString &row);

    // IDictionaryView
    QStringList PageHead() const override;
    void ShowPage(const QString &fileName) override;
    void SelectFoundWord(const QString &word) override;
    bool FirstSearchEmpty() const override { return FirstSearchText.isEmpty(); }
    void SetFirstSearch(const QString &text, const QFont &font, int x, int y) override;
    bool IsShowing() const override { return isVisible(); }
    void ShowModal() override { exec(); }

    void eSearchKeyPress();
    void lbIDXDblClick();
    void WebBrowser1BeforeNavigate2(const QUrl &url);
    void btBackClick();
    void btHelpClick();
    void btEditClick();
    void btAddClick();
    void btDeleteClick();

    // Edit, Add and Delete ask for the protection password once a run, when one is set.
    bool PasswordGate();

    // Dictionary search with the window's own setup (X 1, Y 1, width 100, lSearch's font).
    void SearchWord(const QString &text, TDictionaryResult &result);

    static constexpr int HelpTopic = 14100;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dictionary's line count when this window first read it: lines from
    // there on are its own additions (-1 until read).
    void NoteLineCount(qsizetype lines);
    int FAddedFrom = -1;
    void LookUp(const QString &text);
    // Reloads the index, selects row and looks it up.
    void ShowIndexRow(int row);
    // The text of the selected index row; false when no row is selected.
    bool SelectedRow(int &row, QString &text) const;
};

// The protection password prompt of the dictionary's editing (true: the
// password was given). The program start installs the main window's; without
// one, editing under a password is refused.
using TDictPasswordPrompt = std::function<bool()>;
void SetDictPasswordPrompt(TDictPasswordPrompt prompt);

// Created by the program start after the main window; kept to the end.
extern TDictFrm *DictFrm;
