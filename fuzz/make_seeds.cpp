// Writes the seed corpus of every fuzz target, each seed made by the
// program's own writers from the demo content of a build:
//   make_fuzz_seeds PROGRAM_FOLDER OUT_FOLDER
// PROGRAM_FOLDER is the build's share/zx50 (demo-data, res, language files);
// OUT_FOLDER receives one folder per target.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <functional>

#include "core/Crypt.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "authoring/QuestionClipboard.h"
#include "navdata/ExerciseRows.h"
#include "navdata/TreeFiles.h"
#include "navdata/ZipArchive.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"

namespace {

// Set from the second argument in main before any seed function runs. Seed and the work folder of
// TreeAndHelpSeeds build every path from it. Written counts only seeds written in full, and main
// exits with 1 while it stays zero.
QString Out;
int Written = 0;

// Makes Out/target/name, creating the target's folder on each call. The file opens WriteOnly, so
// it is truncated: a name used twice for one target keeps only the later bytes. A seed counts only
// when the open succeeds and write returns the whole size; any other outcome is reported on
// stderr.
void Seed(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = Out + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) ++Written;
    else std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// Gives an empty array for a file that cannot be opened. A missing demo file therefore gives an
// empty seed, which is still written and counted, rather than an error.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists only regular files, sorted by name. The seed names, and the counters that take every nth
// file, then come out the same on each run. A missing folder gives an empty list.
QFileInfoList FilesIn(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files, QDir::Name);
}

// The first byte chooses the target's mode. For example, Prefixed(3, "ab") gives the bytes 03 'a'
// 'b'.
QByteArray Prefixed(quint8 mode, const QByteArray &bytes) { return QByteArray(1, char(mode)) + bytes; }

// Calls take with every demo exercise that loads as it stands.
void ForEachDemoDrill(const QString &program, const std::function<void(const QFileInfo &, TDrill &)> &take)
{
    // program ends with '/' (main appends it), so plain concatenation gives a valid path. Only
    // EZXError from loading skips an exercise; any other exception leaves the whole run.
    for (const QFileInfo &info : FilesIn(program + QStringLiteral("demo-data/Drill"))) {
        TDrill drill;
        try {
            drill.LoadNoConvert(info.absoluteFilePath(), QString());
        } catch (const EZXError &) {
            continue;
        }
        take(info, drill);
    }
}

// The extension index the file target maps a mode to (mode / 3).
int ExtensionIndex(const QString &suffix)
{
    // A suffix's place in this list, compared in upper case; an unknown suffix gives 7 ("FIX").
    // For example, "dic" gives 2, so the file target's plain mode is 6 and its stored-password
    // mode is 8.
    static const QStringList names{"MLT", "MPD", "DIC", "DEP", "WPD", "FIL", "PHR", "FIX", "QUE", "TRA", "VOC", "STD", "DEE", "TXT"};
    const int at = static_cast<int>(names.indexOf(suffix.toUpper()));
    return at < 0 ? 7 : at;
}

