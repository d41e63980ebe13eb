#pragma once
// An owning, ordered list of items: the program's stand-in for the VCL
// collections. Items are created by the list (Add/Insert) and freed with it.
// An index outside 0..Count()-1 raises EListError.
//
// An item stays where it was made until it is deleted, so references to it
// survive every other change of the list. Items are made in blocks (a whole
// reserved count in one), and the places of deleted items are used again:
// a list of 20,000 questions costs a handful of allocations, not 20,000.
//
// A list may also hold items that are made only when first reached: a source
// (a file's bytes, say) is handed over with their number, and each of them is
// made from it by GetItem, the iteration or Extract. A loaded exercise thus
// costs what finding its questions in the bytes costs; the source lives as
// long as any item it has not yet made is still in the list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Errors.h"

// What a list makes items from that it holds but has not made yet.
template <class T>
class TItemSource {
public:
    virtual ~TItemSource() = default;
    // Fills a newly made item with the source's ordinal-th item.
    virtual void Fill(T &item, size_t ordinal) const = 0;
};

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
        FItems.push_back(Entry(made));
        return *made;
    }
    // Appends count items that source makes when they are first reached,
    // from its ordinals 0 .. count - 1.
    void AddPending(std::shared_ptr<const TItemSource<T>> source, size_t count)
    {
        if (!source || count == 0) return;
        if (count > MaxOrdinal) throw std::length_error("too many items for one source");
        FItems.reserve(FItems.size() + count);
        const size_t index = FSources.size();
        FSources.push_back({std::move(source), count});
        for (size_t i = 0; i < count; ++i) FItems.push_back(PendingEntry(index, i));
    }
    // Makes this list a copy of other: its made items are copied, and those
    // it has not made yet are left to be made here from the same sources,
    // so that a copy costs what other has made, not what it holds.
    void CopyFrom(const TCollection &other)
    {
        if (&other == this) return;
        Clear();
        size_t made = 0;
        for (std::uintptr_t entry : other.FItems) made += IsPending(entry) ? 0 : 1;
        if (made > 0) NewBlock(made);
        FItems.reserve(other.FItems.size());
        // other's source at each index, as this list numbers it.
        std::vector<size_t> mine(other.FSources.size(), SIZE_MAX);
        for (std::uintptr_t entry : other.FItems) {
            if (IsPending(entry)) {
                size_t &source = mine[SourceOf(entry)];
                if (source == SIZE_MAX) {
                    source = FSources.size();
                    FSources.push_back({other.FSources[SourceOf(entry)].Source, 0});
                }
                ++FSources[source].Pending;
                FItems.push_back(PendingEntry(source, OrdinalOf(entry)));
                continue;
            }
            T *slot = Slot();
            FItems.push_back(Entry(MakeIn(slot, [&] { return new (slot) T(*ItemOf(entry)); })));
        }
    }
    // The source of an item not made yet, with its ordinal there; nullptr
    // once the item is made. The item is not made by asking.
    const TItemSource<T> *PendingSource(int index, size_t &ordinal) const
    {
        Check(index);
        const std::uintptr_t entry = FItems[size_t(index)];
        if (!IsPending(entry)) return nullptr;
        ordinal = OrdinalOf(entry);
        return FSources[SourceOf(entry)].Source.get();
    }
    std::unique_ptr<T> Extract(int index)
    {
        Check(index);
        T *item = At(size_t(index));
        auto out = std::make_unique<T>(std::move(*item));
        FItems.erase(FItems.begin() + index);
        Free(item);
        return out;
    }
    void Delete(int index)
    {
        Check(index);
        const std::uintptr_t entry = FItems[size_t(index)];
        FItems.erase(FItems.begin() + index);
        if (IsPending(entry)) Forget(SourceOf(entry));
        else Free(ItemOf(entry));
    }
    void Clear()
    {
        for (std::uintptr_t entry : FItems)
            if (!IsPending(entry)) ItemOf(entry)->~T();
        FItems.clear();
        FSources.clear();
        FFree.clear();
        FMoreBlocks.clear();
        FFirstBlock.reset();
        FNext = FEnd = nullptr;
        FPlaces = 0;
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
        const std::uintptr_t item = FItems[size_t(from)];
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, item);
    }

    T &GetItem(int index) { Check(index); return *At(size_t(index)); }
    const T &GetItem(int index) const { Check(index); return *At(size_t(index)); }
    T &operator[](int index) { return GetItem(index); }
    const T &operator[](int index) const { return GetItem(index); }
    // The item if it is made, else null (nothing is made); null outside the list too.
    const T *IfMade(int index) const
    {
        if (index < 0 || index >= Count() || IsPending(FItems[size_t(index)])) return nullptr;
        return ItemOf(FItems[size_t(index)]);
    }

    // Range-for over the items themselves.
    struct Iterator {
        const TCollection *List;
        size_t Index;
        T &operator*() const { return *List->At(Index); }
        Iterator &operator++() { ++Index; return *this; }
        bool operator!=(const Iterator &o) const { return Index != o.Index; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, FItems.size()}; }

