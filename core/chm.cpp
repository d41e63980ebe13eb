/*
 * Reads compiled HTML help files. ReadChmLayout walks the file's headers, directory blocks and
 * compressed section itself and returns a reason at the first part that does not hold together, so
 * TChmFile::Open hands the chm library only a file that passed those checks. Open then fills a map
 * from upper-cased paths to stored paths, a list of page files without the bookkeeping objects,
 * the #SYSTEM record and the context map built from #IVB and #STRINGS. Read looks a path up in
 * that map and retrieves the object through the library; Contents, Index, StartPage and
 * TopicOfContext build on Read and on the parsed record. Close clears all of this state, and Open
 * calls it first.
 */
#include "core/chm.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>
#include <QtEndian>

#include <chm_lib.h>

#include "platform/Cp1250.h"
#include "platform/FileLookup.h"

namespace {

// A zero-ended Windows-1250 text at offset, bounded by the data.
QString TextAt(const QByteArray &data, qsizetype offset, qsizetype end)
{
    // A caller's end beyond the data is clamped to it, and an offset outside [0, end) gives an
    // empty text. For example, with 10 bytes of data, offset 8 and end 20, only bytes 8 and 9 are
    // scanned.
    end = qMin(end, data.size());
    if (offset < 0 || offset >= end) return QString();
    // The text stops at the first zero or at end, whichever comes first, so a record with no zero
    // still yields its bytes.
    qsizetype stop = offset;
    while (stop < end && data[stop] != '\0') ++stop;
    return FromCp1250(data.mid(offset, stop - offset));
}

quint32 DWordAt(const QByteArray &data, qsizetype offset)
{
    // No bounds check is made here; callers must make sure that four bytes lie at offset.
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

QString DecodeEntities(QString text)
{
    // Text without '&' is returned as it is, without running the pattern.
    if (!text.contains(u'&')) return text;
    // Only these six names and numeric forms are decoded; any other entity, such as "&copy;", does
    // not match and is copied through unchanged.
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos|nbsp);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name == QLatin1String("amp")) out += u'&';
        else if (name == QLatin1String("lt")) out += u'<';
        else if (name == QLatin1String("gt")) out += u'>';
        else if (name == QLatin1String("quot")) out += u'"';
        else if (name == QLatin1String("apos")) out += u'\'';
        else if (name == QLatin1String("nbsp")) out += QChar(0xA0);
        else {
            bool ok = false;
            // "#x" is read as hex from the third character and "#" as decimal from the second. For
            // example, "&#x41;" gives the name "#x41", then "41" in base 16, which is 65, which is
            // 'A'.
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok);
            // A zero, a value of 0x110000 or more, or a number too big for uint produces no text,
            // so the entity simply drops out of the result.
            if (ok && code > 0 && code < 0x110000) out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        }
        // last moves past every matched entity, whether it produced text or not.
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QHash<QString, QString> Attributes(const QString &text)
{
    // Matches a name, '=', and a value that is double-quoted, single-quoted or bare; only the
    // group that took part in the match is set.
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QHash<QString, QString> values;
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Names are lower-cased, so lookups such as "type" or "name" match any case.
        const QString key = m.captured(1).toLower();
        // The first occurrence of a name wins, and later duplicates are ignored.
        if (values.contains(key)) continue;
        QString value = m.captured(2);
        // capturedStart is -1 for a group that did not match. For example, in value='a b' only
        // group 3 is set, and it gives "a b".
        if (m.capturedStart(3) >= 0) value = m.captured(3);
        if (m.capturedStart(4) >= 0) value = m.captured(4);
        // Entities are decoded in values only, after the quotes are removed.
        values.insert(key, DecodeEntities(value));
    }
    return values;
}

// Objects of the compiler's own bookkeeping, not pages of the file.
bool IsInternalObject(const QString &path)
{
    // Paths that end in "/" are left out together with the "/#", "/$" and "::" objects.
    return path.startsWith(QLatin1String("/#")) || path.startsWith(QLatin1String("/$")) || path.startsWith(QLatin1String("::"))
           || path.endsWith(u'/');
}

}  // namespace

