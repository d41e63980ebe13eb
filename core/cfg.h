#pragma once
// The options record and its file "Data/zx50.dat", the program's paths (with
// the overrides of the program's ini file, section "Paths") and the keyboard
// map "zx50.kbd".
//
// Paths are native: every folder global that ends with a separator ends with
// "/". Stored paths read from the ini file are converted on the way in.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

struct TSoundRec {
    bool PlayAnswer = true;
    bool PlayComment = true;
    bool PlayEffect = true;
    bool RandomEffect = true;
    QString EffectFile;
    bool operator==(const TSoundRec &) const = default;
};

struct TOptSound {
    bool SoundOn = true;
    TSoundRec Correct;
    TSoundRec Wrong;
    bool operator==(const TOptSound &) const = default;
};

struct TOptProgram {
    quint8 ProgramByte = 1;
    bool KeyboardMapOn = false;
    bool KeyboardMapActive = false;   // memory only
    bool ProgramFlag = false;
    QString ProtectPassword;          // plain in memory, enciphered in the file
    bool EditingEnabled = false;
    bool operator==(const TOptProgram &) const = default;
};

// Typed keys and their replacements, parallel lists, plus the values of the
// map's "KeyExclusions" section. Loaded is false until a map has been read
// (and again after FreeKeyboardMap); a missing file gives a loaded, empty map.
struct TKeyboardMap {
    bool Loaded = false;
    QStringList Keys;
    QStringList Replacements;
    QStringList Exclusions;
    bool operator==(const TKeyboardMap &) const = default;
};

struct TLanguageRec {
    QString Name = QStringLiteral("Polski");
    QString FileName = QStringLiteral("zx50pl.lng");
    bool operator==(const TLanguageRec &) const = default;
};

struct TDirs {
    QString DrillCatFolder;   // ends with "/"
    QString TestCatFolder;    // ends with "/", or empty
    bool operator==(const TDirs &) const = default;
};

// Colours are Windows colour values: $00BBGGRR, the high bit naming a system colour.
struct TZXOptions {
    QString ProgramDir;
    QString StudentName = QStringLiteral("[noname]");
    bool ShowStudentsAtStart = true;
    TOptProgram Program;
    bool Hints = true;
    bool AutoRepeat = false;
    bool Credit = false;
    bool GrammarHelp = false;
    quint8 Intensity = 1;
    quint8 CorrectionDemand = 5;
    quint8 HintLimit = 3;             // 0 = no limit
    bool SoundFirst = true;
    TOptSound Sound;
    TKeyboardMap KeyboardMap;
    TLanguageRec Language;
    QString DrillCategoryFile;
    QString TestCategoryFile;
    TDirs Dirs;
    quint8 CongratulationLanguage = 1;
    quint8 InvectiveLanguage = 1;
    quint8 HintCongratulationLanguage = 0;
    quint8 HintInvectiveLanguage = 0;
    bool UseDefaultStudent = true;    // memory only, kept by the main window
    quint32 LearnedColor = 0x800000;
    bool LearnedBold = true, LearnedItalic = false;
    quint32 UnacceptedColor = 255;
    bool UnacceptedBold = true, UnacceptedItalic = false;
    quint32 SatisfyingColor = 0x8000;
    bool SatisfyingBold = true, SatisfyingItalic = false;
    quint32 PerfectColor = 0x8080;
    bool PerfectBold = true, PerfectItalic = false;
    quint8 SatisfyingMark = 2;
    quint32 HighlightColor = 0x8000000D;
    bool DisableColors = false;
    QString SharedStatisticsFile;     // memory only, from the registry
    quint8 DoubleClickMode = 0;       // 0 LEARN, 1 TEST
    bool ShowDicHint = true;
    bool TipOfTheDay = true;
    bool PhrasesFirst = true;
    bool DictionaryEditEnabled = false;
    QString LastPlace;
    bool DictionaryInTest = false;
    bool PlusMinusMarks = true;
    bool ShowFileName = false;
    bool ShowWallpaper = true;
    quint32 MainColor = 0xE3DFE0;
    quint8 Blend = 255;
    bool ShowCorrectHint = true;
    bool PlayQuestions = true;
    bool SmallIcons = false;
    quint8 Reserved1 = 1;
    quint8 Reserved2 = 1;
    bool AutoFit = true;
    bool DictionaryInLearn = true;
    bool operator==(const TZXOptions &) const = default;
};

