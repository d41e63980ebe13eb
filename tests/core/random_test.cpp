/*
 * Checks TMersenneRandom: Random(n) gives 0 whenever n is 1 or less, and equal seeds give equal
 * sequences within [0, n). TScopedRandomSource routes the free Random function to a source only
 * while the scope object lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"

namespace {

TEST(Random, NothingToChooseFromGivesZero)
{
    TMersenneRandom source(7);
    EXPECT_EQ(source.Random(0), 0);
    EXPECT_EQ(source.Random(-5), 0);
    EXPECT_EQ(source.Random(1), 0);
}

TEST(Random, SeededSourcesRepeatAndReachEveryValue)
{
    TMersenneRandom a(42), b(42);
    std::vector<int> seen(5, 0);
    for (int k = 0; k < 500; ++k) {
        const int v = a.Random(5);
        ASSERT_EQ(v, b.Random(5));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[v];
    }
    // 500 draws over 5 values average 100 each, so requiring more than 60 of each allows for
    // ordinary spread.
    for (int count : seen)
        EXPECT_GT(count, 60);
}

TEST(Random, InstalledSourceServesTheProgram)
{
    TMersenneRandom fixed(3), same(3);
    {
        TScopedRandomSource scope(fixed);
        EXPECT_EQ(&RandomSource(), &fixed);
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(Random(1000), same.Random(1000));
    }
    EXPECT_NE(&RandomSource(), &fixed);
}

} // namespace