TChmSystem ParseChmSystem(const QByteArray &data)
{
    TChmSystem system;
    // A version, then records of a code, a length and that many bytes.
    qsizetype at = 4;
    // Each record needs four bytes for its code and length; a trailing fragment shorter than that
    // ends the loop.
    while (at + 4 <= data.size()) {
        const quint16 code = qFromLittleEndian<quint16>(data.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(data.constData() + at + 2);
        at += 4;
        // A record whose length runs past the data ends the parse, and the records before it are
        // kept.
        if (at + length > data.size()) break;
        const QString text = TextAt(data, at, at + length);
        // Codes 0 to 3 fill four fields and any other code is skipped; a later record with the
        // same code overwrites an earlier one. For example, code 3 with length 6 and "Title\0"
        // sets Title to "Title".
        switch (code) {
        case 0: system.ContentsFile = text; break;
        case 1: system.IndexFile = text; break;
        case 2: system.DefaultTopic = text; break;
        case 3: system.Title = text; break;
        default: break;
        }
        at += length;
    }
    return system;
}

QHash<quint32, QString> ParseChmContextMap(const QByteArray &ivb, const QByteArray &strings)
{
    QHash<quint32, QString> map;
    // Data too short to hold the leading count gives an empty map.
    if (ivb.size() < 4) return map;
    // The first dword gives the byte length of the pairs that follow, capped by the data. For
    // example, with 20 bytes and a count of 100, end is 20, so pairs are read at 4 and 12.
    const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + qsizetype(DWordAt(ivb, 0)));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const quint32 context = DWordAt(ivb, at);
        const quint32 offset = DWordAt(ivb, at + 4);
        // A pair whose offset lies outside the string data is skipped.
        if (offset >= quint32(strings.size())) continue;
        const QString target = TextAt(strings, offset, strings.size());
        // Empty targets are skipped, and for a repeated context the first pair wins.
        if (!target.isEmpty() && !map.contains(context)) map.insert(context, target);
    }
    return map;
}

QVector<TChmTopic> ParseChmSitemap(const QString &html)
{
    // Captures an optional '/', a name made of letters, and the rest of the tag as attribute text;
    // tags such as LI match but are ignored below.
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([A-Za-z]+)([^>]*)>"));
    QVector<TChmTopic> topics;
    int depth = 0;
    bool inObject = false;
    TChmTopic topic;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toUpper();
        if (name == QLatin1String("UL")) {
            // A surplus closing UL keeps depth at 0 rather than making it negative.
            depth = closing ? qMax(0, depth - 1) : depth + 1;
        } else if (name == QLatin1String("OBJECT")) {
            if (!closing) {
                // Only an OBJECT of type text/sitemap, compared without regard to case, collects
                // parameters.
                inObject = Attributes(m.captured(3)).value(QStringLiteral("type")).compare(
                               QLatin1String("text/sitemap"), Qt::CaseInsensitive)
                           == 0;
                // The topic is reset at every opening OBJECT; its depth is one less than the
                // number of open ULs, so items in the outermost list get 0.
                topic = TChmTopic{QString(), QString(), qMax(0, depth - 1)};
            } else if (inObject) {
                inObject = false;
                // A topic with no Name is dropped, while an empty Local is kept.
                if (!topic.Name.isEmpty()) topics << topic;
            }
        } else if (name == QLatin1String("PARAM") && inObject && !closing) {
            const QHash<QString, QString> a = Attributes(m.captured(3));
            const QString param = a.value(QStringLiteral("name")).toLower();
            // The first Name and the first Local win. For example, <UL><OBJECT
            // type="text/sitemap"><param name="Name" value="Intro"><param name="Local"
            // value="a.htm"></OBJECT> gives {Intro, a.htm, 0}.
            if (param == QLatin1String("name") && topic.Name.isEmpty()) topic.Name = a.value(QStringLiteral("value"));
            if (param == QLatin1String("local") && topic.Local.isEmpty()) topic.Local = a.value(QStringLiteral("value"));
        }
    }
    return topics;
}

