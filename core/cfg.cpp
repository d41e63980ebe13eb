#include "core/cfg.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "core/Crypt.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "platform/AppFolders.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

TZXOptions ZXOptions;

QString DataDir;
QString ProgramDir;
QString SoundIndexFile;
QString PictureIndexFile;
QString SoundPackFile;
QString WallpaperPackFile;
QString PicturePackFile;
QString InterfacePackFile;
QString HandbookFile;
QString DrillDir;
QString SoundDir;
QString PictureDir;
QString TempDir;
QString UserDrillDir;
QString AddIniFile;

QString KeyboardMapFile = QStringLiteral("zx50.kbd");
QString DefaultStudent = QStringLiteral("[noname]");
const QString EnglishLanguageName = QStringLiteral("English");
const QString RegistryKey = QStringLiteral("Software\\BorvekSoft\\zxr50demo");
const QString SetupRegistryKey = QStringLiteral("Software\\BorvekSoft\\zxr50demo\\Setup");
QString OptionsKeyText = QStringLiteral("QN81VRS");

bool EnglishInterface() { return ZXOptions.Language.Name == EnglishLanguageName; }

namespace {

// The 68 values of the options file in their stored order; V is a reader or
// a writer, so the two can never disagree about the layout.
template <class V, class O>
void VisitOptionsFile(V &v, O &o)
{
    v.B(o.ShowStudentsAtStart);
    v.B(o.Program.ProgramByte);
    v.B(o.Program.KeyboardMapOn);
    v.B(o.Program.ProgramFlag);
    v.ES(o.Program.ProtectPassword);
    v.B(o.Program.EditingEnabled);
    v.B(o.Hints);
    v.B(o.AutoRepeat);
    v.B(o.Credit);
    v.B(o.GrammarHelp);
    v.B(o.Intensity);
    v.B(o.CorrectionDemand);
    v.B(o.Sound.SoundOn);
    for (auto *rec : {&o.Sound.Correct, &o.Sound.Wrong}) {
        v.B(rec->PlayAnswer);
        v.B(rec->PlayComment);
        v.B(rec->PlayEffect);
        v.B(rec->RandomEffect);
        v.Path(rec->EffectFile);
    }
    v.S(o.Language.Name);
    v.S(o.Language.FileName);
    v.Path(o.DrillCategoryFile);
    v.Path(o.TestCategoryFile);
    v.B(o.CongratulationLanguage);
    v.B(o.InvectiveLanguage);
    v.B(o.HintLimit);
    v.B(o.SoundFirst);
    v.B(o.HintCongratulationLanguage);
    v.B(o.HintInvectiveLanguage);
    v.I(o.LearnedColor);
    v.B(o.LearnedBold);
    v.B(o.LearnedItalic);
    v.I(o.UnacceptedColor);
    v.B(o.UnacceptedBold);
    v.B(o.UnacceptedItalic);
    v.I(o.SatisfyingColor);
    v.B(o.SatisfyingBold);
    v.B(o.SatisfyingItalic);
    v.I(o.PerfectColor);
    v.B(o.PerfectBold);
    v.B(o.PerfectItalic);
    v.B(o.SatisfyingMark);
    v.I(o.HighlightColor);
    v.B(o.DisableColors);
    v.B(o.DoubleClickMode);
    v.B(o.ShowDicHint);
    v.B(o.TipOfTheDay);
    v.B(o.PhrasesFirst);
    v.B(o.DictionaryEditEnabled);
    v.S(o.LastPlace);
    v.B(o.DictionaryInTest);
    v.B(o.PlusMinusMarks);
    v.B(o.ShowFileName);
    v.B(o.ShowWallpaper);
    v.I(o.MainColor);
    v.B(o.Blend);
    v.B(o.ShowCorrectHint);
    v.S(o.StudentName);
    v.B(o.PlayQuestions);
    v.B(o.SmallIcons);
    v.B(o.Reserved1);
    v.B(o.Reserved2);
    v.B(o.AutoFit);
    v.B(o.DictionaryInLearn);
}

// A value that lies beyond the end of the data keeps what the record held,
// texts included: a file written by an older version keeps the defaults of
// what it lacks.
class TOptionsReader {
public:
    explicit TOptionsReader(QIODevice &f) : F(f) {}
    void B(bool &value)
    {
        quint8 b = value ? 1 : 0;
        ReadB(F, b);
        value = b != 0;
    }
    void B(quint8 &value) { ReadB(F, value); }
    void I(quint32 &value)
    {
        qint32 i = static_cast<qint32>(value);
        ReadI(F, i);
        value = static_cast<quint32>(i);
    }
    void S(QString &value)
    {
        if (!F.atEnd()) ReadS(F, value);
    }
    void Path(QString &value)
    {
        if (!F.atEnd()) {
            ReadS(F, value);
            value = FromStoredPath(value);
        }
    }
    void ES(QString &value)
    {
        if (!F.atEnd()) ReadES(F, value, OptionsKeyText);
    }

private:
    QIODevice &F;
};

class TOptionsWriter {
public:
    explicit TOptionsWriter(QIODevice &f) : F(f) {}
    void B(bool value) { Ok = WriteB(F, value ? 1 : 0) && Ok; }
    void B(quint8 value) { Ok = WriteB(F, value) && Ok; }
    void I(quint32 value) { Ok = WriteI(F, static_cast<qint32>(value)) && Ok; }
    void S(const QString &value) { Ok = WriteS(F, value) && Ok; }
    void Path(const QString &value) { S(ToStoredPath(value)); }
    void ES(const QString &value) { Ok = WriteES(F, value, OptionsKeyText) && Ok; }
    bool Ok = true;

private:
    QIODevice &F;
};

// A value of the ini file names a path: stored with "\", and a relative one
// is taken from the program folder (not from the folder the program was
// started in).
QString IniPath(const TIniFile &ini, const QString &key, const QString &deflt)
{
    if (!ini.ValueExists(QStringLiteral("Paths"), key)) return deflt;
    const QString value = FromStoredPath(ini.ReadString(QStringLiteral("Paths"), key, deflt));
    if (value.isEmpty() || QDir::isAbsolutePath(value)) return value;
    return ProgramDir + value;
}

QString ExistingFile(const QString &path)
{
    const QString found = FindFileNoCase(path);
    return found.isEmpty() ? path : found;
}

} // namespace

