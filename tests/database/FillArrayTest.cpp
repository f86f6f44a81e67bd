// The album's page list and the page's element list, with the z-order 0 repair.
#include "common/DatabaseTestSupport.h"

#include "database/tblPage.h"
#include "database/tblPageElement.h"

namespace {

using dbtest::DatabaseTest;

// The list a FillArray gives: element 0 unused, then the rows at the positions, in order.
std::vector<int32_t> Listed(const std::vector<int32_t>& ids, const std::vector<int>& positions)
{
    // For ids {11, 12, 13} and positions {2, 0} this gives {0, 13, 11}. With no positions it gives
    // {0}, which is also what an owner without listed rows must yield.
    std::vector<int32_t> list{0};
    for (int position : positions)
        list.push_back(ids[position]);
    return list;
}

// Checks the two members that turn an owner's rows into a list of IDs. Each table-driven test
// creates rows for one owner between those of two neighbours, passes in a list with stale
// contents, and then compares the returned count, the list and the stored order numbers. Listing
// pages changes no row, whereas listing elements may rewrite one z-order of 0 per call.
class FillArrayTest : public DatabaseTest {};

// The expected list is given as positions because the IDs are only known once the rows have been
// created.
struct PageListCase {
    const char* name;
    std::vector<int32_t> ordinals;  // of the album, created in this order
    std::vector<int> listed;        // positions in ordinals, in list order
};

TEST_F(FillArrayTest, PagesFromOrdinalOneUpward)
{
    // The list starts at ordinal 1, so {2, 3} yields nothing, while a gap after 1 is stepped over:
    // {4, 1, 2} is listed as 1, 2, 4.
    const std::vector<PageListCase> cases{
        {"no pages", {}, {}},
        {"no page at ordinal 1", {2, 3}, {}},
        {"a gap closes up", {4, 1, 2}, {1, 2, 0}},
        {"equal ordinals are both listed", {1, 2, 2}, {0, 1, 2}},
        {"ordinals below 1 are left out", {0, 1, -1, 2}, {1, 3}},
    };
    // Rows of earlier cases stay in the table, so each case takes an album of its own: 10 with
    // neighbours 9 and 11, then 20 with 19 and 21.
    int32_t album = 0;
    for (const PageListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pages of the albums before and after lie on both sides in the index.
        album += 10;
        tblPageCreate(album - 1, 1, true);
        std::vector<int32_t> ids;
        for (int32_t ordinal : c.ordinals)
            ids.push_back(tblPageCreate(album, ordinal, true));
        tblPageCreate(album + 1, 1, true);

        std::vector<int32_t> list{99, 98};
        // The count leaves out the unused element 0, so it is one less than the size of the list.
        EXPECT_EQ(tblPageFillArray(list, album), static_cast<int32_t>(c.listed.size()));
        EXPECT_EQ(list, Listed(ids, c.listed));
        // Gaps, doubles and ordinals below 1 must still be stored as they were created.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(RawField("tblPage", ids[i], "Ordinal"), vldb::Value(c.ordinals[i]));
    }
}

TEST_F(FillArrayTest, TheLastAlbumInIndexOrderEndsOnTheFirstRowOfTheIndex)
{
    const int32_t first = tblPageCreate(9, 1, true);
    tblPageCreate(1, 2, true);
    // Created last but first in index order, so ending on the oldest row instead would be noticed.
    const int32_t lowest = tblPageCreate(1, 1, true);
    std::vector<int32_t> list;
    EXPECT_EQ(tblPageFillArray(list, 9), 1);
    EXPECT_EQ(list, (std::vector<int32_t>{0, first}));
    bool isNull = false;
    EXPECT_EQ(tblPageGetID(isNull), lowest);
}

struct ElementListCase {
    const char* name;
    std::vector<int32_t> zOrders;        // of the page, created in this order
    std::vector<int> listed;             // positions in zOrders, in list order
    std::vector<int32_t> zOrdersAfter;   // as stored afterwards
};

TEST_F(FillArrayTest, ElementsBottomToTopWithOneZeroRepaired)
{
    // The repaired element gets the highest z-order plus one: {1, 3, 4, 0} stores 5, although 4
    // elements are listed. In {1, 0, 0} only the first zero becomes 2 and the other stays
    // unlisted. Without an element at 1 there is no list and no repair.
    const std::vector<ElementListCase> cases{
        {"no elements", {}, {}, {}},
        {"in z-order", {3, 1, 2}, {1, 2, 0}, {3, 1, 2}},
        {"a gap closes up", {1, 2, 5}, {0, 1, 2}, {1, 2, 5}},
        {"a zero goes on top", {1, 2, 3, 0}, {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"a zero goes above the highest, not to the count", {1, 3, 4, 0}, {0, 1, 2, 3}, {1, 3, 4, 5}},
        {"one zero per call", {1, 0, 0}, {0, 1}, {1, 2, 0}},
        {"a lone zero stays", {0}, {}, {0}},
        {"elements starting at 2 are not listed", {2, 3, 0}, {}, {2, 3, 0}},
        {"negative z-orders are left out", {-1, 1}, {1}, {-1, 1}},
    };
    int32_t page = 0;
    for (const ElementListCase& c : cases) {
        SCOPED_TRACE(c.name);
        page += 10;
        tblPageElementCreate(page - 1, 1, 1);
        std::vector<int32_t> ids;
        for (int32_t z : c.zOrders)
            ids.push_back(tblPageElementCreate(page, z, 1));
        tblPageElementCreate(page + 1, 1, 2);

        std::vector<int32_t> list{7};
        EXPECT_EQ(tblPageElementFillArray(list, page), static_cast<int32_t>(c.listed.size()));
        EXPECT_EQ(list, Listed(ids, c.listed));
        // Read from the table, because a repair has to be stored and not just show in the list.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(RawField("tblPageElement", ids[i], "ZOrder"), vldb::Value(c.zOrdersAfter[i])) << i;
    }
}

TEST_F(FillArrayTest, ASecondCallRepairsTheNextZero)
{
    tblPageElementCreate(5, 1, 1);
    const int32_t a = tblPageElementCreate(5, 0, 1);
    const int32_t b = tblPageElementCreate(5, 0, 2);
    std::vector<int32_t> list;
    // The first call lists the element at 1 and one repaired to 2; the second finds those two and
    // raises the remaining zero to 3.
    EXPECT_EQ(tblPageElementFillArray(list, 5), 2);
    EXPECT_EQ(tblPageElementFillArray(list, 5), 3);
    std::vector<vldb::Value> zOrders{RawField("tblPageElement", a, "ZOrder"), RawField("tblPageElement", b, "ZOrder")};
    // Sorting leaves open which of the two zeros was repaired first.
    std::sort(zOrders.begin(), zOrders.end(), [](const vldb::Value& x, const vldb::Value& y) {
        return x.toInt32() < y.toInt32();
    });
    EXPECT_EQ(zOrders, (std::vector<vldb::Value>{int32_t{2}, int32_t{3}}));
    bool isNull = false;
    // The element repaired last is the current one after the call.
    EXPECT_EQ(tblPageElementGetZOrder(isNull), 3);
}

TEST_F(FillArrayTest, AnElementOfTheLastPageEndsTheWalkAtTheTableEnd)
{
    tblPageElementCreate(1, 1, 1);
    // Page 8 is the highest in the table, so no row of another page follows to stop the walk.
    const int32_t top = tblPageElementCreate(8, 1, 1);
    std::vector<int32_t> list;
    EXPECT_EQ(tblPageElementFillArray(list, 8), 1);
    EXPECT_EQ(list, (std::vector<int32_t>{0, top}));
}

}  // namespace
