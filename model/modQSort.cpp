/*
 * Sorts a span in place by recursive partitioning: two scans move inwards from the ends, swapping
 * items on the wrong side of a middle key, and each side is then sorted alike. Empty, single and
 * two-item spans end the recursion.
 */
#include "model/modQSort.h"

#include <utility>

#include "frame/modCommon.h"

void SwapSortItems(SortItem& a, SortItem& b)
{
    std::swap(a, b);
}

void QuickSort(std::vector<SortItem>& items, int32_t first, int32_t last)
{
    if (last <= first)
        return;
    if (last == first + 1) {
        if (items[first].Key > items[last].Key)
            SwapSortItems(items[first], items[last]);
        return;
    }
    const double pivot = items[RoundToLong((first + last) / 2.0)].Key;
    int32_t i = first;
    int32_t j = last;
    for (;;) {
        while (i <= j && items[i].Key < pivot)
            ++i;
        // j never goes below i - 1, so it stays inside the array (position 0 included).
        bool crossed = false;
        while (items[j].Key > pivot) {
            if (i > j) {
                crossed = true;
                break;
            }
            --j;
        }
        if (crossed || i > j)
            break;
        // Both scans also stop at keys equal to the pivot, so equal items are swapped too;
        // changing either comparison changes their final order.
        SwapSortItems(items[i], items[j]);
        ++i;
        --j;
    }
    QuickSort(items, first, j);
    QuickSort(items, i, last);
}
