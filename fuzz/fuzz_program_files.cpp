// The small text files of the program folder, chosen by the first byte: the
// keyboard map ("zx50.kbd"), the "Paths" and "Keys" sections of the
// program's ini file, the editor's help-topic list (".hdx") and the folder
// trees kept for the resource picker ("res/sound.idx"). A folder tree is
// written and read back to the same nodes.
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include "authoring/EditModel.h"
#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/struct.h"
#include "core/tools.h"

namespace {

void KeyboardMap(const QByteArray &bytes)
{
    LoadKeyboardMap(fuzz::WriteScratch(QStringLiteral("zx50.kbd"), bytes));
    const TKeyboardMap &map = ZXOptions.KeyboardMap;
    fuzz::Require(map.Loaded && map.Keys.size() == map.Replacements.size(), "a keyboard map of unequal lists");
    FreeKeyboardMap();
}

void PathsFile(const QByteArray &bytes)
{
    // The ini file is the program folder's; this run's program folder is the scratch one.
    const QString program = fuzz::Scratch() + QStringLiteral("/program/");
    QDir().mkpath(program);
    fuzz::WriteScratch(QStringLiteral("program/zx50.ini"), bytes);
    const QByteArray before = qgetenv("ZX50_PROGRAM_DIR");
    const TZXOptions options = ZXOptions;
    const QString keys[] = {ExerciseKeyText, OptionsKeyText, SoundIndexFile, PictureIndexFile, SoundPackFile,
                            PicturePackFile, HandbookFile, DrillDir, SoundDir, PictureDir};
    qputenv("ZX50_PROGRAM_DIR", QFile::encodeName(program));
    LoadPathsIni();
    // An empty value is kept empty; any other folder ends with its separator.
    for (const QString &folder : {ZXOptions.Dirs.DrillCatFolder, ZXOptions.Dirs.TestCatFolder})
        fuzz::Require(folder.isEmpty() || folder.endsWith(QLatin1Char('/')), "a trees folder without its final separator");
    qputenv("ZX50_PROGRAM_DIR", before);
    ZXOptions = options;
    QString *globals[] = {&ExerciseKeyText, &OptionsKeyText, &SoundIndexFile, &PictureIndexFile, &SoundPackFile,
                          &PicturePackFile, &HandbookFile, &DrillDir, &SoundDir, &PictureDir};
    for (int i = 0; i < 10; ++i) *globals[i] = keys[i];
}

void HelpTopics(const QByteArray &bytes)
{
    const QStringList lines = SplitTextLines(bytes);
    const QStringList titles = HelpTopicTitles(lines);
    fuzz::Require(!titles.isEmpty(), "no \"Brak\" entry");
    int n = 0;
    for (const QString &title : titles) {
        if (++n > 40) break;
        const QString number = HelpTopicNumber(lines, title);
        HelpTopicTitle(lines, number);
    }
}

void FolderTree(const QByteArray &bytes)
{
    TFolderTree tree;
    tree.LoadLines(SplitTextLines(bytes));
    for (int i = 0; i < tree.Count() && i < 200; ++i) {
        tree.Parent(i);
        tree.FindFolderNode(tree.NodePath(i));
        NodeFolder(tree, i);
    }
    TFolderTree back;
    back.LoadLines(tree.Lines());
    fuzz::Require(back.Lines() == tree.Lines(), "a folder tree read back to other nodes");
    QStringList members;
    for (int i = 0; i < tree.Count() && i < 100; ++i) members << NodeFolder(tree, i) + QStringLiteral("x.mp3");
    TFolderTree built;
    built.Build(members);
}

void Run(const QByteArray &input)
{
    if (input.isEmpty()) return;
    const QByteArray bytes = input.mid(1);
    switch (quint8(input.at(0)) % 4) {
    case 0: KeyboardMap(bytes); break;
    case 1: PathsFile(bytes); break;
    case 2: HelpTopics(bytes); break;
    default: FolderTree(bytes); break;
    }
}

} // namespace

ZX_FUZZ_TARGET(Run)
