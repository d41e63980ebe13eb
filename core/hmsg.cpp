/*
 * Supplies the interface's texts in Polish or English. Each message is looked up by key in the
 * Messages section of a loaded file; when no file is loaded or the key is absent, the built-in
 * text of the current interface language is used. File failure and system error texts are built
 * this way and are installed as the failure-text hooks when this file's statics are initialised.
 * LoadMessages replaces the file and then refreshes the type names, the Qt locale and the
 * translations; FreeMessages drops them again.
 */
#include "core/hmsg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/cfg.h"
#include "core/tools.h"
#include "platform/FileLookup.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

// Owned here. It is null until LoadMessages runs and again after FreeMessages, and while it is
// null every lookup returns its default.
TIniFile *MessageIni = nullptr;
QString FileTypeNames[FileTypeCount];
QString MainTypeNames[MainTypeCount];

namespace {
// Called with every key that is looked up, before the lookup.
TMessageKeyHook KeyHook = nullptr;
const QString MessagesSection = QStringLiteral("Messages");
const QString UnknownName = QStringLiteral("???");

// A failed read or write as the user reads it: in the interface language,
// with the file and the system's own reason.
QString FileFailureMessage(const char *key, const char *polish, const char *english, const QString &fileName,
                           const QString &reason)
{
    // The first placeholder takes the file name in the system's separators, the second the reason.
    return FormatLocalMessage(key, polish, english, {QDir::toNativeSeparators(fileName), reason});
}

// The causes of a failed read or write a user meets, in the words of the
// interface.
struct TReasonText {
    // A row naming one error gets 0 as its second through aggregate initialisation;
    // SystemErrorMessage never matches error 0, so this padding never selects a row.
    int Errors[2];  // a second one, or 0
    const char *Key;
    const char *Polish;
    const char *English;
};
// Searched in order, and the first row holding the error gives the text.
const TReasonText SystemReasonTexts[] = {
    {{ENOSPC}, "hmsgErrorNoSpace", "Brak wolnego miejsca na urządzeniu", "No space left on device"},
    {{EDQUOT}, "hmsgErrorQuota", "Przekroczono przydział miejsca na dysku", "Disk quota exceeded"},
    {{EACCES, EPERM}, "hmsgErrorAccess", "Brak uprawnień", "Permission denied"},
    {{EROFS}, "hmsgErrorReadOnly", "Dysk jest tylko do odczytu", "The disk is read-only"},
    {{EIO}, "hmsgErrorDevice", "Błąd odczytu lub zapisu urządzenia", "The device could not read or write"},
    {{ENOENT}, "hmsgErrorNotFound", "Brak pliku lub folderu", "No such file or folder"},
    {{ENOTDIR}, "hmsgErrorNotFolder", "Część ścieżki nie jest folderem", "A part of the path is not a folder"},
    {{EISDIR}, "hmsgErrorIsFolder", "W tym miejscu jest folder", "A folder is in its place"},
    {{ENAMETOOLONG}, "hmsgErrorNameTooLong", "Nazwa pliku jest za długa", "The file name is too long"},
    {{EFBIG}, "hmsgErrorTooLarge", "Plik jest za duży", "The file is too large"},
    {{EMFILE, ENFILE}, "hmsgErrorTooManyFiles", "Zbyt wiele otwartych plików", "Too many open files"},
    {{EBUSY, ETXTBSY}, "hmsgErrorBusy", "Plik jest używany", "The file is in use"},
    {{EEXIST}, "hmsgErrorExists", "Plik o tej nazwie już istnieje", "A file of this name exists already"},
    {{ELOOP}, "hmsgErrorIsLink", "W tym miejscu jest dowiązanie", "A link is in its place"},
    {{ENOLCK, EOPNOTSUPP}, "hmsgErrorNoLocks", "System plików nie pozwala na blokady",
     "The file system allows no locks"},
    {{ENOMEM}, "hmsgErrorMemory", "Brak pamięci", "Out of memory"},
};

// The comma expression runs the five setters in order during this file's static initialisation and
// yields true. The flag itself is never read.
[[maybe_unused]] const bool FailureTextsInstalled = (SetWriteFailureText(&WriteFailureMessage),
                                                     SetReadFailureText(&ReadFailureMessage),
                                                     SetHeldFileText(&HeldFileMessage),
                                                     SetLockFailureText(&LockFailureMessage),
                                                     SetSystemReasonText(&SystemErrorMessage), true);
} // namespace

