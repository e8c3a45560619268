// Sorting and binary search over managed items, for List`1 and Array: an introspective sort
// (insertion sort for small ranges, heapsort past a depth limit, median-of-three quicksort
// otherwise), so equal items may change places. A comparison that throws comes out as
// System.InvalidOperationException "Failed to compare two elements in the array." carrying it, and
// a comparison that contradicts itself leaves the items in some order but never reads outside them.
#pragma once
#include <utility>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedException.h"

[[noreturn]] void ThrowComparisonFailed(const ThrownException& thrown);
// Checks (index, length) against a collection of `size` items the way the runtime does; the
// length is called by lengthName in the errors.
void CheckManagedRange(int32_t index, int32_t length, int32_t size, const char* lengthName);

namespace ManagedSorting
{
template<class S, class Compare>
void SwapIfGreater(S* keys, Compare& compare, int32_t a, int32_t b)
{
    if (a != b && compare(keys[a], keys[b]) > 0)
        std::swap(keys[a], keys[b]);
}

template<class S, class Compare>
void InsertionSort(S* keys, Compare& compare, int32_t lo, int32_t hi)
{
    for (int32_t i = lo; i < hi; ++i)
    {
        int32_t j = i;
        S item = keys[i + 1];
        while (j >= lo && compare(item, keys[j]) < 0)
        {
            keys[j + 1] = keys[j];
            --j;
        }
        keys[j + 1] = item;
    }
}

template<class S, class Compare>
void DownHeap(S* keys, Compare& compare, int32_t i, int32_t n, int32_t lo)
{
    S item = keys[lo + i - 1];
    while (i <= n / 2)
    {
        int32_t child = 2 * i;
        if (child < n && compare(keys[lo + child - 1], keys[lo + child]) < 0)
            ++child;
        if (!(compare(item, keys[lo + child - 1]) < 0))
            break;
        keys[lo + i - 1] = keys[lo + child - 1];
        i = child;
    }
    keys[lo + i - 1] = item;
}

template<class S, class Compare>
void HeapSort(S* keys, Compare& compare, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo + 1;
    for (int32_t i = n / 2; i >= 1; --i)
        DownHeap(keys, compare, i, n, lo);
    for (int32_t i = n; i > 1; --i)
    {
        std::swap(keys[lo], keys[lo + i - 1]);
        DownHeap(keys, compare, 1, i - 1, lo);
    }
}

template<class S, class Compare>
int32_t PickPivotAndPartition(S* keys, Compare& compare, int32_t lo, int32_t hi)
{
    const int32_t middle = lo + (hi - lo) / 2;
    SwapIfGreater(keys, compare, lo, middle);
    SwapIfGreater(keys, compare, lo, hi);
    SwapIfGreater(keys, compare, middle, hi);
    S pivot = keys[middle];
    std::swap(keys[middle], keys[hi - 1]);
    int32_t left = lo, right = hi - 1;
    while (left < right)
    {
        // The bounds hold even for a comparison that contradicts itself.
        while (left < hi - 1 && compare(keys[++left], pivot) < 0)
        {
        }
        while (right > lo && compare(pivot, keys[--right]) < 0)
        {
        }
        if (left >= right)
            break;
        std::swap(keys[left], keys[right]);
    }
    if (left != hi - 1)
        std::swap(keys[left], keys[hi - 1]);
    return left;
}

template<class S, class Compare>
void IntroSort(S* keys, Compare& compare, int32_t lo, int32_t hi, int32_t depthLimit)
{
    while (hi > lo)
    {
        const int32_t size = hi - lo + 1;
        if (size <= 16)
        {
            if (size == 2)
                SwapIfGreater(keys, compare, lo, hi);
            else if (size == 3)
            {
                SwapIfGreater(keys, compare, lo, hi - 1);
                SwapIfGreater(keys, compare, lo, hi);
                SwapIfGreater(keys, compare, hi - 1, hi);
            }
            else
                InsertionSort(keys, compare, lo, hi);
            return;
        }
        if (depthLimit == 0)
        {
            HeapSort(keys, compare, lo, hi);
            return;
        }
        --depthLimit;
        const int32_t pivot = PickPivotAndPartition(keys, compare, lo, hi);
        IntroSort(keys, compare, pivot + 1, hi, depthLimit);
        hi = pivot - 1;
    }
}
} // namespace ManagedSorting

