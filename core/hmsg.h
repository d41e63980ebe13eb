#pragma once
// Message texts: the message file (the language file's name with ".msg")
// held in memory, the display names of the exercise kinds read from it, and
// single values of the language file.
//
// Every message has a built-in default, so the program runs without the file.

#include <QLocale>
#include <QString>
#include <QStringList>

#include "platform/Format.h"

class TIniFile;

// The message file, absent until the first LoadMessages.
extern TIniFile *MessageIni;
// Display names of the kinds by kind code, and of the three kind groups
// (dictionary, phrase, translation), filled by LoadTypeNames.
constexpr int FileTypeCount = 21;
constexpr int MainTypeCount = 3;
extern QString FileTypeNames[FileTypeCount];
extern QString MainTypeNames[MainTypeCount];

// Replaces the message store by fileName (a bare name lies in the program
// folder; a missing file gives an empty store), then LoadTypeNames and
// LoadQtTranslations: a change of language reaches Qt's own texts too.
void LoadMessages(const QString &fileName);
// Qt's own dialogs and buttons (file dialogs, colour dialog, standard
// buttons) in the interface language: the translation of Qt named by
// QtTranslationName from Qt's translations folder. Without it, or before the
// application object exists, they stay in English. The default QLocale
// becomes InterfaceLocale, so that every date, size and month name shown
// follows the interface language; what is written to files must not use it.
void LoadQtTranslations();
// The locale of the interface language: the system's own when it speaks that
// language, else the language's usual country (English: en_US, Polish: pl_PL).
QLocale InterfaceLocale();
// "qtbase_en" when the interface language is English, else "qtbase_pl".
QString QtTranslationName();
// Shut-down: frees the store and empties the kind names.
void FreeMessages();

// The value of key in section "Messages", or deflt when the key is missing
// (or before the first LoadMessages).
void GetMessageText(const QString &key, const QString &deflt, QString &text);
QString GetMessageText(const QString &key, const QString &deflt);

void LoadTypeNames();

// The value of key, or the built-in text of the interface language: polish,
// or english when the interface speaks English.
QString GetLocalMessageText(const QString &key, const QString &polish, const QString &english);
// The same formatted with args (Format); a message file's text that does not
// fit them gives way to the built-in one.
QString FormatLocalMessage(const char *key, const char *polish, const char *english, const QList<TFormatArg> &args);

// The three forms a count takes in Polish: 1 ("1 plik"); 2 to 4 and every
// number ending in them but 12 to 14 ("2 pliki", "22 pliki"); any other
// ("0 plików", "5 plików", "12 plików", "21 plików").
enum class TPolishCountForm { One, Few, Many };
TPolishCountForm PolishCountForm(qint64 count);

// A message about count things in the form the count takes: the text of key
// followed by "1", "2" or "5" (one, few, many), else the built-in text of
// that form in the interface language (English gives few and many alike),
// each formatted with the count (Format, "%d").
struct TCountTexts {
    const char *One, *Few, *Many;
};
QString FormatCountMessage(const char *key, qint64 count, const TCountTexts &polish, const TCountTexts &english);

// A file that is there but could not be read, as the user reads it: in the
// interface language, with the file and the system's reason.
QString ReadFailureMessage(const QString &fileName, const QString &reason);
// A file that could not be written, the same way. Safe writes give their
// failures in it; a writer of its own names the user's file, never the
// temporary one it wrote.
QString WriteFailureMessage(const QString &fileName, const QString &reason);
// A file that another program held while this one waited to change it,
// the same way: that program is named as the cause, not the system's lock.
QString HeldFileMessage(const QString &fileName);
// Why a file could not be locked, as the reason of such a message: its lock
// file (or claim) and the system's reason.
QString LockFailureMessage(const QString &lockFile, const QString &reason);
// A folder that could not be made, and a file that could not be removed, the
// same way.
QString FolderFailureMessage(const QString &folder, const QString &reason);
QString DeleteFailureMessage(const QString &fileName, const QString &reason);
// Why a file operation failed (an errno value), in the interface language.
// The system's own texts follow the C locale, Qt's are English: the causes
// a user meets have texts of their own; any other is told by its number
// with the system's text.
QString SystemErrorMessage(int error);

// Told every key a message is asked for (tests collect the keys the program
// uses); nullptr removes it.
using TMessageKeyHook = void (*)(const QString &key);
void SetMessageKeyHook(TMessageKeyHook hook);

// The value of key in section of the ini file fileName; "" when the file,
// the section or the key is missing. Reads the file on every call.
QString ReadIniString(const QString &fileName, const QString &section, const QString &key);
// The same on a file the caller holds open.
QString ReadIniStringFrom(const TIniFile &iniFile, const QString &section, const QString &key);
// Appends the raw lines of the first section of that name (blank and comment
// lines included, empty lines skipped). Nothing when the file does not exist.
void ReadIniSection(const QString &fileName, const QString &section, QStringList &lines);

