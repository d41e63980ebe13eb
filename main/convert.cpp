/*
 * Converts exercise files between kinds: singly from the list's context menu, and in batches from
 * the Convert dialog. ConvertSelected loads the selected file and asks what it needs: a direction
 * for two-way sources, a target file, consent to drop alternatives. It then writes through
 * WriteConversion and adds the result to the current category. The batch side is plain functions
 * (filter entries, mask matching, ConvertFiles) plus TConvertFrm. In that form, drive boxes,
 * TFolderList folder lists and file lists refresh one another under the FGuard flag.
 * CreateConvertCommands wires both into the main window's menus.
 */
#include "main/convert.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStorageInfo>

#include "core/cfg.h"
#include "core/compare.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/OpenCommands.h"
#include "main/Splitter.h"
#include "platform/Errors.h"

namespace {

// Media services, when present, supply the user folder; otherwise DataDir is used.
QString UserFolder() { return MediaServices() ? MediaServices()->GetUserDataFolder() : DataDir; }

QString WithSlash(const QString &folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + u'/'; }

}  // namespace

void LoadConversionSource(TDrill &drill, const QString &path)
{
    TFileHeader header;
    // The header is read first because loading needs the password stored in it.
    drill.ReadHeader(path, header);
    drill.LoadFromFile(path, header.StoredPassword);
}

bool HasAlternativeAnswers(const TDrill &drill)
{
    for (const TQuestionItem &q : drill.Questions) {
        QStringList variants;
        // The variants list is filled by ExpandAlternatives for each answer of the question and
        // its non-blank entries counted; more than one in any question returns true.
        for (const TAnswerItem &a : q.Answers) ExpandAlternatives(a.Answer, false, variants);
        int filled = 0;
        for (const QString &v : variants)
            if (!v.trimmed().isEmpty()) ++filled;
        if (filled > 1) return true;
    }
    return false;
}

void SwapWithFirstAnswers(TDrill &drill)
{
    for (TQuestionItem &q : drill.Questions) {
        // Questions without answers are left as they are.
        if (q.Answers.IsEmpty()) continue;
        TAnswerItem &a = q.Answers[0];
        // Text and wave file swap together so each sound stays with its text.
        std::swap(q.Question, a.Answer);
        std::swap(q.WaveFile, a.WaveFile);
    }
}

void PrepareForDictionary(TDrill &drill, bool fromTwoWay, int direction)
{
    // Only files from a two-way source change: direction 1 turns the first answers into the
    // questions, and both additional header strings are emptied.
    if (!fromTwoWay) return;
    if (direction == 1) SwapWithFirstAnswers(drill);
    drill.Header.Additional1.Str.clear();
    drill.Header.Additional2.Str.clear();
}

bool WriteConversion(TDrill &drill, int targetKind, const QString &target)
{
    // Three kinds go through SaveAsType; every other kind gets header type and kind set to the
    // target before the plain save.
    if (targetKind == 10 || targetKind == 14 || targetKind == 20) return drill.SaveAsType(quint8(targetKind), target);
    drill.Header.FileType = quint8(targetKind);
    drill.SetKind(quint8(targetKind));
    return drill.SaveToFile(target);
}

QString AskConvertTarget(int kind, const QString &sourceFile)
{
    // The default extension is FileTypeExt without its first character, lowercased, and the
    // source's base name is proposed.
    return ChooseSaveFile(UserFolder(), QString(), ToQtFilter(GroupTypeFilter(kind)), FileTypeExt(kind).mid(1).toLower(),
                          QFileInfo(sourceFile).completeBaseName());
}

int AskConvertDirection(const TDrill &drill) { return AskDirection(drill); }