QString NormalChmPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    const qsizetype hash = p.indexOf(u'#');
    // A fragment after '#' is dropped, so "/#SYSTEM" would become "/"; Read avoids this for such
    // names.
    if (hash >= 0) p.truncate(hash);
    QStringList parts;
    // Empty parts are skipped, so doubled slashes collapse; "." is dropped, and ".." removes the
    // previous part or does nothing at the root.
    for (const QString &part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << part;
    }
    // The result always starts with "/", and empty input gives "/". For example,
    // "a\\b\\..\\c.htm#top" gives "/a/c.htm".
    return u'/' + parts.join(u'/');
}

QString MatchChmFile(const QString &target, const QStringList &files)
{
    // Both sides are upper-cased by the Windows-1250 mapping, so the comparison ignores case.
    const QString wanted = UpperCaseCp1250(QString(target).replace(u'\\', u'/'));
    QString best;
    for (const QString &file : files) {
        const QString key = UpperCaseCp1250(file);
        // An exact match, or a match once a leading "/" is added to the target, returns at once.
        // For example, the target "help\\a.htm" matches "/help/a.htm".
        if (key == wanted || u'/' + wanted == key) return file;
        // The longest entry that ends the target at a folder boundary.
        if (wanted.endsWith(key) && key.size() > best.size()) best = file;
    }
    // With no exact match the longest suffix match is returned, or an empty string if there is
    // none.
    return best;
}

namespace {

// These readers check no bounds; each caller makes sure that the bytes lie inside b.
quint32 U32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 I32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<qint32>(b.constData() + at); }
quint64 U64(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint64>(b.constData() + at); }

// [offset, offset + length) lies inside size, without overflow.
bool Inside(quint64 offset, quint64 length, quint64 size) { return offset <= size && length <= size - offset; }

bool ReadAt(QIODevice &file, quint64 offset, quint64 length, QByteArray &out)
{
    out.clear();
    // The range test is written as length > size - offset, so offset + length cannot overflow.
    if (offset > quint64(file.size()) || length > quint64(file.size()) - offset) return false;
    if (!file.seek(qint64(offset))) return false;
    out = file.read(qint64(length));
    // On a short read, out keeps what was read and the result is false.
    return quint64(out.size()) == length;
}

// A number of the directory: 7 bits a byte, high bit set on all but the last;
// at most 9 bytes, so it fits in 63 bits.
bool EncInt(const uchar *&p, const uchar *end, quint64 &value)
{
    value = 0;
    // p advances past every byte it reads, even when the result is false.
    for (int n = 0; n < 9 && p < end; ++n) {
        const uchar b = *p++;
        // The first byte holds the most significant 7 bits. For example, 0x81 0x00 gives (1 << 7)
        // | 0, which is 128.
        value = value << 7 | (b & 0x7f);
        if (!(b & 0x80)) return true;
    }
    // A run of nine bytes that all have the high bit set, or data that ends before the last byte,
    // is a failure.
    return false;
}

// The length that the directory header must record for itself, and where the blocks begin.
constexpr quint32 ItspLength = 0x54;
// The bytes before the first entry of a listing block.
constexpr quint32 PmglHeader = 0x14;
// The bytes before the first entry of an index block.
constexpr quint32 PmgiHeader = 0x08;
constexpr quint64 MaxPathLength = 512;   // the library's CHM_MAX_PATHLEN
// These four objects are found by Find, ignoring case. Once any of the first three exists, all
// three must be present and stored.
const QByteArray ControlDataName = "::DataSpace/Storage/MSCompressed/ControlData";
const QByteArray ContentName = "::DataSpace/Storage/MSCompressed/Content";
const QByteArray ResetTableName =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
const QByteArray SpanInfoName = "::DataSpace/Storage/MSCompressed/SpanInfo";