void DrillSeeds(const QString &program)
{
    // Counts the loaded exercises so that the first, fourth, seventh and so on also get an
    // older-generation seed.
    int n = 0;
    ForEachDemoDrill(program, [&](const QFileInfo &info, TDrill &drill) {
        const QString base = info.fileName();
        const int ext = ExtensionIndex(info.suffix());
        // The unprotected form goes to three targets: mode 0 for the device target, mode ext * 3
        // for the file target, and no mode byte for the round trip.
        const QByteArray plain = drill.SaveToBytes();
        Seed("fuzz_drill_device", base, Prefixed(0, plain));
        Seed("fuzz_drill_file", base, Prefixed(quint8(ext * 3), plain));
        Seed("fuzz_roundtrip", base, plain);

        // These fields stay set on drill for the rest of the lambda. The same protected bytes are
        // seeded under device modes 1 and 2, which differ only in that first byte.
        drill.Header.Password = QStringLiteral("demo");
        drill.Header.PP = EncryptString(ProtectionMarker, drill.Header.Password);
        const QByteArray protectedBytes = drill.SaveToBytes();
        Seed("fuzz_drill_device", base + QStringLiteral(".wrong"), Prefixed(1, protectedBytes));
        Seed("fuzz_drill_device", base + QStringLiteral(".stored"), Prefixed(2, protectedBytes));
        Seed("fuzz_drill_file", base + QStringLiteral(".stored"), Prefixed(quint8(ext * 3 + 2), protectedBytes));
        Seed("fuzz_roundtrip", base + QStringLiteral(".protected"), protectedBytes);

        // The previous generation: the same records without the extra fields.
        if (n++ % 3 == 0) {
            // Loaded again from disk rather than taken from drill, so that the password set above
            // does not reach the older-generation seed. Only AppSig is changed before saving.
            TDrill previous;
            previous.LoadNoConvert(info.absoluteFilePath(), QString());
            previous.Header.AppSig = QStringLiteral("ZX50");
            const QByteArray older = previous.SaveToBytes();
            Seed("fuzz_drill_device", base + QStringLiteral(".zx50"), Prefixed(0, older));
            Seed("fuzz_drill_file", base + QStringLiteral(".zx50"), Prefixed(quint8(ext * 3), older));
        }

        // Answer pairs for the comparison: each answer against itself and
        // against the question's first answer.
        int pairs = 0;
        for (const TQuestionItem &q : drill.Questions) {
            for (const TAnswerItem &a : q.Answers) {
                // The break leaves only the inner loop. Seeds .1 to .7 are written while pairs
                // runs from 0 to 6; after that, each later question still adds one to pairs and
                // breaks at its first answer. So one exercise gives at most seven pairs.
                if (pairs++ > 6) break;
                const QByteArray answer = ToCp1250(a.Answer);
                // Answers[0] exists here because the loop is iterating over q.Answers. Each seed
                // holds the typed answer, a NUL, then the reference answer, both in Windows-1250.
                Seed("fuzz_compare", base + QStringLiteral(".%1").arg(pairs), answer + '\0' + ToCp1250(q.Answers[0].Answer));
            }
        }
        // Each cipher seed is a key, a NUL, then the Latin-1 form of the question encrypted with
        // that key. The first uses ExerciseKeyText on the question text; the second uses "demo" on
        // its Windows-1250 bytes through EncryptBytes.
        if (!drill.Questions.IsEmpty()) {
            const QByteArray question = ToCp1250(drill.Questions[0].Question);
            Seed("fuzz_cipher", base, ExerciseKeyText.toLatin1() + '\0'
                                          + EncryptString(drill.Questions[0].Question, ExerciseKeyText).toLatin1());
            Seed("fuzz_cipher", base + QStringLiteral(".demo"), QByteArray("demo") + '\0'
                                          + EncryptBytes(question, QStringLiteral("demo")).toLatin1());
        }
    });
    // A reference with bracketed groups and a '/' choice, then a NUL, then a typed answer with one
    // choice taken and the optional-looking "[old]" left out.
    Seed("fuzz_compare", QStringLiteral("groups"), QByteArray("the [big/small] [old] house") + '\0' + "the big house");
    // A text of ordinary sentences, each with a one-word group, against the
    // same text typed with every word: thousands of variants, in two bounded
    // expansions only.
    QByteArray sentences;
    // The sentences are joined by single spaces, with no space before the first, because the empty
    // check runs before each append.
    for (const char *sentence :
         {"My name is Tom and I [live] in a big city.", "I [get] up at seven o'clock every day.",
          "Then I [have] breakfast with my family.", "My sister [usually] drinks tea.",
          "After breakfast I [walk] to school with my friends.", "The school is [not] far from our house.",
          "Lessons [start] at eight and end at two.", "I [like] English and history very much.",
          "In the afternoon we [often] play football in the park.", "In the evening I [do] my homework.",
          "Sometimes I [watch/see] television with my parents.", "I go to bed at [about/around] ten o'clock."})
        sentences += (sentences.isEmpty() ? "" : " ") + QByteArray(sentence);
    // The replace calls act on a copy, so the reference keeps its brackets. In the typed copy,
    // "[watch/see]" becomes "watch" and "[about/around]" becomes "about", while single-word groups
    // such as "[live]" just lose their brackets.
    Seed("fuzz_compare", QStringLiteral("sentences"),
         sentences + '\0' + QByteArray(sentences).replace("/see", "").replace("/around", "").replace('[', "").replace(']', ""));
}

