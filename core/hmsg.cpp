#include "core/hmsg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "core/cfg.h"
#include "core/tools.h"
#include "platform/FileLookup.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

TIniFile *MessageIni = nullptr;
QString FileTypeNames[FileTypeCount];
QString MainTypeNames[MainTypeCount];

namespace {
TMessageKeyHook KeyHook = nullptr;
const QString MessagesSection = QStringLiteral("Messages");
const QString UnknownName = QStringLiteral("???");

// A failed read or write as the user reads it: in the interface language,
// with the file and the system's own reason.
QString FileFailureMessage(const QString &key, const QString &deflt, const QString &fileName, const QString &reason)
{
    const QList<TFormatArg> args{QDir::toNativeSeparators(fileName), reason};
    try {
        return Format(GetMessageText(key, deflt), args);
    } catch (const EZXError &) {
        return Format(deflt, args);
    }
}

QString WriteFailureMessage(const QString &fileName, const QString &reason)
{
    return FileFailureMessage(QStringLiteral("hmsgFileNotSaved"), QStringLiteral("Nie udało się zapisać pliku \"%s\": %s"),
                              fileName, reason);
}

[[maybe_unused]] const bool FailureTextInstalled = (SetWriteFailureText(&WriteFailureMessage), true);
} // namespace

QString ReadFailureMessage(const QString &fileName, const QString &reason)
{
    return FileFailureMessage(QStringLiteral("hmsgFileNotRead"), QStringLiteral("Nie udało się odczytać pliku \"%s\": %s"),
                              fileName, reason);
}

QString QtTranslationName()
{
    return ZXOptions.Language.Name == EnglishLanguageName ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_pl");
}

QLocale InterfaceLocale()
{
    const QLocale::Language language =
        ZXOptions.Language.Name == EnglishLanguageName ? QLocale::English : QLocale::Polish;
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
    if (!QCoreApplication::instance()) return;
    // Windows already made take the new locale too.
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator = std::make_unique<QTranslator>();
    if (translator->load(QtTranslationName(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator.get());
}

void LoadMessages(const QString &fileName)
{
    QString path = fileName;
    ExpandProgramPath(path);
    delete MessageIni;
    MessageIni = new TIniFile(path, TIniFile::Style::RawLines);
    LoadTypeNames();
    LoadQtTranslations();
}

void FreeMessages()
{
    delete MessageIni;
    MessageIni = nullptr;
    for (QString &name : FileTypeNames) name.clear();
    for (QString &name : MainTypeNames) name.clear();
}

void SetMessageKeyHook(TMessageKeyHook hook) { KeyHook = hook; }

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

void LoadTypeNames()
{
    for (int n = 0; n < FileTypeCount; ++n)
        GetMessageText(QStringLiteral("hmsgFileType%1").arg(n), UnknownName, FileTypeNames[n]);
    for (int n = 0; n < MainTypeCount; ++n)
        GetMessageText(QStringLiteral("hmsgMainType%1").arg(n), UnknownName, MainTypeNames[n]);
}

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
