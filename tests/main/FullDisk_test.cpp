// Every kind of file the program writes, on a disk that fills up: the save
// fails, says the file and the system's reason in the interface language,
// and the old file stays byte for byte. Through the write hook at several
// points of the write (from the first byte to past the 16 KB a buffered
// write would hold back), and on a full tmpfs where one can be mounted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include "authoring/DictEditModel.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/dictsearch.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "navdata/TreeFiles.h"
#include "navdata/ZipArchive.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "tests/common/FullDisk.h"
#include "tests/common/InterfaceLanguage.h"

namespace {

// Reads the whole file so that a failed save can be compared byte for byte with the old one.
QByteArray Bytes(const QString &path)
{
    QByteArray data;
    ReadWholeFile(path, data);
    return data;
}

// One kind of file: written in version 0 or 1 into a folder; false with the
// reason when the write failed. Most pass the 16 KB of a write buffer.
struct FileKind {
    // PrintTo prints it and it is joined with the language name to form each test's name, so it
    // must be valid in a gtest name.
    const char *Name;
    const char *File;        // the file the kind writes in the folder
    bool ThroughSafeWrites;  // false: written by libzip, only a full disk tells
    std::function<bool(const QString &folder, int version, QString &error)> Write;
};

void PrintTo(const FileKind &kind, std::ostream *os) { *os << kind.Name; }

// Version 0 writes "old" and any other version writes "new", so the two versions of a file differ
// in content.
QString Mark(int version) { return version == 0 ? QStringLiteral("old") : QStringLiteral("new"); }

// Each line carries its index, so no two lines repeat. For example, 1500 lines of about 25
// characters come to roughly 37 KB.
QStringList ManyLines(int version, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("%1 line %2 of the file").arg(Mark(version)).arg(i);
    return lines;
}

// The drill is cleared first, then given 600 questions with one answer each, all tagged with the
// version's mark.
void FillDrill(TDrill &drill, int version)
{
    drill.Clear();
    drill.Header.FileType = 7;
    drill.Header.Description1.Str = Mark(version);
    for (int i = 0; i < 600; ++i) {
        TQuestionItem &q = drill.Questions.Add();
        q.Question = QStringLiteral("%1 question %2").arg(Mark(version)).arg(i);
        q.Answers.Add().Answer = QStringLiteral("%1 answer %2").arg(Mark(version)).arg(i);
    }
}

// Each entry saves through the routine the program uses for that kind. File must match where Write
// puts the file, because the tests compare that file's bytes.
const FileKind Kinds[] = {
    {"options", "Data/zx50.dat", true,
     [](const QString &folder, int version, QString &error) {
         // SaveOptions writes under the global DataDir from the global ZXOptions, so both are
         // swapped in for the save and restored afterwards, whether it succeeded or not, so later
         // tests see the old values.
         const QString oldData = DataDir;
         const TZXOptions oldOptions = ZXOptions;
         DataDir = folder + "/";
         ZXOptions.StudentName = Mark(version).repeated(60);
         ZXOptions.LastPlace = Mark(version).repeated(80);
         const bool ok = SaveOptions(&error);
         ZXOptions = oldOptions;
         DataDir = oldData;
         return ok;
     }},
    {"students", "zx50.sta", true,
     [](const QString &folder, int version, QString &error) {
         TStudents students;
         for (int s = 0; s < 120; ++s) {
             TStudentItem &student = students.Add();
             student.Name = QStringLiteral("%1 student %2").arg(Mark(version)).arg(s);
             for (int r = 0; r < 4; ++r) student.Stats.Add().FileName = QStringLiteral("Drill%1.FIX").arg(r);
         }
         // These savers report failure by throwing EZXError, whose message becomes the error. The
         // XML export, comments and dictionary search kinds do the same.
         try {
             students.SaveToFile(folder + "/zx50.sta");
             return true;
         } catch (const EZXError &e) {
             error = e.Message;
             return false;
         }
     }},
    {"exercise", "Words.FIX", true,
     [](const QString &folder, int version, QString &error) {
         TDrill drill;
         FillDrill(drill, version);
         // The drill reports failure by its return value, and LastError is copied whether or not
         // the save failed.
         const bool ok = drill.SaveToFile(folder + "/Words.FIX");
         error = drill.LastError();
         return ok;
     }},
    {"xml_export", "Words.xml", true,
     [](const QString &folder, int version, QString &error) {
         TDrill drill;
         FillDrill(drill, version);
         try {
             drill.ExportXml(folder + "/Words.xml");
             return true;
         } catch (const EZXError &e) {
             error = e.Message;
             return false;
         }
     }},
    {"comment_set", "ZComm_0.gra", true,
     [](const QString &folder, int version, QString &error) {
         TComments comments;
         comments.FileName = folder + "/ZComm_0.gra";
         for (int i = 0; i < 800; ++i) {
             TCommentItem &item = comments.Add();
             item.Comment.Str = QStringLiteral("%1 praise %2").arg(Mark(version)).arg(i);
         }
         try {
             comments.SaveToFile();
             return true;
         } catch (const EZXError &e) {
             error = e.Message;
             return false;
         }
     }},
    {"tree", "Typy.cat", true,
     [](const QString &folder, int version, QString &error) {
         TTreeNodes nodes;
         for (int i = 0; i < 900; ++i)
             nodes.push_back(TTreeNodeRec::Category(
                 TTreeNodeData(QStringLiteral("Drill%1.tvt").arg(i), Mark(version) + QString::number(i), Mark(version))));
         return SaveTreeFile(folder + "/Typy.cat", "Typy;Types", nodes, &error);
     }},
    {"list", "Drill1.tvt", true,
     [](const QString &folder, int version, QString &error) {
         return SaveStringsToFile(ManyLines(version, 1500), folder + "/Drill1.tvt", &error);
     }},
    {"data_file", "zx50.add", true,
     [](const QString &folder, int version, QString &error) {
         TIniFile ini;
         for (int i = 0; i < 1200; ++i) ini.WriteString("MLT", QString::number(i), Mark(version) + ";template");
         return ini.SaveAs(folder + "/zx50.add", &error);
     }},
    {"dictionary", "zx50.slo", true,
     [](const QString &folder, int version, QString &error) {
         // On the first call, an empty dictionary and index are made for Load to read. Later calls
         // load the saved pair and replace its whole contents.
         if (!QFileInfo::exists(folder + "/zx50.slo")) {
             SaveStringsToFile({}, folder + "/zx50.slo");
             SaveStringsToFile({}, folder + "/zx50.sli");
         }
         TDictFiles files(folder + "/zx50.slo", folder + "/zx50.sli");
         if (!files.Load(error)) return false;
         files.Dictionary.clear();
         files.Index.clear();
         for (int i = 0; i < 1200; ++i) {
             files.Dictionary << QStringLiteral("[rzeczownik]%1word%2[znaczenie]m").arg(Mark(version)).arg(i);
             files.Index << QStringLiteral("%1word%2=%2;").arg(Mark(version)).arg(i);
         }
         return files.Save(error);
     }},
    {"dictionary_result_page", "DICT/zx50sr.htm", true,
     [](const QString &folder, int version, QString &error) {
         // Every entry holds the searched word: the page passes the limits.
         const QString dict = folder + "/DICT/";
         // The search material is written once per folder. Its entries alternate between the old
         // and new marks, so either version's search word is found and only the result page
         // changes with the version.
         if (!QFileInfo::exists(dict + "zx50.slo")) {
             QDir().mkpath(dict);
             QStringList lines;
             for (int i = 0; i < 600; ++i)
                 lines << QStringLiteral("[rzeczownik]%1[znaczenie]meaning %2 of the word").arg(Mark(i % 2)).arg(i);
             if (!SaveStringsToFile(lines, dict + "zx50.slo") || !SaveStringsToFile({"old=0;"}, dict + "zx50.sli")
                 || !SaveStringsToFile({"s"}, dict + "words.slo"))
                 return false;
         }
         TDictSearchSetup setup;
         setup.DictDir = dict;
         TDictMeasure measure;
         measure.LineHeight = 10;
         measure.TextWidth = [](const QString &text) { return int(text.size()); };
         TDictionaryResult result;
         try {
             RunDictionarySearch(Mark(version), 1, 1, 100, 0, measure, setup, result);
             return true;
         } catch (const EZXError &e) {
             error = e.Message;
             return false;
         }
     }},
    {"tree_export_archive", "Export.zip", false,
     [](const QString &folder, int version, QString &error) {
         // The inputs sit in their own temporary folder, away from the spoilt disk, so only the
         // archive itself is written there.
         QTemporaryDir inputs;
         std::vector<TZipInput> files;
         for (int i = 0; i < 3; ++i) {
             const QString path = inputs.filePath(QStringLiteral("Drill%1.tvt").arg(i));
             // Each input gets a different line count, from 3000 to 3002.
             SaveStringsToFile(ManyLines(version, 3000 + i), path);
             files.push_back({path, QFileInfo(path).fileName()});
         }
         // WriteNewZip goes through libzip rather than the safe write path, which is why this kind
         // is marked false and skipped by the hook test.
         return WriteNewZip(folder + "/Export.zip", files, &error);
     }},
};

// The files of the folder, the dictionary's index going with its dictionary.
QStringList Files(const QString &folder)
{
    QStringList names;
    // Lists plain and hidden files of the folder and of its first level of sub-folders, so
    // DICT/zx50sr.htm and its neighbours are counted.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) names << name;
    for (const QString &sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &name : QDir(folder + "/" + sub).entryList(QDir::Files | QDir::Hidden)) names << sub + "/" + name;
    // The hidden .filler file is left out, so the comparison covers only the files the kinds
    // write.
    names.removeAll(".filler");
    // Sorting makes lists taken before and after a write comparable regardless of directory order.
    names.sort();
    return names;
}

// Each kind in each interface language, with its built-in texts.
class FullDiskKinds : public testing::TestWithParam<std::tuple<FileKind, TInterfaceLanguage>> {
protected:
    const FileKind &Kind() const { return std::get<0>(GetParam()); }
    bool English() const { return std::get<1>(GetParam()).English; }
    // What the user reads: the file the kind writes, not a temporary beside
    // it, and the reason, all in the language.
    QString Expected(const QString &file) const { return NotSavedIn(English(), file, NoSpaceIn(English())); }
    TSpeaking Speaking{std::get<1>(GetParam()), QStringLiteral(ZX_DEMO_PROGRAM_DIR)};