// Checks the layout in four steps, each returning an empty string on success or a reason, and
// fills L as it goes. Each step relies on fields set by the earlier ones: Headers sets Root, Head
// and the block geometry, Listing fills Entries, and Sections reads those entries.
class TChmLayoutReader {
public:
    TChmLayoutReader(QIODevice &file, TChmLayout &layout) : File(file), L(layout), Size(quint64(file.size())) {}

    QString Read()
    {
        // The first reason stops the read, so later steps never run on fields that failed a check.
        if (QString why = Headers(); !why.isEmpty()) return why;
        if (QString why = Listing(); !why.isEmpty()) return why;
        if (QString why = Index(); !why.isEmpty()) return why;
        return Sections();
    }

private:
    QString Headers()
    {
        QByteArray head;
        // A file shorter than 0x58 bytes fails here.
        if (!ReadAt(File, 0, 0x58, head) || !head.startsWith("ITSF")) return QStringLiteral("no help file header");
        const qint32 version = I32(head, 4);
        if (version != 2 && version != 3) return QStringLiteral("unknown header version %1").arg(version);
        const quint32 length = U32(head, 8);
        // A version 3 header must be at least 0x60 bytes long, because it holds the data offset at
        // 0x58.
        if (length < (version == 3 ? 0x60u : 0x58u) || length > Size) return QStringLiteral("bad header length");
        const quint64 dirOffset = U64(head, 0x48), dirLength = U64(head, 0x50);
        // The directory must at least hold its own header and must lie wholly inside the file.
        if (dirLength < ItspLength || !Inside(dirOffset, dirLength, Size))
            return QStringLiteral("the directory lies outside the file");
        if (version == 3) {
            if (!ReadAt(File, 0, 0x60, head)) return QStringLiteral("no help file header");
            L.DataOffset = U64(head, 0x58);
        } else {
            // In version 2 the content starts right after the directory.
            L.DataOffset = dirOffset + dirLength;
        }
        if (L.DataOffset > Size) return QStringLiteral("the content lies outside the file");

        QByteArray itsp;
        // The directory header must carry version 1 and its own length, 0x54.
        if (!ReadAt(File, dirOffset, ItspLength, itsp) || !itsp.startsWith("ITSP") || I32(itsp, 4) != 1
            || I32(itsp, 8) != qint32(ItspLength))
            return QStringLiteral("no directory header");
        L.DirectoryOffset = dirOffset;
        L.BlocksOffset = dirOffset + ItspLength;
        L.BlockLength = U32(itsp, 0x10);
        Root = I32(itsp, 0x1c);
        Head = I32(itsp, 0x20);
        L.BlockCount = U32(itsp, 0x2c);
        // Blocks must be between 0x20 and 0x10000 bytes long.
        if (L.BlockLength < 0x20 || L.BlockLength > 0x10000) return QStringLiteral("bad directory block length");
        // All blocks must fit after the directory header; the product is taken in 64 bits. For
        // example, a block length of 0x1000 and a directory of 0x54 + 0x3000 bytes allow at most 3
        // blocks.
        if (L.BlockCount == 0 || quint64(L.BlockCount) * L.BlockLength > dirLength - ItspLength)
            return QStringLiteral("the directory blocks pass the directory's end");
        if (Head < 0 || quint32(Head) >= L.BlockCount) return QStringLiteral("the first listing block is missing");
        // A Root of -1 means that there is no index; any other value must name a block.
        if (Root < -1 || (Root >= 0 && quint32(Root) >= L.BlockCount))
            return QStringLiteral("the index block is missing");
        return QString();
    }

    bool Block(qint32 page, QByteArray &out)
    {
        // page must already be checked to be at least 0 and below BlockCount; the product is taken
        // in 64 bits.
        return ReadAt(File, L.BlocksOffset + quint64(page) * L.BlockLength, L.BlockLength, out);
    }

