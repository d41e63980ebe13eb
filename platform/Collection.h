#pragma once
// An owning, ordered list of items: the program's stand-in for the VCL
// collections. Items are created by the list (Add/Insert) and freed with it.
// An index outside 0..Count()-1 raises EListError.
//
// An item stays where it was made until it is deleted, so references to it
// survive every other change of the list. Items are made in blocks (a whole
// reserved count in one), and the places of deleted items are used again:
// a list of 20,000 questions costs a handful of allocations, not 20,000.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/Errors.h"

template <class T>
class TCollection {
public:
    TCollection() = default;
    ~TCollection() { Clear(); }
    TCollection(const TCollection &) = delete;
    TCollection &operator=(const TCollection &) = delete;
    TCollection(TCollection &&other) noexcept { Take(other); }
    TCollection &operator=(TCollection &&other) noexcept
    {
        if (this != &other) {
            // other may belong to one of our own items (a list of sub-items):
            // take it over before our old items, and with them other, are freed.
            TCollection old(std::move(*this));
            Take(other);
        }
        return *this;
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    // Makes room for count items in all, so that adding up to it allocates nothing.
    void Reserve(int count)
    {
        if (count <= Count()) return;
        FItems.reserve(size_t(count));
        const size_t wanted = size_t(count - Count());
        // A new block leaves the rest of the last one unused, so it alone must
        // hold what the free places cannot.
        if (FFree.size() + size_t(FEnd - FNext) < wanted) NewBlock(wanted - std::min(wanted, FFree.size()));
    }
    T &Add() { return Place(Count()); }
    T &Insert(int index)
    {
        if (index < 0 || index > Count()) ThrowIndex(index);
        return Place(index);
    }
    // Takes over an item made elsewhere (the reordering operations move items between lists).
    T &Append(std::unique_ptr<T> item)
    {
        if (FItems.size() == FItems.capacity()) FItems.reserve(std::max<size_t>(8, 2 * FItems.size()));
        T *slot = Slot();
        T *made = MakeIn(slot, [&] { return new (slot) T(std::move(*item)); });
        FItems.push_back(made);
        return *made;
    }
    std::unique_ptr<T> Extract(int index)
    {
        Check(index);
        T *item = FItems[size_t(index)];
        auto out = std::make_unique<T>(std::move(*item));
        FItems.erase(FItems.begin() + index);
        Free(item);
        return out;
    }
    void Delete(int index)
    {
        Check(index);
        T *item = FItems[size_t(index)];
        FItems.erase(FItems.begin() + index);
        Free(item);
    }
    void Clear()
    {
        for (T *item : FItems) item->~T();
        FItems.clear();
        FFree.clear();
        FMoreBlocks.clear();
        FFirstBlock.reset();
        FNext = FEnd = nullptr;
    }
    void Exchange(int a, int b)
    {
        Check(a);
        Check(b);
        std::swap(FItems[size_t(a)], FItems[size_t(b)]);
    }
    void Move(int from, int to)
    {
        Check(from);
        Check(to);
        T *item = FItems[size_t(from)];
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, item);
    }

    T &GetItem(int index) { Check(index); return *FItems[size_t(index)]; }
    const T &GetItem(int index) const { Check(index); return *FItems[size_t(index)]; }
    T &operator[](int index) { return GetItem(index); }
    const T &operator[](int index) const { return GetItem(index); }

    // Range-for over the items themselves.
    struct Iterator {
        typename std::vector<T *>::const_iterator It;
        T &operator*() const { return **It; }
        Iterator &operator++() { ++It; return *this; }
        bool operator!=(const Iterator &o) const { return It != o.It; }
    };
    Iterator begin() const { return {FItems.begin()}; }
    Iterator end() const { return {FItems.end()}; }

private:
    struct alignas(T) TSlot {
        std::byte Raw[sizeof(T)];
    };

    void Check(int index) const { if (index < 0 || index >= Count()) ThrowIndex(index); }
    [[noreturn]] static void ThrowIndex(int index)
    {
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }

    void NewBlock(size_t count)
    {
        // Not zeroed: a reserved place is only touched when an item is made in it.
        auto block = std::make_unique_for_overwrite<TSlot[]>(count);
        FNext = block.get();
        FEnd = FNext + count;
        if (!FFirstBlock) FFirstBlock = std::move(block);
        else FMoreBlocks.push_back(std::move(block));
    }
    // A free place for one item: a deleted item's, else the next of the block.
    T *Slot()
    {
        if (!FFree.empty()) {
            T *slot = FFree.back();
            FFree.pop_back();
            return slot;
        }
        // Blocks grow with the list, so adding one by one stays cheap.
        if (FNext == FEnd) NewBlock(std::max<size_t>(4, FItems.size()));
        return reinterpret_cast<T *>(FNext++);
    }
    template <class Make>
    T *MakeIn(T *slot, Make make)
    {
        try {
            return make();
        } catch (...) {
            FFree.push_back(slot);
            throw;
        }
    }
    T &Place(int index)
    {
        // Room first, so that a full list cannot fail after the item is made.
        if (FItems.size() == FItems.capacity()) FItems.reserve(std::max<size_t>(8, 2 * FItems.size()));
        T *slot = Slot();
        T *made = MakeIn(slot, [&] { return new (slot) T(); });
        FItems.insert(FItems.begin() + index, made);
        return *made;
    }
    void Free(T *item)
    {
        item->~T();
        FFree.push_back(item);
    }
    void Take(TCollection &other) noexcept
    {
        FItems = std::move(other.FItems);
        FFree = std::move(other.FFree);
        FFirstBlock = std::move(other.FFirstBlock);
        FMoreBlocks = std::move(other.FMoreBlocks);
        FNext = std::exchange(other.FNext, nullptr);
        FEnd = std::exchange(other.FEnd, nullptr);
        other.FItems.clear();
        other.FFree.clear();
        other.FMoreBlocks.clear();
    }

    std::vector<T *> FItems;
    std::vector<T *> FFree;                     // places of deleted items
    // Most lists (a question's answers) fill one reserved block: it is held
    // here, so that such a list costs no allocation for its list of blocks.
    std::unique_ptr<TSlot[]> FFirstBlock;
    std::vector<std::unique_ptr<TSlot[]>> FMoreBlocks;
    TSlot *FNext = nullptr, *FEnd = nullptr;    // the unused rest of the last block
};
