/*
 * Builds and runs the options dialog: six pages of controls laid out in code, filled from the
 * global ZXOptions by LoadControls and written back in two ways. Check boxes and sliders tied by
 * Bind or a lambda write their field the moment they change. The other controls are gathered by
 * CloseFields, which LoadControls uses to record in FShown what was shown and StoreOnClose uses to
 * write only the fields whose control the user moved. The comments page lists numbered comment-set
 * files of the data folder for each extension, keeping each row's box and file list in step by
 * index. TMainFrm::ShowOptions reuses one dialog and saves options and user folder afterwards, and
 * miOOptionsExecute compares a copy taken before with the result to redo only the parts of the
 * main window a changed field touches.
 */
#include "main/opt.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <unistd.h>

#include "authoring/CIEdit.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "main/BackgroundImage.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/OpenCommands.h"
#include "main/TTreeViewExUnit.h"
#include "main/pwd.h"
#include "platform/Cp1250.h"
#include "sessions/SkinButton.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

// Created on first use by TMainFrm::ShowOptions and reused for every later showing, so controls
// keep their widgets and connections between showings.
TOptFrm *OptFrm = nullptr;

namespace {

constexpr int OptionsHelpContext = 13010;
// Every comment-set file name starts with this prefix, then its number, then the row's extension,
// as in ZComm_12.gra.
const QString CommentPrefix = QStringLiteral("ZComm_");
// Empty unless SetColorChooser installed one; ChooseColor then falls back to the standard color
// dialog.
TColorChooser ColorChooser;

// Packs the color with red in the low byte, green in the next and blue in the third, so
// QColor(255, 128, 0) becomes 0x0080FF.
quint32 ToWindowsColor(const QColor &c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

// Edits value in place and returns true only when a color was chosen; a cancelled dialog returns
// false and leaves value as it was.
bool ChooseColor(quint32 &value)
{
    if (ColorChooser) return ColorChooser(value);
    // The current value is converted back to a QColor so the dialog opens on the color already
    // set.
    const QColor chosen = QColorDialog::getColor(WindowsColor(value), QApplication::activeWindow());
    if (!chosen.isValid()) return false;
    value = ToWindowsColor(chosen);
    return true;
}

QString CommentFolder() { return DataDir + QStringLiteral("Comments"); }

QString CommentFileName(int number, const QString &extension)
{
    return CommentPrefix + QString::number(number) + extension;
}

// Like Label, the control's object name is set as well as its caption, so the language file's
// captions can find it.
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A label's caption comes from the language file by its name.
QLabel *Label(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Page step 1 makes each click beside the handle move one notch; the blend slider raises this to
// 10 after creation.
QSlider *Slider(QWidget *parent, const char *name, int low, int high)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(low, high);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    return slider;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without this a focused button would become the dialog's default and take Enter from OK.
    button->setAutoDefault(false);
    return button;
}

QWidget *Page(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

QGroupBox *Group(QWidget *page, QBoxLayout *layout, const char *name, const QString &title)
{
    auto *box = new QGroupBox(title, page);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

// Writes a check box's state into its field the moment it changes.
void Bind(QCheckBox *box, bool &field) { QObject::connect(box, &QCheckBox::toggled, box, [&field](bool on) { field = on; }); }

}  // namespace

// Gives the set number held in a comment file's name, or -1 when the name is not the prefix
// followed by digits only. ZComm_12.gra gives 12; ZComm_.gra, ZComm_1a.gra and ZComm_300.gra give
// -1, the last because numbers must fit the one-byte fields they are stored in.
int CommentSetNumber(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // The prefix is matched in any letter case, so zcomm_4.inv counts as set 4.
    if (!name.startsWith(CommentPrefix, Qt::CaseInsensitive)) return -1;
    // completeBaseName drops only the last extension, so the digits are what lies between the
    // prefix and that extension.
    const QString digits = QFileInfo(name).completeBaseName().mid(CommentPrefix.size());
    if (digits.isEmpty()) return -1;
    // Checked digit by digit because toInt would also accept a sign or surrounding blanks.
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return -1;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok && number <= 255 ? number : -1;
}

// One more than the highest number in use, starting from 0, so an empty folder gives 1 and
// {ZComm_3.gra, ZComm_7.gra} gives 8. Names that are not numbered sets count as -1 and do not
// raise it; with 255 taken the result is -1, which callers report as a full row.
int NextCommentSetNumber(const QStringList &files)
{
    int highest = 0;
    for (const QString &file : files) highest = qMax(highest, CommentSetNumber(file));
    return highest >= 255 ? -1 : highest + 1;
}

// Lists the names of the comment folder's files with the given extension, in the order
// ListFolderSorted gives; an empty list when the folder cannot be found.
QStringList CommentSetFiles(const QString &extension)
{
    QStringList files;
    // The folder is looked up without regard to letter case, so a differently cased Comments
    // folder is still found.
    const QString folder = FindFolderNoCase(CommentFolder());
    if (folder.isEmpty()) return files;
    for (const QString &name : ListFolderSorted(folder, true, false))
        if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size()) files << name;
    return files;
}

void SetColorChooser(TColorChooser chooser) { ColorChooser = std::move(chooser); }

// The pages are created in tab order; FillLanguages runs once here, so a language file added later
// shows only in a new dialog.
TOptFrm::TOptFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("OptFrm");
    setWindowTitle("Options");
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl1");
    // Every page's tab stays in sight, in either language: the window grows to them.
    PageControl->setUsesScrollButtons(false);
    layout->addWidget(PageControl, 1);
    CreateProgramPage();
    CreateTeachPage();
    CreateSoundPage();
    CreateCommentsPage();
    CreateColorsPage();
    CreateMainWindowPage();
    auto *buttons = new QHBoxLayout;
    btHelp = Button(this, "btHelp", "Help");
    btClose = Button(this, "btClose", "OK");
    btClose->setDefault(true);
    buttons->addWidget(btHelp);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    // OK accepts the dialog, but every way of closing goes through done, which stores the options.
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(OptionsHelpContext); });
    FillLanguages();
}

