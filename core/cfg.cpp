#include "core/cfg.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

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

// The 68 values of the options file in their stored order; V is a reader, a
// writer or a step given each field (EachOptionsField), so they can never
// disagree about the layout. It is given the field of each record o in turn.
template <class V, class... O>
void VisitOptionsFile(V &v, O &...o)
{
    v.B(o.ShowStudentsAtStart...);
    v.B(o.Program.ProgramByte...);
    v.B(o.Program.KeyboardMapOn...);
    v.B(o.Program.ProgramFlag...);
    v.ES(o.Program.ProtectPassword...);
    v.B(o.Program.EditingEnabled...);
    v.B(o.Hints...);
    v.B(o.AutoRepeat...);
    v.B(o.Credit...);
    v.B(o.GrammarHelp...);
    v.B(o.Intensity...);
    v.B(o.CorrectionDemand...);
    v.B(o.Sound.SoundOn...);
    const auto sound = [&v](auto &...rec) {
        v.B(rec.PlayAnswer...);
        v.B(rec.PlayComment...);
        v.B(rec.PlayEffect...);
        v.B(rec.RandomEffect...);
        v.Path(rec.EffectFile...);
    };
    sound(o.Sound.Correct...);
    sound(o.Sound.Wrong...);
    v.S(o.Language.Name...);
    v.S(o.Language.FileName...);
    v.Path(o.DrillCategoryFile...);
    v.Path(o.TestCategoryFile...);
    v.B(o.CongratulationLanguage...);
    v.B(o.InvectiveLanguage...);
    v.B(o.HintLimit...);
    v.B(o.SoundFirst...);
    v.B(o.HintCongratulationLanguage...);
    v.B(o.HintInvectiveLanguage...);
    v.I(o.LearnedColor...);
    v.B(o.LearnedBold...);
    v.B(o.LearnedItalic...);
    v.I(o.UnacceptedColor...);
    v.B(o.UnacceptedBold...);
    v.B(o.UnacceptedItalic...);
    v.I(o.SatisfyingColor...);
    v.B(o.SatisfyingBold...);
    v.B(o.SatisfyingItalic...);
    v.I(o.PerfectColor...);
    v.B(o.PerfectBold...);
    v.B(o.PerfectItalic...);
    v.B(o.SatisfyingMark...);
    v.I(o.HighlightColor...);
    v.B(o.DisableColors...);
    v.B(o.DoubleClickMode...);
    v.B(o.ShowDicHint...);
    v.B(o.TipOfTheDay...);
    v.B(o.PhrasesFirst...);
    v.B(o.DictionaryEditEnabled...);
    v.S(o.LastPlace...);
    v.B(o.DictionaryInTest...);
    v.B(o.PlusMinusMarks...);
    v.B(o.ShowFileName...);
    v.B(o.ShowWallpaper...);
    v.I(o.MainColor...);
    v.B(o.Blend...);
    v.B(o.ShowCorrectHint...);
    v.S(o.StudentName...);
    v.B(o.PlayQuestions...);
    v.B(o.SmallIcons...);
    v.B(o.Reserved1...);
    v.B(o.Reserved2...);
    v.B(o.AutoFit...);
    v.B(o.DictionaryInLearn...);
}

// A value that lies beyond the end of the data keeps what the record held,
// texts included: a file written by an older version keeps the defaults of
// what it lacks. So does a value the data ends inside of: what is left of
// it is no value that was stored (the first letters of a file name).
class TOptionsReader {
public:
    explicit TOptionsReader(QIODevice &f) : F(f) {}
    void B(bool &value)
    {
        quint8 b = value ? 1 : 0;
        if (Whole(1)) ReadB(F, b);
        value = b != 0;
    }
    void B(quint8 &value)
    {
        if (Whole(1)) ReadB(F, value);
    }
    void I(quint32 &value)
    {
        qint32 i = static_cast<qint32>(value);
        if (Whole(4)) ReadI(F, i);
        value = static_cast<quint32>(i);
    }
    void S(QString &value)
    {
        if (WholeText()) ReadS(F, value);
    }
    void Path(QString &value)
    {
        if (!WholeText()) return;
        ReadS(F, value);
        value = FromStoredPath(value);
    }
    void ES(QString &value)
    {
        if (WholeText()) ReadES(F, value, OptionsKeyText);
    }
    TOptionsRead Result() const { return FCut ? TOptionsRead::Cut : FEnded ? TOptionsRead::Short : TOptionsRead::Whole; }
    // How many values were read whole.
    int Values() const { return FValues; }

private:
    // Whether the next size bytes are all there; the rest of a value the
    // data ends inside of is passed over.
    bool Whole(qint64 size)
    {
        const qint64 left = F.bytesAvailable();
        if (left >= size) {
            ++FValues;
            return true;
        }
        if (left > 0) {
            FCut = true;
            F.skip(left);
        }
        FEnded = true;
        return false;
    }
    bool WholeText()
    {
        const QByteArray length = F.peek(2);
        if (length.size() < 2) return Whole(2);
        return Whole(2 + (quint8(length[0]) | quint8(length[1]) << 8));
    }
    QIODevice &F;
    bool FEnded = false, FCut = false;
    int FValues = 0;
};