    // The entries of a listing block, each ending inside the block's used part.
    QString ParseListing(const QByteArray &block, QVector<TChmEntry> *into)
    {
        // The free space lies at the end of the block. For example, with a block length of 0x1000
        // and free space of 0x100, entries lie between 0x14 and 0xF00.
        const quint32 free = U32(block, 4);
        // This keeps the used part from ending before the block header does.
        if (free > L.BlockLength - PmglHeader) return QStringLiteral("bad free space in a listing block");
        const uchar *p = reinterpret_cast<const uchar *>(block.constData()) + PmglHeader;
        const uchar *end = reinterpret_cast<const uchar *>(block.constData()) + L.BlockLength - free;
        while (p < end) {
            quint64 nameLength = 0;
            // Each name must be no longer than the library's limit and must fit in what is left of
            // the used part.
            if (!EncInt(p, end, nameLength) || nameLength > MaxPathLength || nameLength > quint64(end - p))
                return QStringLiteral("a damaged directory entry");
            TChmEntry entry;
            entry.Path = QByteArray(reinterpret_cast<const char *>(p), qsizetype(nameLength));
            p += nameLength;
            if (!EncInt(p, end, entry.Space) || !EncInt(p, end, entry.Start) || !EncInt(p, end, entry.Length))
                return QStringLiteral("a damaged directory entry");
            // Only sections 0 and 1 are accepted.
            if (entry.Space > 1) return QStringLiteral("an object of an unknown section");
            // A null into, as Descend passes, checks the block's syntax without collecting its
            // entries.
            if (!into) continue;
            PathBytes += qint64(nameLength);
            // PathBytes adds up across every listing block, so the caps cover the whole file.
            if (into->size() >= MaxChmEntries || PathBytes > MaxChmPathBytes)
                return QStringLiteral("more than %1 objects or %2 bytes of names").arg(MaxChmEntries).arg(MaxChmPathBytes);
            into->push_back(std::move(entry));
        }
        return QString();
    }

    // The chain of listing blocks the library walks to list the file.
    QString Listing()
    {
        // Each block may be visited only once in the chain; a repeat means the links form a loop.
        QSet<qint32> seen;
        for (qint32 page = Head; page != -1;) {
            if (page < 0 || quint32(page) >= L.BlockCount) return QStringLiteral("a listing block is missing");
            if (seen.contains(page)) return QStringLiteral("the listing blocks run in a circle");
            seen.insert(page);
            QByteArray block;
            if (!Block(page, block) || !block.startsWith("PMGL")) return QStringLiteral("a damaged listing block");
            if (QString why = ParseListing(block, &L.Entries); !why.isEmpty()) return why;
            // The link to the next block is at 0x10, and -1 ends the chain.
            page = I32(block, 0x10);
        }
        return QString();
    }

    // The index blocks the library descends to find an object: every path
    // from the root ends at a listing block.
    QString Index()
    {
        // A file with no index has nothing to descend.
        if (Root < 0) return QString();
        // done holds the blocks already checked, which may be reached again through another
        // parent; onPath holds the current chain, where a repeat is a cycle.
        QSet<qint32> done, onPath;
        return Descend(Root, 0, done, onPath);
    }

    QString Descend(qint32 page, int depth, QSet<qint32> &done, QSet<qint32> &onPath)
    {
        if (onPath.contains(page)) return QStringLiteral("the index blocks run in a circle");
        if (done.contains(page)) return QString();
        // Chains deeper than 32 blocks are rejected.
        if (depth > 32) return QStringLiteral("the index is nested too deeply");
        QByteArray block;
        if (!Block(page, block)) return QStringLiteral("a damaged index block");
        done.insert(page);
        // A listing block reached from the index is checked but adds no entries, since Listing has
        // already collected them.
        if (block.startsWith("PMGL")) return ParseListing(block, nullptr);
        if (!block.startsWith("PMGI")) return QStringLiteral("a damaged index block");
        const quint32 free = U32(block, 4);
        if (free > L.BlockLength - PmgiHeader) return QStringLiteral("bad free space in an index block");
        const uchar *p = reinterpret_cast<const uchar *>(block.constData()) + PmgiHeader;
        const uchar *end = reinterpret_cast<const uchar *>(block.constData()) + L.BlockLength - free;
        QVector<qint32> children;
        while (p < end) {
            quint64 nameLength = 0, child = 0;
            if (!EncInt(p, end, nameLength) || nameLength > MaxPathLength || nameLength > quint64(end - p))
                return QStringLiteral("a damaged index entry");
            p += nameLength;
            // A child must name an existing block.
            if (!EncInt(p, end, child) || child >= L.BlockCount) return QStringLiteral("a damaged index entry");
            children << qint32(child);
        }
        // The children are descended only after the whole block has parsed, with this block marked
        // as on the path.
        onPath.insert(page);
        for (qint32 child : children)
            if (QString why = Descend(child, depth + 1, done, onPath); !why.isEmpty()) return why;
        onPath.remove(page);
        return QString();
    }