// The loaded file's entry overrides both languages; only the default depends on EnglishInterface.
QString GetLocalMessageText(const QString &key, const QString &polish, const QString &english)
{
    return GetMessageText(key, EnglishInterface() ? english : polish);
}

// When formatting the file's text raises EZXError, the built-in default is formatted with the same
// arguments instead, so a broken translation still yields a message.
QString FormatLocalMessage(const char *key, const char *polish, const char *english, const QList<TFormatArg> &args)
{
    const QString deflt = QString::fromUtf8(EnglishInterface() ? english : polish);
    try {
        return Format(GetMessageText(QString::fromLatin1(key), deflt), args);
    } catch (const EZXError &) {
        return Format(deflt, args);
    }
}

// The Polish plural form of count. For example, 1 gives One; 3, 22 and 104 give Few; 12, 13, 14,
// 112, 5, 0 and 21 give Many. Only exactly 1 is One, so -1 gives Many, while -3 gives Few through
// qAbs.
TPolishCountForm PolishCountForm(qint64 count)
{
    const qint64 ones = qAbs(count) % 10, tens = qAbs(count) % 100;
    if (count == 1) return TPolishCountForm::One;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) return TPolishCountForm::Few;
    return TPolishCountForm::Many;
}

// The form also picks the key suffix. For example, key "x" with count 22 reads "x2" and takes the
// Few text of whichever language is in use. So the English texts follow the Polish form choice,
// and count is the only format argument.
QString FormatCountMessage(const char *key, qint64 count, const TCountTexts &polish, const TCountTexts &english)
{
    const TPolishCountForm form = PolishCountForm(count);
    const auto ofForm = [form](const TCountTexts &texts) {
        return form == TPolishCountForm::One ? texts.One : form == TPolishCountForm::Few ? texts.Few : texts.Many;
    };
    const char *suffix = form == TPolishCountForm::One ? "1" : form == TPolishCountForm::Few ? "2" : "5";
    return FormatLocalMessage((QByteArray(key) + suffix).constData(), ofForm(polish), ofForm(english), {count});
}

QString ReadFailureMessage(const QString &fileName, const QString &reason)
{
    return FileFailureMessage("hmsgFileNotRead", "Nie udało się odczytać pliku \"%s\": %s",
                              "The file \"%s\" could not be read: %s", fileName, reason);
}

QString WriteFailureMessage(const QString &fileName, const QString &reason)
{
    return FileFailureMessage("hmsgFileNotSaved", "Nie udało się zapisać pliku \"%s\": %s",
                              "The file \"%s\" could not be saved: %s", fileName, reason);
}

// Takes no reason, so the message has a single placeholder.
QString HeldFileMessage(const QString &fileName)
{
    return FormatLocalMessage("hmsgFileHeldElsewhere",
                              "Inny program zmienia teraz plik \"%s\", więc nie udało się go zapisać. Spróbuj "
                              "ponownie za chwilę.",
                              "Another program is changing the file \"%s\" now, so it could not be saved. Try again "
                              "in a moment.",
                              {QDir::toNativeSeparators(fileName)});
}

QString LockFailureMessage(const QString &lockFile, const QString &reason)
{
    return FileFailureMessage("hmsgLockNotTaken", "plik blokady \"%s\" nie daje się zablokować (%s)",
                              "its lock file \"%s\" cannot be locked (%s)", lockFile, reason);
}

QString FolderFailureMessage(const QString &folder, const QString &reason)
{
    return FileFailureMessage("hmsgFolderNotCreated", "Nie udało się utworzyć folderu \"%s\": %s",
                              "The folder \"%s\" could not be created: %s", folder, reason);
}

QString DeleteFailureMessage(const QString &fileName, const QString &reason)
{
    return FileFailureMessage("hmsgFileNotDeleted", "Nie udało się usunąć pliku \"%s\": %s",
                              "The file \"%s\" could not be deleted: %s", fileName, reason);
}

// Error 0 skips the table and falls to the generic text. An error no row holds is shown with its
// number and the C library's text in the local 8-bit encoding.
QString SystemErrorMessage(int error)
{
    for (const TReasonText &text : SystemReasonTexts)
        if (error != 0 && std::find(std::begin(text.Errors), std::end(text.Errors), error) != std::end(text.Errors))
            return GetLocalMessageText(QString::fromLatin1(text.Key), QString::fromUtf8(text.Polish),
                                       QString::fromUtf8(text.English));
    return FormatLocalMessage("hmsgErrorOther", "Błąd systemu %d (%s)", "System error %d (%s)",
                       {qint64(error), QString::fromLocal8Bit(std::strerror(error))});
}