// The byte layout the older generations' readers expect (no writer of the
// program makes them any more): little-endian words, strings with a word length.
QByteArray W(quint16 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); }
// A little-endian length word, then the bytes; quint16 keeps only the low 16 bits of a longer
// size. For example, S("41xx") gives 04 00 '4' '1' 'x' 'x'.
QByteArray S(const QByteArray &text) { return W(quint16(text.size())) + text; }
// A text and then its wave name, each written with S; an empty wave gives the two bytes 00 00.
QByteArray WS(const QByteArray &text, const QByteArray &wave = {}) { return S(text) + S(wave); }

void OldSeeds()
{
    // The fields are laid down in the order the older readers take them, built only from S, WS and
    // raw bytes, and closed by eight zero bytes.
    const QByteArray header = S("41xx") + QByteArray(1, 3) + S("7") + QByteArray(2, 0) + QByteArray(1, 60) + S("a")
                            + S("b") + S("c") + WS("instr1", "i1.wav") + WS("desc1") + WS("add1") + WS("instr2")
                            + WS("desc2", "d2.wav") + WS("add2") + QByteArray(8, '\0');
    QByteArray mlt = WS("I _ home.", "q.wav") + S("12");
    // Five answers, each with a wave name, two more WS fields and one byte i % 3, giving the
    // values 0, 1, 2, 0, 1.
    for (int i = 0; i < 5; ++i) mlt += WS("ans" + QByteArray::number(i), "a.wav") + WS("x") + WS("y") + QByteArray(1, char(i % 3));
    mlt += W(0);
    // The first byte is written as a kind number plus one. The kinds here are 0 and 2, the places
    // of MLT and DIC in ExtensionIndex's list.
    Seed("fuzz_old_drills", QStringLiteral("41-mlt"), QByteArray(1, char(0 + 1)) + header + mlt);
    QByteArray typed = WS("Translate: dom", "dropped.wav") + S("h") + W(0) + W(2) + W(0) + W(0) + W(0);
    for (const char *text : {"house", "home"}) typed += WS(text, QByteArray(text) + ".wav") + W(1) + W(2) + W(3) + W(4) + QByteArray(1, 5);
    Seed("fuzz_old_drills", QStringLiteral("41-dic"), QByteArray(1, char(2 + 1)) + header + typed);
    // A plain CR LF text with no binary header, including a run of empty lines before the last
    // field.
    Seed("fuzz_old_drills", QStringLiteral("oldest"), QByteArray(1, char(0 + 1)) + "english\r\npolski\r\nI _ home.\r\ngo\r\nam\r\n\r\n\r\n\r\nb\r\n");
}

void OptionsSeeds()
{
    TZXOptions options;
    // The defaults as written by the current writer, then a copy with non-ASCII text, backslash
    // paths, flags turned on and HintLimit at zero.
    Seed("fuzz_options", QStringLiteral("defaults"), OptionsToBytes(options));
    options.StudentName = QStringLiteral("Zoë");
    options.Program.ProtectPassword = QStringLiteral("tajne");
    options.Program.EditingEnabled = true;
    options.KeyboardMap.Loaded = true;
    options.Sound.Correct.EffectFile = QStringLiteral("FXGRA\\Fanfare.wav");
    options.Dirs.DrillCatFolder = QStringLiteral("C:\\Drills\\");
    options.LastPlace = QStringLiteral("Drill\\BeVerb.MLT");
    options.HintLimit = 0;
    Seed("fuzz_options", QStringLiteral("changed"), OptionsToBytes(options));
}

void StudentSeeds(const QString &program)
{
    TStudents students;
    // k is never reset between students, so each student gets different files: every fourth file
    // overall, at k = 4, 8, 12 and so on. For example, k = 4 gives IsTest 0, Date 45004.5, Mark 5,
    // Attempts 4, CorrectAnswers 4 and WrongAnswers 6. Correct plus wrong answers always make the
    // 10 questions.
    int k = 0;
    for (const char *name : {"DSN", "Ola", "Zoë"}) {
        TStudentItem &student = students.Add();
        student.Name = QString::fromUtf8(name);
        for (const QFileInfo &info : FilesIn(program + QStringLiteral("demo-data/Drill"))) {
            if (++k % 4) continue;
            TStatItem &item = student.Stats.Add();
            item.FileName = info.fileName();
            item.IsTest = quint8(k % 2);
            item.Date = 45000.5 + k;
            item.Mark = quint8(1 + k % 6);
            item.Attempts = quint16(k);
            item.Questions = 10;
            item.CorrectAnswers = quint16(k % 10);
            item.WrongAnswers = quint16(10 - k % 10);
            item.Duration = 0.01 * k;
        }
    }
    // The same list in its saved form and its exported form, followed by an empty list.
    Seed("fuzz_students", QStringLiteral("students"), students.SaveToBytes());
    Seed("fuzz_students", QStringLiteral("shared"), students.ExportToBytes());
    Seed("fuzz_students", QStringLiteral("empty"), TStudents().SaveToBytes());
}