    const TChmEntry *Find(const QByteArray &name) const
    {
        // A linear search that ignores case; the first match wins.
        for (const TChmEntry &entry : L.Entries)
            if (entry.Path.compare(name, Qt::CaseInsensitive) == 0) return &entry;
        return nullptr;
    }

    bool Stored(const TChmEntry *entry) const
    {
        // Only uncompressed objects qualify, and they must lie inside the part of the file that
        // starts at DataOffset.
        return entry && entry->Space == 0 && L.DataOffset <= Size && Inside(entry->Start, entry->Length, Size - L.DataOffset);
    }

    // The compressed section: its control data, reset table and content as
    // the decompressor reads them.
    QString Sections()
    {
        // Every uncompressed object must lie inside the file, whether or not there is a compressed
        // section.
        for (const TChmEntry &entry : L.Entries)
            if (entry.Space == 0 && !Stored(&entry)) return QStringLiteral("an object lies outside the file");
        const TChmEntry *control = Find(ControlDataName), *reset = Find(ResetTableName), *content = Find(ContentName);
        const TChmEntry *span = Find(SpanInfoName);
        // With no compressed section at all, the layout is accepted unless some object claims
        // section 1.
        if (!control && !reset && !content) {
            for (const TChmEntry &entry : L.Entries)
                if (entry.Space == 1) return QStringLiteral("a compressed object without a compressed section");
            return QString();
        }
        // SpanInfo may be missing, but if it is there it must be stored like the other three.
        if (!Stored(control) || !Stored(reset) || !Stored(content) || (span && !Stored(span)))
            return QStringLiteral("the compressed section is damaged");

        QByteArray bytes;
        // The control data must be 0x18 to 256 bytes long and carry "LZXC" at offset 4.
        if (control->Length < 0x18 || control->Length > 256
            || !ReadAt(File, L.DataOffset + control->Start, control->Length, bytes) || bytes.mid(4, 4) != "LZXC")
            return QStringLiteral("the compression's control data are damaged");
        const quint32 version = U32(bytes, 8);
        quint32 resetInterval = U32(bytes, 0x0c), windowSize = U32(bytes, 0x10);
        const quint32 windowsPerReset = U32(bytes, 0x14);
        // In version 2 both values count units of 0x8000 bytes.
        if (version == 2) {
            // As the library computes them, in 32 bits.
            resetInterval = quint32(resetInterval * 0x8000u);
            windowSize = quint32(windowSize * 0x8000u);
        }
        // The window must be a power of two from 0x8000 to 0x200000, and the reset interval a
        // multiple of half the window. For example, a window of 0x10000 and an interval of 0x10000
        // give a ratio of 2, which with one window per reset leaves 2, not 0.
        if (windowSize < 0x8000 || windowSize > 0x200000 || (windowSize & (windowSize - 1)) != 0 || resetInterval == 0
            || resetInterval % (windowSize / 2) != 0 || quint32(resetInterval / (windowSize / 2) * windowsPerReset) == 0)
            return QStringLiteral("the compression's window is not valid");

        // The reset table header takes 0x28 bytes, and its first dword must be 2.
        if (reset->Length < 0x28 || !ReadAt(File, L.DataOffset + reset->Start, 0x28, bytes) || U32(bytes, 0) != 2)
            return QStringLiteral("the compression's reset table is damaged");
        const quint32 blocks = U32(bytes, 4), tableOffset = U32(bytes, 0x0c);
        L.UncompressedLength = U64(bytes, 0x10);
        L.CompressedLength = U64(bytes, 0x18);
        const quint64 blockLength = U64(bytes, 0x20);
        // The block length must be non-zero and no larger than the window. The offset table must
        // lie inside the reset table, the compressed length inside Content, and the blocks must
        // cover the uncompressed length.
        if (blockLength == 0 || blockLength > windowSize || !Inside(tableOffset, quint64(blocks) * 8, reset->Length)
            || L.CompressedLength > content->Length || quint64(blocks) * blockLength < L.UncompressedLength
            || (L.UncompressedLength > 0 && blocks == 0))
            return QStringLiteral("the compression's reset table is not valid");
        QByteArray table;
        // Each block's offset is a 64-bit value.
        if (!ReadAt(File, L.DataOffset + reset->Start + tableOffset, quint64(blocks) * 8, table))
            return QStringLiteral("the compression's reset table is damaged");
        // Each block's compressed bytes fit the decompressor's buffer.
        for (quint32 i = 0; i < blocks; ++i) {
            const quint64 start = U64(table, qsizetype(i) * 8);
            const quint64 next = i + 1 < blocks ? U64(table, qsizetype(i + 1) * 8) : L.CompressedLength;
            // Offsets must not decrease, and the last block ends at the compressed length.
            if (start > next || next > L.CompressedLength || next - start > blockLength + 6144)
                return QStringLiteral("the compression's reset table is not valid");
        }
        // Compressed objects must lie inside the uncompressed length given by the reset table.
        for (const TChmEntry &entry : L.Entries)
            if (entry.Space == 1 && !Inside(entry.Start, entry.Length, L.UncompressedLength))
                return QStringLiteral("a compressed object lies outside its section");
        return QString();
    }

