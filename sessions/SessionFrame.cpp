/*
 * The base window of every drill session: a frameless modal dialog whose picture label MainIMG
 * holds all the controls and is cut, like the window, to a rounded outline. The first show runs
 * FormShow, which loads the drill, maps the entry modes 3–5 onto LEARN and TEST and shows the
 * first item through NextItem; the first activation afterwards shows the instructions. For each
 * item, NextItem raises FItemSerial and shows the item; OK leads through CheckAnswer to
 * AnswerRight or AnswerWrong and GiveFeedback, which queues sounds for PlaySoundQueue, and Next
 * starts over. Sound waits run nested event loops, so after each wait FItemSerial, FClosing and
 * AbortQueue are read again before going on. Closing passes through done, which asks
 * FormCloseQuery, stops the recorder and the sound, and SaveResult writes at most one record per
 * session.
 */
#include "sessions/SessionFrame.h"

#include "core/cfg.h"
#include "core/compare.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/media.h"
#include "core/random.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/Format.h"
#include "sessions/IndicatorLine.h"
#include "sessions/LookUpPoint.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordHints.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegion>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace {

// The caption of every message box the session shows, and the window title when the kind has no
// name.
const QString BoxCaption = QStringLiteral("Zentarix 5");
// The MessageBox result that means Yes in FormCloseQuery.
constexpr int ResultYes = 3;
// Shown when no further hint is given: red 7, green 60, blue 112.
const QColor HintOverColor(7, 60, 112);

// A member of a zip archive (see ReadZipMember) found whatever the case of
// the archive's name; empty when the archive or the member is missing.
QByteArray ReadZipMember(const QString &archive, const QString &member)
{
    // An archive that is not found gives no path, and nothing is read.
    const QString path = FindFileNoCase(archive);
    QByteArray data;
    if (!path.isEmpty()) ::ReadZipMember(path, member, data);
    return data;
}

QString WithSlash(QString path)
{
    // IncludeBackslash works on this copy, so callers can add a file name straight away ("zx.wav"
    // in the recording handlers).
    IncludeBackslash(path);
    return path;
}

} // namespace

// ---------------------------------------------------------------- creation

TSessionFrm::TSessionFrm(TShape shape, QWidget *parent) : QDialog(parent), FShape(shape)
{
    // Frameless, so the window has no title bar; the background drag in eventFilter (FDrag) moves
    // it instead.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setPalette(QPalette(QColor(221, 222, 254)));
    setAutoFillBackground(true);

    // MainIMG is sized to the whole window in resizeEvent and parents nearly every control; its
    // event filter handles the dragging.
    MainIMG = new QLabel(this);
    MainIMG->setObjectName(QStringLiteral("MainIMG"));
    MainIMG->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MainIMG->installEventFilter(this);

    lInfo = MakeLabel(QStringLiteral("lInfo"), QString(), MainIMG);
    lQuestion = MakeLabel(QStringLiteral("lQuestion"), QString(), MainIMG);
    lQuestion->setWordWrap(true);
    lCorrect = MakeLabel(QStringLiteral("lCorrect"), QString(), MainIMG);
    lCorrect->setWordWrap(true);
    lbComment = MakeLabel(QStringLiteral("lbComment"), QString(), MainIMG);
    lInd = MakeLabel(QStringLiteral("lInd"), QString(), MainIMG);

    // The answer field filters both itself and its viewport: key presses arrive at the editor,
    // mouse presses at the viewport.
    answer = new QPlainTextEdit(MainIMG);
    answer->setObjectName(QStringLiteral("answer"));
    // Tab leaves the field instead of typing a tab into the answer.
    answer->setTabChangesFocus(true);
    answer->installEventFilter(this);
    answer->viewport()->installEventFilter(this);

    auto button = [](const char *name, const QString &caption, QWidget *parent) {
        return new TSkinButton(QString::fromLatin1(name), caption, parent);
    };
    btClose = button("btClose", QStringLiteral("X"), MainIMG);
    // The title bar's close box is for the mouse, as a title bar's is: no
    // key lands on it when a control goes away (Esc closes the window).
    btClose->setFocusPolicy(Qt::NoFocus);
    btInstructions = button("btInstructions", QStringLiteral("?"), MainIMG);
    btHelp = button("btHelp", QStringLiteral("Help"), MainIMG);
    btGrammar = button("btGrammar", QStringLiteral("Grammar"), MainIMG);
    btDictionary = button("btDictionary", QStringLiteral("Dictionary"), MainIMG);
    btPlay = button("btPlay", QStringLiteral("Play"), MainIMG);
    btOK = button("btOK", QStringLiteral("OK"), MainIMG);
    btNext = button("btNext", QStringLiteral("Next"), MainIMG);
    btExit = button("btExit", QStringLiteral("Exit"), MainIMG);
    btHint = button("btHint", QStringLiteral("Hint"), MainIMG);
    btShowAll = button("btShowAll", QStringLiteral("All answers"), MainIMG);
    // Checkable: its toggled signal opens and closes the list panel through btShowAllChange.
    btShowAll->setCheckable(true);

    SoundPanel = new QFrame(MainIMG);
    SoundPanel->setObjectName(QStringLiteral("SoundPanel"));
    btRec = button("btRec", QStringLiteral("Rec"), SoundPanel);
    btRec->setCheckable(true);
    RecIndicator = new QLabel(SoundPanel);
    RecIndicator->setObjectName(QStringLiteral("RecIndicator"));
    RecIndicator->setAlignment(Qt::AlignCenter);
    // Steps the recording indicator four times a second while recording runs.
    FRecAnimation = new QTimer(this);
    FRecAnimation->setInterval(250);
    connect(FRecAnimation, &QTimer::timeout, this, &TSessionFrm::ShowRecFrame);
    btLoud1 = button("btLoud1", QStringLiteral("Me"), SoundPanel);
    btLoud2 = button("btLoud2", QStringLiteral("Me+"), SoundPanel);

    lbInstructions = MakeLabel(QStringLiteral("lbInstructions"), QStringLiteral("Instructions"), MainIMG);
    lbHelp = MakeLabel(QStringLiteral("lbHelp"), QStringLiteral("Help"), MainIMG);
    lbGrammar = MakeLabel(QStringLiteral("lbGrammar"), QStringLiteral("Grammar"), MainIMG);
    lbDictionary = MakeLabel(QStringLiteral("lbDictionary"), QStringLiteral("Dictionary"), MainIMG);
    lbPlay = MakeLabel(QStringLiteral("lbPlay"), QStringLiteral("Play"), MainIMG);
    lbOK = MakeLabel(QStringLiteral("lbOK"), QStringLiteral("Enter"), MainIMG);
    lbNext = MakeLabel(QStringLiteral("lbNext"), QStringLiteral("Next"), MainIMG);
    lbHint = MakeLabel(QStringLiteral("lbHint"), QStringLiteral("Hint"), MainIMG);
    for (QLabel *l : {lbInstructions, lbHelp, lbGrammar, lbDictionary, lbPlay, lbOK, lbNext, lbHint})
        l->setAlignment(Qt::AlignCenter);

    DrillProgress = new QProgressBar(MainIMG);
    DrillProgress->setObjectName(QStringLiteral("DrillProgress"));
    DrillProgress->setTextVisible(false);
    TestPanel = new QFrame(MainIMG);
    TestPanel->setObjectName(QStringLiteral("TestPanel"));
    TestProgress = new QProgressBar(TestPanel);
    TestProgress->setObjectName(QStringLiteral("TestProgress"));
    TestProgress->setOrientation(Qt::Vertical);
    TestProgress->setTextVisible(false);
    MarkWordPanel = new QFrame(MainIMG);
    MarkWordPanel->setObjectName(QStringLiteral("MarkWordPanel"));
    lMark = MakeLabel(QStringLiteral("lMark"), QString(), MarkWordPanel);
    MarkDigitPanel = new QFrame(MainIMG);
    MarkDigitPanel->setObjectName(QStringLiteral("MarkDigitPanel"));
    lMark2 = MakeLabel(QStringLiteral("lMark2"), QString(), MarkDigitPanel);
    lTestPercent = new QLabel(MainIMG);
    lTestPercent->setObjectName(QStringLiteral("lTestPercent"));
    lTestPercent->setTextFormat(Qt::PlainText);
    lTestMark = new QLabel(QStringLiteral("Mark"), MainIMG);
    lTestMark->setObjectName(QStringLiteral("lTestMark"));
    lTestMark->setTextFormat(Qt::PlainText);

    pnShowAll = new QFrame(MainIMG);
    pnShowAll->setObjectName(QStringLiteral("pnShowAll"));
    pnShowAll->hide();
    mShowAll = new QPlainTextEdit(pnShowAll);
    mShowAll->setObjectName(QStringLiteral("mShowAll"));
    mShowAll->setReadOnly(true);
    mShowAll->setLineWrapMode(QPlainTextEdit::NoWrap);
    mShowAll->viewport()->installEventFilter(this);

    // A ten-second guard on sound waits: when it fires it clears the playing flag, which ends
    // WaitWhileSoundPlays even if no end of sound is reported.
    SoundTimer = new QTimer(this);
    SoundTimer->setObjectName(QStringLiteral("SoundTimer"));
    SoundTimer->setInterval(10000);
    connect(SoundTimer, &QTimer::timeout, this, &TSessionFrm::SoundTimerTimer);
    // Ends a recording after ten seconds.
    RecTimer = new QTimer(this);
    RecTimer->setObjectName(QStringLiteral("RecTimer"));
    RecTimer->setInterval(10000);
    connect(RecTimer, &QTimer::timeout, this, &TSessionFrm::RecTimerTimer);

    connect(btOK, &QPushButton::clicked, this, &TSessionFrm::btOKClick);
    connect(btNext, &QPushButton::clicked, this, &TSessionFrm::btNextClick);
    connect(btExit, &QPushButton::clicked, this, &TSessionFrm::btExitClick);
    // The close box does exactly what Exit does.
    connect(btClose, &QPushButton::clicked, this, &TSessionFrm::btExitClick);
    connect(btPlay, &QPushButton::clicked, this, &TSessionFrm::btPlayClick);
    connect(btHint, &QPushButton::clicked, this, &TSessionFrm::btHintClick);
    connect(btInstructions, &QPushButton::clicked, this, &TSessionFrm::btInstructionsClick);
    connect(btHelp, &QPushButton::clicked, this, &TSessionFrm::acHelpExecute);
    connect(btGrammar, &QPushButton::clicked, this, &TSessionFrm::btGrammarClick);
    connect(btDictionary, &QPushButton::clicked, this, &TSessionFrm::btDictionaryClick);
    connect(btShowAll, &QPushButton::toggled, this, &TSessionFrm::btShowAllChange);
    connect(btRec, &QPushButton::clicked, this, &TSessionFrm::btRecClick);
    connect(btLoud1, &QPushButton::clicked, this, &TSessionFrm::btLoud1Click);
    connect(btLoud2, &QPushButton::clicked, this, &TSessionFrm::btLoud2Click);
    // Filtered so that Enter on Next, with or without modifiers, moves on instead of doing the
    // button's own key handling.
    btNext->installEventFilter(this);

    // An object that only owns the actions, so all of them are destroyed with the window.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // F3 has no button, so the action always calls its handler; btDictionaryClick itself returns
    // when the dictionary button is off.
    AddAction(QStringLiteral("Action1"), Qt::Key_F3, nullptr, &TSessionFrm::btDictionaryClick);
    AddAction(QStringLiteral("acDictionary"), QKeySequence(Qt::CTRL | Qt::Key_D), btDictionary,
              &TSessionFrm::btDictionaryClick);
    // Esc only asks to close; it stops nothing that plays.
    connect(AddAction(QStringLiteral("acesc"), Qt::Key_Escape, nullptr, nullptr), &QAction::triggered, this,
            &QWidget::close);
    AddAction(QStringLiteral("acInstructions"), QKeySequence(Qt::CTRL | Qt::Key_I), btInstructions,
              &TSessionFrm::btInstructionsClick);
    AddAction(QStringLiteral("acHint"), QKeySequence(Qt::CTRL | Qt::Key_H), btHint, &TSessionFrm::btHintClick);
    AddAction(QStringLiteral("acPlay"), QKeySequence(Qt::CTRL | Qt::Key_S), btPlay, &TSessionFrm::btPlayClick);
    AddAction(QStringLiteral("acExHelp"), QKeySequence(Qt::CTRL | Qt::Key_F1), nullptr, &TSessionFrm::acHelpExecute);
}

