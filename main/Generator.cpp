/*
 * Builds a random exercise out of the exercises listed in the navigator's exercise list.
 * GeneratorRows copies every row with its selection state. The dialog (TGenFrm, or a hook set in
 * its place) filters those rows by kind caption, template and selection, counts the questions they
 * hold and returns a TRandomRequest. BuildRandomDrill turns the request back into a filter and
 * collects the source files. BuildRandomExercise then fills the shared Drill. The result is either
 * saved, and split when asked, or saved under a temporary name that is removed once OpenExercise
 * returns. CreateRandomCommands wires a toolbar button, two window actions and two row-menu items
 * into this chain, all through RunCommand.
 */
#include "main/Generator.h"

#include <QToolBar>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>

#include "core/cfg.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/OpenCommands.h"
#include "main/Splitter.h"
#include "platform/IniFile.h"

namespace {

// When set, ShowGenerator calls this instead of building the dialog; it is empty until
// SetGeneratorDialog is called.
TGeneratorDialog GeneratorDialogHook;

// Falls back to DataDir when MediaServices() returns null.
QString UserFolder() { return MediaServices() ? MediaServices()->GetUserDataFolder() : DataDir; }

// QString::toInt gives 0 for text that is not a number, so an empty or garbled cell counts as 0.
int CellNumber(const QString &cell) { return cell.trimmed().toInt(); }

}  // namespace

// Codes of 100 and more carry the template position in their hundreds: 300 gives 2 and 150 gives
// 0. Smaller codes are the position itself, so 5 gives 5.
int TemplatePositionOfCode(int code) { return code >= 100 ? code / 100 - 1 : code; }

// A row takes part only if every test passes. withTypical lets the caller leave the typical-only
// filter out; AvailableQuestions passes false and RandomSourceFiles passes true.
bool RowTakesPart(const TExerciseRow &row, bool selected, const TGenFilter &filter, bool withTypical)
{
    // Only a cell that is exactly "0" lets the row in; an empty cell keeps it out.
    if (row[colNoMix] != QLatin1String("0")) return false;
    if (row[colTyp] != filter.KindText) return false;
    if (!filter.AllTemplates && TemplatePositionOfCode(CellNumber(row[colSubType])) != filter.TemplatePosition)
        return false;
    if (filter.SelectedOnly && !selected) return false;
    if (withTypical && filter.TypicalOnly && row[colTypowe] != QLatin1String("1")) return false;
    return true;
}

// Sums the question-count cells of the rows that take part. A Selected vector shorter than Rows
// treats the missing rows as unselected. For example, two matching rows holding 10 and 15
// questions give 25.
int AvailableQuestions(const TGenRows &rows, const TGenFilter &filter)
{
    int count = 0;
    for (size_t i = 0; i < rows.Rows.size(); ++i)
        if (RowTakesPart(rows.Rows[i], i < rows.Selected.size() && rows.Selected[i], filter, false))
            count += CellNumber(rows.Rows[i][colIlosc]);
    return count;
}

// The file-name cells come back in list order; BuildRandomDrill turns them into paths.
QStringList RandomSourceFiles(const TGenRows &rows, const TGenFilter &filter)
{
    QStringList files;
    for (size_t i = 0; i < rows.Rows.size(); ++i)
        if (RowTakesPart(rows.Rows[i], i < rows.Selected.size() && rows.Selected[i], filter, true))
            files << rows.Rows[i][colFileName];
    return files;
}

// A count of 0 means none has been chosen yet, so 20 is proposed. The result is then clamped to
// 0..available: 0 with 12 available gives 12, 30 with 50 available gives 30, and a negative number
// available gives 0.
int ProposedCount(int current, int available)
{
    const int wanted = current == 0 ? 20 : current;
    return qMax(0, qMin(wanted, available));
}

// Gives 0 instead of 1 when no split happens. Rounds up: 45 questions at 20 per part gives 2 + 1 =
// 3 parts, while 40 at 20 gives exactly 2.
int SplitPartCount(bool split, int perPart, int count)
{
    if (!split || perPart <= 0 || count <= 0 || perPart >= count) return 0;
    const int parts = count / perPart + (count % perPart > 0 ? 1 : 0);
    return parts > 1 ? parts : 0;
}

TInstructions GetTemplateInstructions(const TIniFile &addIni, int kind, int position)
{
    // The position goes through TemplatePositionOfCode, so either a code or a plain position can
    // be passed in.
    const TTemplateFields entry = ReadTemplateEntry(addIni, kind, TemplatePositionOfCode(position));
    TInstructions result;
    result.First = {entry.FirstInstruction, entry.FirstSound};
    result.Second = {entry.SecondInstruction, entry.SecondSound};
    return result;
}

