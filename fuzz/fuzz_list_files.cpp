// A category's files, chosen by the first byte: its list cache (".pl" /
// ".eng"), read, written and read back to the same bytes; or its list file,
// whose lines name exercises (every name finds one exercise whose bytes lead
// the input behind a 16-bit length), each made a row, the rows written as a
// list and as a cache. The list file is read as the program reads one: a
// list's lines when it may be a list, refused with a message when it holds
// NUL bytes or is larger than the (small) bound.
#include "fuzz/FuzzSupport.h"

#include <QFileInfo>

#include "core/FileBounds.h"
#include "core/struct.h"
#include "core/tools.h"
#include "navdata/ExerciseRows.h"

namespace {

QString ExerciseFile;

QString ResolveToScratch(const QString &name)
{
    return ExerciseFile.isEmpty() ? name : ExerciseFile;
}

TRowContext Context(bool english)
{
    TRowContext context;
    context.ExamLevels = {QStringLiteral("A1"), QStringLiteral("B2")};
    context.English = english;
    context.MissingFormat = QStringLiteral("File %s is missing");
    context.Student = QStringLiteral("DSN");
    return context;
}

void RowCache(const QByteArray &bytes, bool english)
{
    const TRowContext context = Context(english);
    const TExerciseRows rows = ReadRowCache(bytes, context);
    bool cacheable = true;
    for (const TExerciseRow &row : rows) cacheable = cacheable && CanCacheRow(row);
    if (!cacheable) return;
    const QByteArray written = WriteRowCache(rows);
    fuzz::Require(WriteRowCache(ReadRowCache(written, context)) == written, "a list cache read back to other bytes");
}

void ListFile(const QByteArray &input, bool english)
{
    if (input.size() < 2) return;
    const int length = quint8(input.at(0)) | quint8(input.at(1)) << 8;
    ExerciseFile = fuzz::WriteScratch(QStringLiteral("Exercise.FIX"), input.mid(2, length));
    SetDrillNameResolver(&ResolveToScratch);
    const TRowContext context = Context(english);
    const QByteArray list = input.mid(2 + length);
    QStringList lines;
    QString error;
    bool refused = false;
    const bool read = LoadListLines(lines, fuzz::WriteScratch(QStringLiteral("Category.lst"), list), &error, &refused);
    const bool noList = list.contains('\0') || list.size() > FileBounds().ListFile;
    fuzz::Require(read != noList && refused == noList && error.isEmpty() == read, "a list file read or refused wrongly");
    TExerciseRows rows;
    int n = 0;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty()) continue;
        if (++n > 64) break;
        rows.push_back(BuildExerciseRow(line, context));
        IsAlreadyListed(rows, line);
    }
    SetDrillNameResolver(nullptr);
    ExerciseFile.clear();
    fuzz::Require(CategoryListLines(rows).size() == qsizetype(rows.size()), "a row without its list line");
    bool cacheable = true;
    for (const TExerciseRow &row : rows) {
        cacheable = cacheable && CanCacheRow(row);
        RowStyle(row[colProg], row[colWynikID]);
    }
    if (cacheable) {
        const QByteArray written = WriteRowCache(rows);
        fuzz::Require(ReadRowCache(written, context).size() == rows.size(), "a list cache lost rows");
    }
}

void Run(const QByteArray &input)
{
    static const bool bounded = (SetFileBounds([] {
                                     TFileBounds bounds;
                                     bounds.ListFile = 16 << 10;
                                     return bounds;
                                 }()),
                                 true);
    (void)bounded;
    if (input.isEmpty()) return;
    const quint8 mode = quint8(input.at(0));
    if (mode % 2 == 0) RowCache(input.mid(1), mode & 2);
    else ListFile(input.mid(1), mode & 2);
}

} // namespace

ZX_FUZZ_TARGET(Run)
