#pragma once
// The program's message boxes: borderless, rounded boxes whose background is
// a picture of the interface archive, with up to three buttons, a sound played
// when they open, and a background that drags the box.
//
// Every caller goes through the free functions below, which ask the installed
// IZXMessageBoxes; tests install their own answers and no window is shown.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/ui/WindowPlacement.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Result codes of the boxes.
enum : int { ZXResultNone = 0, ZXResultOK = 1, ZXResultCancel = 2, ZXResultYes = 3, ZXResultNo = 4 };

class IZXMessageBoxes {
public:
    virtual ~IZXMessageBoxes() = default;
    // Icon 0 question, 1 information, 2 exclamation; Buttons 0 OK, 1 OK and
    // Cancel, 2 Yes and No, 3 Yes, No and Cancel. Returns a result code.
    virtual int MessageBox(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon,
                           int Buttons) = 0;
    virtual int MessageLines(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon,
                             int Buttons, const QStringList &Lines) = 0;
    // Returns the state of the check box when the box closed.
    virtual bool MessageCheck(const QString &Caption, const QString &SoundFile, const QString &Text,
                              const QString &CheckCaption, bool Checked) = 0;
    virtual bool MessageHtml(const QString &Caption, const QString &SoundFile, const QString &Url,
                             const QString &CheckCaption, bool Checked, bool ShowCheck) = 0;
};

// Installs the boxes every call goes to; null puts the real windows back.
void SetZXMessageBoxes(IZXMessageBoxes *boxes);
IZXMessageBoxes *ZXMessageBoxes();

int ZXMessageBox(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon, int Buttons);
int ZXMessageLines(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon, int Buttons,
                   const QStringList &Lines);
bool ZXMessageCheck(const QString &Caption, const QString &SoundFile, const QString &Text,
                    const QString &CheckCaption, bool Checked);

// Saves the options after a change the user made; a failure is shown in a
// message box with the file and the system's reason, and false returned. A
// cut file written anew whole is told the same way.
bool SaveOptionsReporting();

// What both box windows share: the rounded outline, the background picture,
// the opening sound, centring and dragging by the background.
class TZXSkinnedBox : public QDialog {
    Q_OBJECT
public:
    TZXSkinnedBox(int width, int height, int corner, QWidget *parent = nullptr);

    QLabel *MainIMG;
    QString SoundFile;
    // Opens centred over the window it is opened from (else on the screen).
    bool CentreOverOpener = false;

    // Loads a picture of the interface archive as the background; a missing
    // one leaves the background plain.
    void LoadBackground(const QString &pictureName);
    // The window's title; a box asked for without one carries the program's,
    // never the name of the executable the window system would show.
    void SetCaption(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A button's marked letter answers alone, as it does in the system's own
    // message boxes; with Alt too.
    void keyPressEvent(QKeyEvent *event) override;

private:
    int FCorner;
    TWindowDrag FDrag;
};

class TZXMsgBoxFrm : public TZXSkinnedBox {
    Q_OBJECT
public:
    // wide: the box that lists lines.
    explicit TZXMsgBoxFrm(bool wide = false, QWidget *parent = nullptr);

    QLabel *lMsg;
    QPushButton *bt1, *bt2, *bt3;
    QCheckBox *cbCheck;
    QPlainTextEdit *mLista;

    // Places the check box with room for its whole text (after its text is set).
    void FitCheckBox();
    // A text taller than its place makes the box taller: what stands below
    // the text moves down with the box's bottom (after the text is set). A
    // word too wide for a line shows its start and its end.
    void FitText();

    quint8 Buttons = 0;
    int Result = ZXResultNone;

    // Shows the buttons of a button set with their captions.
    void SetButtons(int buttons);
    // Scroll bars of mLista from its content: only the ones it needs.
    void ChooseScrollBars();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Answer(int button);
};

// The real boxes. Exec shows a box modally; tests of the boxes themselves
// replace it to press a button, Esc or close instead.
class TZXMessageBoxes : public IZXMessageBoxes {
public:
    int MessageBox(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon,
                   int Buttons) override;
    int MessageLines(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon, int Buttons,
                     const QStringList &Lines) override;
    bool MessageCheck(const QString &Caption, const QString &SoundFile, const QString &Text,
                      const QString &CheckCaption, bool Checked) override;
    bool MessageHtml(const QString &Caption, const QString &SoundFile, const QString &Url,
                     const QString &CheckCaption, bool Checked, bool ShowCheck) override;

protected:
    virtual void Exec(QDialog &box);
};
