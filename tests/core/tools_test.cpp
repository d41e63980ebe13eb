/*
 * Tests the binary field helpers. Text is a two-byte little-endian count followed by CP1250 bytes.
 * Read* readers are forgiving at end of data, while BlockRead* readers throw EInOutError. Reader
 * and Written wrap the bytes in in-memory QBuffers, so every case can write, then read back,
 * without a file.
 */
#include "core/struct.h"
#include "core/tools.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Returns a new buffer already open for reading. Callers own it and hold it in a unique_ptr.
QBuffer *Reader(const QByteArray &bytes)
{
    auto *buffer = new QBuffer;
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Runs the given writer against a fresh in-memory buffer and returns every byte it wrote.
QByteArray Written(const std::function<void(QIODevice &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

TEST(Fields, TextLayout)
{
    // The count comes low byte first, so "abc" starts 03 00. An empty text is only the zero count,
    // and ż is the single CP1250 byte BF.
    EXPECT_EQ(Written([](QIODevice &f) { WriteS(f, QStringLiteral("abc")); }), QByteArray("\x03\x00" "abc", 5));
    EXPECT_EQ(Written([](QIODevice &f) { WriteS(f, QString()); }), QByteArray("\x00\x00", 2));
    EXPECT_EQ(Written([](QIODevice &f) { WriteS(f, QStringLiteral("ż")); }), QByteArray("\x01\x00\xBF", 3));
}

TEST(Fields, LongTextsReadInFull)
{
    // Lengths run up to 65535, the most a 16-bit count holds. Reading the word 7 afterwards proves
    // that the whole field was consumed.
    for (int length : {250, 251, 300, 65535}) {
        const QString text(length, QLatin1Char('q'));
        std::unique_ptr<QBuffer> f(Reader(Written([&](QIODevice &d) { WriteS(d, text); WriteW(d, 7); })));
        QString read;
        quint16 next = 0;
        ReadS(*f, read);
        ReadW(*f, next);
        EXPECT_EQ(read.size(), length);
        EXPECT_EQ(next, 7);
    }
}

TEST(Fields, ZeroByteEndsTheTextButTheFieldIsConsumed)
{
    // The count of 4 covers "ab", a zero byte and "c". The text stops at the zero, yet all four
    // bytes are skipped, so the next word reads 9.
    std::unique_ptr<QBuffer> f(Reader(QByteArray("\x04\x00" "ab\x00" "c" "\x09\x00", 8)));
    QString text;
    quint16 next = 0;
    ReadS(*f, text);
    ReadW(*f, next);
    EXPECT_EQ(text, QStringLiteral("ab"));
    EXPECT_EQ(next, 9);
}

TEST(Fields, EncipheredFieldRoundTripsLongValues)
{
    const QString password(200, QLatin1Char('p'));
    // Written with key "K" and read with "k", the value still round-trips. An empty value writes
    // only the zero count.
    std::unique_ptr<QBuffer> f(Reader(Written([&](QIODevice &d) { WriteES(d, password, QStringLiteral("K")); })));
    QString read;
    ReadES(*f, read, QStringLiteral("k"));
    EXPECT_EQ(read, password);
    EXPECT_EQ(Written([](QIODevice &d) { WriteES(d, QString(), QStringLiteral("K")); }), QByteArray("\x00\x00", 2));
}

TEST(Fields, ForgivingReadersAtTheEnd)
{
    // The count claims 5 bytes but only 2 follow, and ReadS returns those. At end of data ReadW
    // gives 0, ReadB, ReadI and ReadD keep their prior values, and ReadS gives empty text.
    std::unique_ptr<QBuffer> f(Reader(QByteArray("\x05\x00" "ab", 4)));
    QString text;
    ReadS(*f, text);
    EXPECT_EQ(text, QStringLiteral("ab"));
    quint16 w = 5;
    quint8 b = 6;
    qint32 i = 7;
    double d = 8.5;
    ReadW(*f, w);
    ReadB(*f, b);
    ReadI(*f, i);
    ReadD(*f, d);
    ReadS(*f, text);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 8.5);
    EXPECT_EQ(text, QString());
}

TEST(Fields, StrictReadersRaiseAtTheEnd)
{
    std::unique_ptr<QBuffer> f(Reader(QByteArray("\x05\x00" "ab", 4)));
    QString text;
    EXPECT_THROW(BlockReadS(*f, text), EInOutError);
    quint16 w;
    EXPECT_THROW(BlockReadW(*f, w), EInOutError);
    double d;
    // 45000.25 is exact in binary, so exact equality is a fair check.
    std::unique_ptr<QBuffer> g(Reader(Written([](QIODevice &dev) { BlockWriteD(dev, 45000.25); BlockWriteB(dev, 1); })));
    BlockReadD(*g, d);
    EXPECT_EQ(d, 45000.25);
    quint8 b = 0;
    BlockReadB(*g, b);
    EXPECT_EQ(b, 1);
    EXPECT_THROW(BlockReadB(*g, b), EInOutError);
}

TEST(Fields, OversizedTextIsRefused)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 65536 characters do not fit a 16-bit count, and the write throws before any byte reaches the
    // buffer.
    EXPECT_THROW(WriteS(buffer, QString(65536, QLatin1Char('x'))), ERangeError);
    EXPECT_EQ(buffer.size(), 0);
}

TEST(TextLines, AnyLineEndReadsCrLfWrites)
{
    // CRLF, LF and CR each end a line, and a final line end adds no extra empty line. Joining ends
    // every line, the last one included, with CRLF.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(JoinTextLines({QStringLiteral("ą"), QString()}), QByteArray("\xB9\r\n\r\n"));
}

} // namespace
