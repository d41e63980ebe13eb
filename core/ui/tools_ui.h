#pragma once
// The widget half of the small utilities: text measures in a font and the
// one-line password prompt.

#include <QDialog>
#include <QSize>
#include <QString>

class QFont;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;

// Width of the 52 letters A-Z and a-z in the font divided by 52, and their height.
QSize GetAvgCharSize(const QFontMetrics &metrics);
// MinimizePath measured in a font.
void MinimizePath(const QString &prefix, const QString &path, const QFontMetrics &metrics, QString &result,
                  int width);

// What the prompt's edit shows: the typed text, or a mark for each character
// (only a password is kept from the eyes of whoever looks on).
enum class TInputEcho { Plain, Password };

// The prompt window: a one-line edit (at most 255 characters) under the
// prompt, "OK" and "Cancel" in the interface language, laid out in
// average-character units.
class TInputQueryDlg : public QDialog {
    Q_OBJECT
public:
    TInputQueryDlg(const QString &caption, const QString &prompt, const QString &value, QWidget *parent = nullptr,
                   TInputEcho echo = TInputEcho::Plain);
    QLabel *Prompt;
    QLineEdit *Edit;
    QPushButton *OkButton;
    QPushButton *CancelButton;
};

// Asks for a value with a dialog; tests install their own answer.
class IInputQuery {
public:
    virtual ~IInputQuery() = default;
    virtual bool Ask(const QString &caption, const QString &prompt, QString &value) = 0;
};
// nullptr restores the real dialog.
void SetInputQuery(IInputQuery *query);

// True when confirmed, with value := the typed text; otherwise value stays.
bool InputQueryDlg(const QString &caption, const QString &prompt, QString &value,
                   TInputEcho echo = TInputEcho::Plain);
