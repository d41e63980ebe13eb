#pragma once
// The dictionary entry editor: every line of one headword, one per part of
// speech, shown as three trees (forms, meanings with phrases, phrasal
// verbs). Every committed change recomposes the shown line; nothing is
// written until the window closes with Save. The dictionary window opens it
// for an existing headword or a new one and reloads its index when it saved.

#include <QDialog>
#include <functional>
#include <QStringList>
#include <QTreeWidget>

#include "authoring/DictEditModel.h"
#include "platform/IniFile.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

// A tree of the editor: column 0 the display name (read-only), column 1 the
// text (editable), column 2 the tag (hidden).
class TDictTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDictTree(QWidget *parent = nullptr);
    // Ends an open cell edit, keeping what was typed.
    void CommitEdit();
    // Opens the text cell of item for typing.
    void EditText(QTreeWidgetItem *item);
};

class TDictEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDictEditFrm(QWidget *parent = nullptr);
    ~TDictEditFrm() override;

    QLabel *lbEntry, *eItem;
    QLabel *lbShowAs;
    QComboBox *cbBaseType;
    QPushButton *btAddPart;
    QMenu *pmPS;
    QPushButton *btDelPart;
    QLabel *lbFlexion;
    TDictTree *tlTypes;
    QTabWidget *xpEntry;
    QWidget *tsMeans, *tsPhrasal;
    TDictTree *tlMeans, *tlPhrasal;
    QComboBox *cbTypes;  // hidden: the 14 parts of speech by display name, in tag order
    QPushButton *btSave, *btCancel, *btHelp;
    QMenu *pmTypes, *pmMeans, *pmPhrasal;

    QAction *acAddMainAlternative, *acAddAlternative, *acDelAlternative;
    QAction *acDodajZnaczenie, *acDodajOpisZnaczenia, *acUsunZnaczenie, *acDodajZwrotDoZnaczenia,
        *acUsunZwrotDoZnaczenia;
    QAction *acDodajPhrasal, *acUsunPhrasal, *acDodajZnaczenieDoPhrasal, *acDodajOpisZnaczeniaDoPhrasal,
        *acUsunZnaczenieDoPhrasal, *acDodajZwrotDoPhrasal, *acUsunZwrotDoPhrasal;
    QAction *acUsunCzescMowy;

    bool IsNewEntry = false;
    // The dictionary's line count before this run added to it (ApplyEntryEdit).
    int AddedFrom = -1;
    QStringList LoadedLines;
    QStringList EntryNumbers;
    QStringList CurrentLines;
    bool SaveRequested = false;
    bool CloseAllowed = true;
    bool Saved = false;
    TIniFile DisplayNames;

    // lines: entry lines each followed by ";"; numbers: entry numbers separated by ";".
    void LoadEntryLines(const QString &lines);
    void LoadEntryNumbers(const QString &numbers);

    QString TagDisplayName(const QString &tag) const;

    void ShowPartOfSpeech();
    void RecomposeLine();
    void AddTreeRow(TDictTree *tree, QTreeWidgetItem *parent, const QString &secondTag, const QString &tag);
    void AddPartOfSpeech(int position);
    void SaveEntry();
    void SaveNewEntry();

    void btAddPartClick();
    void btSaveClick();
    void btCancelClick();
    void btHelpClick();
    void ActionList1Update();

    // The trees as rows, for composing.
    static TDictRows TreeRows(const QTreeWidget *tree);

    static constexpr int HelpTopic = 14200;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void BuildActions();
    QAction *MakeAction(const char *name, const QString &caption, void (TDictEditFrm::*handler)());
    void FillTree(TDictTree *tree, QTreeWidgetItem *parent, const TDictRows &rows, bool forms);
    QTreeWidgetItem *MakeRow(TDictTree *tree, QTreeWidgetItem *parent, const QString &tag, const QString &text,
                             int piece, int at = -1);
    void tlTypesEdited(QTreeWidgetItem *item, int column);
    void PopupMenu(TDictTree *tree, QMenu *menu, const QPoint &at);
    bool Ask(const QString &text);
    bool Changed() const;
    // True when there is a change and Save was asked for; otherwise settles CloseAllowed.
    bool ReadyToSave();
    bool SaveAndReport(const std::function<bool(TDictFiles &, QString &)> &change);
    void DeleteRows(TDictTree *tree, int level, const QString &question);
    void DeletePhrase(TDictTree *tree);

    void acAddMainAlternativeExecute();
    void acAddAlternativeExecute();
    void acDelAlternativeExecute();
    void acDodajZnaczenieExecute();
    void acDodajOpisZnaczeniaExecute();
    void acUsunZnaczenieExecute();
    void acDodajZwrotDoZnaczeniaExecute();
    void acUsunZwrotDoZnaczeniaExecute();
    void acDodajPhrasalExecute();
    void acUsunPhrasalExecute();
    void acDodajZnaczenieDoPhrasalExecute();
    void acDodajOpisZnaczeniaDoPhrasalExecute();
    void acUsunZnaczenieDoPhrasalExecute();
    void acDodajZwrotDoPhrasalExecute();
    void acUsunZwrotDoPhrasalExecute();
    void acUsunCzescMowyExecute();

    TDictLine FShown;  // the shown line as loaded into the trees, with what they do not show
    int FLine = -1;  // the shown entry's line in CurrentLines
    int FPart = -1;  // its part-of-speech position
    bool FFilling = false;
};

// Level of a tree row: 0 at the top.
int DictRowLevel(const QTreeWidgetItem *item);