QString OptionsFileName() { return DataDir + QStringLiteral("Data/zx50.dat"); }

void SetDefaultOptions()
{
    // The program folder, the keyboard map, the tree folders and the two
    // hint comment sets are not options the defaults reset.
    TZXOptions kept;
    std::swap(kept.ProgramDir, ZXOptions.ProgramDir);
    std::swap(kept.KeyboardMap, ZXOptions.KeyboardMap);
    std::swap(kept.Dirs, ZXOptions.Dirs);
    kept.HintCongratulationLanguage = ZXOptions.HintCongratulationLanguage;
    kept.HintInvectiveLanguage = ZXOptions.HintInvectiveLanguage;
    kept.DrillCategoryFile = ProgramFileBase() + QStringLiteral(".cat");
    kept.TestCategoryFile = ProgramFileBase() + QStringLiteral(".tca");
    ZXOptions = std::move(kept);
}

void GetCommonAppDataFromRegistry(QString &path) { path = CommonAppDataFolder(); }

void InitDataFolder() { DataDir = DefaultDataFolder(); }

void LoadPathsIni()
{
    ZXOptions.Dirs.DrillCatFolder = WithSlash(DataDir + QStringLiteral("Trees"));
    const QString iniName = FindFileNoCase(ProgramIniFile());
    if (iniName.isEmpty()) return;
    const TIniFile ini(iniName);

    SoundIndexFile = IniPath(ini, QStringLiteral("ixSound"), SoundIndexFile);
    PictureIndexFile = IniPath(ini, QStringLiteral("ixGraphic"), PictureIndexFile);
    SoundPackFile = IniPath(ini, QStringLiteral("dataSound"), SoundPackFile);
    PicturePackFile = IniPath(ini, QStringLiteral("dataGraphic"), PicturePackFile);
    HandbookFile = IniPath(ini, QStringLiteral("helpHandbook"), ZXOptions.ProgramDir + QStringLiteral("zx50gr.chm"));
    DrillDir = IniPath(ini, QStringLiteral("DrillPath"), DataDir + QStringLiteral("Drill"));
    SoundDir = IniPath(ini, QStringLiteral("SoundPath"), ZXOptions.ProgramDir + QStringLiteral("Sound"));
    PictureDir = IniPath(ini, QStringLiteral("ImagePath"), ZXOptions.ProgramDir + QStringLiteral("Pictures"));
    ZXOptions.Dirs.DrillCatFolder =
        WithSlash(IniPath(ini, QStringLiteral("DrillCatFolder"), DataDir + QStringLiteral("Trees")));
    ZXOptions.Dirs.TestCatFolder =
        WithSlash(IniPath(ini, QStringLiteral("TestCatFolder"), ProgramDir + QStringLiteral("Trees")));

    // The key texts of the protected fields; files written under the defaults
    // stay readable.
    OptionsKeyText = ini.ReadString(QStringLiteral("Keys"), QStringLiteral("OptionsKey"), QStringLiteral("QN81VRS"));
    LoadKeyTexts(iniName);
}

