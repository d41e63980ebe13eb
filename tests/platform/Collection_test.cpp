#include "platform/Collection.h"

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

namespace {

// Counts the items alive, so that every item made is seen freed once.
struct TCounted {
    static int Alive;
    static int FailAt;   // the construction that throws; 0: none
    static int Made;
    QString Text;
    TCounted()
    {
        if (++Made == FailAt) throw std::runtime_error("refused");
        ++Alive;
    }
    TCounted(TCounted &&other) noexcept : Text(std::move(other.Text)) { ++Alive; }
    ~TCounted() { --Alive; }
};
int TCounted::Alive = 0;
int TCounted::FailAt = 0;
int TCounted::Made = 0;

class CollectionTest : public testing::Test {
protected:
    void SetUp() override { TCounted::Alive = TCounted::FailAt = TCounted::Made = 0; }
    void TearDown() override { EXPECT_EQ(TCounted::Alive, 0); }
};

QString Texts(const TCollection<TCounted> &c)
{
    QString out;
    for (const TCounted &item : c) out += item.Text;
    return out;
}

TEST_F(CollectionTest, ItemsStayWhereTheyWereMadeThroughEveryChange)
{
    TCollection<TCounted> c;
    c.Reserve(3);
    TCounted *first = &c.Add();
    first->Text = "a";
    c.Add().Text = "b";
    c.Add().Text = "c";
    // Past the reserved count, into new blocks, and in the middle.
    for (int i = 0; i < 40; ++i) c.Add().Text = "x";
    TCounted *middle = &c.Insert(1);
    middle->Text = "m";
    c.Move(0, 2);
    c.Exchange(0, 1);
    c.Delete(int(c.Count()) - 1);
    EXPECT_EQ(first->Text, "a");
    EXPECT_EQ(middle->Text, "m");
    EXPECT_EQ(&c[2], first);
    EXPECT_EQ(&c[1], middle);
    EXPECT_EQ(Texts(c).left(4), "bmac");
    EXPECT_EQ(c.Count(), 43);
    EXPECT_EQ(TCounted::Alive, 43);
}

TEST_F(CollectionTest, DeletedPlacesAreUsedAgainAndClearFreesAll)
{
    TCollection<TCounted> c;
    for (int i = 0; i < 10; ++i) c.Add().Text = QString::number(i);
    TCounted *gone = &c[4];
    c.Delete(4);
    EXPECT_EQ(TCounted::Alive, 9);
    // The place of the deleted item takes the next one.
    EXPECT_EQ(&c.Add(), gone);
    c.Clear();
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_TRUE(c.IsEmpty());
    c.Add().Text = "again";
    EXPECT_EQ(Texts(c), "again");
}

TEST_F(CollectionTest, ExtractedAndAppendedItemsKeepTheirContents)
{
    TCollection<TCounted> a, b;
    for (const char *t : {"p", "q", "r"}) a.Add().Text = t;
    std::unique_ptr<TCounted> q = a.Extract(1);
    EXPECT_EQ(q->Text, "q");
    EXPECT_EQ(Texts(a), "pr");
    b.Append(std::move(q)).Text += "!";
    EXPECT_EQ(Texts(b), "q!");
    EXPECT_THROW(a.Extract(2), EListError);
    EXPECT_EQ(TCounted::Alive, 3);
}

TEST_F(CollectionTest, AMovedListTakesItsItemsAlong)
{
    TCollection<TCounted> a;
    TCounted *item = &a.Add();
    item->Text = "kept";
    TCollection<TCounted> b(std::move(a));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(&b[0], item);
    a.Add().Text = "new";   // the emptied list works on its own
    TCollection<TCounted> c;
    c.Add();
    c = std::move(b);
    EXPECT_EQ(&c[0], item);
    EXPECT_EQ(Texts(a) + Texts(c), "newkept");
}

TEST_F(CollectionTest, AFailedConstructionLeavesTheListAsItWas)
{
    TCollection<TCounted> c;
    c.Add().Text = "a";
    TCounted::FailAt = 2;
    EXPECT_THROW(c.Add(), std::runtime_error);
    EXPECT_THROW(c.Insert(5), EListError);
    EXPECT_EQ(c.Count(), 1);
    c.Insert(0).Text = "b";
    EXPECT_EQ(Texts(c), "ba");
}

} // namespace
