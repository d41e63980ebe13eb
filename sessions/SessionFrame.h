#pragma once
// The frame every practice window of a single exercise kind stands on: the
// session in TEST, LEARN or VIEW mode, item after item, with the check, the
// credit rules, feedback sounds played one after another, hints with their
// limit, the indicator line, the learner's voice recording, the dictionary
// look-up, instructions, help, the keys and the end of the session with its
// mark and statistics record.
//
// A window derived from it builds its layout, calls FormCreate at the end of
// its constructor and supplies its own steps: how an item is shown, how an
// answer is judged, the model answer and the next hint; and its own choices:
// which buttons it has, whether a right answer after a hint is credited and
// which players a new item stops.
//
// Sounds are waited for with the event loop running, so Next, Exit, Close,
// Rec and the timers can run inside a wait. Every wait ends when the window
// closes, and code after a wait never touches an item that was replaced
// meanwhile (ItemSerial).

#include <QDateTime>
#include <QFont>
#include <QDialog>
#include <QStringList>

#include "core/ui/WindowPlacement.h"
#include "sessions/SessionServices.h"

class QAction;
class QRegion;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QFrame;
class QTimer;
class TSkinButton;
class TQuestionItem;
struct TLookUpPoint;

enum : quint8 { ModeTest = 1, ModeLearn = 2, ModeView = 6 };

class TSessionFrm : public QDialog {
    Q_OBJECT
public:
    // The window shapes: the large one of most kinds and the small one of
    // the word drills.
    enum class TShape { Large, Small };

    explicit TSessionFrm(TShape shape, QWidget *parent = nullptr);
    // The window's outline in client coordinates; every control lies inside it.
    static QRegion ShapeRegion(TShape shape);
    TShape Shape() const { return FShape; }
    // The text, wrapped at word boundaries, fits a rectangle of that size.
    static bool TextFits(const QString &text, const QFont &font, const QSize &size);
    ~TSessionFrm() override;

    // --- fields the opener sets, in this order ---
    bool FeedbackOn = true;
    quint8 KindCode = 0;
    quint8 Mode = 0;
    QString ExerciseFile;
    QString &DrillFile = ExerciseFile;   // the name some windows use

    // Sets the opener's fields in their order (the window's own, such as a
    // gap kind, come between the kind and the mode and are set by the opener).
    void SetOpenerFields(bool feedbackOn, quint8 kindCode, quint8 mode, const QString &exerciseFile);

    // --- session state ---
    QStringList PraiseEffects;
    QStringList ErrorEffects;
    bool Submitted = false;
    quint8 EntryMode = 0;
    QDateTime StartTime;
    bool Finished = false;
    QString AcceptedAnswer;
    bool FirstShow = false;
    bool &FirstItem = FirstShow;
    bool AbortQueue = false;
    QStringList SoundQueue;
    bool SoundHintDone = false;
    bool &SoundHintUsed = SoundHintDone;
    bool HintsExhausted = false;
    int ItemHints = 0;
    int SessionHints = 0;
    bool LookUpMode = false;

    // Texts of the unit, read by LoadTexts.
    QString TestCaption, LearnCaption, ViewCaption, CloseQuestion;
    QString TestIndicatorFormat, LearnIndicatorFormat, ViewIndicatorFormat;

    // --- components ---
    QLabel *MainIMG;
    QLabel *lInfo, *lQuestion, *lCorrect, *lbComment, *lInd;
    QPlainTextEdit *answer;
    TSkinButton *btClose, *btInstructions, *btHelp, *btGrammar, *btDictionary, *btPlay, *btOK, *btNext, *btExit,
        *btHint, *btShowAll, *btRec, *btLoud1, *btLoud2;
    QFrame *SoundPanel;
    QLabel *RecIndicator;
    QLabel *lbInstructions, *lbHelp, *lbGrammar, *lbDictionary, *lbPlay, *lbOK, *lbNext, *lbHint;
    QProgressBar *DrillProgress, *TestProgress;
    QFrame *TestPanel, *MarkWordPanel, *MarkDigitPanel;
    QLabel *lMark, *lMark2, *lTestPercent, *lTestMark;
    QFrame *pnShowAll;
    QPlainTextEdit *mShowAll;
    QTimer *SoundTimer, *RecTimer;
    QObject *ActionList1;

