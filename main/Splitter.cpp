/*
 * Splits the exercises selected in the main window's exercise list into numbered part files, each
 * with a fixed number of questions. The command checks that every selected row is of one kind and
 * runs the split dialog, or a hook installed in its place. It then appends all sources into one
 * TDrill and writes the chosen template into its header. If asked, it shuffles the questions,
 * confirms any replacements and saves consecutive question ranges under the part names. TSplitFrm
 * gathers the kind, template position, part size, target file and shuffle flag into a
 * TSplitChoice, and the user may finally add the parts to the current category.
 */
#include "main/Splitter.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>

#include "core/cfg.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "main/ExerciseList.h"
#include "navdata/ExerciseRows.h"
#include "main/Main.h"
#include "main/OpenCommands.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

namespace {

// When set, ExecuteSplitDialog returns this function's answer and never builds the window.
TSplitDialog SplitDialogHook;

}  // namespace

int PartDigits(int questions, int perPart)
{
    // The count is questions div perPart plus one. For 25 questions at 10 per part, n = 3 gives
    // one digit; for 990 at 10, n = 100 gives three. A perPart of zero or less uses questions
    // itself.
    const int n = (perPart > 0 ? questions / perPart : questions) + 1;
    return n < 10 ? 1 : n < 100 ? 2 : 3;
}

QString PartFileName(const QString &target, int k, int digits)
{
    // For k = 3 and digits = 2 the suffix is "_03".
    const QString number = QLatin1Char('_') + QStringLiteral("%1").arg(k, digits, 10, QLatin1Char('0'));
    // The stored file name's length, counted back from the end of target, marks where the name
    // begins, so nameStart is the index of its first character.
    const qsizetype nameStart = target.size() - StoredFileName(target).size();
    const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder's name is no extension.
    if (dot < nameStart) return target + number;
    // The suffix goes before the last dot, so "dir/test.dat" with "_03" becomes "dir/test_03.dat".
    // A target with no dot at all gets lastIndexOf's -1 and takes the branch above instead.
    return target.left(dot) + number + target.mid(dot);
}

QStringList PartFileNames(const QString &target, int questions, int perPart)
{
    QStringList names;
    if (perPart <= 0) return names;
    const int digits = PartDigits(questions, perPart);
    // Part k begins at question (k-1)*perPart. For 25 questions at 10 per part, parts start at 0,
    // 10 and 20, giving three names. Zero questions give no names.
    for (int k = 1; (k - 1) * perPart < questions; ++k) names << PartFileName(target, k, digits);
    return names;
}

TTemplateFields ReadTemplateEntry(const TIniFile &addIni, int kind, int position)
{
    // QStringList::value yields a default string for a position out of range, such as -1 when the
    // dialog had no templates.
    return SplitTemplateValue(ReadTemplateValues(addIni, kind).value(position));
}

void ApplyTemplate(TFileHeader &header, const TTemplateFields &entry, int position)
{
    // The cast keeps only the low 16 bits of the code.
    header.WordField2 = quint16(TemplateCode(position, entry.InsertCorrect));
    header.Description1.Str = entry.FirstName;
    header.Description2.Str = entry.SecondName;
    header.Instruction1 = {entry.FirstInstruction, entry.FirstSound};
    header.Instruction2 = {entry.SecondInstruction, entry.SecondSound};
    header.Additional1.Str = entry.Additional1;
    header.Additional2.Str = entry.Additional2;
}

QStringList TemplateCaptions(const TIniFile &addIni, int kind, bool english)
{
    QStringList captions;
    for (const QString &value : ReadTemplateValues(addIni, kind)) {
        const TTemplateFields fields = SplitTemplateValue(value);
        // Captions follow ReadTemplateValues' order, so a combo index equals the template position
        // ReadTemplateEntry later reads.
        captions << (english ? fields.SecondName : fields.FirstName);
    }
    return captions;
}

QString GroupTypeFilter(int kind)
{
    switch (kind) {
    case 3: case 17: return GetTypeFilter(2);
    case 8: case 18: return GetTypeFilter(6);
    case 5: case 19: return GetTypeFilter(9);
    // Kinds outside the listed pairs use their own filter; each listed pair shares the filter of
    // the kind passed in its case.
    default: return GetTypeFilter(kind);
    }
}

void AppendSources(TDrill &drill, const QStringList &files)
{
    for (const QString &file : files) {
        // A protected source comes out readable only under its own password.
        TFileHeader header;
        // The header is read first only to learn the stored password for the append that follows.
        drill.ReadHeader(file, header);
        drill.AppendFromFile(file, header.StoredPassword);
    }
}