void TOptFrm::CreateProgramPage()
{
    tsProgram = Page(PageControl, "tsProgram", "Program options");
    auto *grid = new QGridLayout(tsProgram);

    // The keyboard map is offered by no page; the group is there for its handler.
    rgKeyB = new QGroupBox("Keyboard map", tsProgram);
    rgKeyB->setObjectName("rgKeyB");
    auto *keys = new QHBoxLayout(rgKeyB);
    kmWin = new QRadioButton("Windows", rgKeyB);
    kmWin->setObjectName("kmWin");
    kmZX = new QRadioButton("Zentarix", rgKeyB);
    kmZX->setObjectName("kmZX");
    keys->addWidget(kmWin);
    keys->addWidget(kmZX);
    rgKeyB->hide();

    auto *left = new QFormLayout;
    eProtect = new QLineEdit(tsProgram);
    eProtect->setObjectName("eProtect");
    eProtect->setEchoMode(QLineEdit::Password);
    // The protection password is kept to 255 characters.
    eProtect->setMaxLength(255);
    left->addRow(Label(tsProgram, "lProtect", "Protect"), eProtect);
    cbEditing = Check(tsProgram, "cbEditing", "Enable editing");
    left->addRow(cbEditing);
    auto *language = new QGroupBox("Language", tsProgram);
    language->setObjectName("gbLanguage");
    auto *languageLayout = new QVBoxLayout(language);
    cbLng = new QComboBox(language);
    cbLng->setObjectName("cbLng");
    languageLayout->addWidget(cbLng);
    left->addRow(language);
    auto *folder = new QHBoxLayout;
    eUserFolder = new QLineEdit(tsProgram);
    eUserFolder->setObjectName("eUserFolder");
    btUserFolder = Button(tsProgram, "btUserFolder", "...");
    folder->addWidget(eUserFolder, 1);
    folder->addWidget(btUserFolder);
    left->addRow(Label(tsProgram, "lUserFolder", QString::fromUtf8("Folder użytkownika")), folder);
    cbTipOfTheDay = Check(tsProgram, "cbTipOfTheDay", "Tip of the day");
    left->addRow(cbTipOfTheDay);
    auto *dbl = new QGroupBox("Double click opens for", tsProgram);
    dbl->setObjectName("rgDoubleClick");
    auto *dblLayout = new QHBoxLayout(dbl);
    rbDblLearn = new QRadioButton("Learn", dbl);
    rbDblLearn->setObjectName("rbDblLearn");
    rbDBlTest = new QRadioButton("Test", dbl);
    rbDBlTest->setObjectName("rbDBlTest");
    dblLayout->addWidget(rbDblLearn);
    dblLayout->addWidget(rbDBlTest);
    left->addRow(dbl);
    grid->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    cbShowFileName = Check(tsProgram, "cbShowFileName", "Show file name");
    auto *dictionary = new QGroupBox("Dictionary", tsProgram);
    dictionary->setObjectName("gbDictionary");
    auto *dictionaryLayout = new QVBoxLayout(dictionary);
    cbEnableDictionaryEdit = Check(dictionary, "cbEnableDictionaryEdit", "Enable dictionary editing");
    dictionaryLayout->addWidget(cbEnableDictionaryEdit);
    cbShowDICHint = Check(tsProgram, "cbShowDICHint", "Show dic hint");
    cbPhrasesFirst = Check(tsProgram, "cbPhrasesFirst", "Show phrases first");
    cbShowCorrectHint = Check(tsProgram, "cbShowCorrectHint", "Show LTE hint");
    cbSmallIcons = Check(tsProgram, "cbSmallIcons", "Small icons in explorer");
    cbAutoFit = Check(tsProgram, "cbAutoFit", "Dopasuj kolumny opisowe");
    right->addWidget(cbShowFileName);
    right->addWidget(dictionary);
    for (QCheckBox *box : {cbShowDICHint, cbPhrasesFirst, cbShowCorrectHint, cbSmallIcons, cbAutoFit}) right->addWidget(box);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);

    // A click on any of the four radios runs KeyboardMapClick, which reads only the keyboard map
    // pair; the double-click choice itself is stored on close by CloseFields.
    for (QRadioButton *radio : {kmWin, kmZX, rbDblLearn, rbDBlTest})
        connect(radio, &QRadioButton::clicked, this, [this] { KeyboardMapClick(); });
    connect(eProtect, &QLineEdit::textChanged, this,
            [](const QString &text) { ZXOptions.Program.ProtectPassword = ReduceToCp1250(text); });
    Bind(cbEditing, ZXOptions.Program.EditingEnabled);
    connect(btUserFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseFolder(eUserFolder->text(), "Choose Directory");
        // A cancelled folder dialog returns an empty text, which leaves the field unchanged.
        if (!chosen.isEmpty()) eUserFolder->setText(QDir::toNativeSeparators(chosen));
    });
}