    // --- the frame's members ---
    void FormCreate();
    void FormShow();
    virtual void FormActivate();
    bool FormCloseQuery();
    void LoadTexts();
    void PrepareDrill(const QString &FileName);
    void SetCaptionSuffix(quint8 mode);
    void NextItem();
    void LoadFXSounds();
    // The effect sounds of the program folders "FXGRA" and "FXINV", appended.
    static void ListEffectSounds(QStringList &praise, QStringList &errors);
    bool LoadSkinButton(const QString &Archive, const QString &BitmapName, TSkinButton *Button);

    virtual void btOKClick();
    virtual void CheckAnswer(QString Text);
    virtual void btNextClick();
    void btExitClick();
    void SaveResult();

    void AnswerRight();
    void AnswerWrong();
    void PlaySoundQueue();
    void SoundTimerTimer();
    virtual void btPlayClick();

    virtual void btHintClick();
    void UpdateIndicator();
    // Shows an indicator text whole in its label: on one line, else broken
    // between its items, then in a smaller font.
    void FitIndicator(const QString &text);
    // The ten values the indicator formats are applied to.
    QString IndicatorText() const;

    void btRecClick();
    void RecTimerTimer();
    void btLoud1Click();
    void btLoud2Click();
    void btDictionaryClick();
    void lQuestionMouseDown(QLabel *label, const QPoint &pos);
    void answerMouseDown(const QPoint &pos);
    void mShowAllMouseDown(const QPoint &pos);
    void ResetCursors();
    // Hands a clicked text to the dictionary; a failing search shows nothing more.
    void LookUp(const QString &text, const QFont &font, const TLookUpPoint &point);
    // Ends an armed look-up: the mode off, every cursor back to the default.
    void EndLookUp();
    void btInstructionsClick();
    void btGrammarClick();
    void acHelpExecute();
    void btShowAllChange();

    // The item on show, or null.
    TQuestionItem *CurrentItem() const;
    // Grows with every item shown; code after a wait compares it.
    quint64 ItemSerial() const { return FItemSerial; }
    // 2 in the English interface, 1 in the Polish one.
    static int LanguageNumber();

