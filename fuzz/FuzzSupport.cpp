/*
 * Sets up one process-wide environment for the fuzz targets and checks each run against it. Init
 * builds the application object and a temporary tree holding data, program, temporary and current
 * folders, then points the program's folder globals and converters into that tree. It must run
 * before the other calls here, since they read the folders it sets. After each input the target
 * macro calls CheckCurrentFolderEmpty and then ClearScratch. The checks end the process with
 * abort, so a broken rule is reported as a crash.
 */
#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/cfg.h"
#include "core/oldf.h"
#include "core/resources.h"

namespace fuzz {

namespace {

QString Root, ScratchFolder, CurrentFolder;

} // namespace

QString Init(bool widgets)
{
    // A non-empty root marks a finished setup, so later calls return it without building anything
    // again.
    if (!Root.isEmpty()) return Root;
    // This is set before the application object exists, so widgets can be made with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Kept to the end of the process and never destroyed: libFuzzer leaves
    // through exit(), and Qt's application object must not go down in the
    // static destructors.
    static QCoreApplication *app = widgets ? new QApplication(argc, argv) : new QCoreApplication(argc, argv);
    (void)app;
    // Test mode makes QStandardPaths return test locations, so the user's own standard folders are
    // not used.
    QStandardPaths::setTestModeEnabled(true);

    // Static, so the tree lasts for every input of the process.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zx-fuzz-XXXXXX"));
    Root = root.path();
    QDir(Root).mkpath(QStringLiteral("data/Data"));
    QDir(Root).mkpath(QStringLiteral("program"));
    QDir(Root).mkpath(QStringLiteral("data/Temp"));
    QDir(Root).mkpath(QStringLiteral("cwd"));
    qputenv("ZX50_DATA_DIR", QFile::encodeName(Root + QStringLiteral("/data")));
    qputenv("ZX50_PROGRAM_DIR", QFile::encodeName(Root + QStringLiteral("/program")));
    DataDir = Root + QStringLiteral("/data/");
    ProgramDir = Root + QStringLiteral("/program/");
    ZXOptions.ProgramDir = ProgramDir;
    TempDir = Root + QStringLiteral("/data/Temp");
    ScratchFolder = TempDir;
    CurrentFolder = Root + QStringLiteral("/cwd");
    // Relative paths now resolve here, and anything written through one is caught by
    // CheckCurrentFolderEmpty.
    QDir::setCurrent(CurrentFolder);
    // Objects that already exist are kept.
    if (!Resources) Resources = new TResources;
    if (!Converter) Converter = new TConverter;
    SetDrillConverter(Converter);
    return Root;
}

QString Scratch() { return ScratchFolder; }

QString WriteScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = ScratchFolder + QLatin1Char('/') + name;
    QFile file(path);
    // A failure to open the file, or a short write, aborts the run.
    Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "scratch file not written");
    return path;
}

namespace {

// Whether a folder holds any entry; cheap enough to ask after every input.
bool FolderEmpty(const QString &folder)
{
    // A folder that cannot be opened counts as empty; the scan stops at the first name other than
    // "." and "..".
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return true;
    bool empty = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace

void ClearScratch()
{
    // Usually nothing was written, so the removal is skipped.
    if (FolderEmpty(ScratchFolder)) return;
    QDir dir(ScratchFolder);
    dir.removeRecursively();
    // removeRecursively takes the folder itself as well, so it is made again for the next input.
    QDir().mkpath(ScratchFolder);
}

void CheckCurrentFolderEmpty()
{
    const QString program = Root + QStringLiteral("/program");
    // The program folder must stay empty too.
    if (FolderEmpty(CurrentFolder) && FolderEmpty(program)) return;
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    QStringList left = entries(CurrentFolder);
    // The prefix tells which folder an entry was found in.
    for (const QString &name : entries(program)) left << QStringLiteral("program folder/") + name;
    std::fprintf(stderr, "written outside the program's folders: %s\n", qPrintable(left.join(QStringLiteral(", "))));
    std::abort();
}

qint64 CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // For example, 2 s and 5,300,000 ns give 2005 ms.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void CheckTime(qint64 startMs, qint64 limitMs, const char *what)
{
    const qint64 spent = CpuMs() - startMs;
    // A time equal to the limit still passes.
    if (spent > limitMs) {
        std::fprintf(stderr, "%s took %lld ms (bound %lld ms)\n", what, static_cast<long long>(spent),
                     static_cast<long long>(limitMs));
        std::abort();
    }
}

void Require(bool condition, const char *what)
{
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

QByteArray Bytes(const uint8_t *data, size_t size)
{
    // The bytes are copied into the array.
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace fuzz