void TOptFrm::CreateTeachPage()
{
    tsTeach = Page(PageControl, "tsTeach", "Teaching options");
    auto *layout = new QVBoxLayout(tsTeach);

    QGroupBox *learn = Group(tsTeach, layout, "gbLearn", "Learn Options");
    auto *learnLayout = new QFormLayout(learn);
    // Intensity runs from 1 to 6; a stored value outside that range is shown at the nearer end.
    tbIntensity = Slider(learn, "tbIntensity", 1, 6);
    learnLayout->addRow(Label(learn, "lIntensity", "Intensity level"), tbIntensity);
    cbAutorepeat = Check(learn, "cbAutorepeat", "Auto repeat");
    cbCredit = Check(learn, "cbCredit", "Credit after auto repeat");
    cbDictionaryInLearn = Check(learn, "cbDictionaryInLearn", "Dictionary in learn mode");
    for (QCheckBox *box : {cbAutorepeat, cbCredit, cbDictionaryInLearn}) learnLayout->addRow(box);

    QGroupBox *hints = Group(tsTeach, layout, "gbHint", "Hint Options");
    auto *hintsLayout = new QGridLayout(hints);
    cbHint = Check(hints, "cbHint", "Hint");
    cbHLimit = Check(hints, "cbHLimit", "Ogranicz do");
    seHLimit = new QSpinBox(hints);
    seHLimit->setObjectName("seHLimit");
    // The hint limit is 1 to 5 when its box is checked; an unchecked box is stored as a limit of 0
    // by CloseFields.
    seHLimit->setRange(1, 5);
    cbSoundFirst = Check(hints, "cbSoundFirst", QString::fromUtf8("Najpierw dźwięk"));
    hintsLayout->addWidget(cbHint, 0, 0);
    hintsLayout->addWidget(cbHLimit, 1, 0);
    hintsLayout->addWidget(seHLimit, 1, 1);
    hintsLayout->addWidget(cbSoundFirst, 2, 0);

    QGroupBox *test = Group(tsTeach, layout, "gbTest", "Test Options");
    auto *testLayout = new QFormLayout(test);
    // Demanded corrections run from 0 to 10.
    tbCorrections = Slider(test, "tbCorrections", 0, 10);
    testLayout->addRow(Label(test, "lCorrections", "Demands correction"), tbCorrections);
    cbGrammarHelp = Check(test, "cbGrammarHelp", "Grammar help in test");
    cbDictionaryInTest = Check(test, "cbDictionaryInTest", "Dictionary in test");
    cbPlusMinus = Check(test, "cbPlusMinus", "Plusy i minusy");
    for (QCheckBox *box : {cbGrammarHelp, cbDictionaryInTest, cbPlusMinus}) testLayout->addRow(box);
    layout->addStretch(1);

    // The sliders write their fields on every move; LoadControls blocks these signals while it
    // sets them.
    connect(tbIntensity, &QSlider::valueChanged, this, [](int v) { ZXOptions.Intensity = quint8(v); });
    connect(tbCorrections, &QSlider::valueChanged, this, [](int v) { ZXOptions.CorrectionDemand = quint8(v); });
    Bind(cbAutorepeat, ZXOptions.AutoRepeat);
    Bind(cbCredit, ZXOptions.Credit);
    // The dictionary box's click stores the credit box again; its own field waits for the close.
    connect(cbDictionaryInLearn, &QCheckBox::clicked, this, [this] { ZXOptions.Credit = cbCredit->isChecked(); });
    Bind(cbHint, ZXOptions.Hints);
    Bind(cbSoundFirst, ZXOptions.SoundFirst);
    Bind(cbGrammarHelp, ZXOptions.GrammarHelp);
    // These three boxes decide which other controls are usable, so each toggle reruns
    // UpdateEnabling.
    for (QCheckBox *box : {cbAutorepeat, cbHint, cbHLimit}) connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

void TOptFrm::CreateSoundPage()
{
    tsSound = Page(PageControl, "tsSound", "Sound options");
    auto *layout = new QVBoxLayout(tsSound);
    cbSoundOn = Check(tsSound, "cbSoundOn", "Sound On");
    layout->addWidget(cbSoundOn);
    // Builds one answer group and binds it to a sound record by reference. Control names come from
    // the prefix: for cbC the boxes are cbCAnswer and so on, while the part after the first two
    // letters, C, gives eCFile, btCFile and lCFile.
    const auto group = [this, layout](QGroupBox *&box, const char *name, const QString &title, const char *prefix,
                                      QCheckBox *&answer, QCheckBox *&comment, QCheckBox *&effect, QCheckBox *&random,
                                      QLineEdit *&file, QPushButton *&button, TSoundRec &record) {
        box = new QGroupBox(title, tsSound);
        box->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(box);
        const QString p = QString::fromLatin1(prefix);
        answer = Check(box, (p + "Answer").toLatin1().constData(), "Answer");
        comment = Check(box, (p + "Comment").toLatin1().constData(), "Comment");
        effect = Check(box, (p + "SoundEffect").toLatin1().constData(), "Sound effect");
        random = Check(box, (p + "Random").toLatin1().constData(), "Random");
        grid->addWidget(answer, 0, 0);
        grid->addWidget(comment, 0, 1);
        grid->addWidget(effect, 1, 0);
        grid->addWidget(random, 1, 1);
        file = new QLineEdit(box);
        file->setObjectName(QStringLiteral("e%1File").arg(p.mid(2)));
        button = Button(box, QStringLiteral("bt%1File").arg(p.mid(2)).toLatin1().constData(), "...");
        grid->addWidget(Label(box, (QStringLiteral("l") + p.mid(2) + QStringLiteral("File")).toLatin1().constData(), "File"), 2, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(file, 1);
        row->addWidget(button);
        grid->addLayout(row, 2, 1);
        layout->addWidget(box);
        Bind(answer, record.PlayAnswer);
        Bind(comment, record.PlayComment);
        Bind(effect, record.PlayEffect);
        Bind(random, record.RandomEffect);
        connect(random, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
        // The effect file is stored on every edit, including the text the file button sets.
        connect(file, &QLineEdit::textChanged, this, [&record](const QString &text) { record.EffectFile = text; });
        connect(button, &QPushButton::clicked, this, [file] {
            // Only the first chosen file is used, and only when it exists as a file; a cancelled
            // choice changes nothing.
            const QStringList chosen =
                ChooseOpenFiles(ProgramDir, QString(), ToQtFilter("Sound files|*.wav;*.mp3"));
            if (!chosen.isEmpty() && QFileInfo(chosen.first()).isFile()) file->setText(chosen.first());
        });
    };
    group(gbCorrect, "gbCorrect", "Correct answer", "cbC", cbCAnswer, cbCComment, cbCSoundEffect, cbCRandom, eCFile,
          btCFile, ZXOptions.Sound.Correct);
    group(gbWrong, "gbWrong", "Wrong answer", "cbW", cbWAnswer, cbWComment, cbWSoundEffect, cbWRandom, eWFile, btWFile,
          ZXOptions.Sound.Wrong);
    cbPlayQuestions = Check(tsSound, "cbPlayQuestions", "Play questions");
    layout->addWidget(cbPlayQuestions);
    layout->addStretch(1);
    Bind(cbSoundOn, ZXOptions.Sound.SoundOn);
    Bind(cbPlayQuestions, ZXOptions.PlayQuestions);
    connect(cbSoundOn, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

void TOptFrm::CreateCommentsPage()
{
    tsComments = Page(PageControl, "tsComments", "Comments");
    auto *grid = new QGridLayout(tsComments);
    // One record per comment row, copied into Rows below; Kind is passed to TComments when a file
    // is loaded or edited, 1 for the congratulation rows and 0 for the others, and Field points to
    // the options byte holding the row's chosen set number.
    const struct {
        const char *Label, *LabelName, *Box, *Extension;
        int Kind;
        quint8 *Field;
        const char *Edit, *New, *Del, *Copy, *EditCaption, *NewCaption;
    } rows[4] = {
        {"Congratulations", "lCongratulations", "cbCongratulations", ".gra", 1, &ZXOptions.CongratulationLanguage, "CongratEdit",
         "CongratNew", "CongratDel", "CongratCopy", "Edit congratulations: ", "New congratulations"},
        {"Invectives", "lInvectives", "cbInvectives", ".inv", 0, &ZXOptions.InvectiveLanguage, "InvectEdit", "InvectNew",
         "InvectDel", "InvectCopy", "Edit invectives: ", "New invectives"},
        {"Congratulations (hints used)", "lCongratulationsH", "cbCongratulationsH", ".grh", 1, &ZXOptions.HintCongratulationLanguage,
         "CongratHEdit", "CongratHNew", "CongratHDel", "CongratHCopy", "Edit congratulations: ",
         "New congratulations"},
        {"Po nadprogramowym hincie", "lHintOver", "cbHintOver", ".inh", 0, &ZXOptions.HintInvectiveLanguage, "HintEdit",
         "HintNew", "HintDel", "HintCopy", "Edit congratulations: ", "New congratulations"},
    };
    for (int i = 0; i < 4; ++i) {
        TCommentRow &row = Rows[i];
        row.Extension = QString::fromLatin1(rows[i].Extension);
        row.Kind = rows[i].Kind;
        row.Field = rows[i].Field;
        row.EditCaption = QString::fromLatin1(rows[i].EditCaption);
        row.NewCaption = QString::fromLatin1(rows[i].NewCaption);
        // Row i takes two grid rows: its label across five columns on row 2i, then its box and
        // four buttons on row 2i + 1, so the four rows fill grid rows 0 to 7.
        grid->addWidget(Label(tsComments, rows[i].LabelName, QString::fromLatin1(rows[i].Label)), 2 * i, 0, 1, 5);
        row.Box = new QComboBox(tsComments);
        row.Box->setObjectName(QString::fromLatin1(rows[i].Box));
        row.Box->setMinimumWidth(220);
        grid->addWidget(row.Box, 2 * i + 1, 0);
        row.Edit = Button(tsComments, rows[i].Edit, "Edit");
        row.New = Button(tsComments, rows[i].New, "New");
        row.Del = Button(tsComments, rows[i].Del, "Delete");
        row.Copy = Button(tsComments, rows[i].Copy, "Copy");
        int column = 1;
        for (QPushButton *b : {row.Edit, row.New, row.Del, row.Copy}) grid->addWidget(b, 2 * i + 1, column++);
        // Each button runs through RunCommand with its row index captured by value, so one set of
        // handlers serves all four rows.
        connect(row.Edit, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { CommentEdit(i); }); });
        connect(row.New, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { CommentNew(i); }); });
        connect(row.Del, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { CommentDelete(i); }); });
        connect(row.Copy, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { CommentCopy(i); }); });
    }
    // Row 8, below the last comment row, takes the spare height so the rows stay packed at the
    // top.
    grid->setRowStretch(8, 1);
    // The named box members are the same widgets as the rows' boxes, not copies.
    cbCongratulations = Rows[0].Box;
    cbInvectives = Rows[1].Box;
    cbCongratulationsH = Rows[2].Box;
    cbHintOver = Rows[3].Box;
}

