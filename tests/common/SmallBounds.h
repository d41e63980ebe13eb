#pragma once
// The file bounds of a test: small, so that an archive that unpacks past
// them is a few kilobytes; the program's own are put back at its end.

#include "core/FileBounds.h"

class TSmallBounds {
public:
    // Each file at most 16 KB, an archive's files together at most 64 KB.
    TSmallBounds() : FSaved(FileBounds())
    {
        TFileBounds small;
        small.TreeFile = small.ListFile = small.RowCache = small.Picture = small.Sound = 16 << 10;
        small.TreeArchive = small.UpdateArchive = 64 << 10;
        SetFileBounds(small);
    }
    ~TSmallBounds() { SetFileBounds(FSaved); }
    TSmallBounds(const TSmallBounds &) = delete;
    TSmallBounds &operator=(const TSmallBounds &) = delete;

private:
    TFileBounds FSaved;
};