    // On a real disk that goes bad after the old file was written (spoil):
    // the new write fails for reason, and the old file and the folder stay.
    // A full disk writes again once it has room (recovers).
    void OnASpoiltDisk(const std::function<bool(FullDisk &)> &spoil, const QString &reason, bool recovers)
    {
        const FileKind &kind = Kind();
        FullDisk disk(2048);
        // GTEST_SKIP inside this helper only returns from it; the test is marked skipped and does
        // nothing more, since this call is its last.
        if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
        QDir().mkpath(disk.Path() + "/Data");
        SetArchiveJournal(QString());
        QString error;
        // Version 0 is written while the disk still has room, so there is an old file to protect.
        ASSERT_TRUE(kind.Write(disk.Path(), 0, error)) << error.toStdString();
        const QString file = disk.Path() + "/" + kind.File;
        const QByteArray old = Bytes(file);
        // The file list is taken before the disk is spoilt, so a temporary left behind by the
        // failed write shows up as a difference.
        const QStringList files = Files(disk.Path());
        ASSERT_TRUE(spoil(disk));
        error.clear();
        EXPECT_FALSE(kind.Write(disk.Path(), 1, error));
        EXPECT_EQ(Bytes(file), old);
        EXPECT_EQ(error, NotSavedIn(English(), file, reason));
        EXPECT_EQ(Files(disk.Path()), files);
        // A read-only disk stays read-only, so there is no second attempt to make.
        if (!recovers) return;
        // Once space is freed, the same version-1 write must succeed on the same disk.
        disk.Free();
        EXPECT_TRUE(kind.Write(disk.Path(), 1, error)) << error.toStdString();
    }
};

TEST_P(FullDiskKinds, TheHookAnywhereInTheWriteKeepsTheOldFile)
{
    const FileKind &kind = Kind();
    if (!kind.ThroughSafeWrites) GTEST_SKIP() << "written by libzip: the full disk test covers it";
    QTemporaryDir folder;
    QDir().mkpath(folder.path() + "/Data");
    QString error;
    ASSERT_TRUE(kind.Write(folder.path(), 0, error)) << error.toStdString();
    const QString file = folder.path() + "/" + kind.File;
    const QByteArray old = Bytes(file);
    const QStringList files = Files(folder.path());
    // The limits run from the first byte to just past the 16384 bytes a buffered write holds back,
    // and end one byte short of the old file. Limits at or past the old size are skipped.
    for (qint64 limit : {qint64(0), qint64(1), qint64(4096), qint64(16384), qint64(16385), qint64(old.size() - 1)}) {
        if (limit >= old.size()) continue;
        error.clear();
        {
            // The hook holds only inside this block, so the reads and the final write run on a
            // normal disk.
            const TDiskFull full(limit);
            EXPECT_FALSE(kind.Write(folder.path(), 1, error)) << limit;
        }
        EXPECT_EQ(Bytes(file), old) << limit;
        // The message must name the target file, not a temporary beside it, and give the no-space
        // reason in the interface language.
        EXPECT_EQ(error, Expected(file)) << limit;
        EXPECT_EQ(Files(folder.path()), files) << limit;
    }
    // Without the hook, version 1 must save and change the bytes, so the unchanged bytes checked
    // above come from failed writes, not from a write that alters nothing.
    EXPECT_TRUE(kind.Write(folder.path(), 1, error)) << error.toStdString();
    EXPECT_NE(Bytes(file), old);
}

TEST_P(FullDiskKinds, AFullFileSystemKeepsTheOldFile)
{
    // Filling the tmpfs must give the same no-space reason as the hook, and the disk is expected
    // to recover once freed.
    OnASpoiltDisk([](FullDisk &disk) { return disk.Fill(); }, NoSpaceIn(English()), true);
}

TEST_P(FullDiskKinds, AReadOnlyDiskSaysSo)
{
    // The read-only reason is spelled out here in both interface languages, and the disk is not
    // expected to recover.
    OnASpoiltDisk([](FullDisk &disk) { return disk.MakeReadOnly(); },
                  English() ? QStringLiteral("The disk is read-only") : QStringLiteral("Dysk jest tylko do odczytu"),
                  false);
}

// The eleven kinds are crossed with the first two interface languages, so each test runs 22 times.
INSTANTIATE_TEST_SUITE_P(Kinds, FullDiskKinds,
                         testing::Combine(testing::ValuesIn(Kinds),
                                          testing::ValuesIn(InterfaceLanguages, InterfaceLanguages + 2)),
                         [](const testing::TestParamInfo<FullDiskKinds::ParamType> &info) {
                             // Each name joins the kind and the language, for example "options_"
                             // followed by the language's Name.
                             return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

} // namespace