void TOptFrm::CreateColorsPage()
{
    tskolory = Page(PageControl, "tskolory", "Colors");
    auto *grid = new QGridLayout(tskolory);
    // A read-only field that shows a color as its background, with a button that opens the color
    // chooser. The label's name is the field's with its first letter replaced by l, so eLearnColor
    // gets lLearnColor and the button eLearnColorButton.
    const auto colorEdit = [this, grid](QLineEdit *&edit, const char *name, const QString &label, int row) {
        grid->addWidget(Label(tskolory, ("l" + QByteArray(name).mid(1)).constData(), label), row, 0);
        edit = new QLineEdit(tskolory);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFixedWidth(80);
        grid->addWidget(edit, row, 1);
        QPushButton *choose = Button(tskolory, (QString::fromLatin1(name) + "Button").toLatin1().constData(), "...");
        grid->addWidget(choose, row, 2);
        connect(choose, &QPushButton::clicked, this, [this, edit] {
            // The value comes from what SetColorOf recorded, and is replaced only when a color was
            // chosen.
            quint32 value = ColorOf(edit);
            if (ChooseColor(value)) SetColorOf(edit, value);
        });
    };
    const auto styleBoxes = [this, grid](QCheckBox *&bold, const char *boldName, QCheckBox *&italic,
                                         const char *italicName, int row) {
        bold = Check(tskolory, boldName, "Bold");
        italic = Check(tskolory, italicName, "Italic");
        grid->addWidget(bold, row, 3);
        grid->addWidget(italic, row, 4);
    };
    colorEdit(eLearnColor, "eLearnColor", "Color of learned drill", 0);
    styleBoxes(cbLearnedbold, "cbLearnedbold", cbLearnedItalic, "cbLearnedItalic", 0);
    colorEdit(eUnAccColor, "eUnAccColor", "Color of unacceptable result", 1);
    styleBoxes(cbUnAccBold, "cbUnAccBold", cbUnAccItalic, "cbUnAccItalic", 1);
    colorEdit(eSatColor, "eSatColor", "Color of satisfying result", 2);
    styleBoxes(cbSatBold, "cbSatBold", cbSatItalic, "cbSatItalic", 2);
    colorEdit(ePerfColor, "ePerfColor", "Color of perfect result", 3);
    styleBoxes(cbPerfBold, "cbPerfBold", cbPerfItalic, "cbPerfItalic", 3);
    grid->addWidget(Label(tskolory, "lSatRes", "Result is satisfying from"), 4, 0);
    cbSatRes = new QComboBox(tskolory);
    cbSatRes->setObjectName("cbSatRes");
    // Filled with the six marks by FormShow, because the mark names come from the current message
    // file.
    grid->addWidget(cbSatRes, 4, 1, 1, 2);
    colorEdit(eHighlightColor, "eHighlightColor", "Highlight color", 5);
    cbDisableColors = Check(tskolory, "cbDisableColors", "Disable colors");
    grid->addWidget(cbDisableColors, 6, 0);
    grid->setRowStretch(7, 1);
}

void TOptFrm::CreateMainWindowPage()
{
    tsMainWindow = Page(PageControl, "tsMainWindow", "Main window");
    auto *grid = new QGridLayout(tsMainWindow);
    grid->addWidget(Label(tsMainWindow, "lMainColor", "Main window background color"), 0, 0);
    eMainColor = new QLineEdit(tsMainWindow);
    eMainColor->setObjectName("eMainColor");
    eMainColor->setReadOnly(true);
    eMainColor->setFixedWidth(80);
    grid->addWidget(eMainColor, 0, 1);
    QPushButton *choose = Button(tsMainWindow, "eMainColorButton", "...");
    grid->addWidget(choose, 0, 2);
    cbShowWallpaper = Check(tsMainWindow, "cbShowWallpaper", "Show wallpaper");
    grid->addWidget(cbShowWallpaper, 1, 0);
    grid->addWidget(Label(tsMainWindow, "lBlend", "Wallpaper blend"), 2, 0);
    // The blend runs from 0 to 255; moves change only the preview here, and the value reaches the
    // options on close through CloseFields.
    tbBlend = Slider(tsMainWindow, "tbBlend", 0, 255);
    tbBlend->setTickInterval(10);
    tbBlend->setPageStep(10);
    grid->addWidget(tbBlend, 2, 1, 1, 2);
    // A preview of the wallpaper as the main window would draw it, given its picture, color and
    // opacity by LoadControls and SetColorOf.
    Image321 = new TBackgroundImage(tsMainWindow);
    Image321->setObjectName("Image321");
    Image321->setFixedSize(240, 160);
    grid->addWidget(Image321, 3, 0, 1, 3, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    connect(choose, &QPushButton::clicked, this, [this] {
        quint32 value = ColorOf(eMainColor);
        if (ChooseColor(value)) SetColorOf(eMainColor, value);
    });
    connect(tbBlend, &QSlider::valueChanged, this, [this](int v) { Image321->SetOpacity(v); });
}

// Records value in FColors, where color reads for CloseFields come from, and shows it as the
// field's background; the main color is also given to the preview so it matches the choice at
// once.
void TOptFrm::SetColorOf(QLineEdit *edit, quint32 value)
{
    FColors.insert(edit, value);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, WindowsColor(value));
    edit->setPalette(p);
    if (edit == eMainColor) Image321->SetColor(WindowsColor(value));
}