// The place of the language file's name among the values: the language's
// name comes just before it, and the two are one choice.
constexpr int LanguageFileValue = 25;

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

// Gives each field of the options file to each, the field of every record
// in turn.
template <class F>
struct TEachOptionsField {
    F &Each;
    template <class... T>
    void B(T &...field) { Each(field...); }
    template <class... T>
    void I(T &...field) { Each(field...); }
    template <class... T>
    void S(T &...field) { Each(field...); }
    template <class... T>
    void Path(T &...field) { Each(field...); }
    template <class... T>
    void ES(T &...field) { Each(field...); }
};
template <class F, class... O>
void EachOptionsField(F each, O &...o)
{
    TEachOptionsField<F> visitor{each};
    VisitOptionsFile(visitor, o...);
}

// What this program knows of the options file: the record as it last read
// or wrote it. A program that shares its data folder with another writes
// only what it changed since then, so what the other stored meanwhile stays.
struct TKnownOptions {
    QString File;
    TZXOptions Record;
};
std::optional<TKnownOptions> Known;

// The options to store: the stored ones (storedBytes, nullptr when there is
// no file), read over mine so that what the file lacks is this program's,
// with what this program changed since before put over them. Nothing when
// it changed nothing of a file that is there. known: what is stored then.
// A file that ends inside a value was cut: none of it is kept, mine are
// stored whole (cut tells it).
std::optional<QByteArray> MergedOptions(const TZXOptions &mine, const std::optional<TZXOptions> &before,
                                        const QByteArray *storedBytes, TZXOptions &known, bool &cut)
{
    TZXOptions stored = mine;
    cut = false;
    if (storedBytes) {
        QBuffer buffer;
        buffer.setData(*storedBytes);
        buffer.open(QIODevice::ReadOnly);
        if (ReadOptions(buffer, stored) == TOptionsRead::Cut) {
            cut = true;
            known = mine;
            return OptionsToBytes(mine);
        }
    }
    TZXOptions was = before ? *before : mine;
    // The start takes a stored "DSN" for the default student: the same
    // student, no choice of this program's.
    if (was.StudentName == DefaultStudentKey && mine.StudentName == DefaultStudent) was.StudentName = mine.StudentName;
    known = was;
    // The fields this program changed: where its record differs from what
    // it last knew as stored, or every one when it knows nothing of the file.
    bool changed = false;
    EachOptionsField(
        [&](const auto &field, const auto &knownBefore, auto &storedField, auto &knownField) {
            if (before && field == knownBefore) return;
            storedField = field;
            knownField = field;
            changed = true;
        },
        mine, std::as_const(was), stored, known);
    // The place is a list of the tree: stored together, as this program
    // left both, so that no start looks for one tree's list in another.
    if (mine.DrillCategoryFile != was.DrillCategoryFile || mine.LastPlace != was.LastPlace) {
        stored.DrillCategoryFile = known.DrillCategoryFile = mine.DrillCategoryFile;
        stored.LastPlace = known.LastPlace = mine.LastPlace;
    }
    if (storedBytes && !changed) return std::nullopt;
    return OptionsToBytes(stored);
}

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
    // The defaults are no copy of what is stored.
    Known.reset();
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
    // Without a file the defaults are what this program knows as stored:
    // another program's first save then keeps all it set.
    if (fileName.isEmpty()) {
        Known = TKnownOptions{OptionsFileName(), ZXOptions};
        return;
    }
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) ReadOptions(file, ZXOptions);
    Known = TKnownOptions{OptionsFileName(), ZXOptions};

    LoadKeyboardMap(ProgramDir + KeyboardMapFile);
    DefaultStudent = ReadDefaultStudentName(ProgramDir + ZXOptions.Language.FileName);
}

