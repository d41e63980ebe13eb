/*
 * Tests TCollection, a list whose items keep their addresses through every change and can be
 * handed between lists, and which can hold pending items that a shared TItemSource fills only when
 * they are first reached. TCounted counts live items and default constructions, so each fixture's
 * TearDown can check that every item made was freed; FailAt makes one construction throw.
 * TCountingSource likewise counts fills and can fail one. The parameterised AcrossLists cases
 * build trees of TNode, each holding its own sub-list, move items and whole lists between them,
 * and check both the resulting texts and that each item is freed exactly once.
 */
#include "platform/Collection.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <stdexcept>

namespace {

// Counts the items alive, so that every item made is seen freed once.
struct TCounted {
    // Items constructed and not yet destroyed, counting copies and moves; TearDown expects it back
    // at 0.
    static int Alive;
    static int FailAt;   // the construction that throws; 0: none
    // Counts only default constructions, which are the ones FailAt numbers.
    static int Made;
    QString Text;
    TCounted()
    {
        // Made is raised before the check, so with FailAt 2 the second default construction throws
        // and, never completing, leaves Alive unchanged.
        if (++Made == FailAt) throw std::runtime_error("refused");
        ++Alive;
    }
    TCounted(TCounted &&other) noexcept : Text(std::move(other.Text)) { ++Alive; }
    TCounted(const TCounted &other) : Text(other.Text) { ++Alive; }
    // Assignment neither makes nor frees an object, so Alive stays as it is.
    TCounted &operator=(TCounted &&other) noexcept
    {
        Text = std::move(other.Text);
        return *this;
    }
    ~TCounted() { --Alive; }
};
int TCounted::Alive = 0;
int TCounted::FailAt = 0;
int TCounted::Made = 0;

class CollectionTest : public testing::Test {
protected:
    // The static counters are reset so each test starts with nothing made and no failure armed.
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
    // Only three places are reserved; the 40 further items go beyond them, and the earlier
    // pointers must still reach the same items.
    c.Reserve(3);
    TCounted *first = &c.Add();
    first->Text = "a";
    c.Add().Text = "b";
    c.Add().Text = "c";
    // Past the reserved count, into new blocks, and in the middle.
    for (int i = 0; i < 40; ++i) c.Add().Text = "x";
    // Trace: Insert(1) gives a m b c x..., Move(0, 2) gives m b a c, and Exchange(0, 1) gives b m
    // a c; deleting the last x leaves 3 + 40 + 1 - 1 = 43 items.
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
    // The item's address is kept to check that, after Delete(4), the next Add reuses that very
    // place.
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
    // Extract hands item 1 over with ownership; it stays alive, and Append takes it into b and
    // returns a reference to it. With only two items left, Extract(2) is out of range.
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
    // The item c already held must be freed by the assignment; otherwise TearDown would still
    // count it alive.
    c = std::move(b);
    EXPECT_EQ(&c[0], item);
    EXPECT_EQ(Texts(a) + Texts(c), "newkept");
}

TEST_F(CollectionTest, AFailedConstructionLeavesTheListAsItWas)
{
    TCollection<TCounted> c;
    c.Add().Text = "a";
    // Only the second default construction throws; later ones, such as the Insert(0) below,
    // succeed.
    TCounted::FailAt = 2;
    EXPECT_THROW(c.Add(), std::runtime_error);
    // Place 5 is beyond a one-item list, so Insert rejects it with EListError.
    EXPECT_THROW(c.Insert(5), EListError);
    EXPECT_EQ(c.Count(), 1);
    c.Insert(0).Text = "b";
    EXPECT_EQ(Texts(c), "ba");
}

// Makes item n with the text "sN", counting what it made; FailAt makes the
// fill of that ordinal throw once.
class TCountingSource : public TItemSource<TCounted> {
public:
    // Fill is const in TItemSource, so its counters are mutable.
    mutable int Filled = 0;
    mutable int FailAt = -1;
    void Fill(TCounted &item, size_t ordinal) const override
    {
        // FailAt is cleared before throwing, so the same ordinal fills normally on the next try.
        if (int(ordinal) == FailAt) {
            FailAt = -1;
            throw std::runtime_error("unreadable");
        }
        ++Filled;
        item.Text = QStringLiteral("s%1").arg(ordinal);
    }
};

TEST_F(CollectionTest, PendingItemsAreMadeOnceWhenFirstReached)
{
    auto source = std::make_shared<TCountingSource>();
    const std::weak_ptr<TCountingSource> alive = source;
    TCollection<TCounted> c;
    c.Add().Text = "a";
    // Adds three pending places filled from ordinals 0 to 2; once the test drops its own pointer,
    // only the collection keeps the source alive, which the weak_ptr shows.
    c.AddPending(source, 3);
    source.reset();
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(TCounted::Alive, 1);
    size_t ordinal = 9;
    // Place 2 is ordinal 1 of the source, because place 0 holds "a"; PendingSource writes that
    // ordinal and returns the source, or null for a made item, while IfMade returns null for
    // pending or out-of-range places without making anything.
    EXPECT_EQ(c.PendingSource(2, ordinal), alive.lock().get());
    EXPECT_EQ(ordinal, 1u);
    EXPECT_EQ(c.PendingSource(0, ordinal), nullptr);
    EXPECT_EQ(c.IfMade(0), &c[0]);
    EXPECT_EQ(c.IfMade(2), nullptr);
    EXPECT_EQ(c.IfMade(-1), nullptr);
    EXPECT_EQ(c.IfMade(4), nullptr);
    EXPECT_EQ(alive.lock()->Filled, 0);   // asking made nothing

    const TCollection<TCounted> &view = c;
    // Indexing, even through a const reference, makes the pending item, and later indexing returns
    // the same object.
    const TCounted *made = &view[2];
    EXPECT_EQ(made->Text, "s1");
    EXPECT_EQ(&c[2], made);
    EXPECT_EQ(alive.lock()->Filled, 1);
    // Iterating makes the other two pending items, so no place is left pending.
    EXPECT_EQ(Texts(c), "as0s1s2");
    EXPECT_EQ(TCounted::Alive, 4);
    // Every item made: the source is no longer held.
    EXPECT_TRUE(alive.expired());
}

TEST_F(CollectionTest, PendingItemsMoveAndLeaveLikeMadeOnes)
{
    auto source = std::make_shared<TCountingSource>();
    const std::weak_ptr<TCountingSource> alive = source;
    TCollection<TCounted> c, other;
    c.AddPending(source, 5);
    source.reset();
    // Trace: Exchange gives s4 s1 s2 s3 s0, and Move(1, 3) gives s4 s2 s3 s1 s0; s3 is deleted
    // unmade, and only extracting s4 calls Fill, so Filled is 1.
    c.Exchange(0, 4);
    c.Move(1, 3);
    c.Delete(2);                                 // s3, never made
    other.Append(c.Extract(0)).Text += "!";      // s4, made to be handed over
    EXPECT_EQ(alive.lock()->Filled, 1);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(Texts(other), "s4!");
    // The moved collection carries the pending places, and reading them makes the last three.
    TCollection<TCounted> moved(std::move(c));
    EXPECT_EQ(Texts(moved), "s2s1s0");
    EXPECT_TRUE(alive.expired());

    auto again = std::make_shared<TCountingSource>();
    const std::weak_ptr<TCountingSource> second = again;
    moved.AddPending(std::move(again), 2);
    moved.Clear();   // frees the made items and lets the source go
    EXPECT_TRUE(second.expired());
    // The one item alive is "s4!", still held by other.
    EXPECT_EQ(TCounted::Alive, 1);
}

TEST_F(CollectionTest, ACopyMakesFromTheSameSourceWhatTheOriginalHasNotMade)
{
    auto source = std::make_shared<TCountingSource>();
    const std::weak_ptr<TCountingSource> alive = source;
    TCollection<TCounted> c, copy;
    c.Add().Text = "a";
    c.AddPending(source, 3);
    source.reset();
    EXPECT_EQ(c[2].Text, "s1");
    copy.Add().Text = "old";
    // CopyFrom replaces copy's items: made items are copied, and pending places stay pending on
    // the same source, so nothing is filled.
    copy.CopyFrom(c);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(alive.lock()->Filled, 1);   // copying made nothing
    EXPECT_EQ(copy.IfMade(1), nullptr);
    ASSERT_NE(copy.IfMade(2), nullptr);
    EXPECT_NE(copy.IfMade(2), c.IfMade(2));
    EXPECT_EQ(TCounted::Alive, 4);         // "old" is gone, "a" and "s1" copied
    copy[0].Text = "b";
    EXPECT_EQ(Texts(copy), "bs0s1s2");
    // Reading the copy fills its s0 and s2 from the source, while c's places 1 and 3 stay pending
    // and are filled separately.
    EXPECT_EQ(alive.lock()->Filled, 3);
    // The original still has its own to make.
    EXPECT_EQ(c.IfMade(1), nullptr);
    EXPECT_EQ(Texts(c), "as0s1s2");
    EXPECT_TRUE(alive.expired());
    // Copying a list onto itself leaves its items as they were.
    copy.CopyFrom(copy);
    EXPECT_EQ(Texts(copy), "bs0s1s2");
    // A copy that outlives its original keeps the source.
    auto again = std::make_shared<TCountingSource>();
    const std::weak_ptr<TCountingSource> second = again;
    {
        TCollection<TCounted> original;
        original.AddPending(std::move(again), 2);
        copy.CopyFrom(original);
    }
    // The original is gone, but the copy's pending places still hold the source until reading them
    // makes the items.
    EXPECT_FALSE(second.expired());
    EXPECT_EQ(Texts(copy), "s0s1");
    EXPECT_TRUE(second.expired());
}

TEST_F(CollectionTest, AFailedFillLeavesTheItemPending)
{
    auto source = std::make_shared<TCountingSource>();
    source->FailAt = 1;
    TCollection<TCounted> c;
    c.AddPending(source, 2);
    // The failed fill leaves no item alive and the place still pending on its source; because
    // FailAt was cleared, the next access fills it.
    EXPECT_THROW(c[1], std::runtime_error);
    EXPECT_EQ(TCounted::Alive, 0);
    size_t ordinal = 0;
    EXPECT_NE(c.PendingSource(1, ordinal), nullptr);
    EXPECT_EQ(c[1].Text, "s1");
    EXPECT_EQ(Texts(c), "s0s1");
}

// An item with sub-items of its own kind, as a dictionary meaning holds its own.
struct TNode {
    // Holding a TCounted lets the TearDown count cover every node.
    TCounted Value;
    TCollection<TNode> Children;
};

TNode &AddNode(TCollection<TNode> &list, const char *text)
{
    TNode &node = list.Add();
    node.Value.Text = text;
    return node;
}

// "a(a1,a2)b(b1)": each item's text, its sub-items in brackets.
QString Tree(const TCollection<TNode> &list)
{
    QString out;
    for (const TNode &node : list) {
        // Puts a comma between siblings but not right after an opening bracket, so a with a1 and
        // a2 prints a(a1,a2).
        if (!out.isEmpty() && !out.endsWith('(')) out += ',';
        out += node.Value.Text;
        if (!node.Children.IsEmpty()) out += '(' + Tree(node.Children) + ')';
    }
    return out;
}

// Items and whole lists handed from one list to another; whichever list holds
// an item at the end frees it, once.
struct TAcrossCase {
    const char *Name;
    std::function<void(TCollection<TNode> &a, TCollection<TNode> &b)> Step;
    const char *Expected;   // Tree(a) + "|" + Tree(b) after the step
};

// Lets googletest print a case by its name.
void PrintTo(const TAcrossCase &c, std::ostream *os) { *os << c.Name; }

class AcrossLists : public testing::TestWithParam<TAcrossCase> {
protected:
    void SetUp() override { TCounted::Alive = TCounted::FailAt = TCounted::Made = 0; }
    void TearDown() override { EXPECT_EQ(TCounted::Alive, 0); }
};

TEST_P(AcrossLists, EveryItemIsFreedOnceByTheListHoldingIt)
{
    {
        // Both lists are on the heap so that a can be destroyed before b.
        auto a = std::make_unique<TCollection<TNode>>();
        auto b = std::make_unique<TCollection<TNode>>();
        TNode &first = AddNode(*a, "a");
        AddNode(first.Children, "a1");
        AddNode(first.Children, "a2");
        AddNode(AddNode(*a, "b").Children, "b1");
        AddNode(AddNode(*b, "c").Children, "c1");
        GetParam().Step(*a, *b);
        EXPECT_EQ((Tree(*a) + '|' + Tree(*b)).toStdString(), GetParam().Expected);
        // The list that gave items away goes first; what it gave must outlive it.
        a.reset();
        // After a is gone, b must still show what the step left in it, the part after the '|'.
        EXPECT_EQ(Tree(*b).toStdString(), QString(GetParam().Expected).section('|', 1).toStdString());
    }
    EXPECT_EQ(TCounted::Alive, 0);
}

using TList = TCollection<TNode>;

INSTANTIATE_TEST_SUITE_P(
    Cases, AcrossLists,
    testing::Values(
        TAcrossCase{"ExtractedItemAppendedElsewhere", [](TList &a, TList &b) { b.Append(a.Extract(0)); },
                    "b(b1)|c(c1),a(a1,a2)"},
        TAcrossCase{"SubItemAppendedToAnotherList",
                    [](TList &a, TList &b) { b.Append(a[0].Children.Extract(1)); }, "a(a1),b(b1)|c(c1),a2"},
        TAcrossCase{"ItemAppendedAmongSubItems",
                    [](TList &a, TList &b) { a[1].Children.Append(b.Extract(0)); }, "a(a1,a2),b(b1,c(c1))|"},
        TAcrossCase{"ListTakesTheSubItemsOfItsOwnItem",
                    [](TList &a, TList &) { a = std::move(a[0].Children); }, "a1,a2|c(c1)"},
        TAcrossCase{"SubItemsTakeAnotherList", [](TList &a, TList &b) { a[0].Children = std::move(b); },
                    "a(c(c1)),b(b1)|"},
        TAcrossCase{"ListTakesSubItemsThenTheirOwnerGoes",
                    [](TList &a, TList &b) {
                        // b takes the children of a's first item, and that item is then deleted;
                        // the children now in b must survive the deletion of their former owner.
                        b = std::move(a[0].Children);
                        a.Delete(0);
                    },
                    "b(b1)|a1,a2"},
        TAcrossCase{"ListsSwapped", [](TList &a, TList &b) { std::swap(a, b); }, "c(c1)|a(a1,a2),b(b1)"},
        TAcrossCase{"ItemsSwappedAcrossLists",
                    [](TList &a, TList &b) {
                        // Swapping the value and the children of the two first items swaps whole
                        // subtrees between the lists.
                        std::swap(a[0].Value, b[0].Value);
                        std::swap(a[0].Children, b[0].Children);
                    },
                    "c(c1),b(b1)|a(a1,a2)"},
        TAcrossCase{"EveryItemMovedThenTheEmptiedListRefilled",
                    [](TList &a, TList &b) {
                        while (!a.IsEmpty()) b.Append(a.Extract(0));
                        AddNode(a, "x");
                    },
                    "x|c(c1),a(a1,a2),b(b1)"},
        TAcrossCase{"MovedFromListGivesAnItemAway",
                    [](TList &a, TList &b) {
                        // a is emptied into taken and then refilled; taken holds a and b,
                        // Extract(1) sends b(b1) on to b, and a(a1,a2) is freed together with
                        // taken.
                        TList taken(std::move(a));
                        AddNode(a, "x");
                        b.Append(taken.Extract(1));
                    },
                    "x|c(c1),b(b1)"},
        TAcrossCase{"ExtractedItemOutlivesTheClearOfItsList",
                    [](TList &a, TList &b) {
                        // The extracted item is owned by kept, so clearing its former list must
                        // not free it.
                        std::unique_ptr<TNode> kept = a.Extract(0);
                        a.Clear();
                        b.Append(std::move(kept));
                    },
                    "|c(c1),a(a1,a2)"}),
    [](const testing::TestParamInfo<TAcrossCase> &info) { return std::string(info.param.Name); });

} // namespace