// Fills the language box with the Language key of each .lng file in the program folder, skipping
// files without one. cbLngAll holds the same entries at the same indexes as "file - language", so
// English.lng with Language English becomes "English.lng - English".
void TOptFrm::FillLanguages()
{
    cbLng->clear();
    cbLngAll.clear();
    for (const QString &name : ListFolderSorted(ProgramDir, true, false)) {
        if (!name.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive)) continue;
        const QString language = ReadIniString(ProgramDir + name, "Language", "Language");
        if (language.isEmpty()) continue;
        cbLng->addItem(language);
        cbLngAll << name + QStringLiteral(" - ") + language;
    }
    // The current language is found by building the same text from the stored file and name and
    // comparing in Cp1250 without regard to case; no match leaves the box blank at index -1.
    const QString current = QFileInfo(ZXOptions.Language.FileName).fileName() + QStringLiteral(" - ") + ZXOptions.Language.Name;
    int index = -1;
    for (int i = 0; i < cbLngAll.size() && index < 0; ++i)
        if (SameTextCp1250(cbLngAll.at(i), current)) index = i;
    cbLng->setCurrentIndex(index);
}

// Must run before each showing: comment rows are listed before LoadControls selects their stored
// sets, and the mark box is filled before its index is set. Captions from the language file are
// applied after the controls are loaded.
void TOptFrm::FormShow(const TBackgroundImage *Wallpaper)
{
    FillCommentRows();
    cbSatRes->clear();
    for (int mark = 1; mark <= 6; ++mark) cbSatRes->addItem(GetMessageText(QStringLiteral("hmsgMark%1").arg(mark), QString()));
    // Without a given wallpaper the main window's image is used; with neither, the stored blend is
    // shown and no picture.
    LoadControls(Wallpaper ? Wallpaper : MainFrm ? MainFrm->Image1 : nullptr);
    LoadFormTexts(this, ZXOptions.Language.FileName, "OptionsFormCaptions");
    PageControl->setCurrentWidget(tsProgram);
}

void TOptFrm::LoadControls(const TBackgroundImage *Wallpaper)
{
    TZXOptions &o = ZXOptions;
    kmZX->setChecked(o.Program.KeyboardMapOn);
    kmWin->setChecked(!o.Program.KeyboardMapOn);
    eProtect->setText(o.Program.ProtectPassword);
    cbEditing->setChecked(o.Program.EditingEnabled);
    {
        const auto reg = OpenUserRegistry();
        eUserFolder->setText(reg->value("UserDrillPath").toString());
    }
    cbTipOfTheDay->setChecked(o.TipOfTheDay);
    rbDblLearn->setChecked(o.DoubleClickMode == 0);
    rbDBlTest->setChecked(o.DoubleClickMode != 0);
    cbShowFileName->setChecked(o.ShowFileName);
    cbEnableDictionaryEdit->setChecked(o.DictionaryEditEnabled);
    cbShowDICHint->setChecked(o.ShowDicHint);
    cbPhrasesFirst->setChecked(o.PhrasesFirst);
    cbShowCorrectHint->setChecked(o.ShowCorrectHint);
    cbSmallIcons->setChecked(o.SmallIcons);
    cbAutoFit->setChecked(o.AutoFit);

    {
        // A stored value outside a track bar's range is shown at its end, not stored.
        const QSignalBlocker intensity(tbIntensity), corrections(tbCorrections);
        tbIntensity->setValue(o.Intensity);
        tbCorrections->setValue(o.CorrectionDemand);
    }
    cbAutorepeat->setChecked(o.AutoRepeat);
    cbCredit->setChecked(o.Credit);
    cbDictionaryInLearn->setChecked(o.DictionaryInLearn);
    cbHint->setChecked(o.Hints);
    cbHLimit->setChecked(o.HintLimit > 0);
    // With no limit stored, the spin box shows 1, the least value it allows.
    seHLimit->setValue(o.HintLimit > 0 ? o.HintLimit : 1);
    cbSoundFirst->setChecked(o.SoundFirst);
    cbGrammarHelp->setChecked(o.GrammarHelp);
    cbDictionaryInTest->setChecked(o.DictionaryInTest);
    cbPlusMinus->setChecked(o.PlusMinusMarks);

    // A copy: each box written below stores its field at once.
    const TOptSound sound = o.Sound;
    cbSoundOn->setChecked(sound.SoundOn);
    const auto loadGroup = [](const TSoundRec &r, QCheckBox *answer, QCheckBox *comment, QCheckBox *effect,
                              QCheckBox *random, QLineEdit *file) {
        answer->setChecked(r.PlayAnswer);
        comment->setChecked(r.PlayComment);
        effect->setChecked(r.PlayEffect);
        random->setChecked(r.RandomEffect);
        file->setText(r.EffectFile);
    };
    loadGroup(sound.Correct, cbCAnswer, cbCComment, cbCSoundEffect, cbCRandom, eCFile);
    loadGroup(sound.Wrong, cbWAnswer, cbWComment, cbWSoundEffect, cbWRandom, eWFile);
    cbPlayQuestions->setChecked(o.PlayQuestions);
    // Selects in each comment row the file whose number the options hold; FillCommentRows must
    // have listed the files first.
    SelectStoredSets();

    SetColorOf(eLearnColor, o.LearnedColor);
    cbLearnedbold->setChecked(o.LearnedBold);
    cbLearnedItalic->setChecked(o.LearnedItalic);
    SetColorOf(eUnAccColor, o.UnacceptedColor);
    cbUnAccBold->setChecked(o.UnacceptedBold);
    cbUnAccItalic->setChecked(o.UnacceptedItalic);
    SetColorOf(eSatColor, o.SatisfyingColor);
    cbSatBold->setChecked(o.SatisfyingBold);
    cbSatItalic->setChecked(o.SatisfyingItalic);
    SetColorOf(ePerfColor, o.PerfectColor);
    cbPerfBold->setChecked(o.PerfectBold);
    cbPerfItalic->setChecked(o.PerfectItalic);
    // Mark indexes above 5 are shown as the sixth mark; as CloseFields compares with what was
    // shown, the stored value remains unless the user picks another mark.
    cbSatRes->setCurrentIndex(qMin<int>(o.SatisfyingMark, 5));
    SetColorOf(eHighlightColor, o.HighlightColor);
    cbDisableColors->setChecked(o.DisableColors);

    SetColorOf(eMainColor, o.MainColor);
    cbShowWallpaper->setChecked(o.ShowWallpaper);
    // The wallpaper's blend as the main window draws it now.
    tbBlend->setValue(Wallpaper ? Wallpaper->Opacity() : o.Blend);
    if (Wallpaper) Image321->SetPicture(Wallpaper->Picture());
    // Set explicitly because setValue emits no change signal when the slider already held that
    // value.
    Image321->SetOpacity(tbBlend->value());
    UpdateEnabling();
    // Records the values the controls show, so StoreOnClose can tell which ones the user changed.
    // A stored correction demand of 15 shows as 10; if the slider is left there, 10 equals what
    // was shown and the stored 15 remains.
    CloseFields([this](auto field, auto value) { FShown.*field = value; });
}

