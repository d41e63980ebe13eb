#include "core/random.h"

namespace {

IRandomSource *Installed = nullptr;

} // namespace

TMersenneRandom::TMersenneRandom() : FEngine(std::random_device{}()) {}

TMersenneRandom::TMersenneRandom(quint32 seed) : FEngine(seed) {}

int TMersenneRandom::Random(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(FEngine);
}

void SetRandomSource(IRandomSource *source) { Installed = source; }

IRandomSource &RandomSource()
{
    if (Installed)
        return *Installed;
    // Made on first use, so nothing is seeded before the program starts.
    static TMersenneRandom programSource;
    return programSource;
}

int Random(int n) { return RandomSource().Random(n); }