void ConvertSelected(TMainFrm *frm, int targetKind)
{
    TExerciseList *list = frm->tlDrills;
    const int first = list->FirstSelected();
    // Nothing selected means nothing to do.
    if (first < 0) return;
    const QString source = ListRowPath(list->Row(first)[colFileName]);
    const int sourceKind = list->Row(first)[colFileType].toInt();

    TDrill drill;
    // For target kinds 2 and 9 the drill is loaded before the target is asked; for the others only
    // once a target was chosen, so a cancelled save dialog reads nothing.
    const bool loadFirst = targetKind == 2 || targetKind == 9;
    if (loadFirst) LoadConversionSource(drill, source);
    int direction = 0;
    const bool fromTwoWay = targetKind == 2 && sourceKind == 20;
    if (fromTwoWay) {
        direction = AskConvertDirection(drill);
        // A negative direction means the question was cancelled and ends the conversion.
        if (direction < 0) return;
    }
    const QString target = AskConvertTarget(targetKind, source);
    if (target.isEmpty()) return;
    if (!loadFirst) LoadConversionSource(drill, source);
    if (targetKind == 20 && HasAlternativeAnswers(drill)) {
        const int answer = ZXMessageBox("Zentarix 5", QString(),
                                        GetMessageText("hmsgDICToSTD", "Wszystkie alternatywne odpowiedzi zostaną "
                                                                       "usunięte. Kontynuować?"),
                                        0, 2);
        // A box closed without an answer writes nothing either.
        if (answer != ZXResultYes) return;
    }
    // Called only for kind 2; it changes nothing unless the source was two-way.
    if (targetKind == 2) PrepareForDictionary(drill, fromTwoWay, direction);
    if (!WriteConversion(drill, targetKind, target)) {
        // The drill's own last error is shown and nothing is added to a category.
        ZXMessageBox("Zentarix 5", QString(), drill.LastError(), 2, 0);
        return;
    }

    const QString category = ChosenCategoryCaption(frm);
    bool added = false;
    // added is set only when AddFilesToCategory returns inside Guarded; otherwise it stays false.
    Guarded([&] { added = AddFilesToCategory(frm, {target}); });
    // The file browser lists folders: it has no category to add to.
    if (!added && frm->CurrentPage()) TellFilesNotAdded({target}, category);
    // When the written file shows up in the list it is selected and opened for editing.
    const int row = FindRowOfFile(list, target);
    if (row >= 0) {
        SelectListRow(list, row);
        frm->pmEditClick();
    }
    ZXMessageBox("Zentarix 5", QString(),
                 GetMessageText("hmsgFileConverted", "Plik został skonwertowany i zapisany jako: ") + target, 1, 0);
}

void miSaveXMLClick(TMainFrm *frm)
{
    TExerciseList *list = frm->tlDrills;
    const int first = list->FirstSelected();
    if (first < 0) return;
    const QString source = ListRowPath(list->Row(first)[colFileName]);
    const QString target = ChooseSaveFile(UserFolder(), QString(), ToQtFilter(GetMessageText("hmsgFilterXml", "Pliki XML") + QStringLiteral("|*.xml")),
                                          QStringLiteral("xml"), QFileInfo(source).completeBaseName());
    if (target.isEmpty()) return;
    TDrill drill;
    LoadConversionSource(drill, source);
    drill.ExportXml(target);
}

// --- batch conversion ---

TConvertFilter FillConvertFilter()
{
    // Entry 0 is the all-files line; entries from 1 on follow the kinds in this loop's order, and
    // Mask gathers every extension.
    TConvertFilter filter;
    filter.Entries << GetMessageText("hmsgAllFiles", "Wszystkie pliki Zentarixa");
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20}) {
        const QString ext = FileTypeExt(kind);
        filter.Mask += u'*' + ext + u';';
        QString name = FileTypeNames[kind];
        const qsizetype bracket = name.indexOf(u'(');
        // Everything from the first '(' in the kind's name is cut, so the entry carries only the
        // bracketed pattern added below.
        if (bracket >= 0) name = name.left(bracket);
        // With an extension of .abc, Mask grows by "*.abc;" and the entry ends in "(*.abc)".
        filter.Entries << name + QStringLiteral(" (*") + ext + u')';
    }
    return filter;
}

