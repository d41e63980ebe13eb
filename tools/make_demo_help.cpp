// Writes the project of a demo help file from one UTF-8 source: the pages
// (".htm"), the contents (".hhc"), the index (".hhk") and the project
// (".hhp") with its context numbers, all Windows-1250, ready for chmcmd.
//
//   make_demo_help SOURCE_FILE TARGET_FOLDER
//
// Source lines:
//   title: <the help file's title>
//   file: <the compiled file's name>
//   topic: <page name> | <title> | <context numbers, comma-separated, 0 for none> | <depth from 0>
//   index: <keyword>; <keyword>; ...      (keywords of the topic above)
//   any other line: the topic's HTML body; "#" lines are comments.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "platform/Cp1250.h"

namespace {

// One "topic:" line together with the "index:" and body lines that follow it until the next topic.
// Contexts holds only positive numbers, and Level is the topic's depth in the contents.
struct TTopic {
    QString Page;
    QString Title;
    QList<int> Contexts;
    int Level = 0;
    QStringList Keywords;
    QStringList Body;
};

// Turns LF into CR LF and then encodes. Success means the byte count written equals the CR LF
// text's length in characters.
bool WriteCp1250(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return file.write(ToCp1250(crlf)) == crlf.size();
}

QString Escaped(const QString &text) { return text.toHtmlEscaped(); }

// One list item in the sitemap form that both the contents and the index use. Name and page are
// HTML-escaped.
QString SitemapEntry(const QString &name, const QString &local)
{
    return QStringLiteral("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                          "<param name=\"Local\" value=\"%2\"></OBJECT>\n")
        .arg(Escaped(name), Escaped(local));
}

}  // namespace