void LoadOptions()
{
    SetDefaultOptions();

    ProgramDir = ProgramFolder();
    SoundIndexFile = ProgramDir + QStringLiteral("zxr40.rxa");
    PictureIndexFile = ProgramDir + QStringLiteral("zxr40.rxp");
    SoundPackFile = ProgramDir + QStringLiteral("res/sound.res");
    WallpaperPackFile = ProgramDir + QStringLiteral("res/wallpapers.res");
    PicturePackFile = ProgramDir + QStringLiteral("res/graphics.res");
    InterfacePackFile = ProgramDir + QStringLiteral("res/interface.res");
    HandbookFile = ProgramDir + QStringLiteral("zx50gr.chm");
    DrillDir = ProgramDir + QStringLiteral("Drill");
    SoundDir = ProgramDir + QStringLiteral("Sound");
    PictureDir = ProgramDir + QStringLiteral("Pictures");
    ZXOptions.ProgramDir = ProgramDir;
    LoadPathsIni();

    ZXOptions.DrillCategoryFile = ZXOptions.Dirs.DrillCatFolder + QStringLiteral("Typy.cat");
    ZXOptions.TestCategoryFile = ZXOptions.Dirs.TestCatFolder + QStringLiteral("Default.tca");

    const QString fileName = FindFileNoCase(OptionsFileName());
    if (fileName.isEmpty()) return;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) ReadOptions(file, ZXOptions);

    LoadKeyboardMap(ProgramDir + KeyboardMapFile);
    DefaultStudent = ReadDefaultStudentName(ProgramDir + ZXOptions.Language.FileName);
}

void ReadOptions(QIODevice &f, TZXOptions &options)
{
    TOptionsReader reader(f);
    VisitOptionsFile(reader, options);
    options.Program.KeyboardMapActive = options.Program.KeyboardMapOn;
}

QByteArray OptionsToBytes(const TZXOptions &options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOptionsWriter writer(buffer);
    VisitOptionsFile(writer, options);
    return bytes;
}

bool SaveOptions(QString *error)
{
    CreateRegistryKey();
    QByteArray bytes;
    try {
        bytes = OptionsToBytes(ZXOptions);
    } catch (const EZXError &e) {
        // A text too long for its field: write nothing rather than half a file.
        if (error) *error = e.Message;
        return false;
    }
    QDir().mkpath(DataDir + QStringLiteral("Data"));
    const QString existing = FindFileNoCase(OptionsFileName());
    return WriteFileSafely(existing.isEmpty() ? OptionsFileName() : existing, bytes, error);
}

void CreateRegistryKey()
{
    // QSettings keeps no empty keys; opening and syncing the store is all
    // that "making sure the key exists" means here.
    if (auto reg = OpenUserRegistry()) reg->sync();
}

void FreeKeyboardMap() { ZXOptions.KeyboardMap = TKeyboardMap(); }

void LoadKeyboardMap(const QString &fileName)
{
    FreeKeyboardMap();
    if (fileName.isEmpty()) return;
    TKeyboardMap &map = ZXOptions.KeyboardMap;
    map.Loaded = true;
    const TIniFile ini(ExistingFile(fileName));
    if (const TIniFile::Section *keys = ini.FindSection(QStringLiteral("Keys"))) {
        for (const TIniFile::Entry &e : keys->Entries) {
            map.Keys << e.Key;
            map.Replacements << e.Value;
        }
    }
    if (const TIniFile::Section *ex = ini.FindSection(QStringLiteral("KeyExclusions"))) {
        for (const TIniFile::Entry &e : ex->Entries) map.Exclusions << (e.HasValue ? e.Value : e.Key);
    }
}
