#pragma once
// Texts decoded from a file into a few shared blocks instead of one
// allocation each: a loaded exercise holds some 140,000 short texts, and
// making and freeing them one by one cost more than everything else a load
// does.
//
// Every text made here is an ordinary QString that holds a reference to its
// block, so a text may outlive the blocks' owner and everything that copies
// it; a block is freed with its last text. Changing a text that shares its
// block copies it out first, as Qt does for any shared string.

#include <QString>

#include "platform/Cp1250.h"

class TTextBlocks {
public:
    TTextBlocks() = default;
    ~TTextBlocks() { Release(); }
    TTextBlocks(const TTextBlocks &) = delete;
    TTextBlocks &operator=(const TTextBlocks &) = delete;

    // The Windows-1250 bytes decoded, each first lowered by shift; no bytes
    // give a null string, as FromCp1250 does.
    QString FromCp1250(const char *bytes, qsizetype size, unsigned char shift = 0)
    {
        if (size <= 0) return QString();
        // Each text ends with a zero character, as every QString's data does.
        if (size + 1 > FLeft) return FromCp1250InNewBlock(bytes, size, shift);
        char16_t *text = FNext;
        DecodeCp1250(bytes, size, text, shift);
        text[size] = 0;
        FNext += size + 1;
        FLeft -= size + 1;
        --FUnclaimed;
        return QString(QString::DataPointer(FBlock, text, size));
    }

private:
    QString FromCp1250InNewBlock(const char *bytes, qsizetype size, unsigned char shift);
    void NewBlock();
    void Release();

    QTypedArrayData<char16_t> *FBlock = nullptr;
    char16_t *FNext = nullptr;
    qsizetype FLeft = 0;
    qsizetype FUnclaimed = 0;   // references of the block no text has taken yet
};
