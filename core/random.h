#pragma once
// Every random choice of the program (question order, drawn questions,
// comments, effects) goes through one replaceable source, so that tests can
// make the choices repeat.

#include <QtGlobal>
#include <random>

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // A whole number from 0 to n - 1, each equally likely; 0 when n <= 0.
    virtual int Random(int n) = 0;
};

// The program's source: a Mersenne twister, seeded from the system unless a
// seed is given (tests give one).
class TMersenneRandom : public IRandomSource {
public:
    TMersenneRandom();
    explicit TMersenneRandom(quint32 seed);
    int Random(int n) override;

private:
    std::mt19937 FEngine;
};

// Installs the source that Random() uses; nullptr goes back to the program's own.
void SetRandomSource(IRandomSource *source);
IRandomSource &RandomSource();

// Random(n) of the current source.
int Random(int n);

// Installs a source for the lifetime of the guard (tests).
class TScopedRandomSource {
public:
    explicit TScopedRandomSource(IRandomSource &source) { SetRandomSource(&source); }
    ~TScopedRandomSource() { SetRandomSource(nullptr); }
    TScopedRandomSource(const TScopedRandomSource &) = delete;
    TScopedRandomSource &operator=(const TScopedRandomSource &) = delete;
};
