#pragma once
// An owning, ordered list of items: the program's stand-in for the VCL
// collections. Items are created by the list (Add/Insert) and freed with it.
// An index outside 0..Count()-1 raises EListError.

#include <memory>
#include <utility>
#include <vector>

#include "platform/Errors.h"

template <class T>
class TCollection {
public:
    TCollection() = default;
    TCollection(const TCollection &) = delete;
    TCollection &operator=(const TCollection &) = delete;
    TCollection(TCollection &&) noexcept = default;
    TCollection &operator=(TCollection &&) noexcept = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    void Reserve(int count) { if (count > 0) FItems.reserve(size_t(count)); }
    T &Add() { FItems.push_back(std::make_unique<T>()); return *FItems.back(); }
    T &Insert(int index)
    {
        if (index < 0 || index > Count()) ThrowIndex(index);
        FItems.insert(FItems.begin() + index, std::make_unique<T>());
        return *FItems[index];
    }
    // Takes over an item made elsewhere (the reordering operations move items between lists).
    T &Append(std::unique_ptr<T> item) { FItems.push_back(std::move(item)); return *FItems.back(); }
    std::unique_ptr<T> Extract(int index)
    {
        Check(index);
        std::unique_ptr<T> item = std::move(FItems[index]);
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Delete(int index) { Check(index); FItems.erase(FItems.begin() + index); }
    void Clear() { FItems.clear(); }
    void Exchange(int a, int b) { Check(a); Check(b); std::swap(FItems[a], FItems[b]); }
    void Move(int from, int to)
    {
        Check(from); Check(to);
        std::unique_ptr<T> item = std::move(FItems[from]);
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, std::move(item));
    }

    T &GetItem(int index) { Check(index); return *FItems[index]; }
    const T &GetItem(int index) const { Check(index); return *FItems[index]; }
    T &operator[](int index) { return GetItem(index); }
    const T &operator[](int index) const { return GetItem(index); }

    // Range-for over the items themselves.
    struct Iterator {
        typename std::vector<std::unique_ptr<T>>::const_iterator It;
        T &operator*() const { return **It; }
        Iterator &operator++() { ++It; return *this; }
        bool operator!=(const Iterator &o) const { return It != o.It; }
    };
    Iterator begin() const { return {FItems.begin()}; }
    Iterator end() const { return {FItems.end()}; }

private:
    void Check(int index) const { if (index < 0 || index >= Count()) ThrowIndex(index); }
    [[noreturn]] static void ThrowIndex(int index)
    {
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    std::vector<std::unique_ptr<T>> FItems;
};