void CommentSeeds(const QString &program)
{
    for (const QFileInfo &info : FilesIn(program + QStringLiteral("demo-data/Comments"))) {
        TComments comments;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        try {
            // Read and written again, so the seed is in the current writer's form. A file that
            // cannot be opened or throws EZXError gives no seed.
            comments.LoadFromDevice(file);
        } catch (const EZXError &) {
            continue;
        }
        Seed("fuzz_comments", info.fileName(), comments.SaveToBytes());
    }
}

void TextSeeds(const QString &program)
{
    QStringList texts;
    // Only files directly in the program folder count. The suffix comparison is case-sensitive, so
    // "INI" would not match.
    for (const QFileInfo &info : FilesIn(program))
        if (info.suffix() == QLatin1String("lng") || info.suffix() == QLatin1String("msg") || info.suffix() == QLatin1String("ini"))
            texts << info.absoluteFilePath();
    texts << program + QStringLiteral("demo-data/Data/zx50.add");
    for (const QString &path : texts) {
        TIniFile ini;
        if (!ini.Load(path)) continue;
        const QByteArray bytes = ini.ToBytes();
        const QString name = QFileInfo(path).fileName();
        Seed("fuzz_ini", name, bytes);
        if (name.endsWith(QLatin1String(".lng"))) {
            // The window target's form is "TestForm": one section renamed to it.
            for (const QString &section : ini.ReadSections()) {
                QByteArray form = "[TestForm]\r\n";
                for (const QString &line : ini.ReadSectionValues(section)) form += ToCp1250(line) + "\r\n";
                Seed("fuzz_formtexts", name + QLatin1Char('.') + section, form);
                break;
            }
        }
        // Format texts of the message files, with arguments of each kind.
        if (name.endsWith(QLatin1String(".msg"))) {
            // n counts across all sections of one file, and n++ only runs for values holding '%',
            // so the seeds are named .1 to .12. section(…, 1) keeps everything after the first
            // '=', further '=' signs included. The argument lines that follow are
            // newline-separated.
            int n = 0;
            for (const QString &section : ini.ReadSections())
                for (const QString &value : ini.ReadSectionValues(section))
                    if (value.contains(QLatin1Char('%')) && n++ < 12)
                        Seed("fuzz_format", name + QStringLiteral(".%1").arg(n),
                             ToCp1250(value.section(QLatin1Char('='), 1)) + "\n12\nBeVerb.MLT\n3\n");
        }
    }
    Seed("fuzz_formtexts", QStringLiteral("every-kind"),
         "[TestForm]\r\nCaption=Okno\r\n.Width=300\r\nLabel1.Caption=Tekst\r\nLabel1.Font.Style=[fsBold,fsItalic]\r\n"
         "Label1.Font.Size=12\r\nButton1.Hint=Pomoc\r\nCheck1.Checked=1\r\nGroup1.Caption=Grupa\r\nMenu1.Caption=Plik\r\n"
         "Action1.ShortCut=Ctrl+S\r\nPage1.Caption=Strona\r\nTree1.Columns[1].Caption=Nazwa\r\nTree1.Columns[2].Width=40\r\n"
         "Button1.Visible=0\r\nLabel1.Left=10\r\n");
    // A format text using each specifier form, followed by one argument per line.
    Seed("fuzz_format", QStringLiteral("every-specifier"), "%d %s %5.2d %-8s %x %*d %1:s %%\n12\nabc\n7\n-3\n");
    // Keys that differ only in case, a line without '=', and a section name repeated in another
    // case.
    Seed("fuzz_ini", QStringLiteral("duplicates"), "[A]\r\nk=1\r\nK=2\r\nno value\r\n[a]\r\nk=3\r\n");
}