QString MaskOfFilterEntry(const TConvertFilter &filter, int index)
{
    // Index 0, the all-files line, and any negative index give the combined mask.
    if (index <= 0) return filter.Mask;
    const QString entry = filter.Entries.value(index);
    const qsizetype open = entry.lastIndexOf(u'(');
    const qsizetype close = entry.lastIndexOf(u')');
    // The pattern is the text between the last '(' and the last ')': "(*.abc)" gives "*.abc"; an
    // index past the end reads an empty entry and falls back to Mask.
    return open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : filter.Mask;
}

bool MatchesMask(const QString &name, const QString &mask)
{
    // Patterns are split on ';' with empty ones skipped, so Mask's trailing ';' adds nothing; an
    // empty mask matches no name.
    for (const QString &pattern : mask.split(u';', Qt::SkipEmptyParts)) {
        // "*.*" takes names without a dot too, as the Windows lists do.
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
        // The wildcard must match the whole name, ignoring case: "Lesson.ABC" matches "*.abc",
        // "Lesson.abc.bak" does not.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

QString SourceFilePath(const QString &folder, const QString &name)
{
    // A name holding either separator is already a path and is used unchanged.
    if (name.contains(u'/') || name.contains(u'\\')) return name;
    return WithSlash(folder) + name;
}

QString ConvertFiles(const QStringList &names, const QString &sourceFolder, const QString &targetFolder,
                     const std::function<void(int, const QString &)> &progress)
{
    // Names of files that failed, each followed by ';'.
    QString failures;
    int done = 0;
    for (const QString &name : names) {
        const QString path = SourceFilePath(sourceFolder, name);
        try {
            quint8 generation = 3;
            // Files NeedsConversion turns down are skipped without counting as failures.
            if (NeedsConversion(path, generation)) {
                QString converted;
                if (!Converter) throw EZXError(QStringLiteral("No converter"));
                Converter->ConvertTo(path, targetFolder, converted, generation);
                // Kept by the user: that file was not converted.
                if (converted.isEmpty()) failures += QFileInfo(path).fileName() + u';';
            }
        } catch (const std::exception &) {
            failures += QFileInfo(path).fileName() + u';';
        }
        ++done;
        // Called after every file, successful or not, with the count done so far and the name as
        // given.
        if (progress) progress(done, name);
    }
    return failures;
}

QString ConversionFailureText(const QString &failures)
{
    // The list keeps its ';' separators, the last one included.
    return QStringLiteral("Następujące pliki nie zostały skonwertowane:") + QStringLiteral("\r\n") + failures;
}

TFolderList::TFolderList(QWidget *parent) : QListWidget(parent)
{
    // Activating an entry makes it the current folder and tells the form through DirectoryChanged.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        SetDirectory(item->data(Qt::UserRole).toString());
        emit DirectoryChanged();
    });
}