TOptionsRead ReadOptions(QIODevice &f, TZXOptions &options)
{
    const TLanguageRec language = options.Language;
    TOptionsReader reader(f);
    VisitOptionsFile(reader, options);
    // A name without its file would speak one language with another's texts.
    if (reader.Values() < LanguageFileValue) options.Language = language;
    options.Program.KeyboardMapActive = options.Program.KeyboardMapOn;
    return reader.Result();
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

QString CutOptionsFileText(const QString &fileName)
{
    return FormatLocalMessage("hmsgOptionsFileCut",
                              "Plik opcji \"%s\" był uszkodzony i nie dał się odczytać w całości. Zapisano go na nowo "
                              "z opcjami tego programu.",
                              "The options file \"%s\" was damaged and could not be read whole. It was written anew "
                              "with this program's options.",
                              {QDir::toNativeSeparators(fileName)});
}

bool SaveOptions(QString *error, QString *notice)
{
    CreateRegistryKey();
    QDir().mkpath(DataDir + QStringLiteral("Data"));
    std::optional<TZXOptions> before;
    if (Known && Known->File == OptionsFileName()) before = Known->Record;
    const QString existing = FindFileNoCase(OptionsFileName());
    TZXOptions known;
    QString tooLong;
    bool cut = false;
    const QString path = existing.isEmpty() ? OptionsFileName() : existing;
    const bool saved = ChangeFileLocked(
        path,
        [&](const QByteArray *stored) -> std::optional<QByteArray> {
            try {
                return MergedOptions(ZXOptions, before, stored, known, cut);
            } catch (const EZXError &e) {
                // A text too long for its field: write nothing rather than half a file.
                tooLong = e.Message;
                return std::nullopt;
            }
        },
        error);
    if (!tooLong.isEmpty()) {
        if (error) *error = tooLong;
        return false;
    }
    if (!saved) return false;
    Known = TKnownOptions{OptionsFileName(), known};
    if (cut && notice) *notice = CutOptionsFileText(path);
    return true;
}

namespace {

// The options as stored, read over the record; nothing when this program
// knows no stored options of its data folder, or the file was cut.
std::optional<TZXOptions> StoredOptions()
{
    if (!Known || Known->File != OptionsFileName()) return std::nullopt;
    const QString fileName = FindFileNoCase(OptionsFileName());
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    TZXOptions stored = ZXOptions;
    if (ReadOptions(file, stored) == TOptionsRead::Cut) return std::nullopt;
    return stored;
}

// A field takes the stored value while this program has not changed it
// since it knew the file.
template <class T>
void TakeStoredField(T &field, T &known, const T &stored)
{
    if (field != known) return;
    field = stored;
    known = stored;
}

}  // namespace

void TakeStoredOptions()
{
    std::optional<TZXOptions> stored = StoredOptions();
    if (!stored) return;
    // What this program shows and uses as its own choice stays its own.
    stored->DrillCategoryFile = ZXOptions.DrillCategoryFile;
    stored->LastPlace = ZXOptions.LastPlace;
    stored->StudentName = ZXOptions.StudentName;
    stored->Program.KeyboardMapOn = ZXOptions.Program.KeyboardMapOn;
    EachOptionsField([](auto &field, auto &known, const auto &storedField) { TakeStoredField(field, known, storedField); },
                     ZXOptions, Known->Record, std::as_const(*stored));
}

void TakeStoredPassword()
{
    if (const std::optional<TZXOptions> stored = StoredOptions())
        TakeStoredField(ZXOptions.Program.ProtectPassword, Known->Record.Program.ProtectPassword,
                        stored->Program.ProtectPassword);
}

void TakeStoredEnabling()
{
    if (const std::optional<TZXOptions> stored = StoredOptions()) {
        TakeStoredField(ZXOptions.Program.EditingEnabled, Known->Record.Program.EditingEnabled,
                        stored->Program.EditingEnabled);
        TakeStoredField(ZXOptions.DictionaryEditEnabled, Known->Record.DictionaryEditEnabled,
                        stored->DictionaryEditEnabled);
    }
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
