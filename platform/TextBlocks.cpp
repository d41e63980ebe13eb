#include "platform/TextBlocks.h"

#include <new>

namespace {

// 16 KB a block: small enough that a text kept after its exercise is gone
// holds little, large enough that a load allocates a block per few hundred texts.
constexpr qsizetype BlockChars = 8 * 1024;
// A longer text that does not fit the rest of the block gets a string of its
// own rather than most of a new block.
constexpr qsizetype OwnStringChars = BlockChars / 8;

} // namespace

QString TTextBlocks::FromCp1250InNewBlock(const char *bytes, qsizetype size, unsigned char shift)
{
    if (size >= OwnStringChars) return ::FromCp1250(bytes, size, shift);
    NewBlock();
    return FromCp1250(bytes, size, shift);
}

void TTextBlocks::NewBlock()
{
    Release();
    auto [header, data] = QTypedArrayData<char16_t>::allocate(BlockChars);
    if (!header) throw std::bad_alloc();
    // The block is made with a reference for every text it could hold (each
    // takes two characters at least) and one of its own: a text takes one of
    // them without an atomic step of its own, and what is left over goes at once
    // when the block is let go.
    FUnclaimed = BlockChars / 2 + 1;
    header->ref_.storeRelaxed(int(FUnclaimed));
    FBlock = header;
    FNext = data;
    FLeft = BlockChars;
}

void TTextBlocks::Release()
{
    if (FBlock && FBlock->ref_.fetchAndSubOrdered(int(FUnclaimed)) == int(FUnclaimed))
        QTypedArrayData<char16_t>::deallocate(FBlock);
    FBlock = nullptr;
    FNext = nullptr;
    FLeft = 0;
}
