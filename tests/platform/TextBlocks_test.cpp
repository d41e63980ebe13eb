#include "platform/TextBlocks.h"

#include "platform/Cp1250.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Bytes of every value, so that the decoding is checked against the code
// page's own for each of them, scrambled and not.
QByteArray Bytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

} // namespace

// Lengths from one character to longer than a block, in turn: short ones fill
// blocks up to their ends, long ones go to strings of their own.
TEST(TextBlocks, EveryTextReadsAsTheCodePageDecodesIt)
{
    const std::vector<int> lengths = {1, 2, 15, 16, 17, 100, 1000, 1023, 1024, 1025, 5000, 8191, 8192, 9000, 3, 0};
    std::vector<QByteArray> sources;
    std::vector<QString> texts;
    {
        TTextBlocks blocks;
        for (int round = 0; round < 40; ++round)
            for (int length : lengths) {
                const unsigned char shift = round % 2;
                sources.push_back(Bytes(length, round));
                texts.push_back(blocks.FromCp1250(sources.back().constData(), length, shift));
                ASSERT_EQ(texts.back(), FromCp1250(sources.back().constData(), length, shift)) << round << ' ' << length;
            }
    }
    // The blocks' owner is gone: every text still holds what it was made with.
    for (size_t i = 0; i < texts.size(); ++i) {
        const unsigned char shift = (i / lengths.size()) % 2;
        EXPECT_EQ(texts[i], FromCp1250(sources[i].constData(), sources[i].size(), shift)) << i;
        EXPECT_EQ(texts[i].isNull(), sources[i].isEmpty()) << i;
        // Every text ends where a QString's data must end.
        if (!texts[i].isEmpty()) {
            EXPECT_EQ(texts[i].utf16()[texts[i].size()], 0) << i;
        }
    }
}

// Texts side by side in one block: changing one, in whatever way, leaves its
// neighbours as they were, also once the owner and every other text have gone.
TEST(TextBlocks, ChangingATextLeavesItsNeighboursAlone)
{
    auto blocks = std::make_unique<TTextBlocks>();
    QString first = blocks->FromCp1250("first", 5);
    QString middle = blocks->FromCp1250("middle", 6);
    QString last = blocks->FromCp1250("last", 4);
    const QString copy = middle;

    first.append(QStringLiteral(" grown well past its own room"));
    middle[0] = u'M';
    last.prepend(QStringLiteral("the "));
    EXPECT_EQ(first, QStringLiteral("first grown well past its own room"));
    EXPECT_EQ(middle, QStringLiteral("Middle"));
    EXPECT_EQ(copy, QStringLiteral("middle"));
    EXPECT_EQ(last, QStringLiteral("the last"));

    // The one text left holds its block alone: a change may use the block's room.
    QString alone = blocks->FromCp1250("alone", 5);
    QString next = blocks->FromCp1250("next", 4);
    blocks.reset();
    next = QString();
    alone.append(QStringLiteral(" and longer"));
    alone.replace(0, 1, QStringLiteral("A"));
    EXPECT_EQ(alone, QStringLiteral("Alone and longer"));
    EXPECT_EQ(copy, QStringLiteral("middle"));
}
