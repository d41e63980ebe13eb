#pragma once
// The mixed-kind test window: every item carries its own kind, and the
// window arranges itself for the kind of the item on show: choice buttons,
// a picture, a typed answer, a gap sentence, a long text with gaps or word
// tiles to put in a line. A totals panel with a clock counts the session,
// TEST moves on by itself three seconds after each judgement, and every
// judged answer goes into the result list shown at the end. One window is
// kept for the whole run; every showing is a new session.

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>

#include "sessions/ChoiceAnswers.h"
#include "sessions/ChoiceSearch.h"
#include "sessions/SessionFrame.h"
#include "sessions/WordTile.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class TQuestionItem;

// A circle beside a choice button, filled in the colour of its state.
class TShapeCircle : public QWidget {
    Q_OBJECT
public:
    TShapeCircle(const QString &name, QWidget *parent);
    QColor Brush;
    void SetBrush(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Whether Caps Lock is on; tests put their own in place.
class ILockKeys {
public:
    virtual ~ILockKeys() = default;
    virtual bool CapsLockOn() = 0;
};
void SetLockKeys(ILockKeys *keys);   // nullptr: the program's own

class TTestFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTestFrm(QWidget *parent = nullptr);
    ~TTestFrm() override;

    // --- fields the opener sets ---
    bool FeedbackOn = true;
    int SessionTimeLimit = 0;   // stored; the window has no countdown
    quint8 KindCode = 0;
    quint8 Mode = 0;
    QString ExerciseFile;
    QString &DrillFile = ExerciseFile;

    // --- session state ---
    bool PictureShown = false;
    quint8 PicturePosition = 0;
    bool QuestionShown = false;
    bool Submitted = false;
    quint8 EntryMode = 0;
    QDateTime StartTime;
    bool Finished = false;
    QString AcceptedAnswer;
    bool FirstShow = false;
    int GapStyle = 2;
    int DragStartX = 0, DragStartY = 0;
    bool Dragging = false;
    QStringList PraiseEffects, ErrorEffects;
    QStringList ListBox1, ListBox2, lWRDCtrls, lCurOrder;
    QString SCloseQ, CaptionTest, CaptionLearn;
    // The clock the session time is read from.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    // --- components ---
    QLabel *lQuestion1, *lAdditional, *Image1, *lAnswer, *lHint, *lCorrect, *correctanswer, *lQ;
    QPushButton *sb[ChoiceButtonCount];
    TShapeCircle *sh[ChoiceButtonCount];
    QPlainTextEdit *answer;
    QPushButton *btHint, *btShowAll;
    QScrollArea *scFST, *scLTE;
    QFrame *bvWRDBorder;
    QPushButton *sbMoveWRD;
    QProgressBar *prTimeLeft;
    QLabel *pnComment;
    QLineEdit *eType;
    QFrame *TePanel1;
    QPushButton *btHelp, *btHandbook, *btInstructions, *btPlay, *btNext, *btClose;
    QFrame *Panel3;
    QLabel *Time, *lTotalC, *lAnsweredC, *lLeftC, *lCorrectC, *lWrongC;
    QLabel *lTotal, *lAnswered, *lLeft, *lCorrectR, *lWrong;
    QProgressBar *rbMark;
    QTimer *Timer, *NextTimer, *SoundTimer;

    // --- members ---
    void FormShow();
    void LoadTexts();
    void PrepareDrill(const QString &FileName);
    void SetCaptionSuffix(quint8 mode);
    void ArrangeForType();
    void NextItem();
    void sb1Click(int n);
    void btNextClick();
    bool CheckAnswer(QString Text);
    bool IsCorrectAnswer(const QString &Text);
    bool IsCorrectChoice(const QString &Text);
    void ShowCorrectAnswer();
    QString GetCorrectAnswer();
    void ShowNextHint();
    void UpdateIndicator();
    void UpdateResultsPanel();
    void ClearResults();
    int CorrectButtonIndex() const;
    void ResetAnswerColors();
    void LoadFXSounds();
    void btInstructionsClick();
    void btHandBookClick();
    void btplayClick();
    void btHintClick();
    void btShowAllClick();
    void TimerTimer();
    void NextTimerTimer();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

    // --- item layouts ---
    void LoadPicture(const QString &PictureName);
    void BuildSentenceItem(const QString &Text, int Style);
    QString GetSentenceText() const;
    void FreeSentenceControls();
    void BuildTextItem(const QString &Text, int Style);
    void ReflowGaps();
    QString GetFilledText() const;
    void ColorGaps();
    void FreeTextControls();
    void BuildWordPool(const QString &Text);
    QString GetBuiltSentence() const;
    void FreeWordButtons();
    int GapWidth(const QString &Text) const;
    int PickListWidth(const QStringList &Items) const;
    void WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);
    void WordMouseMove(TWordTile *tile, const QPoint &pos);
    void WordMouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);
    int InsertPosition(int x) const;
    void LayoutLine();
    int LineWidth() const;
    void sbMoveWRDClick();
    static TTileColors TileColors();

    const TChoiceBoard &Board() const { return FBoard; }
    // The controls made for the gap sentence or the long text, in order.
    QList<QWidget *> GapControls() const;
    TQuestionItem *CurrentItem() const;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AnswerRight();
    void AnswerWrong();
    // Comment, effect and answer sound of a judgement, then its row.
    void GiveFeedback(bool right, int judged, const QString &text);
    void AddResultRow(int judged, const QString &Text, bool Right);
    void WaitForSound();
    void StopSound();
    void ShowNextButton();
    void SentenceGapChange(QLineEdit *edit);
    void ReflowSentence(int tag);
    void GapMenuClick(QWidget *control, const QString &caption);
    void GapChange(QLineEdit *edit);
    QWidget *GapControl(const QString &name) const;
    QString ControlText(const QWidget *control) const;
    void FreeControls(QWidget *box);
    // The controls of the item on show before, of whatever kind, and their names.
    void FreeItemControls();
    // The keys go to what the item is answered with: the answer, the first
    // gap or pick list, the first choice; OK for the tiles.
    void FocusOnItem();
    // A long text's gap that still shows its letter mask (GapMask.h), else nullptr.
    QLineEdit *MaskedGap(QObject *watched) const;
    // A key in such a gap; true when the key is used up by taking the mask away.
    bool MaskKey(QWidget *widget, QKeyEvent *key);
    bool FormShortCut(QKeyEvent *key);
    bool FormKeyDown(QKeyEvent *key);
    // The sentence's pick list a key is typed into: the focused list, or the
    // one whose open view watched is; else nullptr.
    QComboBox *TypedPick(QObject *watched) const;
    int ItemCount() const;
    void FitContents(QScrollArea *box);

    TChoiceBoard FBoard;
    TChoiceSearch FSearch;   // the letters typed into a pick list
    QWidget *FSentenceBox, *FTextBox;
    QHash<QString, TWordTile *> FTiles;
    quint64 FItemSerial = 0;
    bool FClosing = false;
    bool FAsking = false;
    bool FInShow = false;
    bool FActivatedThisShowing = false;
    bool FStatsWritten = false;
};

// The kept window, created on first use.
TTestFrm *TestForm();