int main(int argc, char **argv)
{
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: make_demo_help SOURCE_FILE TARGET_FOLDER\n";
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "cannot read " << source.fileName() << "\n";
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(target);

    QString title, compiled;
    QList<TTopic> topics;
    // Keys count only at the very start of a line. Other lines, blank ones included, become body
    // lines of the current topic.
    for (const QString &line : QString::fromUtf8(source.readAll()).split(u'\n')) {
        if (line.startsWith(u'#')) continue;
        if (line.startsWith(QLatin1String("title:"))) {
            title = line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("file:"))) {
            compiled = line.mid(5).trimmed();
        } else if (line.startsWith(QLatin1String("topic:"))) {
            // A "|" inside a title gives more than four parts, so the topic line is rejected.
            const QStringList parts = line.mid(6).split(u'|');
            if (parts.size() != 4) {
                err << "bad topic line: " << line << "\n";
                return 1;
            }
            QList<int> contexts;
            // Entries that are zero, negative or not numbers are dropped: "12, 0, 15" gives [12,
            // 15], and "0" gives none.
            for (const QString &number : parts[2].split(u',', Qt::SkipEmptyParts))
                if (number.trimmed().toInt() > 0) contexts << number.trimmed().toInt();
            topics << TTopic{parts[0].trimmed(), parts[1].trimmed(), contexts, parts[3].trimmed().toInt(), {}, {}};
        } else if (line.startsWith(QLatin1String("index:")) && !topics.isEmpty()) {
            for (const QString &word : line.mid(6).split(u';', Qt::SkipEmptyParts)) topics.last().Keywords << word.trimmed();
        } else if (!topics.isEmpty()) {
            topics.last().Body << line;
        }
    }
    if (topics.isEmpty() || compiled.isEmpty()) {
        err << "no topics or no file name in " << source.fileName() << "\n";
        return 1;
    }

    QString contents = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><BODY>\n");
    int depth = 0;
    QList<std::pair<QString, QString>> keywords;
    for (const TTopic &topic : topics) {
        const QString page = topic.Page + QStringLiteral(".htm");
        // The title is escaped, while the body goes in unescaped as HTML, joined and trimmed.
        const QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                            "charset=windows-1250\"><title>%1</title></head>\n<body>\n<h2>%1</h2>\n%2\n"
                                            "</body></html>\n")
                                 .arg(Escaped(topic.Title), topic.Body.join(u'\n').trimmed());
        // chmcmd keeps one alias a page: every further context gets a copy of its own.
        QStringList pages{page};
        // The first context stays on the main page and each further one gets a copy. Topic "start"
        // with contexts 12 and 15 writes start.htm and start-15.htm.
        for (qsizetype i = 1; i < topic.Contexts.size(); ++i)
            pages << QStringLiteral("%1-%2.htm").arg(topic.Page).arg(topic.Contexts[i]);
        for (const QString &name : pages) {
            if (!WriteCp1250(target + u'/' + name, html)) {
                err << "cannot write " << name << "\n";
                return 1;
            }
        }
        // Level L needs L + 1 open lists. Levels 0, 1, 1, 0 open one list, open a second, change
        // nothing, then close one. A jump from 0 to 2 opens two lists at once.
        while (depth <= topic.Level) {
            contents += QStringLiteral("<UL>\n");
            ++depth;
        }
        while (depth > topic.Level + 1) {
            contents += QStringLiteral("</UL>\n");
            --depth;
        }
        contents += SitemapEntry(topic.Title, page);
        for (const QString &word : topic.Keywords) keywords << std::pair{word, page};
    }
    while (depth-- > 0) contents += QStringLiteral("</UL>\n");
    contents += QStringLiteral("</BODY></HTML>\n");

    // A keyword named on several topics gives one entry for each page.
    std::sort(keywords.begin(), keywords.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    QString index = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><BODY>\n<UL>\n");
    for (const auto &[word, page] : keywords) index += SitemapEntry(word, page);
    index += QStringLiteral("</UL>\n</BODY></HTML>\n");

    // The first topic is the default page. The contents and index names match the files written
    // below.
    QString project = QStringLiteral("[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=%1\nContents file=toc.hhc\n"
                                     "Index file=index.hhk\nDefault topic=%2.htm\nLanguage=0x415 Polish\nTitle=%3\n\n")
                          .arg(compiled, topics.first().Page, title);
    QString aliases = QStringLiteral("[ALIAS]\n"), map = QStringLiteral("[MAP]\n"), files = QStringLiteral("[FILES]\n");
    for (const TTopic &topic : topics) {
        // Runs at least once, so a topic without contexts still has its page listed under [FILES].
        // Pages after the first are named the same way as the copies above.
        for (qsizetype i = 0; i < qMax<qsizetype>(1, topic.Contexts.size()); ++i) {
            const QString page = i == 0 ? topic.Page + QStringLiteral(".htm")
                                        : QStringLiteral("%1-%2.htm").arg(topic.Page).arg(topic.Contexts[i]);
            files += page + u'\n';
            // A topic without contexts gets a file entry but no alias and no map line.
            if (i >= topic.Contexts.size()) continue;
            const int context = topic.Contexts[i];
            // Context 12 on page "start" gives "IDH_12=start.htm" and "#define IDH_12 12".
            const QString id = QStringLiteral("IDH_%1").arg(context);
            aliases += QStringLiteral("%1=%2\n").arg(id, page);
            map += QStringLiteral("#define %1 %2\n").arg(id).arg(context);
        }
    }
    project += aliases + u'\n' + map + u'\n' + files;
    // The project is named after the compiled file: "demo.chm" gives "demo.hhp", and "a.b.chm"
    // gives "a.b.hhp".
    const QString base = QFileInfo(compiled).completeBaseName();
    // These files are written only after all the pages. If one of them fails, the pages already
    // written stay.
    if (!WriteCp1250(target + QStringLiteral("/toc.hhc"), contents)
        || !WriteCp1250(target + QStringLiteral("/index.hhk"), index)
        || !WriteCp1250(target + u'/' + base + QStringLiteral(".hhp"), project)) {
        err << "cannot write the project files\n";
        return 1;
    }
    return 0;
}