void DictSeeds(const QString &program)
{
    const QStringList lines = FromCp1250(FileBytes(program + QStringLiteral("demo-data/DICT/zx50.slo"))).split(QStringLiteral("\r\n"));
    // The first 40 lines of the dictionary, joined with CR LF again. Each seed is a search phrase,
    // a newline, then these lines.
    const QByteArray head = ToCp1250(lines.mid(0, 40).join(QStringLiteral("\r\n")));
    // In the seed names, spaces become underscores and semicolons are dropped: "give up" becomes
    // "give_up" and "0;3;12;" becomes "0312". "[arm" keeps an unclosed bracket.
    for (const char *phrase : {"stop", "give up", "traffic lights", "0;3;12;", "[arm"})
        Seed("fuzz_dict", QString::fromLatin1(phrase).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(';')),
             QByteArray(phrase) + '\n' + head);
    Seed("fuzz_dict", QStringLiteral("index"), "light\n" + FileBytes(program + QStringLiteral("demo-data/DICT/zx50.sli")));
}

void ArchiveAndPictureSeeds(const QString &program, const QString &mediaFolder)
{
    // The program's resource archives are taken as they are.
    for (const char *name : {"sound.res", "graphics.res", "interface.res"})
        Seed("fuzz_zip", QLatin1String(name), FileBytes(program + QStringLiteral("res/") + QLatin1String(name)));
    Seed("fuzz_picture", QStringLiteral("splash.jpg"), FileBytes(program + QStringLiteral("res/splash.jpg")));
    int n = 0;
    // n keeps counting past six, but only the first six files by name are seeded.
    for (const QFileInfo &info : FilesIn(mediaFolder))
        if (n++ < 6) Seed("fuzz_picture", info.fileName(), FileBytes(info.absoluteFilePath()));
    QImage small(16, 12, QImage::Format_RGB32);
    small.fill(Qt::blue);
    for (const char *format : {"PNG", "BMP", "JPG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A format the Qt build cannot write makes save return false, and that format is skipped.
        if (small.save(&buffer, format)) Seed("fuzz_picture", QStringLiteral("small.") + QLatin1String(format), bytes);
    }
}

// The files of the program folder and the kept resource trees, each behind
// the mode byte of its reader in fuzz_program_files.
void ProgramFileSeeds(const QString &program)
{
    Seed("fuzz_templates", QStringLiteral("zx50.add"), FileBytes(program + QStringLiteral("demo-data/Data/zx50.add")));
    Seed("fuzz_templates", QStringLiteral("two-families"),
         "[MLT]\r\n0=Wybór;Choice;Wybierz;Choose;1;a.mp3;b.mp3;x;y\r\n;comment\r\n1=Krótki;Short\r\n[DIC]\r\n0=;;;;0\r\n");
    // A keyboard map in Windows-1250 with Polish letters, a SHIFT key and an exclusion listed both
    // with and without a key.
    Seed("fuzz_program_files", QStringLiteral("kbd"),
         Prefixed(0, ToCp1250(QStringLiteral("[Keys]\r\na=ą\r\ne=ę\r\nSHIFT+a=Ą\r\n[KeyExclusions]\r\nTEdit\r\n1=TMemo\r\n"))));
    Seed("fuzz_program_files", QStringLiteral("zx50.ini"), Prefixed(1, FileBytes(program + QStringLiteral("zx50.ini"))));
    Seed("fuzz_program_files", QStringLiteral("paths"),
         Prefixed(1, "[Paths]\r\nDrillPath=Drill\r\nSoundPath=C:\\Sound\r\nDrillCatFolder=\r\nhelpHandbook=..\\gr.chm\r\n"
                     "[Keys]\r\nOptionsKey=ABC\r\nExerciseKey=\r\n"));
    Seed("fuzz_program_files", QStringLiteral("zx50.hdx"), Prefixed(2, FileBytes(program + QStringLiteral("zx50.hdx"))));
    // An index with a root line, tab-indented levels, a jump of two levels at DEEP, space
    // indentation and an empty line.
    Seed("fuzz_program_files", QStringLiteral("sound.idx"),
         Prefixed(3, "\\\r\nANIMALS\r\n\tDOGS\r\n\t\tSMALL\r\n\t\t\t\tDEEP\r\nCOLOURS\r\n  BLUE\r\n\r\nVOICES\r\n"));
}

// Question records of the demo exercises, and the rows and list caches of
// the demo trees' lists.
void CategorySeeds(const QString &program)
{
    int records = 0;
    ForEachDemoDrill(program, [&](const QFileInfo &info, TDrill &drill) {
        // At most two questions from each exercise and 40 records in all; the check on records
        // stops the loop once the total is reached.
        for (int q = 0; q < drill.Questions.Count() && q < 2 && records < 40; ++q, ++records)
            Seed("fuzz_question_clipboard", info.fileName() + QStringLiteral(".%1").arg(q),
                 ToCp1250(QuestionRecord(drill.Questions[q])));
    });
    const QByteArray exercise = FileBytes(program + QStringLiteral("demo-data/Drill/GivenWords.FIX"));
    // The exercise size as two little-endian bytes; for example, 1000 bytes gives E8 03. A missing
    // exercise gives size 0, so the prefix is 00 00.
    QByteArray length(2, '\0');
    length[0] = char(exercise.size() & 0xff);
    length[1] = char((exercise.size() >> 8) & 0xff);
    TRowContext context;
    context.MissingFormat = QStringLiteral("File %s is missing");
    context.Student = QStringLiteral("DSN");
    const QString trees = program + QStringLiteral("demo-data/Trees/");
    for (const QFileInfo &folder : QDir(trees).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QFileInfo &list : FilesIn(folder.absoluteFilePath())) {
            const QByteArray lines = FileBytes(list.absoluteFilePath());
            const QString name = folder.fileName() + QLatin1Char('.') + list.fileName();
            // When the size does not fit in two bytes, a zero length is written and the exercise
            // is left out.
            Seed("fuzz_list_files", name, Prefixed(1, exercise.size() < 65536 ? length + exercise + lines : QByteArray(2, '\0') + lines));
            TExerciseRows rows;
            // One row for each non-empty line of the list, naming an exercise in the Drill folder.
            // The rows are then written as a cache under mode 0.
            for (const QString &line : SplitTextLines(lines))
                if (!line.isEmpty())
                    rows.push_back(BuildExerciseRow(program + QStringLiteral("demo-data/Drill/") + line, context));
            Seed("fuzz_list_files", name + QStringLiteral(".pl"), Prefixed(0, WriteRowCache(rows)));
        }
    }
}