    QIODevice &File;
    TChmLayout &L;
    const quint64 Size;
    // Set by Headers; -1 until then.
    qint32 Root = -1, Head = -1;
    // A running total of name bytes across all listing blocks, checked against MaxChmPathBytes.
    qint64 PathBytes = 0;
};

}  // namespace

QString ReadChmLayout(QIODevice &file, TChmLayout &layout)
{
    // layout is reset first, so nothing from an earlier call is left in it.
    layout = TChmLayout();
    // The reader seeks, so a sequential device is refused.
    if (!file.isOpen() || file.isSequential()) return QStringLiteral("the file cannot be read");
    TChmLayoutReader reader(file, layout);
    QString why = reader.Read();
    // On failure layout is cleared again, so the caller never sees a partly filled layout.
    if (!why.isEmpty()) layout = TChmLayout();
    return why;
}

struct TChmFile::TState {
    // The library's handle, null while no file is open.
    chmFile *Handle = nullptr;
};

TChmFile::TChmFile() : F(std::make_unique<TState>()) {}

TChmFile::~TChmFile() { Close(); }

// Resets every member, the error included, so Open starts from an empty state.
void TChmFile::Close()
{
    if (F->Handle) chm_close(F->Handle);
    F->Handle = nullptr;
    FFileName.clear();
    FError.clear();
    FFiles.clear();
    FByKey.clear();
    FSystem = TChmSystem();
    FContexts.clear();
}

bool TChmFile::IsOpen() const { return F->Handle != nullptr; }