// Must be called before the window is shown: FormShow reads Mode, KindCode and ExerciseFile, and
// Mode is the raw entry mode here (0 to 5).
void TSessionFrm::SetOpenerFields(bool feedbackOn, quint8 kindCode, quint8 mode, const QString &exerciseFile)
{
    FeedbackOn = feedbackOn;
    KindCode = kindCode;
    Mode = mode;
    ExerciseFile = exerciseFile;
}

TSessionFrm::~TSessionFrm()
{
    // A recording still running when the window goes is stopped.
    StopRunningRecording();
}

QLabel *TSessionFrm::MakeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    // Plain text, so item texts containing "<" are never read as rich text; the label's event
    // filter lets a click look words up.
    label->setTextFormat(Qt::PlainText);
    WatchLabel(label);
    return label;
}

void TSessionFrm::WatchLabel(QLabel *label) { label->installEventFilter(this); }

QAction *TSessionFrm::AddAction(const QString &name, const QKeySequence &key, TSkinButton *button,
                                void (TSessionFrm::*handler)())
{
    // A window-wide shortcut: the key works wherever the focus is inside this window.
    auto *action = new QAction(ActionList1);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    // A key that clicks a button acts only while the button is enabled.
    connect(action, &QAction::triggered, this, [this, handler, button] {
        // With a null handler the action does nothing by itself; the caller connects its own slot
        // to the returned action, as with Esc.
        if (handler && (!button || button->isEnabled())) (this->*handler)();
    });
    return action;
}

void TSessionFrm::AddRecordingKeys(bool record, bool playOwn, bool playBoth)
{
    if (record) AddAction(QStringLiteral("acrec"), QKeySequence(Qt::CTRL | Qt::Key_R), btRec, &TSessionFrm::btRecClick);
    if (playOwn)
        AddAction(QStringLiteral("acplay1"), QKeySequence(Qt::CTRL | Qt::Key_P), btLoud1, &TSessionFrm::btLoud1Click);
    if (playBoth)
        AddAction(QStringLiteral("acplay2"), QKeySequence(Qt::CTRL | Qt::Key_T), btLoud2, &TSessionFrm::btLoud2Click);
}

void TSessionFrm::AddGrammarKey()
{
    AddAction(QStringLiteral("actGrammar"), QKeySequence(Qt::CTRL | Qt::Key_G), btGrammar, &TSessionFrm::btGrammarClick);
}

QStringList TSessionFrm::SkinBitmaps() const
{
    // Each base name equals a button's object name; FormCreate finds the button from it.
    return {QStringLiteral("btInstructions.bmp"), QStringLiteral("btHelp.bmp"),  QStringLiteral("btHint.bmp"),
            QStringLiteral("btGrammar.bmp"),      QStringLiteral("btDictionary.bmp"), QStringLiteral("btPlay.bmp"),
            QStringLiteral("btOK.bmp"),           QStringLiteral("btExit.bmp"),  QStringLiteral("btClose.bmp"),
            QStringLiteral("btNext.bmp"),         QStringLiteral("btRec.bmp"),   QStringLiteral("btLoud1.bmp"),
            QStringLiteral("btLoud2.bmp")};
}

bool TSessionFrm::LoadSkinButton(const QString &Archive, const QString &BitmapName, TSkinButton *Button)
{
    // False when there is no button or the bitmap is not in the archive or cannot be loaded.
    return Button && Button->LoadBitmap(ReadZipMember(Archive, BitmapName));
}

