#pragma once
// A list of pictures drawn the first time one is asked for: pictures that no
// window shows at start cost the start nothing.

#include <QList>
#include <QPixmap>
#include <functional>
#include <utility>

class TLazyPictures {
public:
    using TMaker = std::function<QList<QPixmap>()>;
    TLazyPictures() = default;
    explicit TLazyPictures(TMaker maker) : FMaker(std::move(maker)) {}

    // Forgets what was made; the next use draws with maker.
    void MakeWith(TMaker maker)
    {
        FMaker = std::move(maker);
        FList.clear();
    }
    qsizetype size() const { return List().size(); }
    const QPixmap &operator[](qsizetype index) const { return List().at(index); }
    const QList<QPixmap> &List() const
    {
        if (FMaker) FList = std::exchange(FMaker, nullptr)();
        return FList;
    }

private:
    mutable TMaker FMaker;
    mutable QList<QPixmap> FList;
};
