#pragma once
// A global object the program's start makes (Students, Drill): made here when
// it is missing, and freed again on the way out only when made here, since a
// start later in the same process makes its own.

#include <utility>

template <typename T>
class TOwnedGlobal {
public:
    explicit TOwnedGlobal(T *&global) : FGlobal(global), FOwned(!global)
    {
        if (FOwned) FGlobal = new T;
    }
    ~TOwnedGlobal()
    {
        if (FOwned) delete std::exchange(FGlobal, nullptr);
    }
    TOwnedGlobal(const TOwnedGlobal &) = delete;
    TOwnedGlobal &operator=(const TOwnedGlobal &) = delete;

private:
    T *&FGlobal;
    bool FOwned;
};