QStringList ExistingFiles(const QStringList &names)
{
    QStringList existing;
    for (const QString &name : names)
        if (QFileInfo::exists(name)) existing << name;
    return existing;
}

bool ConfirmReplaceFiles(const QStringList &existing)
{
    if (existing.isEmpty()) return true;
    QStringList names;
    for (const QString &file : existing) names << QFileInfo(file).fileName();
    // Only file names are listed, one per CRLF-separated line, between the two message texts.
    const QString text = GetMessageText("hmsgReplaceFiles", "Następujące pliki już istnieją i zostaną zastąpione:")
                         + QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                         + GetMessageText("hmsgContinue", "Kontynuować?");
    // Only a Yes answer lets the write proceed; any other result counts as refusal.
    return ZXMessageBox("Zentarix 5", QString(), text, 0, 2) == ZXResultYes;
}

bool WriteParts(TDrill &drill, const QString &target, int perPart, QStringList &parts, QString *error)
{
    parts.clear();
    const int count = drill.Questions.Count();
    int k = 0;
    for (const QString &name : PartFileNames(target, count, perPart)) {
        // Each part asks for perPart questions from k*perPart. For 25 questions at 10, the third
        // part starts at 20.
        if (!drill.SaveRange(name, k * perPart, perPart)) {
            if (error) *error = drill.LastError();
            // Parts saved before the failure stay on disk and stay listed in parts.
            return false;
        }
        parts << name;
        ++k;
    }
    return true;
}

bool SplitDrillIntoParts(TDrill &drill, QStringList &names, int perPart)
{
    const QString target = names.value(0);
    if (target.isEmpty() || perPart <= 0) return false;
    // Replacement is confirmed before any write, so a refusal leaves every file untouched.
    if (!ConfirmReplaceFiles(ExistingFiles(PartFileNames(target, drill.Questions.Count(), perPart)))) return false;
    QString error;
    // names doubles as the output: on success it holds every part, on failure only those written.
    const bool written = WriteParts(drill, target, perPart, names, &error);
    if (!written) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    return written;
}

// --- the dialog ---

