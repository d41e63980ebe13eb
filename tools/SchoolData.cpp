/*
 * Generates a whole school data folder from one scale figure: exercise files, category trees with
 * their list files, a tree order file, a students file with results, and optionally copied shipped
 * content. SchoolShapeAt turns a scale into a TSchoolShape, SchoolFigures predicts the counts that
 * shape yields, and MakeSchool writes it while counting what it really wrote. Every write goes
 * through one TWriter, whose first error makes all later steps refuse, so a failing or refused run
 * stops early with a single message. Names, texts and results come only from indexes and a
 * fixed-seed sequence, so one shape gives the same bytes each time, apart from the folder path
 * stored in results.
 */
#include "tools/SchoolData.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/kinds.h"
#include "core/marks.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "navdata/TreeFiles.h"
#include "platform/AppFolders.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"

namespace {

// A figure on its own geometric line through its values at 1, 10 and 100.
int Along(int scale, double at1, double at10, double at100)
{
    // Scales below 1 act as 1, so x is 0 at scale 1, 1 at 10 and 2 at 100. The first branch hits
    // at1 and at10 exactly and the second hits at100. For example Along(10, 3, 20, 59) is 20, and
    // scale 1000 keeps the last ratio, giving about 174.
    const double x = std::log10(double(std::max(scale, 1)));
    const double value = x <= 1 ? at1 * std::pow(at10 / at1, x) : at10 * std::pow(at100 / at10, x - 1);
    return int(std::lround(value));
}

// The shape of a tree of about this many categories.
TTreeShape TreeOfAbout(int categories)
{
    // From 25 categories up, each top holds 4 middles of 5 leaves, which is 1+4×(1+5) = 25
    // categories, so 200 gives 8 tops. Smaller trees use tops of 1 middle with 2 leaves, 4
    // categories each, so 12 gives 3 tops. There is always at least one top.
    if (categories >= 25) return {std::max(1, int(std::lround(categories / 25.0))), 4, 5, 0};
    return {std::max(1, int(std::lround(categories / 4.0))), 1, 2, 0};
}

// A fixed sequence (splitmix64): the same numbers on every machine and library.
class TSequence {
public:
    // A given seed always yields the same stream, which is what makes the generated results
    // repeatable.
    explicit TSequence(quint64 seed) : FState(seed) {}
    quint64 Next()
    {
        quint64 z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n > 0).
    int Below(int n) { return int(Next() % quint64(n)); }

private:
    quint64 FState;
};

struct TWordPair {
    // Stored as UTF-8 and converted through Text.
    const char *Polish;   // UTF-8
    const char *English;
};

const TWordPair Words[] = {
    {"dom", "house"},        {"okno", "window"},     {"drzwi", "door"},        {"kuchnia", "kitchen"},
    {"łazienka", "bathroom"}, {"sypialnia", "bedroom"}, {"krzesło", "chair"},  {"stół", "table"},
    {"chleb", "bread"},      {"masło", "butter"},    {"ser", "cheese"},        {"jabłko", "apple"},
    {"mleko", "milk"},       {"jajko", "egg"},       {"woda", "water"},        {"herbata", "tea"},
    {"pociąg", "train"},     {"dworzec", "station"}, {"lotnisko", "airport"},  {"bilet", "ticket"},
    {"ulica", "street"},     {"miasto", "town"},     {"sklep", "shop"},        {"szkoła", "school"},
    {"książka", "book"},     {"zeszyt", "notebook"}, {"ołówek", "pencil"},     {"nauczyciel", "teacher"},
    {"pies", "dog"},         {"kot", "cat"},         {"koń", "horse"},         {"ptak", "bird"},
    {"czerwony", "red"},     {"zielony", "green"},   {"żółty", "yellow"},      {"niebieski", "blue"},
    {"duży", "big"},         {"mały", "small"},      {"szybki", "fast"},       {"wesoły", "happy"},
};
constexpr int WordCount = int(std::size(Words));

// Reuses TWordPair with English on both sides: the first field is the word asked, the second the
// expected answer.
const TWordPair Synonyms[] = {
    {"big", "large"},   {"small", "little"}, {"quick", "fast"},   {"begin", "start"},  {"happy", "glad"},
    {"end", "finish"},  {"shut", "close"},   {"buy", "purchase"}, {"help", "assist"},  {"smart", "clever"},
    {"ill", "sick"},    {"angry", "cross"},  {"rich", "wealthy"}, {"hard", "difficult"}, {"look", "see"},
};
constexpr int SynonymCount = int(std::size(Synonyms));

struct TSentence {
    const char *Polish;
    const char *English;
    int PrefixWords;   // the words of the answer a phrase exercise gives
};

const TSentence Sentences[] = {
    {"Czy mógłbyś otworzyć okno?", "Could you open the window?", 2},
    {"Czy możesz mi pomóc?", "Can you help me?", 2},
    {"Gdzie jest dworzec?", "Where is the station?", 2},
    {"Jestem głodny.", "I am hungry.", 1},
    {"Lubię czytać książki.", "I like reading books.", 2},
    {"Która jest godzina?", "What time is it?", 2},
    {"Nie rozumiem.", "I don't understand.", 1},
    {"Ile to kosztuje?", "How much is it?", 2},
    {"Mieszkam w dużym mieście.", "I live in a big town.", 2},
    {"Jutro jedziemy pociągiem.", "Tomorrow we are going by train.", 1},
    {"Poproszę herbatę z mlekiem.", "Tea with milk, please.", 1},
    {"Mój pies lubi wodę.", "My dog likes water.", 2},
};
constexpr int SentenceCount = int(std::size(Sentences));

// Every literal here goes through fromUtf8, so accented letters survive.
QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

// The kinds the exercises cycle through, the largest (index 0) first: words
// typed both ways and within English, a choice, translated sentences and
// phrases with their beginning given.
struct TKindText {
    // The numeric file type written into the header; KindExtension also derives the file name's
    // extension from it.
    quint8 Kind;
    const char *Name;         // file name's first part
    const char *Title1, *Title2;
    const char *Instruction1, *Instruction2;
};

const TKindText Kinds[] = {
    {2, "Slowka", "Słówka polsko-angielskie", "Words: Polish to English", "Napisz angielskie słowo.",
     "Type the English word."},
    {0, "Wybor", "Test wyboru", "Multiple choice", "Wybierz angielskie znaczenie słowa.",
     "Choose the English meaning of the word."},
    {3, "Znaczenia", "Słówka angielsko-polskie", "Words: English to Polish", "Napisz polskie znaczenie słowa.",
     "Type the Polish meaning of the word."},
    {9, "Zdania", "Zdania na co dzień", "Everyday sentences", "Przetłumacz zdanie na język angielski.",
     "Translate the sentence into English."},
    {6, "Zwroty", "Zwroty", "Phrases", "Przetłumacz zdanie. Jego początek jest już wpisany.",
     "Translate the sentence. Its beginning is already there."},
    {17, "Synonimy", "Synonimy", "Synonyms", "Napisz angielskie słowo o tym samym znaczeniu.",
     "Type an English word with the same meaning."},
};
constexpr int KindCount = int(std::size(Kinds));

// Indexes cycle through the six kinds, so 0, 6, 12… are the typed-word kind and 1, 7… are multiple
// choice.
const TKindText &KindOf(int index) { return Kinds[index % KindCount]; }

int QuestionsOf(const TSchoolShape &shape, int index)
{
    // Every kind gets short and long ones.
    const int usual = 10 + (index * 7 + index / KindCount) % 21;
    // The usual count is 10 to 30. Adding index/6 shifts each round of kinds, so one kind does not
    // repeat the same count: index 3 gives 10, index 9 gives 11. Only exercise 0 is raised to at
    // least LargestQuestions.
    return index == 0 ? std::max(usual, shape.LargestQuestions) : usual;
}

// Pass minimum between 40 and 80; index 1 gives 51.
int MinimumOf(int index) { return 40 + (index * 11) % 41; }

void AddAnswer(TQuestionItem &q, const QString &text)
{
    TAnswerItem &a = q.Answers.Add();
    // Numbered from 1, taken from the count just after the answer is added.
    a.AnswerNo = quint16(q.Answers.Count());
    a.Answer = text;
}

void FillQuestion(TQuestionItem &q, quint8 kind, int index, int n)
{
    // Moves 13 entries per exercise and 1 per question, so neighbouring questions and exercises
    // ask different entries.
    const int step = index * 13 + n;
    switch (kind) {
    case 0: {   // the right answer among four, in a place of its own
        // The position rotates with index+n; the four answers are drawn seven entries apart,
        // wrapping over the 40 words, and CCount is set to that position.
        const int right = (index + n) % 4;
        q.Question = Text("Jak po angielsku: „%1”?").arg(Text(Words[step % WordCount].Polish));
        for (int i = 0; i < 4; ++i)
            AddAnswer(q, Text(Words[(step + (i - right + 4) * 7) % WordCount].English));
        q.CCount = quint16(right);
        break;
    }
    case 3:
        q.Question = Text(Words[step % WordCount].English);
        AddAnswer(q, Text(Words[step % WordCount].Polish));
        break;
    case 17:
        q.Question = Text(Synonyms[step % SynonymCount].Polish);
        AddAnswer(q, Text(Synonyms[step % SynonymCount].English));
        break;
    case 9:
    case 6: {
        const TSentence &s = Sentences[step % SentenceCount];
        q.Question = Text(s.Polish);
        const QString answer = Text(s.English);
        // Keeps the first PrefixWords words: "Could you open the window?" with 2 gives "Could
        // you".
        if (kind == 6) q.Prefix = answer.section(QLatin1Char(' '), 0, s.PrefixWords - 1);
        AddAnswer(q, answer);
        break;
    }
    // Covers kind 2: the Polish word is asked and its English word typed.
    default:
        q.Question = Text(Words[step % WordCount].Polish);
        AddAnswer(q, Text(Words[step % WordCount].English));
        break;
    }
}

QByteArray ExerciseBytes(const TSchoolShape &shape, int index, int &questions)
{
    const TKindText &kind = KindOf(index);
    TDrill drill;
    drill.Header.FileType = kind.Kind;
    drill.ResetHeader();
    drill.Header.Description1.Str = Text("%1 %2").arg(Text(kind.Title1)).arg(index + 1);
    drill.Header.Description2.Str = Text("%1 %2").arg(Text(kind.Title2)).arg(index + 1);
    drill.Header.Instruction1.Str = Text(kind.Instruction1);
    drill.Header.Instruction2.Str = Text(kind.Instruction2);
    drill.Header.Minimum = quint16(MinimumOf(index));
    // Handed back through the reference so the caller can add it to the written question count.
    questions = QuestionsOf(shape, index);
    drill.Questions.Reserve(questions);
    for (int n = 0; n < questions; ++n) {
        TQuestionItem &q = drill.Questions.Add();
        q.QuestionNo = quint16(n + 1);
        FillQuestion(q, kind.Kind, index, n);
    }
    // Uses the program's own saver; an EZXError raised while building the file is caught in
    // MakeSchool.
    return drill.SaveToBytes();
}

const char *const FirstNames[] = {
    "Anna",   "Maria",  "Zofia",    "Julia",  "Maja",    "Hanna",    "Lena",    "Alicja",  "Oliwia", "Natalia",
    "Zuzanna", "Wiktoria", "Amelia", "Laura", "Emilia",  "Helena",   "Pola",    "Ewa",     "Łucja",  "Gabriela",
    "Jan",    "Piotr",  "Paweł",    "Jakub",  "Antoni",  "Szymon",   "Filip",   "Kacper",  "Michał", "Wojciech",
    "Adam",   "Tomasz", "Marek",    "Mikołaj", "Stanisław", "Igor",  "Bartosz", "Franciszek", "Kamil", "Józef",
};
const char *const Surnames[] = {
    "Nowak",   "Wójcik",  "Kowalczyk", "Woźniak", "Mazur",  "Krawczyk", "Kaczmarek", "Zając",  "Król",
    "Wieczorek", "Stępień", "Dudek",   "Pawlak",  "Walczak", "Sikora",  "Baran",     "Michalak", "Szewczyk",
    "Wróbel",  "Pietrzak", "Marciniak", "Kubiak", "Duda",   "Adamczyk", "Kołodziej",
};
constexpr int FirstNameCount = int(std::size(FirstNames));
constexpr int SurnameCount = int(std::size(Surnames));

// Student 0 is the default key. Others pair first name k%40 with surname (k/40)%25, so the first
// 1000 names are distinct; from k=1000 on the pairs repeat with a suffix, so k=1000 gets " 2".
QString StudentName(int student)
{
    if (student == 0) return DefaultStudentKey;
    const int k = student - 1;
    QString name = Text("%1 %2").arg(Text(FirstNames[k % FirstNameCount]),
                                     Text(Surnames[(k / FirstNameCount) % SurnameCount]));
    if (k >= FirstNameCount * SurnameCount) name += QStringLiteral(" %1").arg(k / (FirstNameCount * SurnameCount) + 1);
    return name;
}

// Where a tree's lines start among the exercises, so that the trees do not
// all begin with the same one.
int FirstExerciseOf(int tree, int files) { return int((qint64(tree) * 7919) % files); }

// BaseName names both the .cat file and its list folder; Captions holds the two captions separated
// by ';'.
struct TTreeWrite {
    QString BaseName;
    QString Captions;
    TTreeShape Shape;
};

// The big tree comes first when it has tops, then the courses. Its position in this vector is the
// treeIndex WriteTree receives and the courseTree MakeStudents computes, so both agree on each
// tree's first exercise. Course numbers are padded to two digits, as in "Course 03".
std::vector<TTreeWrite> TreesOf(const TSchoolShape &shape)
{
    std::vector<TTreeWrite> trees;
    if (shape.BigTree.Tops > 0)
        trees.push_back({SchoolBigTreeName(), SchoolBigTreeName() + QStringLiteral(";Whole school"), shape.BigTree});
    for (int t = 0; t < shape.Trees; ++t)
        trees.push_back({SchoolTreeName(t), SchoolTreeName(t) + QStringLiteral(";Course %1").arg(t + 1, 2, 10,
                                                                                               QLatin1Char('0')),
                         shape.Tree});
    return trees;
}

// Files written so far and the first failure.
class TWriter {
public:
    // Keeps a reference, so the writer must not outlive the figures it counts into.
    explicit TWriter(TSchoolFigures &figures) : FFigures(figures) {}
    bool Write(const QString &path, const QByteArray &bytes)
    {
        // The error is sticky: once set, every later write is refused.
        if (!FError.isEmpty()) return false;
        // Each file is put in place whole as every save does; the disk is
        // synced once for all of them at the end.
        if (!WriteFileUnsynced(path, bytes, &FError)) return false;
        // Counts only bytes actually written; a test compares this with the folder's total.
        FFigures.Bytes += bytes.size();
        return true;
    }
    bool MakeFolder(const QString &path)
    {
        if (!FError.isEmpty()) return false;
        if (QDir().mkpath(path)) return true;
        FError = QStringLiteral("The folder \"%1\" could not be made").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QString &Error() const { return FError; }
    // Keeps the earliest error and ignores later ones.
    void Fail(const QString &error)
    {
        if (FError.isEmpty()) FError = error;
    }

private:
    TSchoolFigures &FFigures;
    QString FError;
};

// The tree's categories with their lists, in pre-order; the list files are
// numbered as the program numbers a new category's.
bool WriteTree(TWriter &writer, const QString &treesFolder, const TTreeWrite &tree, int treeIndex,
               const TSchoolShape &shape, TSchoolFigures &figures)
{
    // The list folder sits beside the .cat file and has the same name.
    const QString listFolder = treesFolder + tree.BaseName + QLatin1Char('/');
    if (!writer.MakeFolder(listFolder)) return false;
    const int files = shape.ExerciseFiles;
    // next runs on across every category of the tree and wraps at files, so consecutive lists
    // continue through the exercises.
    int next = FirstExerciseOf(treeIndex, files);
    int number = 0;
    // number is increased before use, so list files are Drill1.tvt, Drill2.tvt… in call order.
    // That order is pre-order, because each parent is made before its children. A failed list
    // write stays in the writer and surfaces at the final Write.
    const auto category = [&](const QString &caption1, const QString &caption2, int lines) {
        const QString listFile = QStringLiteral("Drill%1.tvt").arg(++number);
        QStringList names;
        names.reserve(lines);
        for (int i = 0; i < lines; ++i) {
            names << SchoolExerciseName(next);
            next = (next + 1) % files;
        }
        figures.ListLines += lines;
        writer.Write(listFolder + listFile, JoinTextLines(names));
        return TTreeNodeRec::Category(TTreeNodeData(listFile, caption1, caption2));
    };
    // Without exercise files every list is empty.
    const int lines = files > 0 ? shape.LinesPerList : 0;
    TTreeNodes nodes;
    const TTreeShape &s = tree.Shape;
    for (int a = 1; a <= s.Tops; ++a) {
        // Tops carry TopExtraLines more, so big-tree tops at scale 100 list 50+9 names.
        TTreeNodeRec top = category(Text("Rozdział %1").arg(a), QStringLiteral("Chapter %1").arg(a),
                                    lines + (files > 0 ? s.TopExtraLines : 0));
        for (int b = 1; b <= s.Middles; ++b) {
            TTreeNodeRec middle = category(Text("Lekcja %1.%2").arg(a).arg(b),
                                           QStringLiteral("Lesson %1.%2").arg(a).arg(b), lines);
            for (int c = 1; c <= s.Leaves; ++c)
                middle.Children.push_back(category(Text("Ćwiczenia %1.%2.%3").arg(a).arg(b).arg(c),
                                                   QStringLiteral("Practice %1.%2.%3").arg(a).arg(b).arg(c), lines));
            top.Children.push_back(std::move(middle));
        }
        nodes.push_back(std::move(top));
    }
    // number ends as the count of categories made.
    figures.Categories += number;
    ++figures.Trees;
    // Returns false if this or any earlier write failed, since errors are sticky.
    return writer.Write(treesFolder + tree.BaseName + QStringLiteral(".cat"), WriteTextTree(tree.Captions, nodes));
}

// Results as sessions store them: a student of a course practises the
// exercises its tree lists, a quarter of the time one tried before, a test
// two times in five; right answers around the student's own level; dates
// over a school year, in the order they were saved.
TStudents MakeStudents(const TSchoolShape &shape, const QString &drillFolder, const std::vector<TTreeWrite> &trees,
                       TSchoolFigures &figures)
{
    TStudents students;
    TSequence random(20240902);
    const QDate yearStart(2024, 9, 2);
    const int files = shape.ExerciseFiles;
    for (int k = 0; k < shape.Students; ++k) {
        TStudentItem &student = students.Add();
        student.Name = StudentName(k);
        ++figures.Students;
        // Without exercises, students are still added but get no results, matching SchoolFigures.
        if (files <= 0) continue;
        // The tree of the student's course: the courses' trees come after the
        // whole school's; without trees every exercise is the student's.
        const int courseTree = shape.Trees > 0 ? (shape.BigTree.Tops > 0 ? 1 : 0) + k % shape.Trees : 0;
        const bool inTree = size_t(courseTree) < trees.size();
        // Because a tree's lists take exercises consecutively from its first one, drawing within
        // first..first+courseLines-1 (mod files) picks only exercises that tree lists. The floor
        // of 1 keeps Below's n above zero.
        const int courseLines = inTree ? std::max(1, trees[size_t(courseTree)].Shape.ListLines(shape.LinesPerList)) : files;
        const int first = inTree ? FirstExerciseOf(courseTree, files) : 0;
        // Each student's level lies between 45 and 94.
        const int level = 45 + random.Below(50);
        std::vector<qint64> moments;
        for (int r = 0; r < shape.ResultsPerStudent; ++r)
            moments.push_back(qint64(random.Below(300)) * 86400 + 8 * 3600 + random.Below(12 * 3600));
        std::sort(moments.begin(), moments.end());
        std::vector<int> tried;
        student.Stats.Reserve(shape.ResultsPerStudent);
        for (const qint64 moment : moments) {
            // After the first result, one in four results repeats an earlier exercise drawn from
            // the tried list, so often-tried ones are weighted more.
            const int exercise = !tried.empty() && random.Below(4) == 0
                                     ? tried[size_t(random.Below(int(tried.size())))]
                                     : (first + random.Below(courseLines)) % files;
            tried.push_back(exercise);
            const int all = QuestionsOf(shape, exercise);
            // Within 20 of the level, clamped to 0..100. With 20 questions and 55 %, lround(11.0)
            // gives 11 right and 9 wrong.
            const int percent = std::clamp(level - 20 + random.Below(41), 0, 100);
            const int right = std::min(all, int(std::lround(all * percent / 100.0)));
            TStatItem &item = student.Stats.Add();
            item.FileName = drillFolder + SchoolExerciseName(exercise);
            // Below(5) < 2 makes two in five results tests.
            item.IsTest = random.Below(5) < 2 ? 1 : 0;
            // The moment splits into whole days from the start of the year and seconds within the
            // day.
            const QDateTime when(yearStart.addDays(moment / 86400), QTime(0, 0).addSecs(int(moment % 86400)));
            item.Date = DateTimeToDays(when);
            item.Attempts = 1;
            item.Questions = quint16(all);
            item.CorrectAnswers = quint16(right);
            item.WrongAnswers = quint16(all - right);
            // The mark comes from the exercise's own minimum and the item's stored percent, 0 when
            // none is stored.
            item.Mark = CalcMark(MinimumOf(exercise), StoredPercent(item).value_or(0));
            // Stored in days: 4 to 15 seconds per question, so 20 questions at 10 s is 200/86400.
            item.Duration = all * (4 + random.Below(12)) / 86400.0;
            ++figures.Results;
        }
    }
    return students;
}

// The shipped content that is no school's own, copied as the first start copies it.
void CopyShipped(TWriter &writer, const QString &shipped, const QString &root)
{
    // Copies one Data file plus every file in DICT and Comments, sorted by name; a missing folder
    // adds nothing.
    QStringList files{QStringLiteral("Data/zx50.add")};
    for (const char *folder : {"DICT", "Comments"})
        for (const QString &name : QDir(shipped + QLatin1String(folder)).entryList(QDir::Files, QDir::Name))
            files << QLatin1String(folder) + QLatin1Char('/') + name;
    for (const QString &file : files) {
        QByteArray bytes;
        if (!ReadWholeFile(shipped + file, bytes)) {
            // An unreadable source file stops the copy and is recorded as the error.
            writer.Fail(QStringLiteral("The file \"%1\" could not be read").arg(QDir::toNativeSeparators(shipped + file)));
            return;
        }
        // Each file's parent folder is made before the file is written.
        if (!writer.MakeFolder(QFileInfo(root + file).path()) || !writer.Write(root + file, bytes)) return;
    }
}

void SyncFolder(const QString &folder)
{
    // Files are written unsynced, so one syncfs flushes the whole file system holding the root. If
    // the folder cannot be opened, the flush is skipped silently.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0) return;
    ::syncfs(handle);
    ::close(handle);
}

}  // namespace

TSchoolShape SchoolShapeAt(int scale)
{
    // Scales below 1 act as 1.
    scale = std::max(scale, 1);
    TSchoolShape shape;
    shape.Trees = Along(scale, 3, 20, 59);
    // Course trees have 12 categories at scale 1 and 200 from scale 10 on.
    shape.Tree = TreeOfAbout(Along(scale, 12, 200, 200));
    // The big tree appears only from scale 100: there it has 50 tops of 1+3×(1+12) = 40
    // categories, 2000 in all, and each top lists 9 extra names.
    if (scale >= 100) shape.BigTree = {int(std::lround(scale / 2.0)), 3, 12, 9};
    shape.LinesPerList = Along(scale, 3, 50, 50);
    shape.ExerciseFiles = Along(scale, 24, 1000, 10000);
    shape.LargestQuestions = Along(scale, 30, 2000, 20000);
    shape.Students = Along(scale, 3, 100, 1000);
    shape.ResultsPerStudent = Along(scale, 5, 20, 100);
    return shape;
}

TSchoolFigures SchoolFigures(const TSchoolShape &shape)
{
    TSchoolFigures f;
    // Without exercises, no list has any lines.
    const int lines = shape.ExerciseFiles > 0 ? shape.LinesPerList : 0;
    if (shape.BigTree.Tops > 0) {
        ++f.Trees;
        f.BigTreeCategories = shape.BigTree.Categories();
        f.BigTreeListLines = shape.ExerciseFiles > 0 ? shape.BigTree.ListLines(lines) : 0;
    }
    f.Trees += shape.Trees;
    f.Categories = f.BigTreeCategories + shape.Trees * shape.Tree.Categories();
    f.ListLines = f.BigTreeListLines + (shape.ExerciseFiles > 0 ? shape.Trees * shape.Tree.ListLines(lines) : 0);
    f.ExerciseFiles = shape.ExerciseFiles;
    // Summed exactly as ExerciseBytes counts questions.
    for (int i = 0; i < shape.ExerciseFiles; ++i) f.Questions += QuestionsOf(shape, i);
    f.Students = shape.Students;
    // Zero without exercises, because MakeStudents then gives no student any results.
    f.Results = shape.ExerciseFiles > 0 ? shape.Students * shape.ResultsPerStudent : 0;
    return f;
}

// Padded to two digits, so tree 0 is "Kurs 01".
QString SchoolTreeName(int tree) { return QStringLiteral("Kurs %1").arg(tree + 1, 2, 10, QLatin1Char('0')); }

QString SchoolBigTreeName() { return Text("Szkoła"); }

// Kind name, then the 1-based index padded to five digits, then the kind's extension; index 7
// gives "Wybor00008" plus the choice kind's extension.
QString SchoolExerciseName(int index)
{
    return QStringLiteral("%1%2").arg(QLatin1String(KindOf(index).Name)).arg(index + 1, 5, 10, QLatin1Char('0'))
           + KindExtension(KindOf(index).Kind);
}

bool MakeSchool(const QString &dataFolder, const TSchoolShape &shape, const QString &shippedFolder, QString *error,
                TSchoolFigures *figures)
{
    TSchoolFigures counted;
    TWriter writer(counted);
    // Absolute, cleaned and ending in a slash, so sub-paths can be appended directly.
    const QString root = WithSlash(QDir::cleanPath(QDir(dataFolder).absolutePath()));
    // Any entry, hidden ones included, refuses the folder. Because the error is recorded first,
    // every later folder or file step is refused and the folder is left as it was. A folder that
    // does not exist yet is accepted and made by mkpath.
    if (QFileInfo(root).exists() && !QDir(root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        writer.Fail(QStringLiteral("The folder \"%1\" is not empty").arg(QDir::toNativeSeparators(root)));
    const QString trees = root + QStringLiteral("Trees/");
    const QString drills = root + QStringLiteral("Drill/");
    writer.MakeFolder(trees);
    writer.MakeFolder(drills);
    writer.MakeFolder(root + QStringLiteral("Data"));
    // Copying shipped content is optional and is skipped when no shipped folder is given.
    if (!shippedFolder.isEmpty()) CopyShipped(writer, WithSlash(shippedFolder), root);

    // Exercises are written before the trees; counts grow only after each successful write, and
    // the loop stops at the first error.
    for (int i = 0; i < shape.ExerciseFiles && writer.Error().isEmpty(); ++i) {
        int questions = 0;
        QByteArray bytes;
        try {
            bytes = ExerciseBytes(shape, i, questions);
        } catch (const EZXError &e) {
            writer.Fail(e.Message);
            break;
        }
        if (!writer.Write(drills + SchoolExerciseName(i), bytes)) break;
        ++counted.ExerciseFiles;
        counted.Questions += questions;
    }
    const std::vector<TTreeWrite> treeList = TreesOf(shape);
    for (size_t t = 0; t < treeList.size() && writer.Error().isEmpty(); ++t) {
        const int before = counted.Categories, linesBefore = counted.ListLines;
        if (!WriteTree(writer, trees, treeList[t], int(t), shape, counted)) break;
        // The big tree's own figures are the growth of the counters while it was written.
        if (treeList[t].BaseName == SchoolBigTreeName()) {
            counted.BigTreeCategories = counted.Categories - before;
            counted.BigTreeListLines = counted.ListLines - linesBefore;
        }
    }
    // The order the program writes when it finds none: every tree, by name.
    if (writer.Error().isEmpty())
        writer.Write(root + QStringLiteral("Data/zx50.tro"), JoinTextLines(BuildTreeOrderLines(trees)));
    // The students file is written only when there are students and nothing has failed; an
    // EZXError from building or saving becomes the error.
    if (writer.Error().isEmpty() && shape.Students > 0) {
        try {
            const TStudents students = MakeStudents(shape, drills, treeList, counted);
            writer.Write(root + QStringLiteral("Data/zx50.sta"), students.SaveToBytes());
        } catch (const EZXError &e) {
            writer.Fail(e.Message);
        }
    }
    // The flush runs even after a failure, for whatever was written.
    SyncFolder(root);
    // The figures report what was written, up to any failure.
    if (figures) *figures = counted;
    if (error) *error = writer.Error();
    // True only when no step recorded an error.
    return writer.Error().isEmpty();
}