// Trees in both forms and the tree order file; dictionary lines; the demo
// help files; a tree archive and a content update built from a demo tree.
void TreeAndHelpSeeds(const QString &program)
{
    const QString trees = program + QStringLiteral("demo-data/Trees/");
    // Only the tree files at the top of Trees are used; the list folders beside them are skipped.
    // Each tree is seeded as text under mode 0 and, after being read, as binary under mode 1.
    for (const QFileInfo &info : FilesIn(trees)) {
        const QByteArray text = FileBytes(info.absoluteFilePath());
        Seed("fuzz_tree_files", info.fileName(), Prefixed(0, text));
        const TTextTree tree = ReadTextTree(text);
        QByteArray binary;
        QBuffer buffer(&binary);
        buffer.open(QIODevice::WriteOnly);
        WriteBinaryTree(buffer, tree.Nodes);
        Seed("fuzz_tree_files", info.fileName() + QStringLiteral(".bin"), Prefixed(1, binary));
    }
    Seed("fuzz_tree_files", QStringLiteral("zx50.tro"), Prefixed(2, FileBytes(program + QStringLiteral("demo-data/Data/zx50.tro"))));
    // Order lines with a plain name, a parent-relative path, an empty line and a drive-style name.
    Seed("fuzz_tree_files", QStringLiteral("order-names"), Prefixed(2, "Typy.cat=1\r\nGramatyka=0\r\n..\\x.cat=1\r\n\r\nC:y=1\r\n"));

    const QStringList dictionary = FromCp1250(FileBytes(program + QStringLiteral("demo-data/DICT/zx50.slo"))).split(QStringLiteral("\r\n"));
    // Slices of 20 lines, up to 12 of them, which covers at most the first 240 lines.
    for (int at = 0, n = 0; at < dictionary.size() && n < 12; at += 20, ++n)
        Seed("fuzz_dict_lines", QStringLiteral("zx50.slo.%1").arg(n), ToCp1250(dictionary.mid(at, 20).join(QStringLiteral("\r\n"))));
    Seed("fuzz_dict_lines", QStringLiteral("quirks"),
         ToCp1250(QStringLiteral("x\r\nx[]\r\n[rzeczownik]cat[znaczenie]kot[liczba-mnoga]cats\r\nlead[czasownik]go[lub]went[zwrot\r\n")));

    for (const char *help : {"zxr50.chm", "zx50gr.chm"})
        Seed("fuzz_chm", QLatin1String(help), FileBytes(program + QLatin1String(help)));

    // Archives are written into the output folder and taken back as bytes.
    const QString work = Out + QStringLiteral("/.work/");
    QDir().mkpath(work);
    const QString typy = trees + QStringLiteral("Typy.cat");
    // Typy.cat goes at the archive root, and each list of the Typy folder goes in under its bare
    // file name.
    std::vector<TZipInput> inputs{{typy, QStringLiteral("Typy.cat")}};
    for (const QFileInfo &list : FilesIn(trees + QStringLiteral("Typy"))) inputs.push_back({list.absoluteFilePath(), list.fileName()});
    if (WriteNewZip(work + QStringLiteral("Typy.zip"), inputs))
        Seed("fuzz_tree_import", QStringLiteral("Typy.zip"), Prefixed(0, FileBytes(work + QStringLiteral("Typy.zip"))));
    // The second archive adds a member whose stored name climbs two folders up with backslashes.
    inputs.push_back({typy, QStringLiteral("..\\..\\Evil.cat")});
    if (WriteNewZip(work + QStringLiteral("Evil.zip"), inputs))
        Seed("fuzz_tree_import", QStringLiteral("Evil.zip"), Prefixed(0, FileBytes(work + QStringLiteral("Evil.zip"))));
    // The demo's content update, and one made of a tree of the demo.
    const QString demoUpdate = program + QStringLiteral("demo-data/Temp/UPDATE/");
    // Four parts separated by 0x01 bytes: a tree file, a list, an order line and a sound archive.
    const QByteArray update = FileBytes(demoUpdate + QStringLiteral("Gramatyka.cat")) + '\x01'
                              + FileBytes(demoUpdate + QStringLiteral("Gramatyka/Drill1.tvt")) + '\x01' + "Upd.cat=1\r\n"
                              + '\x01' + FileBytes(demoUpdate + QStringLiteral("SoundUpdate.zip"));
    Seed("fuzz_tree_import", QStringLiteral("update"), Prefixed(1, update));
    const QByteArray sound = FileBytes(program + QStringLiteral("res/sound.res"));
    Seed("fuzz_tree_import", QStringLiteral("update-typy"),
         Prefixed(1, FileBytes(typy) + '\x01' + FileBytes(trees + QStringLiteral("Typy/Drill1.tvt")) + '\x01'
                         + "Typy.cat=1\r\nUpd=0\r\n" + '\x01' + sound.left(100000)));
    // The work folder is removed, so only the seed folders stay under Out.
    QDir(work).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds PROGRAM_FOLDER OUT_FOLDER [PICTURE_FOLDER]\n");
        return 2;
    }
    // Made absolute and ended with '/', which every path built from program relies on. Out is used
    // exactly as given.
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    Out = QString::fromLocal8Bit(argv[2]);
    const QString pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // Out must be set before these calls. Each call writes its own targets, with no state shared
    // between them apart from Out and Written.
    DrillSeeds(program);
    OldSeeds();
    OptionsSeeds();
    StudentSeeds(program);
    CommentSeeds(program);
    TextSeeds(program);
    DictSeeds(program);
    ArchiveAndPictureSeeds(program, pictures);
    ProgramFileSeeds(program);
    CategorySeeds(program);
    TreeAndHelpSeeds(program);
    std::printf("%d seeds written to %s\n", Written, qPrintable(Out));
    // Exits with 1 when nothing could be written, so a wrong program folder is reported; a usage
    // error exits with 2 above.
    return Written > 0 ? 0 : 1;
}