// Credit needs auto repeat; the hint limit and sound-first boxes need hints, and the limit's
// number needs the limit box too. Sound groups and question playing need sound on, and a group's
// file field is usable only when its random effect is off.
void TOptFrm::UpdateEnabling()
{
    cbCredit->setEnabled(cbAutorepeat->isChecked());
    cbHLimit->setEnabled(cbHint->isChecked());
    cbSoundFirst->setEnabled(cbHint->isChecked());
    seHLimit->setEnabled(cbHint->isChecked() && cbHLimit->isChecked());
    const bool sound = cbSoundOn->isChecked();
    gbCorrect->setEnabled(sound);
    gbWrong->setEnabled(sound);
    cbPlayQuestions->setEnabled(sound);
    eCFile->setEnabled(sound && !cbCRandom->isChecked());
    eWFile->setEnabled(sound && !cbWRandom->isChecked());
}

void TOptFrm::KeyboardMapClick()
{
    ZXOptions.Program.KeyboardMapOn = kmZX->isChecked();
    ZXOptions.Program.KeyboardMapActive = kmZX->isChecked();
    // The Zentarix map is loaded from the program folder; an empty path is passed for the Windows
    // map.
    LoadKeyboardMap(kmZX->isChecked() ? ProgramDir + KeyboardMapFile : QString());
}

// Rebuilds each row's box and file list from the folder, reading each file to get its description
// in the interface language; box item i always describes Files[i].
void TOptFrm::FillCommentRows()
{
    const bool english = EnglishInterface();
    for (TCommentRow &row : Rows) {
        row.Box->clear();
        row.Files.clear();
        for (const QString &file : CommentSetFiles(row.Extension)) {
            TComments set;
            set.LoadFromFile(quint8(row.Kind), 0, file);
            row.Box->addItem(english ? set.Description2 : set.Description1);
            row.Files << file;
        }
        // Nothing is chosen until the stored number names a file.
        row.Box->setCurrentIndex(-1);
    }
}

void TOptFrm::SelectStoredSets()
{
    for (TCommentRow &row : Rows) {
        // The wanted name is built from the stored number, so a stored 3 in the first row looks
        // for ZComm_3.gra; when no file matches, the box keeps its blank selection.
        const QString wanted = CommentFileName(*row.Field, row.Extension);
        for (int i = 0; i < row.Files.size(); ++i)
            if (SameTextCp1250(row.Files.at(i), wanted)) {
                row.Box->setCurrentIndex(i);
                break;
            }
    }
}

// Gives the index of the first item whose text equals the box's current text in Cp1250 without
// regard to case, or -1 when nothing is selected; with two sets of the same description this is
// the first of them.
int TOptFrm::ChosenSet(int row) const
{
    const QComboBox *box = Rows[row].Box;
    if (box->currentIndex() < 0) return -1;
    const QString text = box->currentText();
    for (int i = 0; i < box->count(); ++i)
        if (SameTextCp1250(box->itemText(i), text)) return i;
    return -1;
}

void TOptFrm::CommentEdit(int row)
{
    const int chosen = ChosenSet(row);
    if (chosen < 0) return;
    const TCommentRow &r = Rows[row];
    // The caption is the row's edit caption followed by the set's description.
    EditCommentSet(r.Kind, chosen, r.EditCaption + r.Box->currentText(), r.Files.at(chosen));
}

namespace {

// A row is full when its highest number, 255, is taken.
bool ReportFullRow()
{
    ZXMessageBox("Zentarix 5", QString(),
                 GetMessageText("hmsgCommentSetsFull",
                                "There is no free number for another comment set (the numbers go up to 255)."),
                 2, 0);
    return false;
}

}  // namespace

// Creates a set under the next free number and lists the rows again; the selection returns to the
// set the options hold, not the new one.
void TOptFrm::CommentNew(int row)
{
    const TCommentRow &r = Rows[row];
    const int next = NextCommentSetNumber(CommentSetFiles(r.Extension));
    if (next < 0) {
        ReportFullRow();
        return;
    }
    EditCommentSetChanged(r.Kind, 0, r.NewCaption, CommentFileName(next, r.Extension));
    FillCommentRows();
    SelectStoredSets();
}

void TOptFrm::CommentDelete(int row)
{
    const int chosen = ChosenSet(row);
    if (chosen < 0) return;
    const int answer = ZXMessageBox(
        "Zentarix 5", GetMessageText("hmsgSoundCommentFileDelete", QString()),
        GetMessageText("hmsgCommentFileDelete", "Do you really want to delete comment file?"), 0, 2);
    // A box closed without a button keeps the file.
    if (answer != ZXResultYes) return;
    TCommentRow &r = Rows[row];
    const QString file = FindFileNoCase(CommentFolder() + u'/' + r.Files.at(chosen));
    // A file that is already gone counts as deleted; any other failure is shown and leaves the
    // lists unchanged.
    if (!file.isEmpty() && ::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
        ZXMessageBox("Zentarix 5", QString(), DeleteFailureMessage(file, SystemErrorMessage(errno)), 2, 0);
        return;
    }
    // The rows are then rebuilt from the folder, which drops the deleted file from the box as
    // well.
    r.Files.removeAt(chosen);
    FillCommentRows();
    SelectStoredSets();
}

