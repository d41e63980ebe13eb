#pragma once
// Compiled HTML help files (".chm"): their pages and pictures, the contents
// and index sitemaps the "#SYSTEM" record names, and the topics of context
// numbers ("#IVB" with "#STRINGS"). The parsers work on bytes so they are
// tested on small buffers; TChmFile reads a file through chmlib.
//
// Texts of the help files are Windows-1250.

#include <QByteArray>
#include <QIODevice>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// One entry of a contents or index sitemap: its shown name, the page it opens
// (a path inside the file, may carry "#anchor"), and its depth from 0.
struct TChmTopic {
    QString Name;
    QString Local;
    int Level = 0;
    bool operator==(const TChmTopic &) const = default;
};

// What the "#SYSTEM" record says of the file; empty where it says nothing.
struct TChmSystem {
    QString ContentsFile;
    QString IndexFile;
    QString DefaultTopic;
    QString Title;
};
TChmSystem ParseChmSystem(const QByteArray &data);

// Context numbers and the alias targets they map to. A record that points
// outside the strings is left out.
QHash<quint32, QString> ParseChmContextMap(const QByteArray &ivb, const QByteArray &strings);

// The entries of a contents (".hhc") or index (".hhk") sitemap, in order.
QVector<TChmTopic> ParseChmSitemap(const QString &html);

// The entry of files that an alias target names: the target itself, or the
// entry its path ends with (compilers store targets as paths of the build);
// letter case ignored; "" when none.
QString MatchChmFile(const QString &target, const QStringList &files);

// A path inside a help file in the form the file lists it: "/" first, "\"
// made "/", "./" and ".." resolved, no anchor.
QString NormalChmPath(const QString &path);

// --- the layout a help file must have before the help library reads it ---
// The library trusts the sizes, counts and offsets of a file's headers (a
// damaged one makes it loop for ever, divide by zero or read past its
// buffers), so every one is checked against the file first.

// One object of the directory: its path, section (0 stored, 1 compressed),
// offset in that section and length.
struct TChmEntry {
    QByteArray Path;
    quint64 Space = 0;
    quint64 Start = 0;
    quint64 Length = 0;
};

struct TChmLayout {
    quint64 DirectoryOffset = 0;   // the directory header ("ITSP")
    quint64 BlocksOffset = 0;      // directory block 0
    quint32 BlockLength = 0;
    quint32 BlockCount = 0;
    quint64 DataOffset = 0;        // section 0
    quint64 CompressedLength = 0;  // section 1, as stored; 0 without one
    quint64 UncompressedLength = 0;
    QVector<TChmEntry> Entries;    // in directory order
};

// At most this many objects, and this many bytes of paths, are listed.
constexpr int MaxChmEntries = 100000;
constexpr qint64 MaxChmPathBytes = 16 * 1024 * 1024;

// Reads and checks the layout; "" when the help library can be given the
// file, else why not.
QString ReadChmLayout(QIODevice &file, TChmLayout &layout);

class TChmFile {
public:
    TChmFile();
    ~TChmFile();
    TChmFile(const TChmFile &) = delete;
    TChmFile &operator=(const TChmFile &) = delete;

    // Opens a file; false (and closed) when it is missing or no help file.
    // Error() then says why: "" for a missing file, else what is damaged.
    bool Open(const QString &fileName);
    const QString &Error() const { return FError; }
    void Close();
    bool IsOpen() const;
    const QString &FileName() const { return FFileName; }

    // The bytes of an object by its path (letter case ignored); false when none.
    bool Read(const QString &path, QByteArray &data) const;
    // Every page and picture of the file ("/" paths), without the compiler's own objects.
    const QStringList &Files() const { return FFiles; }

    const TChmSystem &System() const { return FSystem; }
    // The start page: the default topic, else the first contents entry, else the first page.
    QString StartPage() const;
    QVector<TChmTopic> Contents() const;
    QVector<TChmTopic> Index() const;
    // The page of a context number; "" when the file does not map it.
    QString TopicOfContext(quint32 context) const;

private:
    QVector<TChmTopic> Sitemap(const QString &file) const;
    struct TState;
    std::unique_ptr<TState> F;
    QString FFileName;
    QString FError;
    QStringList FFiles;
    QHash<QString, QString> FByKey;
    TChmSystem FSystem;
    QHash<quint32, QString> FContexts;
};
