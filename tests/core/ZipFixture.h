#pragma once
// Zip archives built by the tests themselves (members in the given order)
// and the bytes of a file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <utility>
#include <vector>
#include <zip.h>

using ZipMembers = std::vector<std::pair<QByteArray, QByteArray>>; // raw stored name, bytes

inline void WriteZip(const QString &path, const ZipMembers &members)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, bytes] : members) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW), 0) << name.constData();
    }
    ASSERT_EQ(zip_close(archive), 0);
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// --- archives written byte by byte, as other tools write them ---

inline quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One stored member: its name exactly as the bytes of the headers give it,
// and what libzip itself would never write (the host system "made by", a
// Unicode path field, the encryption flag).
struct TRawZipEntry {
    QByteArray Name;
    QByteArray Data;
    bool Utf8Flag = false;
    quint8 MadeBy = 3;            // 0 MS-DOS, 3 Unix
    quint32 Attributes = 0;       // external; a Unix mode in the upper half
    QByteArray UnicodePath = {};  // a 0x7075 field with this UTF-8 name; none when empty
    bool Encrypted = false;       // the flag alone, the data as they are
};

inline QByteArray RawZip(const std::vector<TRawZipEntry> &entries)
{
    const auto put16 = [](QByteArray &out, quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&](QByteArray &out, quint32 v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    QByteArray zip, central;
    for (const TRawZipEntry &e : entries) {
        QByteArray extra;
        if (!e.UnicodePath.isEmpty()) {
            put16(extra, 0x7075);
            put16(extra, quint32(5 + e.UnicodePath.size()));
            extra.append(char(1));
            put32(extra, Crc32(e.Name));
            extra.append(e.UnicodePath);
        }
        const quint32 flags = (e.Utf8Flag ? 0x800u : 0u) | (e.Encrypted ? 1u : 0u);
        const quint32 offset = quint32(zip.size());
        const quint32 crc = Crc32(e.Data);
        // Local header.
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, flags);
        put16(zip, 0);   // stored
        put16(zip, 0);
        put16(zip, 0x21);   // 1980-01-01
        put32(zip, crc);
        put32(zip, quint32(e.Data.size()));
        put32(zip, quint32(e.Data.size()));
        put16(zip, quint32(e.Name.size()));
        put16(zip, quint32(extra.size()));
        zip += e.Name + extra + e.Data;
        // Its central directory entry.
        put32(central, 0x02014b50);
        put16(central, (quint32(e.MadeBy) << 8) | 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(e.Data.size()));
        put32(central, quint32(e.Data.size()));
        put16(central, quint32(e.Name.size()));
        put16(central, quint32(extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.Attributes);
        put32(central, offset);
        central += e.Name + extra;
    }
    const quint32 at = quint32(zip.size());
    zip += central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(entries.size()));
    put16(zip, quint32(entries.size()));
    put32(zip, quint32(central.size()));
    put32(zip, at);
    put16(zip, 0);
    return zip;
}

inline void WriteRawZip(const QString &path, const std::vector<TRawZipEntry> &entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(RawZip(entries)), RawZip(entries).size());
}

// A Unix symbolic link as Info-ZIP stores one: its target's text as the data.
inline TRawZipEntry LinkEntry(const QByteArray &name, const QByteArray &target)
{
    TRawZipEntry entry{name, target};
    entry.Attributes = quint32(0120777) << 16;
    return entry;
}

// The archive at path, written by WriteZip (members deflated), made to
// declare for its member index the unpacked size declared, in both headers:
// what unpacks past it is no part of the member.
inline void DeclareUnpackedSize(const QString &path, int index, quint32 declared)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray zip = file.readAll();
    const auto get16 = [&](qsizetype at) { return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8; };
    const auto get32 = [&](qsizetype at) { return get16(at) | get16(at + 2) << 16; };
    const auto set32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const qsizetype end = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    ASSERT_GE(end, 0);
    qsizetype entry = qsizetype(get32(end + 16));
    for (int i = 0; i < index; ++i) entry += 46 + get16(entry + 28) + get16(entry + 30) + get16(entry + 32);
    ASSERT_EQ(get32(entry), 0x02014b50u);
    set32(entry + 24, declared);
    set32(qsizetype(get32(entry + 42)) + 22, declared);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(zip), zip.size());
}