// The base name of Qt's translation file for the interface language, loaded from Qt's translations
// folder.
QString QtTranslationName()
{
    return EnglishInterface() ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_pl");
}

QLocale InterfaceLocale()
{
    const QLocale::Language language = EnglishInterface() ? QLocale::English : QLocale::Polish;
    // A system of the same language keeps its own country's ways (en_GB dates
    // stay day first); any other takes the language's usual country.
    const QLocale system = QLocale::system();
    return system.language() == language ? system : QLocale(language);
}

void LoadQtTranslations()
{
    // Dates, sizes and month names that Qt and the windows write follow the
    // interface language, not the system's (a C locale gives "16 Dec 2026").
    QLocale::setDefault(InterfaceLocale());
    // One translator for the run, loaded anew at each change of language.
    static std::unique_ptr<QTranslator> translator;
    // Without an application object there is nothing to notify or install into; the default locale
    // above is still set.
    if (!QCoreApplication::instance()) return;
    // Windows already made take the new locale too.
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    // The old translator is removed before the reassignment below destroys it, so the application
    // never holds a freed translator. When loading fails, no translator stays installed.
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator = std::make_unique<QTranslator>();
    if (translator->load(QtTranslationName(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator.get());
}

// The path is expanded before opening. Any earlier file is deleted and replaced. MessageIni must
// be set before LoadTypeNames, which reads through GetMessageText, so the type names follow the
// new file.
void LoadMessages(const QString &fileName)
{
    QString path = fileName;
    ExpandProgramPath(path);
    delete MessageIni;
    MessageIni = new TIniFile(path, TIniFile::Style::RawLines);
    LoadTypeNames();
    LoadQtTranslations();
}

// Afterwards every lookup returns its default, and the type names stay empty until LoadTypeNames
// or LoadMessages runs.
void FreeMessages()
{
    delete MessageIni;
    MessageIni = nullptr;
    for (QString &name : FileTypeNames) name.clear();
    for (QString &name : MainTypeNames) name.clear();
}

void SetMessageKeyHook(TMessageKeyHook hook) { KeyHook = hook; }

// The hook sees the key even when no file is loaded.
void GetMessageText(const QString &key, const QString &deflt, QString &text)
{
    if (KeyHook) KeyHook(key);
    text = MessageIni ? MessageIni->ReadString(MessagesSection, key, deflt) : deflt;
}

QString GetMessageText(const QString &key, const QString &deflt)
{
    QString text;
    GetMessageText(key, deflt, text);
    return text;
}

// Keys are "hmsgFileType" or "hmsgMainType" followed by the index, for example "hmsgFileType0".
void LoadTypeNames()
{
    for (int n = 0; n < FileTypeCount; ++n)
        GetMessageText(QStringLiteral("hmsgFileType%1").arg(n), UnknownName, FileTypeNames[n]);
    for (int n = 0; n < MainTypeCount; ++n)
        GetMessageText(QStringLiteral("hmsgMainType%1").arg(n), UnknownName, MainTypeNames[n]);
}

// The file is found regardless of case. A missing file gives an empty string, the same as a
// missing key.
QString ReadIniString(const QString &fileName, const QString &section, const QString &key)
{
    const QString found = FindFileNoCase(fileName);
    if (found.isEmpty()) return QString();
    return ReadIniStringFrom(TIniFile(found), section, key);
}

QString ReadIniStringFrom(const TIniFile &iniFile, const QString &section, const QString &key)
{
    return iniFile.ReadString(section, key, QString());
}

// Lines are appended to what lines already holds. A missing file or section adds nothing. An entry
// without a value comes as its key alone, otherwise as "key=value".
void ReadIniSection(const QString &fileName, const QString &section, QStringList &lines)
{
    const QString found = FindFileNoCase(fileName);
    if (found.isEmpty()) return;
    const TIniFile ini(found, TIniFile::Style::RawLines);
    const TIniFile::Section *s = ini.FindSection(section);
    if (!s) return;
    for (const TIniFile::Entry &e : s->Entries)
        lines << (e.HasValue ? e.Key + QLatin1Char('=') + e.Value : e.Key);
}
