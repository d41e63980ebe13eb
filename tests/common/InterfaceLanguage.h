#pragma once
// A test that speaks one interface language: Polish or English, with the
// built-in texts (no message file) or with the shipped message file of that
// language. And what a user of that language must read when a file cannot
// be written: the texts are spelt out here, not taken from the program.

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <ostream>

#include "core/cfg.h"
#include "core/hmsg.h"

struct TInterfaceLanguage {
    const char *Name;
    bool English;
    bool ShippedFile;  // the shipped message file, else the built-in texts
};

inline void PrintTo(const TInterfaceLanguage &language, std::ostream *os) { *os << language.Name; }

inline const TInterfaceLanguage InterfaceLanguages[] = {
    {"Polish", false, false},
    {"English", true, false},
    {"PolishFile", false, true},
    {"EnglishFile", true, true},
};

// Speaks the language while it lives; the options' language, the message
// store, Qt's translations and the default locale come back afterwards.
// programDir holds the shipped message files.
class TSpeaking {
public:
    TSpeaking(const TInterfaceLanguage &language, const QString &programDir) : FSaved(ZXOptions.Language)
    {
        ZXOptions.Language = language.English ? TLanguageRec{EnglishLanguageName, QStringLiteral("zx50en.lng")}
                                              : TLanguageRec{QStringLiteral("Polski"), QStringLiteral("zx50pl.lng")};
        FreeMessages();
        if (language.ShippedFile)
            LoadMessages(QDir(programDir).filePath(language.English ? QStringLiteral("zx50en.msg")
                                                                    : QStringLiteral("zx50pl.msg")));
        else
            LoadQtTranslations();
    }
    ~TSpeaking()
    {
        FreeMessages();
        ZXOptions.Language = FSaved;
        LoadQtTranslations();
        QLocale::setDefault(FSavedLocale);
    }
    TSpeaking(const TSpeaking &) = delete;
    TSpeaking &operator=(const TSpeaking &) = delete;

private:
    TLanguageRec FSaved;
    QLocale FSavedLocale;   // the default locale, which LoadQtTranslations sets
};

// A full disk, in the words of the language.
inline QString NoSpaceIn(bool english)
{
    return english ? QStringLiteral("No space left on device") : QStringLiteral("Brak wolnego miejsca na urządzeniu");
}

// The message of a file that could not be saved for that reason.
inline QString NotSavedIn(bool english, const QString &file, const QString &reason)
{
    return (english ? QStringLiteral("The file \"%1\" could not be saved: %2")
                    : QStringLiteral("Nie udało się zapisać pliku \"%1\": %2"))
        .arg(QDir::toNativeSeparators(file), reason);
}

// A category edit or an import that did not go through, as the user is told
// it: the tree as its tab shows it, and the reason.
inline QString TreeNotChangedIn(bool english, const QString &tree, const QString &reason, bool imported = false)
{
    if (english)
        return QStringLiteral("The tree \"%1\" could not be %2: %3").arg(tree, imported ? "imported" : "changed", reason);
    return QStringLiteral("Nie udało się %1 drzewa \"%2\": %3").arg(imported ? "zaimportować" : "zmienić", tree, reason);
}

// Words of the other language in a message, with the file names it quotes
// left out: English words in a Polish message, Polish words and letters in
// an English one.
inline QStringList ForeignWords(QString text, bool english)
{
    text.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    static const QRegularExpression englishWords(
        QStringLiteral("\\b(cannot|could|not|file|folder|error|write|written|saved|space|device|seek|the|failed|"
                       "denied|permission|disk|unknown|no)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression polishWords(
        QStringLiteral("\\b(nie|pliku|folderu|brak|się|udało|błąd|dysku|miejsca|zapisać)\\b|[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (auto it = (english ? polishWords : englishWords).globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}