extern TZXOptions ZXOptions;

// --- path globals, fixed at start-up ---
extern QString DataDir;            // data folder, ends with "/"
extern QString ProgramDir;         // program folder, ends with "/"
extern QString SoundIndexFile;
extern QString PictureIndexFile;
extern QString SoundPackFile;
extern QString WallpaperPackFile;  // "res/wallpapers.res"
extern QString PicturePackFile;
extern QString InterfacePackFile;
extern QString HandbookFile;
extern QString DrillDir;           // no final "/"
extern QString SoundDir;           // no final "/"
extern QString PictureDir;         // no final "/"
// Set by the main window when it is created.
extern QString TempDir;            // DataDir + "Temp", no final "/"
extern QString UserDrillDir;       // registry value "UserDrillPath", or empty
extern QString AddIniFile;         // DataDir + "Data/zx50.add"

// --- constants held in globals ---
extern QString KeyboardMapFile;    // "zx50.kbd"
extern QString DefaultStudent;     // "[noname]" until read from the language file
extern const QString EnglishLanguageName;
extern const QString RegistryKey;
extern const QString SetupRegistryKey;
// Key text under which the options file stores the protection password; a
// setting of the program's ini file ("Keys", "OptionsKey"), default QN81VRS.
extern QString OptionsKeyText;

// The options file: DataDir + "Data/zx50.dat".
QString OptionsFileName();

// The interface language chosen in the options is English.
bool EnglishInterface();

void SetDefaultOptions();
// Start-up: data folder, program paths, the ini file, then the options file,
// the keyboard map and the default student's name when the options file exists.
void InitDataFolder();
void LoadOptions();
// Stores what this program changed of the record since it read the file
// (LoadOptions) or last stored it, over the file as stored now, read under
// its lock: what another program on the same data folder stored meanwhile
// and this one did not change stays. The tree and the place in it
// (DrillCategoryFile, LastPlace) count as one. A file that is there is left
// untouched when nothing changed; after SetDefaultOptions, or with another
// data folder, every field counts as changed. False (with a reason in error)
// when the file could not be read or written; the old file then stays as it
// was, and the changes are stored by the next save that goes through. A
// file that is there but was cut inside a value keeps nothing: this
// program's options are stored whole, and notice tells the user so.
bool SaveOptions(QString *error = nullptr, QString *notice = nullptr);
// What notice tells of the cut options file fileName, in the interface language.
QString CutOptionsFileText(const QString &fileName);
// Takes into the record what another program on the same data folder stored
// of the fields this program has not changed since it read or stored the
// file, so that the options dialog shows the options as stored. What this
// program chose for itself stays: the tree and the place in it, the
// student, the keyboard map. A cut file gives nothing.
void TakeStoredOptions();
// The same for the protection password alone, before a command it guards
// decides whether to ask for it: the rest of the record stays as the
// windows apply it.
void TakeStoredPassword();
// The same for the switches that enable commands (editing, the dictionary's
// editing), so that the commands follow what another program stored.
void TakeStoredEnabling();
void CreateRegistryKey();

// The options file as bytes, for tests and for SaveOptions.
QByteArray OptionsToBytes(const TZXOptions &options);
// How much of the 68 values the data held: all of them, fewer (the data
// ends between two values, as a file of an older version does), or the
// data ends inside a value (a cut file).
enum class TOptionsRead { Whole, Short, Cut };
// Reads the 68 values from f into options; values beyond the end of the data,
// and one it ends inside of, keep what options held before.
TOptionsRead ReadOptions(QIODevice &f, TZXOptions &options);

void LoadPathsIni();
void LoadKeyboardMap(const QString &fileName);
void FreeKeyboardMap();

// The common application-data folder of the system ("" when there is none).
void GetCommonAppDataFromRegistry(QString &path);