private:
    // Item pointers are even (slots are aligned to at least 2); an entry with
    // its lowest bit set is an item not made yet: its source's index in the
    // upper half, its ordinal there in the rest.
    struct alignas(alignof(T) > 2 ? alignof(T) : 2) TSlot {
        std::byte Raw[sizeof(T)];
    };
    static_assert(sizeof(std::uintptr_t) == 8, "entries hold a source and an ordinal in 64 bits");
    static constexpr size_t MaxOrdinal = size_t(1) << 31;
    struct TSourceRef {
        std::shared_ptr<const TItemSource<T>> Source;
        size_t Pending;   // its items still in the list and not made
    };

    static std::uintptr_t Entry(T *item) { return reinterpret_cast<std::uintptr_t>(item); }
    static std::uintptr_t PendingEntry(size_t source, size_t ordinal)
    {
        return (std::uintptr_t(source) << 32) | (std::uintptr_t(ordinal) << 1) | 1;
    }
    static bool IsPending(std::uintptr_t entry) { return entry & 1; }
    static T *ItemOf(std::uintptr_t entry) { return reinterpret_cast<T *>(entry); }
    static size_t SourceOf(std::uintptr_t entry) { return size_t(entry >> 32); }
    static size_t OrdinalOf(std::uintptr_t entry) { return size_t((entry & 0xFFFFFFFFu) >> 1); }

    T *At(size_t index) const
    {
        const std::uintptr_t entry = FItems[index];
        return IsPending(entry) ? Make(index) : ItemOf(entry);
    }
    // Makes a pending item from its source. When that fails the item stays
    // pending and the list as it was.
    T *Make(size_t index) const
    {
        const std::uintptr_t entry = FItems[index];
        const size_t source = SourceOf(entry);
        const TItemSource<T> &from = *FSources[source].Source;
        T *slot = Slot();
        T *made = MakeIn(slot, [&] {
            T *item = new (slot) T();
            try {
                from.Fill(*item, OrdinalOf(entry));
            } catch (...) {
                item->~T();
                throw;
            }
            return item;
        });
        FItems[index] = Entry(made);
        Forget(source);
        return made;
    }
    // One item of the source fewer in the list; the last frees the source.
    void Forget(size_t source) const
    {
        TSourceRef &ref = FSources[source];
        if (--ref.Pending == 0) ref.Source.reset();
    }

    void Check(int index) const { if (index < 0 || index >= Count()) ThrowIndex(index); }
    [[noreturn]] static void ThrowIndex(int index)
    {
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }

    void NewBlock(size_t count) const
    {
        // Not zeroed: a reserved place is only touched when an item is made in it.
        auto block = std::make_unique_for_overwrite<TSlot[]>(count);
        FNext = block.get();
        FEnd = FNext + count;
        FPlaces += count;
        if (!FFirstBlock) FFirstBlock = std::move(block);
        else FMoreBlocks.push_back(std::move(block));
    }
    // A free place for one item: a deleted item's, else the next of the block.
    T *Slot() const
    {
        if (!FFree.empty()) {
            T *slot = FFree.back();
            FFree.pop_back();
            return slot;
        }
        // Blocks grow with the items made, so adding one by one stays cheap,
        // and making a few of many pending ones takes room for a few.
        if (FNext == FEnd) NewBlock(std::max<size_t>(4, FPlaces));
        return reinterpret_cast<T *>(FNext++);
    }
    template <class Maker>
    T *MakeIn(T *slot, Maker make) const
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
        FItems.insert(FItems.begin() + index, Entry(made));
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
        FSources = std::move(other.FSources);
        FFree = std::move(other.FFree);
        FFirstBlock = std::move(other.FFirstBlock);
        FMoreBlocks = std::move(other.FMoreBlocks);
        FNext = std::exchange(other.FNext, nullptr);
        FEnd = std::exchange(other.FEnd, nullptr);
        FPlaces = std::exchange(other.FPlaces, 0);
        other.FItems.clear();
        other.FSources.clear();
        other.FFree.clear();
        other.FMoreBlocks.clear();
    }

    // Reaching an item that is not made yet makes it, also through a const
    // list: what changes is where the item lies, not what the list holds.
    mutable std::vector<std::uintptr_t> FItems;
    mutable std::vector<TSourceRef> FSources;
    mutable std::vector<T *> FFree;             // places of deleted items
    // Most lists (a question's answers) fill one reserved block: it is held
    // here, so that such a list costs no allocation for its list of blocks.
    mutable std::unique_ptr<TSlot[]> FFirstBlock;
    mutable std::vector<std::unique_ptr<TSlot[]>> FMoreBlocks;
    mutable TSlot *FNext = nullptr, *FEnd = nullptr;   // the unused rest of the last block
    mutable size_t FPlaces = 0;                          // in all blocks
};