bool TChmFile::Open(const QString &fileName)
{
    Close();
    // If the name found is not a regular file, Open fails and leaves FError empty.
    const QString real = FindFileNoCase(fileName);
    if (!QFileInfo(real).isFile()) return false;
    // The library is handed only a file whose layout holds together.
    TChmLayout layout;
    {
        // The QFile is closed at the end of this block, before the library opens the file itself.
        QFile file(real);
        if (!file.open(QIODevice::ReadOnly)) {
            FError = file.errorString();
            return false;
        }
        FError = ReadChmLayout(file, layout);
        if (!FError.isEmpty()) return false;
    }
    // The name is passed in the local 8-bit file name encoding.
    F->Handle = chm_open(QFile::encodeName(real).constData());
    if (!F->Handle) {
        FError = QStringLiteral("the help library cannot read the file");
        return false;
    }
    FFileName = real;
    // Keys are upper-cased so that Read ignores case; for duplicate keys the last entry wins.
    for (const TChmEntry &entry : layout.Entries) {
        const QString path = QString::fromUtf8(entry.Path);
        FByKey.insert(UpperCaseCp1250(path), path);
        // Bookkeeping objects stay in FByKey, so Read can still find "/#SYSTEM" and the like.
        if (!IsInternalObject(path)) FFiles << path;
    }
    QByteArray system, ivb, strings;
    // A missing #SYSTEM, #IVB or #STRINGS leaves the defaults in place, and Open still succeeds.
    if (Read(QStringLiteral("/#SYSTEM"), system)) FSystem = ParseChmSystem(system);
    if (Read(QStringLiteral("/#IVB"), ivb) && Read(QStringLiteral("/#STRINGS"), strings))
        FContexts = ParseChmContextMap(ivb, strings);
    return true;
}

bool TChmFile::Read(const QString &path, QByteArray &data) const
{
    data.clear();
    if (!F->Handle) return false;
    // "/#" names are used as they are, because NormalChmPath would cut them at '#'.
    const QString normal = path.startsWith(QLatin1String("/#")) ? path : NormalChmPath(path);
    const auto it = FByKey.constFind(UpperCaseCp1250(normal));
    if (it == FByKey.constEnd()) return false;
    chmUnitInfo info;
    // The object is resolved under its stored spelling, taken from the map.
    if (chm_resolve_object(F->Handle, it->toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS) return false;
    // An object larger than the file itself cannot be real.
    if (info.length > quint64(QFileInfo(FFileName).size()) * 64 + 65536) return false;
    // The buffer is sized to the length the library reports.
    data.resize(qsizetype(info.length));
    // A zero-length object gives empty data and true.
    if (info.length == 0) return true;
    const LONGINT64 got =
        chm_retrieve_object(F->Handle, &info, reinterpret_cast<unsigned char *>(data.data()), 0, LONGINT64(info.length));
    // When the library returns nothing, data is cleared and the result is false; a shorter read is
    // trimmed to what arrived.
    if (got <= 0) {
        data.clear();
        return false;
    }
    data.resize(qsizetype(got));
    return true;
}

QVector<TChmTopic> TChmFile::Sitemap(const QString &file) const
{
    QByteArray bytes;
    // An empty file name or an unreadable object gives an empty list.
    if (file.isEmpty() || !Read(file, bytes)) return {};
    // The sitemap bytes are decoded as Windows-1250.
    return ParseChmSitemap(FromCp1250(bytes));
}

QVector<TChmTopic> TChmFile::Contents() const { return Sitemap(FSystem.ContentsFile); }

QVector<TChmTopic> TChmFile::Index() const { return Sitemap(FSystem.IndexFile); }

QString TChmFile::StartPage() const
{
    // The default topic is used only when the file holds it. The fallbacks that follow are the
    // first contents topic that has a Local value, then the first .htm or .html file, and
    // otherwise an empty string.
    if (!FSystem.DefaultTopic.isEmpty() && FByKey.contains(UpperCaseCp1250(NormalChmPath(FSystem.DefaultTopic))))
        return NormalChmPath(FSystem.DefaultTopic);
    // A contents topic is returned without checking that the file holds it.
    for (const TChmTopic &topic : Contents())
        if (!topic.Local.isEmpty()) return NormalChmPath(topic.Local);
    for (const QString &file : FFiles)
        if (file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            return file;
    return QString();
}

QString TChmFile::TopicOfContext(quint32 context) const
{
    const auto it = FContexts.constFind(context);
    // An unknown context gives an empty string.
    if (it == FContexts.constEnd()) return QString();
    // The target is matched against page files only, so bookkeeping objects are never returned.
    return MatchChmFile(*it, FFiles);
}