void TFolderList::SetDirectory(const QString &folder)
{
    QDir dir(folder);
    // A folder that does not exist leaves the list and Directory unchanged.
    if (!dir.exists()) return;
    FDirectory = dir.absolutePath();
    clear();
    QStringList chain;
    for (QDir up = dir; ; ) {
        chain.prepend(up.absolutePath());
        // Walks up until cdUp fails at the root, prepending each level, so chain runs from the
        // root down to the folder.
        if (!up.cdUp()) break;
    }
    int depth = 0;
    const auto add = [this](const QString &path, const QString &text, int level, bool current) {
        // The indent is two spaces per level: for /home/user the list reads "/", "  home", "
        // user", then the subfolders at six spaces.
        auto *item = new QListWidgetItem(QString(level * 2, u' ') + text, this);
        item->setData(Qt::UserRole, path);
        item->setIcon(style()->standardIcon(current ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
        // Only the folder itself is marked current and gets the open-folder icon.
        if (current) setCurrentItem(item);
    };
    for (const QString &path : chain) {
        // The root has no file name of its own, so its path is shown instead.
        const QString text = path == QDir::rootPath() ? path : QFileInfo(path).fileName();
        add(path, text, depth, path == FDirectory);
        ++depth;
    }
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(dir.filePath(sub), sub, depth, false);
}

TConvertFrm::TConvertFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("ConvertFrm");
    setWindowTitle("Convert");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto files = [this](const char *name) {
        auto *f = new QListWidget(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return f;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    lbConvertFrom = label("lbConvertFrom", "Convert file(s) in folder:");
    SourceDrive = combo("SourceDrive");
    SourceFolder = new TFolderList(this);
    SourceFolder->setObjectName("SourceFolder");
    SourceFiles = files("SourceFiles");
    lbConvertTo = label("lbConvertTo", "Convert file(s) to folder:");
    DestDrive = combo("DestDrive");
    DestFolder = new TFolderList(this);
    DestFolder->setObjectName("DestFolder");
    DestFiles = files("DestFiles");
    btCreateFolder = button("btCreateFolder", "Nowy folder");
    btCreateFolder->setToolTip("Create folder");
    lbFileTypes = label("lbFileTypes", "File types");
    cbFilter = combo("cbFilter");
    prFiles = new QProgressBar(this);
    prFiles->setObjectName("prFiles");
    lbProgress = label("lbProgress", QString());
    lCurrentFile = label("lCurrentFile", QString());
    btStart = button("btStart", "Start!");
    btHelp = button("btHelp", "Help");
    btClose = button("btClose", "Close");
    prFiles->hide();
    lbProgress->hide();
    lCurrentFile->hide();

    // Both panels share one shape: caption, drive box (with the create-folder button on the
    // destination side), then folder and file lists side by side.
    auto *layout = new QVBoxLayout(this);
    auto *panels = new QHBoxLayout;
    const auto panel = [&](QLabel *caption, QComboBox *drive, TFolderList *folders, QListWidget *list,
                           QPushButton *extra) {
        auto *column = new QVBoxLayout;
        column->addWidget(caption);
        auto *top = new QHBoxLayout;
        top->addWidget(drive, 1);
        if (extra) top->addWidget(extra);
        column->addLayout(top);
        auto *lists = new QHBoxLayout;
        lists->addWidget(folders, 1);
        lists->addWidget(list, 1);
        column->addLayout(lists, 1);
        panels->addLayout(column, 1);
    };
    panel(lbConvertFrom, SourceDrive, SourceFolder, SourceFiles, nullptr);
    panel(lbConvertTo, DestDrive, DestFolder, DestFiles, btCreateFolder);
    layout->addLayout(panels, 1);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(lbFileTypes);
    filterRow->addWidget(cbFilter, 1);
    layout->addLayout(filterRow);
    layout->addWidget(prFiles);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(lbProgress);
    progressRow->addWidget(lCurrentFile, 1);
    layout->addLayout(progressRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btStart);
    buttons->addWidget(btHelp);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    resize(720, 420);

    FillDrives(SourceDrive);
    FillDrives(DestDrive);
    connect(cbFilter, &QComboBox::activated, this, [this] { cbFilterChange(); });
    connect(SourceDrive, &QComboBox::activated, this, [this] { SourceDriveChange(); });
    connect(DestDrive, &QComboBox::activated, this, [this] { DestDriveChange(); });
    connect(SourceFolder, &TFolderList::DirectoryChanged, this, [this] { SourceFolderChange(); });
    connect(DestFolder, &TFolderList::DirectoryChanged, this, [this] { DestFolderChange(); });
    // Create-folder and Start run through RunCommand; the other handlers are called directly.
    connect(btCreateFolder, &QPushButton::clicked, this, [this] { RunCommand([this] { btCreateFolderClick(); }); });
    connect(btStart, &QPushButton::clicked, this, [this] { RunCommand([this] { btStartClick(); }); });
    connect(btHelp, &QPushButton::clicked, this, [this] { btHelpClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
}

void TConvertFrm::FillDrives(QComboBox *box)
{
    box->clear();
    // Each valid, ready mounted volume adds its root path; ShowDrive later finds a folder's volume
    // by that text.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) box->addItem(volume.rootPath());
}

void TConvertFrm::ShowDrive(QComboBox *box, const QString &folder)
{
    const int index = box->findText(QStorageInfo(folder).rootPath());
    // A folder whose volume is not in the box leaves the selection as it was.
    if (index >= 0) box->setCurrentIndex(index);
}

void TConvertFrm::ShowFiles(QListWidget *list, const QString &folder, const QString &mask)
{
    list->clear();
    const QDir dir(folder);
    // Hidden files are listed too, sorted by name ignoring case, and kept only when MatchesMask
    // accepts them.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        if (MatchesMask(name, mask)) list->addItem(name);
}

void TConvertFrm::FormShow()
{
    LoadFormTexts(this, ZXOptions.Language.FileName, "ConvertFormCaptions");
    // The filter and both folders are set with the guard down, so SourceFolderChange and
    // DestFolderChange do their work.
    FGuard = false;
    Filter = FillConvertFilter();
    cbFilter->clear();
    cbFilter->addItems(Filter.Entries);
    cbFilter->setCurrentIndex(0);
    cbFilter->setMaxVisibleItems(Filter.Entries.size());
    // Both sides start in the user folder, or in the home folder when that is missing.
    const QString start = QDir(UserFolder()).exists() ? UserFolder() : QDir::homePath();
    SourceFolder->SetDirectory(start);
    SourceFolderChange();
    DestFolder->SetDirectory(start);
    DestFolderChange();
}

void TConvertFrm::cbFilterChange()
{
    SourceMask = MaskOfFilterEntry(Filter, cbFilter->currentIndex());
    // The guard is up while the list refills, so a drive or folder handler reached meanwhile
    // returns at once.
    FGuard = true;
    ShowFiles(SourceFiles, SourceFolder->Directory(), SourceMask);
    FGuard = false;
}

void TConvertFrm::SourceDriveChange()
{
    // Ignored while another refresh holds the guard.
    if (FGuard) return;
    SourceFolder->SetDirectory(SourceDrive->currentText());
    SourceFolderChange();
}

void TConvertFrm::DestDriveChange()
{
    if (FGuard) return;
    DestFolder->SetDirectory(DestDrive->currentText());
    DestFolderChange();
}

void TConvertFrm::SourceFolderChange()
{
    if (FGuard) return;
    // Raising the guard keeps ShowDrive's change of the drive box from starting a second folder
    // change.
    FGuard = true;
    ShowDrive(SourceDrive, SourceFolder->Directory());
    ShowFiles(SourceFiles, SourceFolder->Directory(), SourceMask);
    FGuard = false;
}

void TConvertFrm::DestFolderChange()
{
    if (FGuard) return;
    FGuard = true;
    ShowDrive(DestDrive, DestFolder->Directory());
    // The destination lists every file, whatever filter the source uses.
    ShowFiles(DestFiles, DestFolder->Directory(), QStringLiteral("*.*"));
    FGuard = false;
}

void TConvertFrm::btCreateFolderClick()
{
    TInputQueryDlg query(GetMessageText("hmsgNewFolder", "Nowy folder w"), DestFolder->Directory(), QString(), this);
    if (query.exec() != QDialog::Accepted) return;
    const QString name = query.Edit->text().trimmed();
    // A blank or whitespace-only name creates nothing.
    if (name.isEmpty()) return;
    const QString folder = WithSlash(DestFolder->Directory()) + name;
    // ForceFolders makes the new folder, which then becomes the destination shown.
    ForceFolders(folder);
    DestFolder->SetDirectory(folder);
    DestFolderChange();
}

QStringList TConvertFrm::SelectedSourceFiles() const
{
    QStringList names;
    for (int i = 0; i < SourceFiles->count(); ++i)
        if (SourceFiles->item(i)->isSelected()) names << SourceFiles->item(i)->text();
    return names;
}

void TConvertFrm::btStartClick()
{
    const QStringList names = SelectedSourceFiles();
    // The range is at least 1 so an empty selection still gives a valid bar.
    prFiles->setRange(0, qMax(1, names.size()));
    prFiles->setValue(0);
    prFiles->show();
    lCurrentFile->show();
    // Its destructor hides the progress widgets and refreshes the destination list when the block
    // ends, also when ConvertFiles throws.
    struct TAtEnd {
        TConvertFrm *Frm;
        ~TAtEnd()
        {
            Frm->prFiles->hide();
            Frm->lCurrentFile->hide();
            Frm->DestFolderChange();
        }
    };
    QString failures;
    {
        TAtEnd atEnd{this};
        failures = ConvertFiles(names, SourceFolder->Directory(), DestFolder->Directory(),
                                [this](int done, const QString &name) {
                                    prFiles->setValue(done);
                                    lCurrentFile->setText(name);
                                    // Conversion runs on this thread, so repaint draws the
                                    // progress at once instead of waiting for the event loop.
                                    repaint();
                                });
    }
    // Failures are reported once, after all files were tried.
    if (!failures.isEmpty()) ZXMessageBox("Converter", QString(), ConversionFailureText(failures), 1, 0);
}

void TConvertFrm::btHelpClick() { ShowHelpTopic(14400); }

void TConvertFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example after a restore; only the
    // program's own show resets the form and centres it.
    if (event->spontaneous()) return;
    FormShow();
    // Moves the dialog so its centre meets the centre of its screen's available area.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void Convert1Click()
{
    TConvertFrm ConvertFrm;
    ConvertFrm.exec();
}

void CreateConvertCommands(TMainFrm *frm)
{
    QMenu *menu = frm->tlDrills->pmLVDrills;
    menu->addSeparator();
    const struct {
        const char *Name;
        const char *Caption;
        int Kind;
    } items[] = {{"miConvertFST", "Zamień na STM", 10},
                 {"miConvertSTE", "Zamień na STE", 14},
                 {"miConvertSTD", "Zamień na STD", 20},
                 {"miConvertDIC", "Zamień na DIC", 2},
                 {"miConvertTRA", "Zamień na TRA", 9}};
    for (const auto &i : items) {
        // Owned by the drill list whose context menu shows them.
        auto *action = new QAction(QString::fromUtf8(i.Caption), frm->tlDrills);
        action->setObjectName(QString::fromLatin1(i.Name));
        menu->addAction(action);
        // The kind is copied into the handler so each action converts to its own kind.
        const int kind = i.Kind;
        QObject::connect(action, &QAction::triggered, frm, [frm, kind] { RunCommand([frm, kind] { ConvertSelected(frm, kind); }); });
    }
    auto *xml = new QAction(QStringLiteral("Zapisz jako XML"), frm->tlDrills);
    xml->setObjectName("miSaveXML");
    menu->addAction(xml);
    QObject::connect(xml, &QAction::triggered, frm, [frm] { RunCommand([frm] { miSaveXMLClick(frm); }); });

    QMenu *tools = frm->menuBar()->findChild<QMenu *>("miTools");
    // The Tools menu is looked up by object name and created only when missing, so Convert joins
    // an existing one.
    if (!tools) {
        tools = frm->menuBar()->addMenu(QStringLiteral("&Narzędzia"));
        tools->setObjectName("miTools");
    }
    auto *convert = new QAction(QStringLiteral("&Convert"), frm);
    convert->setObjectName("Convert1");
    tools->addAction(convert);
    QObject::connect(convert, &QAction::triggered, frm, [] { RunCommand([] { Convert1Click(); }); });
}