// There is one fixed name per kind, so the next run of the same kind writes over the same file.
QString TemporaryDrillName(const QString &userFolder, int kind)
{
    QString folder = userFolder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("tempzxdrill") + FileTypeExt(kind);
}

// The order of steps matters: questions are drawn first, then repeated, then the kind is set.
// Mixing comes after that, and the kind is applied again after it, so the header carries the
// request's kind whatever state Mix leaves.
void BuildRandomExercise(TDrill &drill, const QStringList &files, const TRandomRequest &request, int intensity,
                         const TIniFile &addIni, const QString &temporaryName)
{
    drill.GenerateRandom(files, request.Count);
    const bool saved = !request.FileName.isEmpty();
    // Only a LEARN run repeats its questions; a saved exercise holds each once.
    if (request.ResultMode == 3 && !saved) drill.RepeatQuestions(intensity);
    const auto setKind = [&drill, &request] {
        drill.SetKind(quint8(request.Kind));
        drill.Header.FileType = quint8(request.Kind);
    };
    setKind();
    // A saved exercise is always mixed, whether or not Mix was ticked.
    if (request.Mix || saved) {
        drill.Mix();
        setKind();
    }
    drill.FileName = saved ? request.FileName : temporaryName;
    // Only a temporary run gets the fixed "random drill" descriptions; a saved file keeps whatever
    // descriptions GenerateRandom left in the header.
    if (!saved) {
        drill.Header.Description1 = {GetMessageText("hmsgRandomDrillDescription1", "Losowe ćwiczenie"), QString()};
        drill.Header.Description2 = {GetMessageText("hmsgRandomDrillDescription2", "Random drill"), QString()};
    }
    // The first source file is read into a separate scratch drill, only to copy its two
    // instructions. Otherwise the instructions come from the template entry of the add ini file
    // for the drill's kind and the chosen position.
    if (request.InstructionsFromFirst && !files.isEmpty()) {
        TDrill first;
        AppendSources(first, {files.first()});
        drill.Header.Instruction1 = first.Header.Instruction1;
        drill.Header.Instruction2 = first.Header.Instruction2;
    } else {
        const TInstructions instructions = GetTemplateInstructions(addIni, drill.Header.FileType,
                                                                   request.TemplatePosition);
        drill.Header.Instruction1 = instructions.First;
        drill.Header.Instruction2 = instructions.Second;
    }
}

// --- the dialog ---

namespace {

// PlaceButtons moves Test and Cancel between these three places according to the mode.
const QRect LearnPlace(12, 286, 75, 25), TestPlace(93, 286, 75, 25), CancelPlace(174, 286, 75, 25);

}  // namespace