void TOptFrm::CommentCopy(int row)
{
    const int chosen = ChosenSet(row);
    if (chosen < 0) return;
    const TCommentRow &r = Rows[row];
    // A copy needs a free number, found the same way as for a new set.
    const int next = NextCommentSetNumber(CommentSetFiles(r.Extension));
    if (next < 0) {
        ReportFullRow();
        return;
    }
    const QString caption = r.EditCaption + r.Box->currentText();
    const QString copyName = CommentFileName(next, r.Extension);
    // The source is looked up without regard to letter case; when it is missing, the error reads
    // as a failed read of the expected path.
    const QString source = FindFileNoCase(CommentFolder() + u'/' + r.Files.at(chosen));
    QString error;
    if (source.isEmpty())
        error = ReadFailureMessage(CommentFolder() + u'/' + r.Files.at(chosen), SystemErrorMessage(ENOENT));
    else
        CopyFileSafely(source, CommentFolder() + u'/' + copyName, &error);
    if (!error.isEmpty()) {
        ZXMessageBox("Zentarix 5", QString(),
                     GetLocalMessageText("hmsgCommentFileCopyFailed", "Nie udało się skopiować pliku komentarzy.",
                                         "The comment file could not be copied.")
                         + u'\n' + error,
                     2, 0);
        return;
    }
    // After a successful copy the copy is opened for editing under the source's caption.
    EditCommentSet(r.Kind, chosen, caption, copyName);
    FillCommentRows();
    SelectStoredSets();
}

// Hands put each options field that is gathered only on close, as a member pointer with the value
// its control now shows. LoadControls records these in FShown; StoreOnClose writes the ones that
// differ. A field added here must be shown by LoadControls before the snapshot.
template <typename Put>
void TOptFrm::CloseFields(Put put) const
{
    put(&TZXOptions::CorrectionDemand, quint8(tbCorrections->value()));
    // An unchecked limit box stands for a limit of 0.
    put(&TZXOptions::HintLimit, cbHLimit->isChecked() ? quint8(seHLimit->value()) : quint8(0));
    put(&TZXOptions::TipOfTheDay, cbTipOfTheDay->isChecked());
    put(&TZXOptions::DoubleClickMode, quint8(rbDblLearn->isChecked() ? 0 : 1));
    put(&TZXOptions::ShowFileName, cbShowFileName->isChecked());
    put(&TZXOptions::DictionaryEditEnabled, cbEnableDictionaryEdit->isChecked());
    put(&TZXOptions::ShowDicHint, cbShowDICHint->isChecked());
    put(&TZXOptions::PhrasesFirst, cbPhrasesFirst->isChecked());
    put(&TZXOptions::ShowCorrectHint, cbShowCorrectHint->isChecked());
    put(&TZXOptions::SmallIcons, cbSmallIcons->isChecked());
    put(&TZXOptions::AutoFit, cbAutoFit->isChecked());
    put(&TZXOptions::DictionaryInLearn, cbDictionaryInLearn->isChecked());
    put(&TZXOptions::DictionaryInTest, cbDictionaryInTest->isChecked());
    put(&TZXOptions::PlusMinusMarks, cbPlusMinus->isChecked());
    put(&TZXOptions::LearnedColor, ColorOf(eLearnColor));
    put(&TZXOptions::LearnedBold, cbLearnedbold->isChecked());
    put(&TZXOptions::LearnedItalic, cbLearnedItalic->isChecked());
    put(&TZXOptions::UnacceptedColor, ColorOf(eUnAccColor));
    put(&TZXOptions::UnacceptedBold, cbUnAccBold->isChecked());
    put(&TZXOptions::UnacceptedItalic, cbUnAccItalic->isChecked());
    put(&TZXOptions::SatisfyingColor, ColorOf(eSatColor));
    put(&TZXOptions::SatisfyingBold, cbSatBold->isChecked());
    put(&TZXOptions::SatisfyingItalic, cbSatItalic->isChecked());
    put(&TZXOptions::PerfectColor, ColorOf(ePerfColor));
    put(&TZXOptions::PerfectBold, cbPerfBold->isChecked());
    put(&TZXOptions::PerfectItalic, cbPerfItalic->isChecked());
    // With no mark selected the field is not put at all, so neither the snapshot nor the store
    // touches it.
    if (cbSatRes->currentIndex() >= 0) put(&TZXOptions::SatisfyingMark, quint8(cbSatRes->currentIndex()));
    put(&TZXOptions::HighlightColor, ColorOf(eHighlightColor));
    put(&TZXOptions::DisableColors, cbDisableColors->isChecked());
    put(&TZXOptions::MainColor, ColorOf(eMainColor));
    put(&TZXOptions::ShowWallpaper, cbShowWallpaper->isChecked());
    put(&TZXOptions::Blend, quint8(tbBlend->value()));
}