    // A percentage in whole numbers, truncated (100a/b); 0 for b <= 0. The
    // rounded one is RoundedPercent (core/marks.h).
    static int TruncatedPercent(int a, int b);
    // " 67 %"
    static QString PercentText(int percent);
    // The first activation has come: the instructions are behind it.
    bool Activated() const { return FActivated; }

public slots:
    void done(int r) override;

protected:
    // --- what a window supplies ---
    // Shows the item (its question is already in lQuestion).
    virtual void ShowItem(TQuestionItem &item) {}
    // The acceptance rule of a typed window.
    virtual bool IsCorrectAnswer(const QString &Text) { return false; }
    virtual QString GetCorrectAnswer() { return QString(); }
    virtual void ShowCorrectAnswer();
    // One step of the window's own hint; sets HintsExhausted when the whole
    // answer has been given.
    virtual void ShowNextHint() {}
    // The word hint of the typed windows: the next word into the answer
    // field, or once every word is given the whole answer shown and the
    // field set to restText.
    void ShowNextWordHint(const QString &restText);
    // The end of FormShow: texts that stay for the whole session.
    virtual void FormShown() {}
    // The window's own caption, before the exercise's title: the name of its
    // kind of exercise in the interface language.
    QString KindCaption() const;
    // The caption gets the exercise's title in this mode (the word drills
    // show their caption alone when viewed).
    virtual bool CaptionTakesTitle(quint8 mode) const { return true; }
    // The text handed to CheckAnswer by OK.
    virtual QString AnswerText() const;
    // A right answer after hints on the item is credited (drag windows).
    virtual bool CreditAfterHint() const { return false; }
    // A new item closes the MP3 player too, not only the media player.
    virtual bool NewItemStopsBothPlayers() const { return false; }
    // The window's background picture in the interface archive.
    virtual QString BackgroundPicture() const = 0;
    // The skin bitmaps the window loads, in order ("btInstructions.bmp", ...).
    virtual QStringList SkinBitmaps() const;
    // The help topic of the window (0: the table of contents).
    virtual int HelpNumber() const { return 0; }
    // The sound a shown item speaks.
    virtual QString QuestionSound(const TQuestionItem &item) const;
    // The windows that record have SoundPanel; the others hide it always.
    virtual bool HasRecording() const { return true; }
    // The item has a sound for the Play button and the first hint (the
    // choice windows play the right answer's).
    virtual bool HasPlaySound(const TQuestionItem &item) const;
    // The answer field takes text while the shown item's sound plays (the
    // given-word window opens it only once the sound has ended).
    virtual bool AnswerOpenDuringSound() const { return true; }
    // The item on show is ready to be answered: its sound has ended.
    virtual void ItemReady() {}
    // Keys go to the item on show: a window that put the focus into its
    // answer or a gap keeps it there; otherwise OK or Next takes it, or,
    // where neither can be pressed yet, the window itself. So typing never
    // reaches a button that ends the session.
    void FocusOnItem();
    // What stands between the mark word and the percentage in the TEST end message.
    virtual QString EndMarkSeparator() const { return QStringLiteral(" "); }
    // Runs however NextItem ends, before the frame's own clean-up.
    virtual void ItemCleanUp() {}
    // The sound a check queues as the answer's (answer CCount's).
    virtual QString AnswerSound(const TQuestionItem &item) const;
    // The lines of the show-all panel (every variant of every answer).
    virtual QStringList ShowAllList() const;
    // What the indicator's right and wrong numbers and the TEST mark count:
    // right answers among judged ones (items by default).
    virtual void Score(int &right, int &judged) const;
    // The TEST mark's percentage (TestProgress's position), from which the
    // end message takes its mark word and sound: truncated by default.
    virtual int MarkPosition(int right, int judged) const;
    // What the session's result counts: right answers among all (right items
    // among all items by default). The record stores exactly these counts
    // and the mark they give, so everything that reads it agrees with it.
    virtual void ResultCounts(int &right, int &all) const;
    // The percentage of the end message and of the record's mark.
    int ResultPercent() const;
    // The instructions of the interface language (the two-way drill has a
    // pair for each direction).
    virtual QString InstructionText(bool english) const;
    // The answer sounds the feedback queues after a right or a wrong answer:
    // the sound of the answer numbered CCount.
    virtual QStringList FeedbackAnswerSounds(const TQuestionItem &item, bool right) const;

    // The window is closing: waits have ended and nothing more may start.
    bool Closing() const { return FClosing; }
    // Runs the event loop while a sound plays and the window stays open.
    void WaitWhileSoundPlays();
    // Both players closed, the queue emptied, a running wait ended.
    void StopAllSound();
    void StopRunningRecording();
    void ShowRecFrame();
    // The feedback after a check: indicator, effect, comment and sounds.
    void GiveFeedback(bool right, TCommentSet comments);
    void EndOfSession();
    // A label whose mouse-down looks up the word under the click.
    void WatchLabel(QLabel *label);
    QLabel *MakeLabel(const QString &name, const QString &caption, QWidget *parent);
    // OK shown in place of Next; the choice windows, which have no OK, keep Next.
    virtual void SetButtonsAnswering();
    void SetButtonsSubmitted();

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    // Enter that no control took, as the caption under OK says: OK, then Next.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    TShape FShape;

    // A key of ActionList1; with a button it acts only while that is enabled.
    QAction *AddAction(const QString &name, const QKeySequence &key, TSkinButton *button,
                       void (TSessionFrm::*handler)());
    // Ctrl+R, Ctrl+P, Ctrl+T and Ctrl+G of the windows that have them.
    void AddRecordingKeys(bool record, bool playOwn, bool playBoth);
    void AddGrammarKey();

private:
    int ItemCount() const;

    quint64 FItemSerial = 0;
    bool FShown = false;
    bool FActivated = false;
    bool FClosing = false;
    bool FInFormShow = false;
    bool FAsking = false;
    bool FResultSaved = false;
    bool FRecording = false;
    QTimer *FRecAnimation = nullptr;   // steps RecIndicator through its frames
    int FRecFrame = 0;
    TWindowDrag FDrag;
    QFont FIndicatorFont;   // the indicator's design font
    bool FIndicatorFontKept = false;
};
