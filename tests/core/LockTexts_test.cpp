// What the user reads of a lock that cannot be taken: a change of the
// students file whose lock file, or claim, is a link or a folder names that
// file, not the students file alone, with a reason in the interface
// language, and writes nothing, not even where a link leads.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include "core/hmsg.h"
#include "core/students.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/InterfaceLanguage.h"

namespace {

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one compare
// alike.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LockTexts : public testing::TestWithParam<TInterfaceLanguage> {
protected:
    // Built for each test from the language parameter and the demo program folder; the expected
    // message below follows the same parameter.
    TSpeaking Speaking{GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR)};
};

TEST_P(LockTexts, AStudentsLockThatIsALinkOrAFolderIsToldByItsName)
{
    const bool english = GetParam().English;
    struct TCase {
        const char *At;
        bool Link;
        const char *Polish, *English;   // the reason
    };
    // Three places for the obstacle: the lock file as a link, the lock file as a folder, and the
    // claim file as a link.
    for (const TCase &c : {TCase{".zx50.sta.lock", true, "W tym miejscu jest dowiązanie", "A link is in its place"},
                           TCase{".zx50.sta.lock", false, "W tym miejscu jest folder", "A folder is in its place"},
                           TCase{".zx50.sta.claim", true, "W tym miejscu jest dowiązanie", "A link is in its place"}}) {
        SCOPED_TRACE(std::string(c.At) + (c.Link ? " link" : " folder"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("zx50.sta")), outside = folder.filePath("outside");
        TStudents students;
        students.Add().Name = QStringLiteral("Ala");
        // A real students file with one student is saved first, so an unchanged file can be told
        // from a written one.
        students.SaveToFile(file);
        const QByteArray before = Bytes(file);
        ASSERT_TRUE(WriteFileSafely(outside, "the user's own"));
        const QString at = folder.filePath(QString::fromLatin1(c.At));
        // The link points at a file of the user's own, so a write that followed the link would
        // show up there.
        ASSERT_TRUE(c.Link ? QFile::link(outside, at) : QDir().mkpath(at));

        QString told;
        try {
            TStudents mine;
            // The change adds Ewa and returns true to ask for the write; the lock must fail first
            // and throw, else told stays empty and the check below fails.
            mine.ChangeStored(TStudents::TPlaces{file, QString(), QString()}, [](TStudents &stored) {
                stored.Add().Name = QStringLiteral("Ewa");
                return true;
            });
        } catch (const EZXError &e) {
            told = e.Message;
        }
        const QString reason = QString::fromUtf8(english ? c.English : c.Polish);
        // Both file names appear in the message with the platform's separators.
        const QString lockFile = QDir::toNativeSeparators(at);
        EXPECT_EQ(told, english ? QStringLiteral("The file \"%1\" could not be saved: its lock file \"%2\" cannot be "
                                                 "locked (%3)")
                                      .arg(QDir::toNativeSeparators(file), lockFile, reason)
                                : QString::fromUtf8("Nie udało się zapisać pliku \"%1\": plik blokady \"%2\" nie daje "
                                                    "się zablokować (%3)")
                                      .arg(QDir::toNativeSeparators(file), lockFile, reason));
        // Neither the students file nor the link's target may have been touched.
        EXPECT_EQ(Bytes(file), before);
        EXPECT_EQ(Bytes(outside), "the user's own");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LockTexts, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) {
                             // Names each instance after its language.
                             return std::string(info.param.Name);
                         });

} // namespace