// The layout has fixed coordinates. The rows are copied into FRows. Learn, Test and Save stay
// disabled until CountQuestions finds at least one question.
TGenFrm::TGenFrm(const TGenRows &rows, QWidget *parent) : QDialog(parent), FRows(rows)
{
    setObjectName("GenFrm");
    setWindowTitle("Generator");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(350, 326);

    lInfo = PlaceInfoLabel(this);
    lInfo2 = PlaceControl<QLabel>(this, "lInfo2", QRect(12, 26, 326, 18));
    lInfo2->hide();

    lType = PlaceControl<QLabel>(this, "lType", QRect(12, 36, 80, 20), "Typ");
    cbType = PlaceControl<QComboBox>(this, "cbType", QRect(96, 34, 242, 22));
    lType->setBuddy(cbType);
    ltyp = PlaceControl<QListWidget>(this, "ltyp", QRect());
    ltyp->hide();
    cbAllKinds = PlaceControl<QCheckBox>(this, "cbAllKinds", QRect(96, 62, 242, 20), "Wszystkie szablony");
    cbAllKinds->setChecked(true);
    lSzablon = PlaceControl<QLabel>(this, "lSzablon", QRect(12, 88, 80, 20), "Szablon");
    cbSzablon = PlaceControl<QComboBox>(this, "cbSzablon", QRect(96, 86, 242, 22));
    cbSzablon->setEnabled(false);
    lSzablon->setBuddy(cbSzablon);
    cbSelOnly = PlaceControl<QCheckBox>(this, "cbSelOnly", QRect(96, 114, 242, 20), "Tylko zaznaczone pliki");
    cbTypicalOnly = PlaceControl<QCheckBox>(this, "cbTypicalOnly", QRect(96, 136, 242, 20), "Tylko typowe");
    cbTypicalOnly->hide();

    lMin = PlaceControl<QLabel>(this, "lMin", QRect(12, 144, 80, 20), "Ilość");
    seCount = PlaceControl<QSpinBox>(this, "seCount", QRect(96, 142, 70, 22));
    // The range stays 0..0 until CountQuestions sets the maximum to the number available.
    seCount->setRange(0, 0);
    lMin->setBuddy(seCount);
    lMax = PlaceControl<QLabel>(this, "lMax", QRect(176, 144, 162, 20));

    cbPodziel = PlaceControl<QCheckBox>(this, "cbPodziel", QRect(96, 172, 100, 20), "Podziel co");
    ePodziel = PlaceControl<QSpinBox>(this, "ePodziel", QRect(200, 170, 70, 22));
    ePodziel->setRange(0, 1000);
    ePodziel->setValue(0);
    ePodziel->setEnabled(false);
    lSplitInfo = PlaceControl<QLabel>(this, "lSplitInfo", QRect(96, 196, 242, 18));
    cbMix = PlaceControl<QCheckBox>(this, "cbMix", QRect(96, 218, 242, 20), "Zmień kolejność pytań");
    cbInstrFromFirst = PlaceControl<QCheckBox>(this, "cbInstrFromFirst", QRect(96, 240, 242, 20), "Instrukcja z pierwszego");

    btlearn = PlaceControl<QPushButton>(this, "btlearn", LearnPlace, "Learn");
    btTest = PlaceControl<QPushButton>(this, "btTest", TestPlace, "Test");
    btCancel = PlaceControl<QPushButton>(this, "btCancel", CancelPlace, "Anuluj");
    btHelp = PlaceControl<QPushButton>(this, "btHelp", QRect(263, 286, 75, 25), "Help");
    btSaveToFile = PlaceControl<QPushButton>(this, "btSaveToFile", QRect(233, 256, 105, 25), "Save to file");
    btlearn->setEnabled(false);
    btTest->setEnabled(false);
    btSaveToFile->setEnabled(false);
    btlearn->setDefault(true);

    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(cbSzablon, &QComboBox::activated, this, [this] { cbTypChange(); });
    connect(cbAllKinds, &QCheckBox::clicked, this, [this] { cbAllKindsClick(); });
    connect(cbSelOnly, &QCheckBox::clicked, this, [this] { CountQuestions(); });
    connect(cbTypicalOnly, &QCheckBox::clicked, this, [this] { CountQuestions(); });
    connect(cbPodziel, &QCheckBox::clicked, this, [this] { cbPodzielClick(); });
    connect(ePodziel, &QSpinBox::valueChanged, this, [this] { ePodzielChange(); });
    connect(seCount, &QSpinBox::valueChanged, this, [this] { seCountChange(); });
    connect(btlearn, &QPushButton::clicked, this, [this] { btlearnClick(); });
    connect(btTest, &QPushButton::clicked, this, [this] { btTestClick(); });
    connect(btSaveToFile, &QPushButton::clicked, this, [this] { btSaveToFileClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { btHelpClick(); });
}

// Must run before exec, because it resets the state of each run and refills both combo boxes from
// the rows. FillGeneratorTemplates also resets TemplatePosition to "0".
void TGenFrm::Setup(int modeValue, const QString &caption, int kind, const QString &kindText)
{
    ModeValue = modeValue;
    Kind = kind;
    KindText = kindText;
    FillGeneratorTypes(kindText);
    FillGeneratorTemplates();
    lInfo->setText(caption.trimmed());
    lInfo2->setText(kindText.trimmed());
    FileName.clear();
    cbPodziel->setChecked(false);
    ePodziel->setValue(0);
    cbSelOnly->setChecked(false);
    cbMix->setChecked(false);
    PlaceButtons();
}

// cbType holds each distinct non-empty kind caption once. The hidden ltyp holds the file-type code
// of the row that first brought that caption in, at the same index, and cbTypeChange reads the
// code back by that index.
void TGenFrm::FillGeneratorTypes(const QString &referenceText)
{
    cbType->clear();
    ltyp->clear();
    for (const TExerciseRow &row : FRows.Rows) {
        if (row[colTyp].isEmpty() || cbType->findText(row[colTyp]) >= 0) continue;
        cbType->addItem(row[colTyp]);
        ltyp->addItem(row[colFileType]);
    }
    // The reference row's own caption: a group shares one caption among several kinds.
    const int shown = cbType->findText(referenceText);
    // When the reference caption is not found, the first entry is chosen; with no entries at all,
    // none is.
    cbType->setCurrentIndex(shown >= 0 ? shown : cbType->count() > 0 ? 0 : -1);
}

void TGenFrm::FillGeneratorTemplates()
{
    // Reading the templates for the current Kind means FillGeneratorTemplates must run after Kind
    // changes.
    const TIniFile addIni(AddIniFile);
    cbSzablon->clear();
    cbSzablon->addItems(TemplateCaptions(addIni, Kind, EnglishInterface()));
    cbSzablon->setCurrentIndex(cbSzablon->count() > 0 ? 0 : -1);
    TemplatePosition = QStringLiteral("0");
}

TGenFilter TGenFrm::Filter() const
{
    TGenFilter filter;
    filter.KindText = KindText;
    filter.AllTemplates = cbAllKinds->isChecked();
    filter.TemplatePosition = TemplatePosition.toInt();
    filter.SelectedOnly = cbSelOnly->isChecked();
    filter.TypicalOnly = cbTypicalOnly->isChecked();
    return filter;
}

// Signals are blocked so that setting the range and the value does not fire seCountChange on the
// way; it is called once afterwards. The maximum is set before the value, because QSpinBox clamps
// a value to its current range.
void TGenFrm::CountQuestions()
{
    Available = AvailableQuestions(FRows, Filter());
    lMax->setText(QStringLiteral("Max= ") + QString::number(Available));
    const int proposed = ProposedCount(seCount->value(), Available);
    {
        const QSignalBlocker block(seCount);
        seCount->setMaximum(Available);
        seCount->setValue(proposed);
    }
    seCountChange();
}

void TGenFrm::seCountChange()
{
    // Both checks are needed: the spin box can show a value from before Available dropped to 0.
    const bool any = seCount->value() > 0 && Available > 0;
    btlearn->setEnabled(any);
    btTest->setEnabled(any);
    btSaveToFile->setEnabled(any);
    UpdateSplitInfo();
}

void TGenFrm::UpdateSplitInfo()
{
    // The text is shown only for two or more parts, with %s replaced by the number of parts.
    const int parts = SplitPartCount(cbPodziel->isChecked(), ePodziel->value(), seCount->value());
    lSplitInfo->setText(parts > 1 ? GetMessageText("hmsgDivideInfo", "Plik zostanie podzielony na %s części")
                                        .replace(QLatin1String("%s"), QString::number(parts))
                                  : QString());
}

void TGenFrm::cbTypeChange()
{
    // Kind is read from ltyp at the same index; with no item there, Kind keeps its old value.
    if (const QListWidgetItem *code = ltyp->item(cbType->currentIndex())) Kind = code->text().toInt();
    KindText = cbType->currentText();
    FillGeneratorTemplates();
    CountQuestions();
}

void TGenFrm::cbTypChange()
{
    // An empty template box gives index -1, which is stored as position 0.
    TemplatePosition = QString::number(qMax(0, cbSzablon->currentIndex()));
    CountQuestions();
}

void TGenFrm::cbAllKindsClick()
{
    CountQuestions();
    // The template choice only matters when not all templates take part.
    cbSzablon->setEnabled(!cbAllKinds->isChecked());
}

void TGenFrm::cbPodzielClick()
{
    ePodziel->setEnabled(cbPodziel->isChecked());
    UpdateSplitInfo();
}

void TGenFrm::ePodzielChange() { UpdateSplitInfo(); }

void TGenFrm::btlearnClick()
{
    // ResultMode 3 means learn and 4 means test. BuildRandomDrill opens a learn run in mode 2 and
    // any other run in mode 1.
    ResultMode = 3;
    accept();
}

void TGenFrm::btTestClick()
{
    ResultMode = 4;
    accept();
}

void TGenFrm::btSaveToFileClick()
{
    // The default suffix is the kind's extension without its leading dot.
    const QString name =
        ChooseSaveFile(UserFolder(), QString(), ToQtFilter(GroupTypeFilter(Kind)), FileTypeExt(Kind).mid(1));
    if (name.isEmpty()) return;
    FileName = name;
    // Saving also sets mode 3, but with FileName set BuildRandomExercise does not repeat any
    // question.
    ResultMode = 3;
    accept();
}

void TGenFrm::btHelpClick() { ShowHelpTopic(14300); }

TRandomRequest TGenFrm::Request() const
{
    TRandomRequest r;
    r.ResultMode = ResultMode;
    // findText on the current text returns the first entry with that text; qMax turns -1 into 0.
    r.TemplatePosition = cbSzablon->count() > 0 ? qMax(0, cbSzablon->findText(cbSzablon->currentText())) : 0;
    r.AllTemplates = cbAllKinds->isChecked();
    r.TypicalOnly = cbTypicalOnly->isChecked();
    r.SelectedOnly = cbSelOnly->isChecked();
    r.Mix = cbMix->isChecked();
    r.InstructionsFromFirst = cbInstrFromFirst->isChecked();
    // The count is clamped once more to what the filter offers.
    r.Count = qMin(seCount->value(), Available);
    r.Kind = Kind;
    r.KindText = KindText;
    r.TemplateCaption = cbSzablon->currentText();
    r.FileName = FileName;
    // Despite its name, SplitCount carries the number of questions per part; it is 0 when
    // splitting is off.
    r.SplitCount = cbPodziel->isChecked() ? ePodziel->value() : 0;
    return r;
}

// Mode 0 shows both buttons in their own places. Mode 1 shows Learn only, and Cancel moves into
// the Test place. Mode 2 shows Test only, in the Learn place, with Cancel beside it and Test as
// the default button.
void TGenFrm::PlaceButtons()
{
    btlearn->setVisible(ModeValue != 2);
    btTest->setVisible(ModeValue != 1);
    btlearn->setGeometry(LearnPlace);
    btTest->setGeometry(ModeValue == 2 ? LearnPlace : TestPlace);
    btCancel->setGeometry(ModeValue == 0 ? CancelPlace : TestPlace);
    if (ModeValue == 2) btTest->setDefault(true);
}

void TGenFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from the taskbar, keeps the texts and counts as they
    // are; only a show from code reloads them.
    if (event->spontaneous()) return;
    LoadFormTexts(this, ZXOptions.Language.FileName, "GeneratorFormCaptions");
    PlaceButtons();
    CountQuestions();
    // Centres the dialog on the available area of its screen.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void SetGeneratorDialog(TGeneratorDialog dialog) { GeneratorDialogHook = std::move(dialog); }

// Returns false when the dialog is cancelled, and leaves request untouched in that case.
bool ShowGenerator(const TGenRows &rows, int modeValue, int kind, const QString &kindText, TRandomRequest &request)
{
    if (GeneratorDialogHook) return GeneratorDialogHook(rows, modeValue, kind, kindText, request);
    TGenFrm GenFrm(rows);
    GenFrm.Setup(modeValue, GetMessageText("hmsgRandomDrill", "Losowanie pytań z:"), kind, kindText);
    if (GenFrm.exec() != QDialog::Accepted) return false;
    request = GenFrm.Request();
    return true;
}

// --- commands ---

TGenRows GeneratorRows(const TMainFrm *frm)
{
    TGenRows rows;
    const TExerciseList *list = frm->tlDrills;
    // Rows and selection flags are pushed in list order, so index i of Selected belongs to index i
    // of Rows.
    for (int i = 0; i < list->RowCount(); ++i) {
        rows.Rows.push_back(list->Row(i));
        rows.Selected.push_back(list->Item(i)->isSelected());
    }
    return rows;
}

void RunRandomExercise(TMainFrm *frm, int modeValue)
{
    const TGenRows rows = GeneratorRows(frm);
    // An empty list opens no dialog.
    if (rows.Rows.empty()) return;
    const int first = frm->tlDrills->FirstSelected();
    // The first selected row, or row 0 with no selection, seeds the dialog with its kind code and
    // kind caption.
    const TExerciseRow &reference = rows.Rows[size_t(first >= 0 ? first : 0)];
    TRandomRequest request;
    if (!ShowGenerator(rows, modeValue, reference[colFileType].toInt(), reference[colTyp], request)) return;
    BuildRandomDrill(frm, rows, request);
}

void BuildRandomDrill(TMainFrm *frm, const TGenRows &rows, const TRandomRequest &request)
{
    // A missing Drill or a zero count ends the command without a message.
    if (!Drill || request.Count <= 0) return;
    TGenFilter filter;
    filter.KindText = request.KindText;
    filter.AllTemplates = request.AllTemplates;
    filter.TemplatePosition = request.TemplatePosition;
    filter.SelectedOnly = request.SelectedOnly;
    filter.TypicalOnly = request.TypicalOnly;
    QStringList files;
    for (const QString &cell : RandomSourceFiles(rows, filter)) files << ListRowPath(cell);
    if (files.isEmpty()) return;

    const QString temporary = TemporaryDrillName(UserFolder(), request.Kind);
    const TIniFile addIni(AddIniFile);
    BuildRandomExercise(*Drill, files, request, ZXOptions.Intensity, addIni, temporary);

    // Saving and opening are exclusive: a saved exercise is not run. With splitting on, the part
    // list starts from the chosen name, and the parts are offered to a category only when
    // SplitDrillIntoParts reports success.
    if (!request.FileName.isEmpty()) {
        if (request.SplitCount > 0) {
            QStringList parts{request.FileName};
            if (SplitDrillIntoParts(*Drill, parts, request.SplitCount)) OfferPartsToCategory(frm, parts);
        } else if (!Drill->SaveToFile(request.FileName)) {
            ZXMessageBox("Zentarix 5", QString(), Drill->LastError(), 2, 0);
        }
        return;
    }
    // A user's folder that is not there yet is made, as the save dialogs would offer it.
    ForceFolders(QFileInfo(temporary).absolutePath());
    if (!Drill->SaveToFile(temporary)) {
        ZXMessageBox("Zentarix 5", QString(), Drill->LastError(), 2, 0);
        return;
    }
    // The file goes whatever the session does, an error included.
    struct TRemoveAtEnd {
        QString File;
        ~TRemoveAtEnd() { QFile::remove(File); }
    } remove{temporary};
    frm->OpenExercise(temporary, request.ResultMode == 3 ? 2 : 1);
}

void UpdateRandomCaptions(TMainFrm *frm)
{
    // With no selected row, the captions stay as they were.
    const int first = frm->tlDrills->FirstSelected();
    if (first < 0) return;
    const QString typ = frm->tlDrills->Row(first)[colTyp];
    if (auto *learn = frm->tlDrills->findChild<QAction *>("Naukalosowo1"))
        learn->setText(GetMessageText("hmsgRandomLearn", "Nauka (losowo)") + QStringLiteral(" - ") + typ);
    if (auto *test = frm->tlDrills->findChild<QAction *>("Testlosowo1"))
        test->setText(GetMessageText("hmsgRandomTest", "Test (losowo)") + QStringLiteral(" - ") + typ);
}

void CreateRandomCommands(TMainFrm *frm)
{
    // Makes one slot per mode; every command, button or menu item, goes through RunCommand.
    const auto run = [frm](int modeValue) {
        return [frm, modeValue] { RunCommand([frm, modeValue] { RunRandomExercise(frm, modeValue); }); };
    };
    auto *button = new QToolButton(frm->DrillButtons);
    button->setObjectName("btPanRandom");
    button->setText(QStringLiteral("Losuj"));
    button->setToolTip(QStringLiteral("Generate new test\nfrom many files"));
    button->setAutoRaise(true);
    frm->DrillButtons->addWidget(button);
    // The toolbar button passes mode 0, so the dialog offers both Learn and Test.
    QObject::connect(button, &QToolButton::clicked, frm, run(0));

    const struct {
        const char *Action;
        const char *Item;
        const char *Caption;
        int ModeValue;
    } commands[] = {{"acRandomLearn", "Naukalosowo1", "Nauka (losowo)", 1},
                    {"acRandomTest", "Testlosowo1", "Test (losowo)", 2}};
    QMenu *menu = frm->tlDrills->pmLVDrills;
    menu->addSeparator();
    // Each command gets a window action and a separate row-menu item, both running the same mode.
    // UpdateRandomCaptions finds the menu items by their object names, so those names must stay as
    // they are.
    for (const auto &c : commands) {
        auto *action = new QAction(QString::fromUtf8(c.Caption), frm);
        action->setObjectName(QString::fromLatin1(c.Action));
        frm->addAction(action);
        QObject::connect(action, &QAction::triggered, frm, run(c.ModeValue));
        auto *item = new QAction(QString::fromUtf8(c.Caption), frm->tlDrills);
        item->setObjectName(QString::fromLatin1(c.Item));
        menu->addAction(item);
        QObject::connect(item, &QAction::triggered, frm, run(c.ModeValue));
    }
    // The row-menu captions take the selected row's kind caption just before the menu opens.
    QObject::connect(frm->tlDrills, &TExerciseList::RowMenuAboutToShow, frm, [frm] { UpdateRandomCaptions(frm); });
}