// Called from done, so it runs whether the dialog was accepted or closed any other way.
void TOptFrm::StoreOnClose()
{
    TZXOptions &o = ZXOptions;
    const int language = cbLng->currentIndex();
    if (language >= 0 && language < cbLngAll.size()) {
        const QString entry = cbLngAll.at(language);
        // The entry is split at its first " - ": the file name before it, the language name after.
        const int dash = entry.indexOf(QStringLiteral(" - "));
        const QString name = entry.mid(dash + 3);
        // The file name is taken only along with a new language name; choosing the entry already
        // in use changes nothing.
        if (name != o.Language.Name) {
            o.Language.Name = name;
            o.Language.FileName = entry.left(dash);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int chosen = ChosenSet(i);
        // A file of any other name leaves the stored number as it is.
        const int number = chosen < 0 ? -1 : CommentSetNumber(Rows[i].Files.at(chosen));
        // A row with no selection, or a file whose name carries no set number, leaves its field as
        // it was.
        if (number >= 0) *Rows[i].Field = quint8(number);
    }
    CloseFields([this](auto field, auto value) {
        // Only controls the user moved overwrite the options, so values stored outside what a
        // control can show survive an unchanged dialog.
        if (value != FShown.*field) ZXOptions.*field = value;
    });
}

// QDialog routes accept, reject and the window's close button through done, so every close stores.
void TOptFrm::done(int result)
{
    StoreOnClose();
    QDialog::done(result);
}

// Shows the options dialog, then saves the options and the user folder whatever button closed it;
// returns whether OK was pressed.
bool TMainFrm::ShowOptions()
{
    if (!OptFrm) OptFrm = new TOptFrm;
    // Another program on the data folder may have stored options since.
    const QString language = ZXOptions.Language.FileName;
    // Reads the options stored on disk before the controls are filled, so the dialog starts from
    // them.
    TakeStoredOptions();
    OptFrm->FormShow(Image1);
    if (QScreen *screen = OptFrm->screen()) {
        // Sized to its contents before centering, so the centre used is that of the final size.
        OptFrm->adjustSize();
        OptFrm->move(screen->availableGeometry().center() - OptFrm->rect().center());
    }
    const bool ok = OptFrm->exec() == QDialog::Accepted;
    // Options are saved after every showing, since bound controls change them while the dialog is
    // open.
    Guarded([] { SaveOptionsReporting(); });
    const QString folder = OptFrm->eUserFolder->text();
    {
        const auto reg = OpenUserRegistry();
        reg->setValue("UserDrillPath", folder);
        reg->sync();
    }
    // The user folder is stored in the registry and takes effect at once, even when unchanged.
    UserDrillDir = folder;
    // The message file of another language; the one in use is kept.
    if (ZXOptions.Language.FileName != language || !MessageIni)
        LoadMessages(QFileInfo(ZXOptions.Language.FileName).completeBaseName() + ".msg");
    return ok;
}

namespace {

// Whether any of the fields differs between the two records.
template <class... F>
bool AnyDiffers(const TZXOptions &a, const TZXOptions &b, F TZXOptions::*...field)
{
    // A fold over the given member pointers: true as soon as one field differs between the
    // records.
    return ((a.*field != b.*field) || ...);
}

}  // namespace

void TMainFrm::miOOptionsExecute()
{
    // Nothing is shown when the protection check refuses.
    if (!ProtectionAllows()) return;
    // The window shows the options as they were before the dialog: what the
    // dialog or another program changed is applied, and only that.
    const TZXOptions was = ZXOptions;
    const QString wasFolder = UserDrillDir;
    ShowOptions();
    // The file browser comes back to the user's folder; it is listed again
    // below only when it showed another one.
    const auto browsed = [this] { return FolderTree1 ? BrowserFolder() : FWaitingBrowserFolder; };
    const QString browsedBefore = browsed();
    ChooseMyFilesFolder();
    const bool browserMoved = browsed() != browsedBefore;
    // The editing switch and the password reach every command that edits, in
    // the menus as on the toolbar and the list.
    EnableToolbar(true);
    UpdateActions();
    const TZXOptions &now = ZXOptions;
    // When the options, user folder and browsed folder are all as before, nothing in the window is
    // redone.
    if (now == was && UserDrillDir == wasFolder && !browserMoved) return;
    const bool language = now.Language != was.Language;
    if (AnyDiffers(now, was, &TZXOptions::LearnedColor, &TZXOptions::LearnedBold, &TZXOptions::LearnedItalic,
                   &TZXOptions::UnacceptedColor, &TZXOptions::UnacceptedBold, &TZXOptions::UnacceptedItalic,
                   &TZXOptions::SatisfyingColor, &TZXOptions::SatisfyingBold, &TZXOptions::SatisfyingItalic,
                   &TZXOptions::PerfectColor, &TZXOptions::PerfectBold, &TZXOptions::PerfectItalic,
                   &TZXOptions::SatisfyingMark, &TZXOptions::HighlightColor, &TZXOptions::DisableColors))
        Guarded([this] {
            ApplyListColors();
            // With colors disabled the list highlight falls back to the system's highlight color.
            if (ZXOptions.DisableColors) tlDrills->SetHighlightColor(palette().color(QPalette::Highlight));
        });
    if (language) {
        LoadFormTexts(this, ProgramDir + ZXOptions.Language.FileName, "MainFormCaptions");
        DefaultStudent = ReadDefaultStudentName(ProgramDir + ZXOptions.Language.FileName);
        if (ZXOptions.UseDefaultStudent) {
            // The default student goes by the new language's name, and stays the default student.
            ZXOptions.StudentName = DefaultStudent;
            StatusPanels[1]->setText(DefaultStudent);
        }
        FileMissingFormat = GetMessageText("hmsgFileMissing", FileMissingFormat);
        RefreshPageCaptions();
    }
    if (language
        || AnyDiffers(now, was, &TZXOptions::CongratulationLanguage, &TZXOptions::InvectiveLanguage,
                      &TZXOptions::HintCongratulationLanguage, &TZXOptions::HintInvectiveLanguage)) {
        // One entry per loaded comment set: the hint sets take the language of their plain
        // counterpart but the number of their own field, and the file name is built as
        // ZComm_number.extension. A set not created yet is skipped.
        const struct {
            TComments *Set;
            quint8 Kind, Language, Number;
            const char *Extension;
        } sets[] = {
            {InvectivesComments, TComments::KindInvective, ZXOptions.InvectiveLanguage, ZXOptions.InvectiveLanguage,
             "inv"},
            {CongratulationsComments, TComments::KindCongratulation, ZXOptions.CongratulationLanguage,
             ZXOptions.CongratulationLanguage, "gra"},
            {HintOverComments, TComments::KindInvective, ZXOptions.InvectiveLanguage, ZXOptions.HintInvectiveLanguage,
             "inh"},
            {CongratulationsHComments, TComments::KindCongratulation, ZXOptions.CongratulationLanguage,
             ZXOptions.HintCongratulationLanguage, "grh"},
        };
        for (const auto &s : sets) {
            if (!s.Set) continue;
            // Each reload runs guarded on its own, so one failing file does not stop the others.
            Guarded([&s] {
                s.Set->Clear();
                s.Set->LoadFromFile(s.Kind, s.Language, QStringLiteral("ZComm_%1.%2").arg(s.Number).arg(s.Extension));
            });
        }
    }
    // The list shows its rows in the interface language, with marks as the
    // options make them.
    const bool rows = language || AnyDiffers(now, was, &TZXOptions::PlusMinusMarks, &TZXOptions::CorrectionDemand,
                                             &TZXOptions::AutoFit);
    // The language names the default student: the results shown follow it.
    if (language) Guarded([] { RefreshStatisticsSummary(); });
    // The list is read anew below; the rows chosen in it stay chosen.
    const TExerciseList::TChosenRows chosen = tlDrills->ChosenRows();
    if (rows) {
        ShowListAgain();
    }
    if (now.ShowWallpaper != was.ShowWallpaper) LoadRandomWallpaper();
    // The blend the dialog showed, moved or not.
    Image1->SetOpacity(OptFrm->tbBlend->value());
    Image1->SetColor(WindowsColor(ZXOptions.MainColor));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowsColor(ZXOptions.MainColor));
    setPalette(windowPalette);
    if (now.SmallIcons != was.SmallIcons) ApplySmallIcons();
    if (rows || browserMoved) {
        const int page = FindFileBrowserPage();
        // The browser tree is listed again only when its page is the one in view.
        if (page >= 0 && page == pnDrills->currentIndex()) Guarded([this] { FolderTree1Click(); });
    }
    if (rows) tlDrills->ChooseRows(chosen);
    // Run again after the list is rebuilt and its rows chosen, so commands match the new
    // selection.
    UpdateActions();
}