QLabel *PlaceInfoLabel(QWidget *parent)
{
    auto *label = PlaceControl<QLabel>(parent, "lInfo", QRect(12, 8, 326, 18));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setStyleSheet("color: navy");
    // Plain text keeps captions from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TSplitFrm::TSplitFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("SplitFrm");
    setWindowTitle("Generator");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(350, 213);

    lInfo = PlaceInfoLabel(this);
    lInfo2 = PlaceControl<QLabel>(this, "lInfo2", QRect(12, 26, 326, 18));
    lInfo2->hide();

    lType = PlaceControl<QLabel>(this, "lType", QRect(12, 36, 80, 20), "Typ");
    cbType = PlaceControl<QComboBox>(this, "cbType", QRect(96, 34, 242, 22));
    // A hidden list kept parallel to cbType: the item at each combo index holds that entry's kind
    // code as text.
    ltyp = PlaceControl<QListWidget>(this, "ltyp", QRect());
    ltyp->hide();
    lSzablon = PlaceControl<QLabel>(this, "lSzablon", QRect(12, 66, 80, 20), "Szablon");
    cbSzablon = PlaceControl<QComboBox>(this, "cbSzablon", QRect(96, 64, 242, 22));
    lSzablon->setBuddy(cbSzablon);

    Label1 = PlaceControl<QLabel>(this, "Label1", QRect(12, 96, 80, 20), "Do pliku");
    eFile = PlaceControl<QLineEdit>(this, "eFile", QRect(96, 94, 216, 22));
    eFile->setReadOnly(true);
    eFileButton = PlaceControl<QToolButton>(this, "eFileButton", QRect(314, 94, 24, 22), "...");
    Label1->setBuddy(eFileButton);

    lMin = PlaceControl<QLabel>(this, "lMin", QRect(12, 126, 80, 20), "Ilość");
    seCount = PlaceControl<QSpinBox>(this, "seCount", QRect(96, 124, 70, 22));
    seCount->setRange(1, 1000);
    seCount->setValue(1);
    lMin->setBuddy(seCount);
    cbMix = PlaceControl<QCheckBox>(this, "cbMix", QRect(180, 126, 158, 20), "Zmień kolejność pytań");
    cbTypicalOnly = PlaceControl<QCheckBox>(this, "cbTypicalOnly", QRect(), "Tylko typowe");
    cbTypicalOnly->hide();

    btOK = PlaceControl<QPushButton>(this, "btOK", QRect(96, 172, 75, 25), "&OK");
    // OK stays disabled until a target file is chosen (see UpdateOK).
    btOK->setEnabled(false);
    btOK->setDefault(true);
    btCancel = PlaceControl<QPushButton>(this, "btCancel", QRect(180, 172, 75, 25), "Anuluj");
    btHelp = PlaceControl<QPushButton>(this, "btHelp", QRect(263, 172, 75, 25), "Help");

    // activated fires only on a user's choice, not on the setCurrentIndex in FillSplitterTypes, so
    // filling never reloads templates.
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(cbSzablon, &QComboBox::currentIndexChanged, this, [this] { cbTypChange(); });
    connect(seCount, &QSpinBox::valueChanged, this, [this] { seCountChange(); });
    connect(eFileButton, &QToolButton::clicked, this, [this] { eFileButtonClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { btHelpClick(); });
}

void TSplitFrm::FillSplitterTypes(const QString &kindText, int kind)
{
    cbType->clear();
    ltyp->clear();
    cbType->addItem(kindText.trimmed());
    ltyp->addItem(QString::number(kind));
    cbType->setCurrentIndex(0);
    // Only one entry is offered, so index 0 always maps to this kind.
    Kind = kind;
}

void TSplitFrm::FillSplitterTemplates()
{
    const TIniFile addIni(AddIniFile);
    // The blocker stops cbTypChange from firing during clear and refill; TemplatePosition is set
    // once, after the new list is in place.
    const QSignalBlocker block(cbSzablon);
    cbSzablon->clear();
    cbSzablon->addItems(TemplateCaptions(addIni, Kind, EnglishInterface()));
    // With no templates the index is -1, which becomes TemplatePosition "-1".
    cbSzablon->setCurrentIndex(cbSzablon->count() > 0 ? 0 : -1);
    TemplatePosition = QString::number(cbSzablon->currentIndex());
}

void TSplitFrm::cbTypeChange()
{
    const QListWidgetItem *code = ltyp->item(cbType->currentIndex());
    // With no current entry, item returns null and Kind keeps its value.
    if (code) Kind = code->text().toInt();
    FillSplitterTemplates();
}

void TSplitFrm::cbTypChange() { TemplatePosition = QString::number(cbSzablon->currentIndex()); }

void TSplitFrm::UpdateOK() { btOK->setEnabled(seCount->value() > 0 && !eFile->text().isEmpty()); }

void TSplitFrm::seCountChange() { UpdateOK(); }

void TSplitFrm::eFileButtonClick()
{
    // The dialog opens in the user data folder when media services exist, else in DataDir. The
    // default suffix is FileTypeExt without its first character.
    const QString name = ChooseSaveFile(MediaServices() ? MediaServices()->GetUserDataFolder() : DataDir, QString(),
                                        ToQtFilter(GroupTypeFilter(Kind)), FileTypeExt(Kind).mid(1));
    if (!name.isEmpty()) eFile->setText(name);
    UpdateOK();
}

void TSplitFrm::btOKClick()
{
    // This repeats UpdateOK's condition so the dialog never accepts without a file.
    if (eFile->text().isEmpty() || seCount->value() <= 0) return;
    AcceptedFile = eFile->text();
    accept();
}

void TSplitFrm::btHelpClick() { ShowHelpTopic(14300); }

TSplitChoice TSplitFrm::Choice() const
{
    TSplitChoice choice;
    // findText returns the first index with the caption, so two templates sharing a caption both
    // map to the earlier position.
    choice.TemplatePosition = cbSzablon->count() > 0 ? cbSzablon->findText(cbSzablon->currentText()) : -1;
    choice.TemplateCaption = cbSzablon->currentText();
    choice.Kind = Kind;
    choice.PerPart = seCount->value();
    choice.FileName = AcceptedFile;
    choice.Mix = cbMix->isChecked();
    return choice;
}

void TSplitFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring the window; texts load and
    // the window centers only on the program's own show.
    if (event->spontaneous()) return;
    LoadFormTexts(this, ZXOptions.Language.FileName, "SplitterFormCaptions");
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void SetSplitDialog(TSplitDialog dialog) { SplitDialogHook = std::move(dialog); }

bool ExecuteSplitDialog(int kind, const QString &caption, const QString &kindText, TSplitChoice &choice)
{
    // The hook receives the same arguments and fills choice itself.
    if (SplitDialogHook) return SplitDialogHook(kind, caption, kindText, choice);
    TSplitFrm SplitFrm;
    SplitFrm.FillSplitterTypes(kindText, kind);
    SplitFrm.FillSplitterTemplates();
    SplitFrm.lInfo->setText(caption.trimmed());
    SplitFrm.lInfo2->setText(kindText.trimmed());
    // Cancel or closing the window returns false and leaves choice unchanged.
    if (SplitFrm.exec() != QDialog::Accepted) return false;
    choice = SplitFrm.Choice();
    return true;
}

// --- commands ---

bool OneKind(const QStringList &kindCells)
{
    // Every cell is compared with the first; an empty list counts as one kind.
    for (const QString &cell : kindCells)
        if (cell != kindCells.first()) return false;
    return true;
}

bool SplitSelectedExercises(TMainFrm *frm, QStringList &files)
{
    TExerciseList *list = frm->tlDrills;
    const int first = list->FirstSelected();
    // Nothing selected or no files means no dialog and no write.
    if (first < 0 || files.isEmpty()) return false;
    QStringList kinds;
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->Item(i)->isSelected()) kinds << list->Row(i)[colFileType];
    // The parts take the last source's kind: rows of other kinds would be misread.
    if (!OneKind(kinds)) {
        ZXMessageBox("Zentarix 5", QString(),
                     GetMessageText("hmsgSplitKindsDiffer",
                                    "Zaznaczone ćwiczenia są różnych rodzajów. Można dzielić tylko ćwiczenia "
                                    "jednego rodzaju."),
                     2, 0);
        return false;
    }
    // The first selected row supplies the kind code and the kind text shown in the dialog.
    const TExerciseRow &reference = list->Row(first);
    const int kind = reference[colFileType].toInt();
    TSplitChoice choice;
    if (!ExecuteSplitDialog(kind, GetMessageText("hmsgSplitFiles", "Podziel pliki"), reference[colTyp], choice))
        return false;

    TDrill drill;
    QStringList paths;
    // Each row file is mapped to a path before reading.
    for (const QString &file : files) paths << ListRowPath(file);
    AppendSources(drill, paths);
    const TIniFile addIni(AddIniFile);
    // The chosen position picks both the entry and the header's template code.
    ApplyTemplate(drill.Header, ReadTemplateEntry(addIni, kind, choice.TemplatePosition), choice.TemplatePosition);
    if (choice.Mix) drill.Shuffle();
    // SplitDrillIntoParts reads the target from the first entry and replaces the list with the
    // parts written.
    QStringList names{choice.FileName};
    if (!SplitDrillIntoParts(drill, names, choice.PerPart)) return false;
    files = names;
    return true;
}