void TSessionFrm::FormCreate()
{
    // Called at the end of each subclass constructor, so BackgroundPicture and SkinBitmaps already
    // resolve to the subclass's versions.
    LookUpMode = false;
    SoundQueue.clear();
    AbortQueue = false;

    QImage background;
    // The services' loader comes first; only if it fails are the raw archive bytes decoded here,
    // and a picture neither can read leaves MainIMG without one.
    if (SessionServices().LoadPictureFromZip(background, BackgroundPicture(), InterfacePackFile) ||
        DecodePicture(ReadZipMember(InterfacePackFile, BackgroundPicture()), background))
        MainIMG->setPixmap(QPixmap::fromImage(background));

    // A missing bitmap leaves the plain captioned button in its place.
    for (const QString &bitmap : SkinBitmaps()) {
        // "btOK.bmp" gives "btOK", the button's object name.
        const QString name = bitmap.section(u'.', 0, 0);
        if (auto *b = findChild<TSkinButton *>(name)) LoadSkinButton(InterfacePackFile, bitmap, b);
    }

    PraiseEffects.clear();
    ErrorEffects.clear();
    LoadFXSounds();
}

// The frame outline: small is a 544×430 rectangle with 20-pixel corners joined to a wider 556×351
// one starting at y 27; large is 601×481 joined to 637×408 at y 28.
QRegion TSessionFrm::ShapeRegion(TShape shape)
{
    // The union of two rounded rectangles (right and bottom edges exclusive).
    const bool large = shape == TShape::Large;
    QPainterPath a, b;
    a.addRoundedRect(QRectF(large ? QRect(0, 0, 601, 481) : QRect(0, 0, 544, 430)), 20, 20);
    b.addRoundedRect(QRectF(large ? QRect(0, 28, 637, 408) : QRect(0, 27, 556, 351)), large ? 15 : 16,
                     large ? 15 : 16);
    // The united path is turned into one polygon, and that polygon becomes the region.
    return QRegion(a.united(b).toFillPolygon().toPolygon());
}

void TSessionFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The picture panel always covers the whole window.
    MainIMG->setGeometry(rect());
    const QRegion shape = ShapeRegion(FShape);
    setMask(shape);
    // The panel that shows the frame picture and holds the controls stops at
    // the outline too: it paints and takes clicks only inside the frame,
    // also where the display cannot shape the window itself.
    MainIMG->setMask(shape);
}

void TSessionFrm::LoadFXSounds() { ListEffectSounds(PraiseEffects, ErrorEffects); }

void TSessionFrm::ListEffectSounds(QStringList &praise, QStringList &errors)
{
    const QString folder = WithSlash(ZXOptions.ProgramDir);
    // A folder that is not found, in any letter case, leaves its list empty.
    auto fill = [&](const QString &sub, QStringList &list) {
        const QString dir = FindFolderNoCase(folder + sub);
        if (dir.isEmpty()) return;
        const QStringList names = ListFolderSorted(dir, true, false);
        // All .wav files come before all .mp3 files; each group keeps the order ListFolderSorted
        // returned.
        for (const char *ext : {".wav", ".mp3"})
            for (const QString &name : names)
                if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) list << folder + sub + u'/' + name;
    };
    // FXGRA holds the praise effects, FXINV the error effects.
    fill(QStringLiteral("FXGRA"), praise);
    fill(QStringLiteral("FXINV"), errors);
}

// ---------------------------------------------------------------- showing

void TSessionFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show runs FormShow; showing the window again later does nothing more.
    if (FShown) return;
    FShown = true;
    // A close from here on is queued: exec() has not started its loop yet.
    FInFormShow = true;
    // The guard clears FInFormShow when FormShow returns and also when it throws.
    struct TShowEnd {
        bool &Flag;
        ~TShowEnd() { Flag = false; }
    } showEnd{FInFormShow};
    try {
        FormShow();
    } catch (const EZXError &e) {
        // A missing or damaged exercise: say why and leave without a question or a record.
        Finished = true;
        FResultSaved = true;
        SessionServices().MessageBox(BoxCaption, QString(), e.Message, 2, 0);
        close();
    }
}

bool TSessionFrm::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // Only an activation after the first show counts, and FormActivate runs only once; the check
    // inside the queued call repeats this in case a close came first.
    if (event->type() == QEvent::WindowActivate && FShown && !FActivated) {
        // Later: the instructions box must not be shown from inside the
        // activation itself.
        QTimer::singleShot(0, this, [this] {
            if (!FActivated && !FClosing) FormActivate();
        });
    }
    return handled;
}

void TSessionFrm::LoadTexts()
{
    // Each text comes from the message file, with the English default when it has none.
    TestCaption = GetMessageText(QStringLiteral("hmsgTestCaption"), QStringLiteral("Test"));
    LearnCaption = GetMessageText(QStringLiteral("hmsgLearnCaption"), QStringLiteral("Learn"));
    ViewCaption = GetMessageText(QStringLiteral("hmsgLearnView"), QStringLiteral("View"));
    CloseQuestion = GetMessageText(QStringLiteral("hmsgCloseQuestion"),
                                   QStringLiteral("Do you really want to stop the drill session?"));
    TestIndicatorFormat = GetMessageText(
        QStringLiteral("hmsgTestIndicatorText"),
        QStringLiteral("Items %1:d   Answered %2:d (%3:s)   Left %4:d   Correct %5:d (%6:s)   Errors %9:d"));
    LearnIndicatorFormat = GetMessageText(
        QStringLiteral("hmsgLearnIndicatorText"),
        QStringLiteral("Intensity %s   Items %d   Learned %d (%s)   Left %d   Hints used %7:d/%8:d"));
    ViewIndicatorFormat = GetMessageText(QStringLiteral("hmsgViewIndicatorText"),
                                         QStringLiteral("Items %1:d   Viewed %2:d (%3:s)   Left %4:d"));
}

// 2 picks the English side of the header texts and the instruction sound, 1 the other language.
int TSessionFrm::LanguageNumber() { return EnglishInterface() ? 2 : 1; }

void TSessionFrm::FormShow()
{
    // The start of the session, from which SaveResult reckons the duration.
    StartTime = QDateTime::currentDateTime();
    SessionHints = 0;
    // The language file may give the window a caption of its own.
    setWindowTitle(KindCaption());
    // A pictured button whose hint the language file does not give tells
    // what its caption under it says, not its built-in caption ("?").
    const std::pair<TSkinButton *, QLabel *> captioned[] = {{btInstructions, lbInstructions}, {btHelp, lbHelp},
                                                            {btGrammar, lbGrammar},           {btDictionary, lbDictionary},
                                                            {btPlay, lbPlay},                 {btHint, lbHint}};
    // Tooltips of pictured buttons without a caption on their face are cleared first, so that
    // after loading an empty tooltip means the language file gave none.
    for (const auto &[button, caption] : captioned)
        if (button->HasBitmap() && !button->CaptionOnFace()) button->setToolTip(QString());
    // The language file's texts for the window are loaded here.
    SessionServices().LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("LearnTestFormCaptions"));
    for (const auto &[button, caption] : captioned)
        if (button->HasBitmap() && !button->CaptionOnFace() && button->toolTip().isEmpty())
            button->setToolTip(caption->text());
    Finished = false;
    LoadTexts();
    PrepareDrill(ExerciseFile);
    // EntryMode keeps the raw mode: 3 runs as LEARN and 4 or 5 as TEST, and SetCaptionSuffix reads
    // EntryMode to leave the title alone for these.
    EntryMode = Mode;
    if (Mode == 3) Mode = ModeLearn;
    if (Mode == 4 || Mode == 5) Mode = ModeTest;
    // While FirstShow is set, NextItem does not play the item's sound; FormActivate plays it after
    // the instructions.
    FirstShow = true;
    SetCaptionSuffix(Mode);
    Submitted = false;
    NextItem();
    FirstShow = false;
    // NextItem may have ended an empty session and started closing; nothing more is set up then.
    if (FClosing) return;
    btShowAll->setEnabled(false);
    btHint->setEnabled(Mode != ModeTest && ZXOptions.Hints);
    if (Mode == ModeTest) {
        btGrammar->setEnabled(ZXOptions.GrammarHelp);
        btDictionary->setEnabled(ZXOptions.DictionaryInTest);
    } else if (Mode == ModeLearn) {
        btDictionary->setEnabled(ZXOptions.DictionaryInLearn);
    }
    const bool test = Mode == ModeTest;
    for (QWidget *w : std::initializer_list<QWidget *>{TestPanel, MarkDigitPanel, MarkWordPanel, lTestPercent,
                                                       lTestMark, TestProgress})
        w->setVisible(test);
    SoundPanel->setVisible(!test && HasRecording());
    SetButtonsAnswering();
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // animation.
    DrillProgress->setMaximum(qMax(1, ItemCount()));
    TestProgress->setMaximum(100);
    UpdateIndicator();
    FormShown();
}