// Sorts items[0, count) by compare(a, b) < 0.
template<class S, class Compare>
void SortManagedItems(S* items, int32_t count, Compare compare)
{
    if (count < 2)
        return;
    int32_t log2 = 0;
    for (int32_t n = count; n > 1; n >>= 1)
        ++log2;
    try
    {
        ManagedSorting::IntroSort(items, compare, 0, count - 1, 2 * (log2 + 1));
    }
    catch (const ThrownException& thrown)
    {
        ThrowComparisonFailed(thrown);
    }
}

// The index of the value in sorted items[index, index + length), or the bitwise complement of
// where it would go.
template<class S, class Compare>
int32_t BinarySearchManagedItems(const S* items, int32_t index, int32_t length, const S& value, Compare compare)
{
    int32_t lo = index, hi = index + length - 1;
    try
    {
        while (lo <= hi)
        {
            const int32_t i = lo + ((hi - lo) >> 1);
            const int32_t order = compare(items[i], value);
            if (order == 0)
                return i;
            if (order < 0)
                lo = i + 1;
            else
                hi = i - 1;
        }
    }
    catch (const ThrownException& thrown)
    {
        ThrowComparisonFailed(thrown);
    }
    return ~lo;
}

// The comparison a comparer stands for; null stands for the default order.
template<class T>
auto ManagedComparisonOf(const Ref<System::Collections::Generic::IComparer<T>>& comparer)
{
    return [comparer](const ManagedSlot<T>& a, const ManagedSlot<T>& b) {
        return comparer.Get() ? comparer.Get()->Compare(a, b) : CompareDefault<T>(a, b);
    };
}

template<class T>
auto ManagedComparisonOf(const Ref<System::Comparison<T>>& comparison)
{
    if (comparison.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("comparison"));
    return [comparison](const ManagedSlot<T>& a, const ManagedSlot<T>& b) { return comparison.Get()->Invoke(a, b); };
}

namespace System
{
template<class T>
void ArrayBase::Sort(const Ref<Array<T>>& array)
{
    Sort(array, Ref<Collections::Generic::IComparer<T>>());
}

template<class T>
void ArrayBase::Sort(const Ref<Array<T>>& array, const Ref<Collections::Generic::IComparer<T>>& comparer)
{
    if (array.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("array"));
    Sort(array, 0, array->get_Length(), comparer);
}

template<class T>
void ArrayBase::Sort(const Ref<Array<T>>& array, const Ref<Comparison<T>>& comparison)
{
    if (array.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("array"));
    SortManagedItems(array->begin(), array->get_Length(), ManagedComparisonOf<T>(comparison));
}

template<class T>
void ArrayBase::Sort(const Ref<Array<T>>& array, int32_t index, int32_t length, const Ref<Collections::Generic::IComparer<T>>& comparer)
{
    if (array.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("array"));
    CheckManagedRange(index, length, array->get_Length(), "length");
    SortManagedItems(array->begin() + index, length, ManagedComparisonOf<T>(comparer));
}

template<class T>
int32_t ArrayBase::BinarySearch(const Ref<Array<T>>& array, const ManagedSlot<T>& value)
{
    return BinarySearch(array, value, Ref<Collections::Generic::IComparer<T>>());
}

template<class T>
int32_t ArrayBase::BinarySearch(const Ref<Array<T>>& array, const ManagedSlot<T>& value, const Ref<Collections::Generic::IComparer<T>>& comparer)
{
    if (array.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("array"));
    return BinarySearch(array, 0, array->get_Length(), value, comparer);
}

template<class T>
int32_t ArrayBase::BinarySearch(const Ref<Array<T>>& array, int32_t index, int32_t length, const ManagedSlot<T>& value,
    const Ref<Collections::Generic::IComparer<T>>& comparer)
{
    if (array.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("array"));
    CheckManagedRange(index, length, array->get_Length(), "length");
    return BinarySearchManagedItems(array->begin(), index, length, value, ManagedComparisonOf<T>(comparer));
}
} // namespace System