void OfferPartsToCategory(TMainFrm *frm, const QStringList &parts)
{
    const int answer = ZXMessageBox("Zentarix 5", QString(),
                                    GetMessageText("hmsgAddSplittedFiles",
                                                   "Czy chcesz dodać nowo utworzone pliki do bieżącej gałęzi?"),
                                    0, 2);
    // Only an explicit No skips adding; any other answer goes on.
    if (answer == ZXResultNo) return;
    // The category as it was chosen: a refusal shows the trees again after it.
    const QString category = ChosenCategoryCaption(frm);
    // The file browser lists folders: it has no category to add to.
    if (!AddFilesToCategory(frm, parts) && frm->CurrentPage()) TellFilesNotAdded(parts, category);
}

void acPodzielExecute(TMainFrm *frm)
{
    QStringList files = SelectedRowFiles(frm->tlDrills);
    if (files.isEmpty()) return;
    // On success files holds the part names, which are then offered to the category.
    if (!SplitSelectedExercises(frm, files)) return;
    OfferPartsToCategory(frm, files);
}

void CreateSplitCommand(TMainFrm *frm)
{
    // One action is attached to the main window and a second to the row menu; both run the split
    // through RunCommand.
    auto *action = new QAction(QStringLiteral("Podziel"), frm);
    action->setObjectName("acPodziel");
    frm->addAction(action);
    auto *item = new QAction(QStringLiteral("Podziel"), frm->tlDrills);
    item->setObjectName("Podziel1");
    frm->tlDrills->pmLVDrills->addSeparator();
    frm->tlDrills->pmLVDrills->addAction(item);
    for (QAction *a : {action, item})
        QObject::connect(a, &QAction::triggered, frm, [frm] { RunCommand([frm] { acPodzielExecute(frm); }); });
}