void TSessionFrm::PrepareDrill(const QString &FileName)
{
    // The drill is loaded only in TEST, LEARN and VIEW and only with a file name; otherwise the
    // drill stays as it is.
    if ((Mode == ModeTest || Mode == ModeLearn || Mode == ModeView) && !FileName.isEmpty()) {
        QString password;
        // An encrypted file is opened with the password stored in its own header.
        if (Drill->IsEncrypted(FileName)) {
            TFileHeader header;
            Drill->ReadHeader(FileName, header);
            password = header.StoredPassword;
        }
        Drill->LoadFromFile(FileName, password);
        // Index -1 means no current item, so the first NextQuestionIndex call starts the session.
        Drill->CurrentIndex = -1;
        if (Drill->Header.RandomOrder != 0) Drill->Shuffle();
        // In LEARN the questions are repeated according to the intensity option.
        if (Mode == ModeLearn) Drill->RepeatQuestions(ZXOptions.Intensity);
    }
    QString caption;
    if (Mode == ModeTest) caption = TestCaption;
    if (Mode == ModeLearn) caption = LearnCaption;
    if (Mode == ModeView) caption = ViewCaption;
    const QString prefix = UpperCaseCp1250(caption) + QStringLiteral(": ");
    // The exercise's title in the interface language, as the list shows it.
    lInfo->setText(prefix + (EnglishInterface() ? Drill->Header.Description2.Str : Drill->Header.Description1.Str));
    // With the file-name option, the title text is replaced by the file path, shortened to fit the
    // label's width after the prefix.
    if (ZXOptions.ShowFileName) {
        const QFontMetrics fm(lInfo->font());
        QString shortened;
        MinimizePath(QString(), FileName, [&fm](const QString &text) { return fm.horizontalAdvance(text); },
                     shortened, lInfo->width() - fm.horizontalAdvance(prefix));
        lInfo->setText(prefix + shortened);
    }
}

void TSessionFrm::SetCaptionSuffix(quint8 mode)
{
    // Entry modes 3–5 keep the title as FormShow set it.
    if (EntryMode >= 3 && EntryMode <= 5) return;
    if (mode != ModeTest && mode != ModeLearn && mode != ModeView) return;
    // A subclass may refuse to add the exercise's title.
    if (!CaptionTakesTitle(mode)) return;
    QString title;
    GetDrillDescription(LanguageNumber(), title);
    // A window without a caption of its own is titled by the exercise alone.
    const QString caption = windowTitle();
    setWindowTitle(caption.isEmpty() ? title : caption + QStringLiteral(" - ") + title);
}

QString TSessionFrm::KindCaption() const
{
    // A kind code beyond the table has no name.
    const QString name = KindCode < FileTypeCount ? FileTypeNames[KindCode] : QString();
    // Without the message file the kinds have no names ("???" where a name is missing).
    return name.isEmpty() || name == QLatin1String("???") ? BoxCaption : name;
}

void TSessionFrm::FormActivate()
{
    // Runs once even if called again.
    if (FActivated) return;
    FActivated = true;
    // The instructions box comes before the first sound; if the window began closing meanwhile,
    // nothing is played.
    btInstructionsClick();
    if (FClosing) return;
    if (ZXOptions.PlayQuestions)
        if (TQuestionItem *item = CurrentItem()) {
            const QString sound = QuestionSound(*item);
            if (!sound.isEmpty()) SessionServices().PlayWave(sound);
        }
}

QString TSessionFrm::QuestionSound(const TQuestionItem &item) const { return item.WaveFile; }

// Null when there is no drill, before the first item (index -1) or past the last.
TQuestionItem *TSessionFrm::CurrentItem() const
{
    if (!Drill || Drill->CurrentIndex < 0 || Drill->CurrentIndex >= Drill->Questions.Count()) return nullptr;
    return &Drill->Questions[Drill->CurrentIndex];
}

int TSessionFrm::ItemCount() const { return Drill ? Drill->Questions.Count() : 0; }

// ---------------------------------------------------------------- items

void TSessionFrm::SetButtonsAnswering()
{
    btNext->hide();
    lbNext->hide();
    btOK->show();
    lbOK->show();
}

void TSessionFrm::SetButtonsSubmitted()
{
    btOK->hide();
    lbOK->hide();
    btNext->show();
    lbNext->show();
    btNext->setEnabled(true);
    btNext->setFocus();
}

