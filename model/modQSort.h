#pragma once
// The quicksort that orders elements for cascade, tile and spacing. It is not stable:
// items of equal key end up in the order that exactly this partitioning gives, and the
// arrangement commands rely on that order.

#include <cstdint>
#include <vector>

struct SortItem {
    double Key = 0.0;
    int32_t Index = 0;
};

// Sorts items[first..last] ascending by Key, in place. Arrays are used from position 1
// (position 0 is there but unused).
void QuickSort(std::vector<SortItem>& items, int32_t first, int32_t last);
void SwapSortItems(SortItem& a, SortItem& b);
