// The page's stacking order and places: an element to the top, the bottom or a point, the
// captions above the pictures, the backgrounds below the rest, and the sorts for cascade and
// tile.

#include "model/clsPage.h"

#include "frame/modCallStack.h"
#include "model/AlbumTransaction.h"
#include "model/clsPageElement.h"
#include "model/modQSort.h"

// List positions start at 0 and z-orders at 1. An element already on top returns before a
// transaction is opened.
void clsPage::ElementToTopByClickerIndex(int32_t clickerIndex)
{
    Traced("clsPage.ElementToTopByClickerIndex", [&] {
        const size_t p = PositionOfClicker(clickerIndex, "clsPage.ElementToTopByClickerIndex");
        if (p + 1 == Elements().size())
            return;
        AlbumTransaction transaction;
        const auto element = Elements()[p];
        // Parked at 0, outside the real places, so that its old number is free while the gap is
        // closed.
        element->ZOrder(0);
        CloseGapAt(p);
        Elements().push_back(element);
        // The count is read after push_back and so includes the element: on a page of five it gets
        // 5.
        element->ZOrder(PageElementCount());
        transaction.Commit();
    });
}

void clsPage::ElementToBotByClickerIndex(int32_t clickerIndex)
{
    Traced("clsPage.ElementToBotByClickerIndex", [&] {
        const size_t p = PositionOfClicker(clickerIndex, "clsPage.ElementToBotByClickerIndex");
        if (p == 0)
            return;
        AlbumTransaction transaction;
        const auto element = Elements()[p];
        element->ZOrder(0);
        // Walking down from p means each element moves into a slot and number just vacated.
        // Sending C to the bottom of A B C D first gives B place 3, then A place 2, and C takes 1
        // below; D keeps 4.
        for (size_t q = p; q-- > 0;) {
            Elements()[q + 1] = Elements()[q];
            Elements()[q + 1]->ZOrder(static_cast<int32_t>(q + 2));
        }
        Elements()[0] = element;
        element->ZOrder(1);
        transaction.Commit();
    });
}

// The coordinates are sheet twips, as PELeft and PETop expect, not canvas pixels. The hit label
// stays where it is until SynchronizeClicker runs.
void clsPage::ElementToXYByClickerIndex(int32_t clickerIndex, int32_t x, int32_t y)
{
    Traced("clsPage.ElementToXYByClickerIndex", [&] {
        const auto element = Elements()[PositionOfClicker(clickerIndex, "clsPage.ElementToXYByClickerIndex")];
        element->PELeft(x);
        element->PETop(y);
    });
}

// The order must hold each element of the page exactly once, because the list is emptied and
// refilled from it. With parkedAlready the caller has already given the elements distinct negative
// z-orders.
void clsPage::Reorder(std::vector<std::shared_ptr<clsPageElement>> order, bool parkedAlready)
{
    AlbumTransaction transaction;
    if (!parkedAlready) {
        // Negative numbers cannot clash with the final ones. Swapping A and B sets B to -1 and A
        // to -2, then B to 1 and A to 2, so neither takes a number the other still holds.
        for (size_t k = 0; k < order.size(); ++k)
            order[k]->ZOrder(-static_cast<int32_t>(k + 1));
    }
    Elements().clear();
    for (size_t k = 0; k < order.size(); ++k) {
        Elements().push_back(order[k]);
        order[k]->ZOrder(static_cast<int32_t>(k + 1));
    }
    transaction.Commit();
}

// Two passes keep the relative order within each group: picture, caption, picture, caption becomes
// both pictures, then both captions. Types other than 2 stay with the pictures.
void clsPage::CaptionsToTop()
{
    Traced("clsPage.CaptionsToTop", [&] {
        std::vector<std::shared_ptr<clsPageElement>> order;
        for (const auto& e : Elements()) {
            if (e->ElType() != 2)
                order.push_back(e);
        }
        for (const auto& e : Elements()) {
            if (e->IsCaption())
                order.push_back(e);
        }
        Reorder(std::move(order));
    });
}

// Returns how many backgrounds there are, which then fill places 1 up to that count; with none,
// nothing is written.
int32_t clsPage::BackGroundsToBot()
{
    return Traced("clsPage.BackGroundsToBot", [&] {
        std::vector<std::shared_ptr<clsPageElement>> order;
        for (const auto& e : Elements()) {
            if (e->BackgroundFlag())
                order.push_back(e);
        }
        const auto backgrounds = static_cast<int32_t>(order.size());
        if (backgrounds == 0)
            return 0;
        for (const auto& e : Elements()) {
            if (!e->BackgroundFlag())
                order.push_back(e);
        }
        Reorder(std::move(order));
        return backgrounds;
    });
}

// Captions end up below all others, each group sorted by its own key, so the returned counts tell
// the caller where one group ends and the next begins.
template <class Key>
void clsPage::SortElements(Key&& key, bool widestFirst, int32_t& captions, int32_t& others)
{
    // Parking starts before Reorder opens its own transaction, so this one has to span both.
    AlbumTransaction transaction;
    std::vector<std::shared_ptr<clsPageElement>> captionList, otherList;
    for (size_t p = 0; p < Elements().size(); ++p) {
        (Elements()[p]->IsCaption() ? captionList : otherList).push_back(Elements()[p]);
        Elements()[p]->ZOrder(-static_cast<int32_t>(p + 1));
    }
    captions = static_cast<int32_t>(captionList.size());
    others = static_cast<int32_t>(otherList.size());
    std::vector<std::shared_ptr<clsPageElement>> order;
    for (const auto* list : {&captionList, &otherList}) {
        const auto n = static_cast<int32_t>(list->size());
        // The sort range is 1 to n, so slot 0 goes unused and an empty group still has a valid
        // array.
        std::vector<SortItem> items(n + 1);
        for (int32_t j = 1; j <= n; ++j)
            items[j] = SortItem{key(*(*list)[j - 1]), j};
        QuickSort(items, 1, n);
        // Index leads back to the element after sorting. Widths 300, 900 and 500 sort to indexes
        // 1, 3, 2; widest first reads them backwards as 2, 3, 1.
        for (int32_t j = 1; j <= n; ++j)
            order.push_back((*list)[items[widestFirst ? n + 1 - j : j].Index - 1]);
    }
    Reorder(std::move(order), true);
    transaction.Commit();
}

// The widest element of each group goes lowest, so narrower ones lie over it.
void clsPage::SortElementsForCascade(int32_t& captions, int32_t& others)
{
    Traced("clsPage.SortElementsForCascade",
           [&] { SortElements([](const clsPageElement& e) { return e.PEWidth(); }, true, captions, others); });
}

// Within each group the order runs from the lowest height to the greatest.
void clsPage::SortElementsForTile(int32_t& captions, int32_t& others)
{
    Traced("clsPage.SortElementsForTile",
           [&] { SortElements([](const clsPageElement& e) { return e.PEHeight(); }, false, captions, others); });
}