void TSessionFrm::NextItem()
{
    TSessionServices &services = SessionServices();
    // The sound and recording buttons stay off until OK or a hint turns them on.
    for (QWidget *b : {btPlay, btRec, btLoud1, btLoud2}) b->setEnabled(false);
    SoundHintDone = false;
    ItemHints = 0;
    HintsExhausted = false;
    // The new serial identifies this item; code that waits compares it afterwards to notice a
    // later item or a close.
    const quint64 serial = ++FItemSerial;

    services.CloseSnd();
    // A hook decides whether the MP3 player is stopped as well.
    if (NewItemStopsBothPlayers()) services.CloseMp3Player();
    btShowAll->setEnabled(false);
    btShowAll->setChecked(false);
    pnShowAll->hide();
    Submitted = false;
    // The wait cursor stays for the set-up and the sound wait; cleanUp restores it.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // cleanUp runs after success and also before an exception is passed on, so the cursor is
    // always restored.
    auto cleanUp = [&] {
        ItemCleanUp();
        QApplication::restoreOverrideCursor();
        // A later item's own cleanUp sets up the field and the focus; this one must not.
        if (serial != FItemSerial) return;   // a later item took over inside the wait
        answer->setReadOnly(false);
        // Typing goes to the answer, with its caret showing where.
        if (answer->isVisibleTo(this) && !Finished && !FClosing) {
            answer->setFocus();
            answer->moveCursor(QTextCursor::End);
        }
        btNext->setEnabled(false);
        services.PickRandomComment(TCommentSet::Congratulations);
        services.PickRandomComment(TCommentSet::CongratulationsH);
        services.PickRandomComment(TCommentSet::Invectives);
        if (!Finished && !FClosing && CurrentItem()) {
            // The item's own controls are new: Tab takes them in with the rest.
            OrderTabChain(*this);
            ItemReady();
            FocusOnItem();
        }
    };

    try {
        int index;
        TQuestionItem *current = CurrentItem();
        // In LEARN with auto-repeat, an item answered wrongly is asked again until it is answered
        // right.
        if (Mode == ModeLearn && ZXOptions.AutoRepeat && current && !current->Correct)
            index = Drill->CurrentIndex;
        else
            index = Drill->NextQuestionIndex();
        // A finished session takes no further item.
        if (Finished) index = -1;

        if (index < 0) {
            // No further item: the result box, the record and the close.
            EndOfSession();
        } else {
            lCorrect->clear();
            lbComment->clear();
            Drill->CurrentIndex = index;
            TQuestionItem &item = Drill->Questions[index];
            lQuestion->setText(item.Question);
            ShowItem(item);
            update();
            answer->clear();
            answer->setReadOnly(false);
            lCorrect->clear();
            if (answer->isVisible()) {
                answer->setFocus();
                answer->moveCursor(QTextCursor::End);
            }
            // The learner may type while the item's sound plays; a window
            // that asks to listen first opens the field when it has ended.
            answer->setReadOnly(!AnswerOpenDuringSound());
            // The first item's sound is left to FormActivate.
            if (!FirstShow) {
                const QString sound = QuestionSound(item);
                if (!sound.isEmpty() && ZXOptions.PlayQuestions) services.PlayWave(sound);
                // Starts the guard so the wait cannot last forever.
                if (!SoundTimer->isActive()) SoundTimer->start();
                WaitWhileSoundPlays();
                // The comment is cleared only if no later item has taken over during the wait.
                if (serial == FItemSerial) lbComment->clear();
            }
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TSessionFrm::FocusOnItem()
{
    const QWidget *focus = focusWidget();
    // A typing control of this window that is visible and enabled keeps the focus; otherwise OK,
    // then Next, then the window itself takes it.
    const bool takesTyping = qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus) ||
                             qobject_cast<const QComboBox *>(focus);
    if (takesTyping && focus->window() == this && focus->isVisibleTo(this) && focus->isEnabled()) return;
    for (QWidget *button : {btOK, btNext})
        if (button->isVisibleTo(this) && button->isEnabled()) {
            button->setFocus();
            return;
        }
    setFocus();
}

void TSessionFrm::EndOfSession()
{
    // Called again after the end, it only closes.
    if (Finished) {
        close();
        return;
    }
    Finished = true;
    QString text, sound;
    if (Mode == ModeTest) {
        // In TEST, the progress bar's value is the mark position (percent right) that
        // UpdateIndicator set last.
        const int position = TestProgress->value();
        const int minimum = Drill->Header.Minimum;
        text = GetMessageText(QStringLiteral("hmsgTestDone"), QStringLiteral("This is the end of the test. Your result is ")) +
               QStringLiteral("\r\n") + GetMarkName(minimum, position) + EndMarkSeparator() +
               GetMessageText(QStringLiteral("hmsgTestCorrectPercentage"), QStringLiteral("% dobrych: ")) +
               PercentText(ResultPercent());
        // The sound key comes from the mark number; with no sound text the box plays nothing.
        sound = GetMessageText(GetResultSoundKey(GetMarkNumber(minimum, position)), QString());
    } else {
        text = GetMessageText(QStringLiteral("hmsgLearnDone"),
                              QStringLiteral("Conratulations! You have learned all the items in this exercise"));
        sound = GetMessageText(QStringLiteral("hmsgLearnDoneSound"), QString());
    }
    SessionServices().MessageBox(BoxCaption, sound, text, 1, 0);
    // The record is written after the box, then the window closes; FormCloseQuery does not ask
    // because Finished is set.
    SaveResult();
    close();
}

void TSessionFrm::btOKClick()
{
    // A second OK for the same item, or one after the end or during closing, does nothing;
    // NextItem clears Submitted.
    if (Finished || Submitted || FClosing) return;
    AbortQueue = false;
    Submitted = true;
    TQuestionItem *item = CurrentItem();
    // After OK, the sound buttons depend on the first answer's wave file.
    const bool sound = item && item->Answers.Count() > 0 && !item->Answers[0].WaveFile.isEmpty();
    for (QWidget *b : {btPlay, btRec, btLoud1, btLoud2}) b->setEnabled(sound);
    if (Mode != ModeTest) btShowAll->setEnabled(true);
    SetButtonsSubmitted();
    // The field is locked so the judged text cannot change.
    answer->setReadOnly(true);
    AcceptedAnswer.clear();
    CheckAnswer(AnswerText());
}

QString TSessionFrm::AnswerText() const { return answer->toPlainText(); }

void TSessionFrm::CheckAnswer(QString Text)
{
    const quint64 serial = FItemSerial;
    // Line breaks count as blanks: "go\r\nhome" is judged as "go home".
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(u'\n', u' ');   // the memo keeps line breaks as LF
    const bool accepted = IsCorrectAnswer(Text);
    // The accepted answer keeps the text as typed, line breaks included, for the model line.
    AcceptedAnswer = accepted ? answer->toPlainText() : QString();
    ShowCorrectAnswer();
    if (accepted)
        AnswerRight();
    else
        AnswerWrong();
    // VIEW plays the answer at CCount after the feedback, unless Next, a close or a later item
    // came during the feedback's waits.
    if (Mode == ModeView && !AbortQueue && serial == FItemSerial && !FClosing) {
        TQuestionItem *item = CurrentItem();
        if (item && item->CCount < item->Answers.Count() && !item->Answers[item->CCount].WaveFile.isEmpty()) {
            SoundQueue << item->Answers[item->CCount].WaveFile;
            PlaySoundQueue();
        }
    }
}

// The accepted answer is shown as typed; otherwise the model answer.
void TSessionFrm::ShowCorrectAnswer() { lCorrect->setText(AcceptedAnswer.isEmpty() ? GetCorrectAnswer() : AcceptedAnswer); }

void TSessionFrm::StopAllSound()
{
    TSessionServices &services = SessionServices();
    services.CloseSnd();
    services.CloseMp3Player();
    SoundQueue.clear();
    // Clearing the flag ends any running WaitWhileSoundPlays.
    services.SetSoundPlaying(false);
}

void TSessionFrm::btNextClick()
{
    if (FClosing) return;
    // Set before the sound stops, so a feedback still waiting sees it and plays no more.
    AbortQueue = true;
    StopAllSound();
    SetButtonsAnswering();
    NextItem();
    if (!FClosing) UpdateIndicator();
}

void TSessionFrm::btExitClick()
{
    if (FClosing) return;
    StopAllSound();
    // Exit when no item is left ends the session properly, with the result box and the record.
    if (!Finished && Drill->NextQuestionIndex() == -1) {
        EndOfSession();
        return;
    }
    close();
}

void TSessionFrm::done(int r)
{
    // Closing the dialog reaches done through reject(); the first pass asks FormCloseQuery, and a
    // No keeps the window open.
    if (!FClosing) {
        if (!FormCloseQuery()) return;
        // From here on, handlers that check FClosing do nothing.
        FClosing = true;
        // Nothing of the session outlives the window: waits end, players and
        // the recorder stop.
        StopRunningRecording();
        StopAllSound();
        SoundTimer->stop();
        // An armed look-up pushed an override cursor, which is popped here.
        if (LookUpMode) {
            LookUpMode = false;
            QApplication::restoreOverrideCursor();
        }
    }
    // During FormShow the close is queued, so it lands once exec() runs its loop.
    if (FInFormShow) {
        // A modal loop that has not started yet would miss the end.
        QMetaObject::invokeMethod(this, [this, r] { QDialog::done(r); }, Qt::QueuedConnection);
        return;
    }
    QDialog::done(r);
}

bool TSessionFrm::FormCloseQuery()
{
    // A finished session closes without asking.
    if (Finished) return true;
    // While the question is open, another close attempt is refused instead of asking a second
    // time.
    if (FAsking) return false;
    FAsking = true;
    const int result = SessionServices().MessageBox(
        BoxCaption, GetMessageText(QStringLiteral("hmsgCloseDrillSound"), QString()), CloseQuestion, 0, 2);
    FAsking = false;
    if (result != ResultYes) return false;   // closing the box (0) is No as well
    // An early close saves only when every item has been answered.
    if (Drill->AnsweredCount == ItemCount()) SaveResult();
    return true;
}

void TSessionFrm::SaveResult()
{
    // VIEW keeps no record.
    if (Mode != ModeTest && Mode != ModeLearn) return;
    // One record per session, however the session ends.
    if (FResultSaved) return;
    // Set before the counts are checked, so a session with nothing practised also never tries
    // again.
    FResultSaved = true;
    int right = 0, all = 0;
    ResultCounts(right, all);
    if (ItemCount() == 0 || all <= 0) return;   // nothing was practised
    try {
        QString languageFile = ZXOptions.Language.FileName;
        ExpandProgramPath(languageFile);
        DefaultStudent = ReadDefaultStudentName(languageFile);
        const QDateTime now = QDateTime::currentDateTime();
        TStatItem record;
        record.FileName = Drill->FileName;
        record.IsTest = Mode == ModeTest ? 1 : 0;
        record.Date = DateTimeToDays(now);
        record.Attempts = 1;
        record.Questions = quint16(all);
        record.CorrectAnswers = quint16(right);
        record.WrongAnswers = quint16(all - right);
        // The mark of the very counts stored, as the list and the history read them.
        record.Mark = GetMark(Drill->Header.Minimum, StoredPercent(record).value_or(0));
        // In days: 30 minutes is 1 800 000 ms, which gives 0.0208.
        record.Duration = StartTime.msecsTo(now) / 86400000.0;
        SessionServices().AppendStatistics(ZXOptions.StudentName, record);
    } catch (const EZXError &e) {
        // The record is lost; the learner is told why rather than left to think it was kept.
        SessionServices().MessageBox(BoxCaption, QString(), e.Message, 2, 0);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- feedback

void TSessionFrm::AnswerRight()
{
    TQuestionItem *item = CurrentItem();
    const bool hinted = ItemHints > 0;
    // An answer reached with hints earns the point only when CreditAfterHint allows it; the praise
    // uses the hinted comment set either way.
    if (item && (!hinted || CreditAfterHint())) {
        ++Drill->CorrectCount;
        ++Drill->AnsweredCount;
        item->Done = 1;
        item->Correct = 1;
    }
    GiveFeedback(true, hinted ? TCommentSet::CongratulationsH : TCommentSet::Congratulations);
}

void TSessionFrm::AnswerWrong()
{
    TQuestionItem *item = CurrentItem();
    // LEARN counts nothing: the item stays to be done and comes again.
    if (item && Mode != ModeLearn) {
        ++Drill->AnsweredCount;
        item->Done = 1;
    }
    GiveFeedback(false, TCommentSet::Invectives);
}

void TSessionFrm::GiveFeedback(bool right, TCommentSet comments)
{
    const int index = Drill->CurrentIndex;
    const quint64 serial = FItemSerial;
    TQuestionItem *item = CurrentItem();
    UpdateIndicator();
    // VIEW, or a session with feedback off, shows no comment and only plays what is already
    // queued.
    if (Mode == ModeView || !FeedbackOn) {
        PlaySoundQueue();
        return;
    }
    // Next, a close or a later item inside a wait stops this check's feedback.
    auto gone = [&] { return AbortQueue || FClosing || serial != FItemSerial || Drill->CurrentIndex != index; };
    const TSoundRec &options = right ? ZXOptions.Sound.Correct : ZXOptions.Sound.Wrong;
    const QStringList &effects = right ? PraiseEffects : ErrorEffects;
    if (gone()) return;
    if (options.PlayEffect) {
        // A random effect is picked from the list for right or wrong answers (none when the list
        // is empty); otherwise the fixed effect file.
        const QString effect = options.RandomEffect ? (effects.isEmpty() ? QString() : effects[Random(effects.size())])
                                                    : options.EffectFile;
        if (!effect.isEmpty()) SoundQueue << effect;
    }
    lbComment->setStyleSheet(right ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    lbComment->setText(u' ' + SessionServices().CommentText(comments));
    if (gone()) return;
    // "CC" and "IC" are markers that PlaySoundQueue turns into the praise or error comment sound.
    if (options.PlayComment) SoundQueue << (right ? QStringLiteral("CC") : QStringLiteral("IC"));
    if (gone()) return;
    // The answer sounds come last, after the effect and the comment.
    if (options.PlayAnswer && item)
        for (const QString &sound : FeedbackAnswerSounds(*item, right))
            if (!sound.isEmpty()) SoundQueue << sound;
    if (gone()) return;
    PlaySoundQueue();
}

void TSessionFrm::WaitWhileSoundPlays()
{
    while (SessionServices().SoundPlaying() && !FClosing)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TSessionFrm::PlaySoundQueue()
{
    TSessionServices &services = SessionServices();
    const quint64 serial = FItemSerial;
    // The count is fixed at the start, and the queue is cleared at the end, so sounds added while
    // it plays are dropped.
    const int n = SoundQueue.size();
    try {
        for (int i = 0; i < n; ++i) {
            // StopAllSound may empty the queue during a wait; the size check then ends the loop.
            if (i >= SoundQueue.size() || FClosing || serial != FItemSerial) break;
            const QString entry = SoundQueue[i];
            if (entry.isEmpty()) continue;
            SoundTimer->stop();
            if (entry == QLatin1String("CC"))
                services.PlayCommentSound(ItemHints > 0 ? TCommentSet::CongratulationsH : TCommentSet::Congratulations);
            else if (entry == QLatin1String("IC"))
                services.PlayCommentSound(TCommentSet::Invectives);
            else
                services.PlayWave(entry);
            // The ten-second guard is restarted only when the last sound was not an MP3.
            if (!services.LastSoundFile().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) SoundTimer->start();
            WaitWhileSoundPlays();
        }
    } catch (...) {
        // A sound that fails ends the queue quietly.
    }
    SoundQueue.clear();
    QCoreApplication::processEvents();
}

void TSessionFrm::SoundTimerTimer()
{
    // Ten seconds have passed: the sound is taken as ended so the waits can return.
    if (SessionServices().SoundPlaying()) SessionServices().SetSoundPlaying(false);
    SoundTimer->stop();
}

QString TSessionFrm::AnswerSound(const TQuestionItem &item) const
{
    // The answer at CCount, or nothing when CCount is past the last answer.
    return item.CCount < item.Answers.Count() ? item.Answers[item.CCount].WaveFile : QString();
}

bool TSessionFrm::HasPlaySound(const TQuestionItem &item) const
{
    return (item.Answers.Count() > 0 && !item.Answers[0].WaveFile.isEmpty()) || !item.WaveFile.isEmpty();
}

void TSessionFrm::btPlayClick()
{
    TQuestionItem *item = CurrentItem();
    if (!item) return;
    // The first answer's sound is preferred; the question's sound is used only when the answer has
    // none.
    if (item->Answers.Count() > 0 && !item->Answers[0].WaveFile.isEmpty())
        SessionServices().PlayWave(item->Answers[0].WaveFile);
    else if (!item->WaveFile.isEmpty())
        SessionServices().PlayWave(item->WaveFile);
}

// ---------------------------------------------------------------- hints and indicator

void TSessionFrm::btHintClick()
{
    if (Mode == ModeTest || Submitted || FClosing) return;
    TQuestionItem *item = CurrentItem();
    if (!item) return;
    const bool sound = HasPlaySound(*item);
    if (!sound) SoundHintDone = true;
    for (QWidget *b : {btPlay, btRec, btLoud1, btLoud2}) b->setEnabled(sound);
    // A limit of 0 means no limit; over the limit, or after the hints are exhausted, only the
    // HintOver comment is shown and spoken, and nothing is counted.
    if ((ZXOptions.HintLimit != 0 && ItemHints >= ZXOptions.HintLimit) || HintsExhausted) {
        TSessionServices &services = SessionServices();
        lbComment->setStyleSheet(QStringLiteral("color: %1").arg(HintOverColor.name()));
        lbComment->setText(u' ' + services.CommentText(TCommentSet::HintOver));
        services.PlayCommentSound(TCommentSet::HintOver);
        services.PickRandomComment(TCommentSet::HintOver);
        return;
    }
    // The sound goes first only when both the sound-first option and sound are on; otherwise the
    // first press already gives letters.
    if (!SoundHintDone && (!ZXOptions.SoundFirst || !ZXOptions.Sound.SoundOn)) SoundHintDone = true;
    if (!SoundHintDone) {
        btPlayClick();
        SoundHintDone = true;
    } else {
        ShowNextHint();
    }
    answer->setFocus();
    answer->moveCursor(QTextCursor::End);
    // A hint that exhausted the item is not counted: e.g. with 2 hints used, a third that gives
    // the whole answer leaves ItemHints at 2.
    if (!HintsExhausted) {
        ++ItemHints;
        ++SessionHints;
        UpdateIndicator();
    }
}

// Truncates: 2 of 3 gives 66; the 64-bit product avoids overflow, and a divisor of 0 or less gives
// 0.
int TSessionFrm::TruncatedPercent(int a, int b) { return b <= 0 ? 0 : int(100LL * a / b); }

// E.g. 66 becomes " 66 %".
QString TSessionFrm::PercentText(int percent) { return u' ' + QString::number(percent) + QStringLiteral(" %"); }

QString TSessionFrm::IndicatorText() const
{
    const int items = ItemCount();
    const int done = Drill->AnsweredCount;
    int right = 0, judged = 0;
    Score(right, judged);
    // The format indices count from 0 in this list: in the test line %1 is items, %5 right and %9
    // errors (judged minus right); the learn line's %7 and %8 are this item's and the session's
    // hints.
    const QList<TFormatArg> args = {QString::number(ZXOptions.Intensity),
                                    qint64(items),
                                    qint64(done),
                                    PercentText(RoundedPercent(done, items)),
                                    qint64(items - done),
                                    qint64(right),
                                    PercentText(RoundedPercent(right, judged > 0 ? judged : 1)),
                                    qint64(ItemHints),
                                    qint64(SessionHints),
                                    qint64(judged - right)};
    const QString &format = Mode == ModeTest ? TestIndicatorFormat
                            : Mode == ModeLearn ? LearnIndicatorFormat
                                                : ViewIndicatorFormat;
    try {
        return Format(format, args);
    } catch (const EZXError &) {
        return format;   // a message file with a broken format shows it as it stands
    }
}

void TSessionFrm::FitIndicator(const QString &text)
{
    // The line keeps its design font while the text fits; a longer one is
    // broken between its items (never inside one, where a count and its
    // percentage belong together) and, when still too long, takes a
    // smaller font.
    if (!FIndicatorFontKept) {
        // The design font is taken once, so later calls start from it and not from an already
        // reduced size.
        FIndicatorFont = lInd->font();
        FIndicatorFontKept = true;
    }
    lInd->setWordWrap(false);
    const bool pixels = FIndicatorFont.pixelSize() > 0;
    // The font may be sized in pixels or in points; the size is changed in the same unit.
    const int design = pixels ? FIndicatorFont.pixelSize() : FIndicatorFont.pointSize();
    auto sized = [&](int size) {
        QFont font = FIndicatorFont;
        if (pixels)
            font.setPixelSize(size);
        else
            font.setPointSize(size);
        return font;
    };
    const int width = lInd->contentsRect().width();
    // One line in a slightly smaller font, or with narrower gaps between
    // the items, reads better than two.
    QString narrow;
    for (const TIndicatorItem &item : IndicatorItems(text))
        narrow += QString(qMin(item.Separator.size(), qsizetype(2)), u' ') + item.Text;
    const std::pair<QString, int> tries[] = {{text, 2}, {narrow, 3}};
    // The full text is tried down to 2 sizes smaller, then the narrow text down to 3, never below
    // 7: with a design size of 12, the text at 12, 11 and 10, the narrow text at 12 to 9.
    for (const auto &[line, smaller] : tries)
        for (int size = design; size >= design - smaller && size > 6; --size)
            if (QFontMetrics(sized(size)).horizontalAdvance(line) <= width) {
                lInd->setFont(sized(size));
                lInd->setText(line);
                return;
            }
    QStringList lines;
    int size = design;
    // Otherwise the text is broken between items and the font shrunk until all lines fit both the
    // width and the height, or size 7 is reached.
    for (;; --size) {
        const QFontMetrics fm(sized(size));
        lines = BreakBetweenItems(text, width, [&fm](const QString &line) { return fm.horizontalAdvance(line); });
        bool fits = int(lines.size()) * fm.lineSpacing() <= lInd->contentsRect().height();
        for (const QString &line : lines) fits = fits && fm.horizontalAdvance(line) <= width;
        if (fits || size <= 7) break;
    }
    lInd->setFont(sized(size));
    lInd->setText(lines.join(u'\n'));
}

bool TSessionFrm::TextFits(const QString &text, const QFont &font, const QSize &size)
{
    const QFontMetrics fm(font);
    // A single word wider than the box never fits, since word wrap cannot break it.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > size.width()) return false;
    // The wrapped height is measured in a rectangle tall enough not to limit it.
    return fm.boundingRect(QRect(0, 0, size.width(), 100000), Qt::TextWordWrap, text).height() <= size.height();
}
void TSessionFrm::Score(int &right, int &judged) const
{
    right = Drill->CorrectCount;
    judged = Drill->AnsweredCount;
}

// The mark uses the truncated share of the judged items: 2 right of 3 gives 66.
int TSessionFrm::MarkPosition(int right, int judged) const { return TruncatedPercent(right, judged); }

void TSessionFrm::ResultCounts(int &right, int &all) const
{
    right = Drill->CorrectCount;
    // The result is measured against all items, not only the answered ones.
    all = ItemCount();
}

int TSessionFrm::ResultPercent() const
{
    int right = 0, all = 0;
    ResultCounts(right, all);
    return RoundedPercent(right, all);
}

void TSessionFrm::UpdateIndicator()
{
    FitIndicator(IndicatorText());
    // Clamped to the maximum, because LEARN's repeats can make the answered count larger than it.
    DrillProgress->setValue(qMin(Drill->AnsweredCount, DrillProgress->maximum()));
    lMark->clear();
    lMark2->clear();
    if (Mode == ModeTest) {
        int right = 0, judged = 0;
        Score(right, judged);
        // Before anything is judged the position is 0.
        const int position = judged > 0 ? MarkPosition(right, judged) : 0;
        TestProgress->setValue(position);
        lTestPercent->setText(QString::number(position) + QStringLiteral(" %"));
        lMark->setText(GetMarkName(Drill->Header.Minimum, position));
        lMark2->setText(GetMarkText(Drill->Header.Minimum, position));
    }
}

// ---------------------------------------------------------------- recording

void TSessionFrm::StopRunningRecording()
{
    // A call while nothing records does nothing; a failure to stop is ignored and the controls are
    // reset anyway.
    if (!FRecording) return;
    FRecording = false;
    try {
        SessionServices().StopRecording();
    } catch (...) {
    }
    RecTimer->stop();
    FRecAnimation->stop();
    RecIndicator->clear();
    btRec->setChecked(false);
}

void TSessionFrm::btRecClick()
{
    if (FClosing) return;
    // Playback stops first, so neither recording nor its stop happens over a running sound.
    StopAllSound();
    if (FRecording) {
        StopRunningRecording();
    } else {
        QString folder = WithSlash(SessionServices().GetUserDataFolder());
        try {
            SessionServices().StartRecording(folder + QStringLiteral("zx.wav"));
            FRecording = true;
        } catch (...) {
            FRecording = false;
        }
        // The timers and the indicator start only when the recording really started.
        if (FRecording) {
            RecTimer->start();
            FRecFrame = 0;
            ShowRecFrame();
            FRecAnimation->start();
        }
        btRec->setChecked(FRecording);
    }
    update();
}

// The main window's four recording frames in turn; a red dot without them.
void TSessionFrm::ShowRecFrame()
{
    TSessionServices &services = SessionServices();
    if (services.RecordingFrameCount() >= 4) {
        RecIndicator->setPixmap(services.RecordingFrame(FRecFrame));
        // The frames 0 to 3 repeat in a cycle.
        FRecFrame = (FRecFrame + 1) % 4;
    } else {
        RecIndicator->setText(QStringLiteral("\u25CF"));
    }
}

void TSessionFrm::RecTimerTimer()
{
    StopRunningRecording();
    RecTimer->stop();
    btRec->setChecked(false);
}

void TSessionFrm::btLoud1Click()
{
    if (FClosing) return;
    StopRunningRecording();
    // The own recording is played through the queue, so its wait behaves like the other sounds'.
    SoundQueue << WithSlash(SessionServices().GetUserDataFolder()) + QStringLiteral("zx.wav");
    PlaySoundQueue();
}

void TSessionFrm::btLoud2Click()
{
    const quint64 serial = FItemSerial;
    btLoud1Click();
    // The model follows only if no later item or close came during the playback.
    if (serial == FItemSerial && !FClosing) btPlayClick();
}

// ---------------------------------------------------------------- look-up, instructions, help

void TSessionFrm::btDictionaryClick()
{
    // The F3 key arrives here even while the button is off.
    if (!btDictionary->isEnabled()) return;
    if (ZXOptions.ShowDicHint) {
        const bool ticked = SessionServices().MessageCheck(
            BoxCaption, QString(),
            GetMessageText(QStringLiteral("hmsgDictionaryHint"), QStringLiteral("Click on a word to find it in a dictionary")),
            GetMessageText(QStringLiteral("hmsgShowHintAgain"), QStringLiteral("Do not show this hint again")), false);
        if (ticked) {
            ZXOptions.ShowDicHint = false;
            SaveOptions();   // a failure leaves the tip on next time, nothing worse
        }
    }
    // The override cursor is pushed only when the look-up is not yet armed, so one EndLookUp pops
    // it.
    if (!LookUpMode) QApplication::setOverrideCursor(Qt::PointingHandCursor);
    LookUpMode = true;
    for (QWidget *w : {static_cast<QWidget *>(MainIMG), answer->viewport(), mShowAll->viewport()})
        w->setCursor(Qt::PointingHandCursor);
}

void TSessionFrm::ResetCursors()
{
    answer->viewport()->unsetCursor();
    mShowAll->viewport()->unsetCursor();
}

void TSessionFrm::EndLookUp()
{
    if (LookUpMode) QApplication::restoreOverrideCursor();
    LookUpMode = false;
    MainIMG->unsetCursor();
    ResetCursors();
}

namespace {

// Ends an armed look-up however the search ends.
struct TLookUpEnd {
    TSessionFrm *Form;
    // Ends the look-up when the handler returns or throws.
    ~TLookUpEnd() { Form->EndLookUp(); }
};

} // namespace

void TSessionFrm::lQuestionMouseDown(QLabel *label, const QPoint &pos)
{
    if (!LookUpMode) return;
    // One click looks up once and ends the look-up.
    TLookUpEnd end{this};
    LookUp(SearchedText(label->text()), label->font(), LabelLookUpPoint(*label, pos));
}

void TSessionFrm::LookUp(const QString &text, const QFont &font, const TLookUpPoint &point)
{
    try {
        // A failing search is ignored; the look-up still ends.
        SessionServices().DictionarySearch(text, point.X, point.Y, point.MaxWidth, font, point.LeftOffset);
    } catch (...) {
    }
}

void TSessionFrm::answerMouseDown(const QPoint &pos)
{
    if (!LookUpMode) return;
    TLookUpEnd end{this};
    // The character position under the click chooses the word.
    const int at = answer->cursorForPosition(pos).position();
    LookUp(answer->toPlainText(), answer->font(),
           LookUpPointForWord(answer->toPlainText(), at, answer->font(), answer->viewport()->width()));
}

void TSessionFrm::mShowAllMouseDown(const QPoint &pos)
{
    if (!LookUpMode) return;
    TLookUpEnd end{this};
    // The clicked line alone, as the list shows it on one line.
    const QTextCursor cursor = mShowAll->cursorForPosition(pos);
    const QString line = cursor.block().text();
    // The line is treated as 1000 pixels wide, since the list does not wrap.
    LookUp(line, mShowAll->font(), LookUpPointForWord(line, cursor.positionInBlock(), mShowAll->font(), 1000));
}

QString TSessionFrm::InstructionText(bool english) const
{
    return english ? Drill->Header.Instruction2.Str : Drill->Header.Instruction1.Str;
}

QStringList TSessionFrm::FeedbackAnswerSounds(const TQuestionItem &item, bool) const
{
    const QString sound = AnswerSound(item);
    if (sound.isEmpty()) return {};
    return {sound};
}

void TSessionFrm::btInstructionsClick()
{
    const QString text = InstructionText(EnglishInterface());
    SessionServices().PlayInstructionSound(LanguageNumber());
    SessionServices().MessageBox(BoxCaption, QString(), text, 1, 0);
}

void TSessionFrm::btGrammarClick()
{
    if (!btGrammar->isEnabled()) return;
    const TQuestionItem *item = CurrentItem();
    // The item's handbook topic, or the exercise's when the item has none (0).
    const int topic = item && item->HelpIndex != 0 ? item->HelpIndex : Drill->Header.HelpIndex;
    SessionServices().ShowHandbook(topic);
}

void TSessionFrm::acHelpExecute() { SessionServices().ShowHelp(HelpNumber()); }

QStringList TSessionFrm::ShowAllList() const
{
    QStringList list;
    if (const TQuestionItem *item = CurrentItem())
        for (int i = 0; i < item->Answers.Count(); ++i) ExpandAlternatives(item->Answers[i].Answer, false, list);
    return list;
}

void TSessionFrm::btShowAllChange()
{
    if (btShowAll->isChecked()) {
        const QStringList list = ShowAllList();
        mShowAll->setPlainText(list.join(u'\n'));
        const QFontMetrics fm(mShowAll->font());
        int widest = 0;
        for (const QString &line : list) widest = qMax(widest, fm.horizontalAdvance(line));
        const int total = fm.height() * list.size();
        // A scroll bar appears only when the widest line or the total height reaches the panel's
        // size.
        mShowAll->setHorizontalScrollBarPolicy(widest >= mShowAll->width() ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
        mShowAll->setVerticalScrollBarPolicy(total >= mShowAll->height() ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
    }
    // The open list lies over every other control.
    if (btShowAll->isChecked()) pnShowAll->raise();
    pnShowAll->setVisible(btShowAll->isChecked());
}

// ---------------------------------------------------------------- events

void TSessionFrm::keyPressEvent(QKeyEvent *event)
{
    // Plain Enter on the window presses whichever of OK and Next is shown and enabled.
    if (IsPlainEnter(event)) {
        if (btOK->isVisibleTo(this) && btOK->isEnabled())
            btOKClick();
        else if (btNext->isVisibleTo(this) && btNext->isEnabled())
            btNextClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSessionFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Plain Enter in the answer never breaks the line: it submits, or moves on once the answer
        // is judged.
        if (watched == answer && enter && plain) {
            if (!Submitted)
                btOKClick();
            else if (btNext->isEnabled())
                btNextClick();
            return true;
        }
        // Enter on Next, with any modifier, moves on; it is consumed even while Next is off.
        if (watched == btNext && enter) {
            if (btNext->isEnabled()) btNextClick();
            return true;
        }
    }
    if (watched == MainIMG) {
        // The window has no border: its background drags it, but not while a
        // click looks a word up (the background has none).
        if (LookUpMode) return false;
        // A drag consumes its events; any other event goes on to the checks below.
        if (FDrag.Handle(this, event)) return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == answer->viewport()) {
            answerMouseDown(mouse->position().toPoint());
        } else if (watched == mShowAll->viewport()) {
            // The caret goes to the clicked line even when no look-up is armed.
            mShowAll->setTextCursor(mShowAll->cursorForPosition(mouse->position().toPoint()));
            mShowAllMouseDown(mouse->position().toPoint());
        } else if (auto *label = qobject_cast<QLabel *>(watched); label && LookUpMode) {
            // A label's click is consumed only when a look-up is armed.
            lQuestionMouseDown(label, mouse->position().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSessionFrm::ShowNextWordHint(const QString &restText)
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    const TWordHint hint = NextWordHint(*item, answer->toPlainText());
    // An unchanged hint leaves everything as it was.
    if (!hint.Changed) return;
    if (hint.Exhausted) {
        // Once exhausted, the whole answer goes to the model line, its sound plays, further hints
        // are refused and the field takes restText.
        lCorrect->setText(hint.WholeAnswer);
        btPlayClick();
        HintsExhausted = true;
        answer->setPlainText(restText);
    } else {
        answer->setPlainText(hint.MemoText);
    }
}
