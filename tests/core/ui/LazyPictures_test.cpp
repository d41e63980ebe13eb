/*
 * Checks that TLazyPictures calls its maker only on the first access to its pictures, calls a
 * maker set by MakeWith again only on the next access, and that a default instance holds no
 * pictures.
 */
#include "core/ui/LazyPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(LazyPictures, DrawsOnceOnFirstUseAndAgainAfterANewMaker)
{
    int made = 0;
    const auto maker = [&made] {
        ++made;
        QPixmap one(4, 4);
        one.fill(Qt::red);
        return QList<QPixmap>{one, QPixmap()};
    };
    TLazyPictures pictures(maker);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(pictures.size(), 2);
    EXPECT_FALSE(pictures[0].isNull());
    EXPECT_TRUE(pictures[1].isNull());
    EXPECT_EQ(made, 1);
    pictures.MakeWith(maker);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pictures.List().size(), 2);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(TLazyPictures().size(), 0);
}

} // namespace
