// RederEngineInternal.ListAlgorithms: the small list searches and comparisons that the engine's
// generic code shares. Templates over any list with Count() and operator[] (the runtime's List`1
// and Array`1 both qualify) and a comparison callable returning <0, 0 or >0.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngineInternal::ListAlgorithms
{
// Bisects low..high of a sorted list for key; low not below high answers low without comparing.
template<class List, class Key, class Compare>
int32_t BinarySearch(const List& list, const Key& key, int32_t low, int32_t high, Compare compare)
{
    while (low < high)
    {
        if (high == low + 1)
            return compare(key, list[low]) + compare(key, list[high]) < 0 ? high : low;
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = compare(key, list[middle]);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle;
        else
            high = middle;
    }
    return low;
}

// BinarySearch over the whole list, indices 0 to count - 1.
template<class List, class Key, class Compare>
int32_t WholeRange(const List& list, int32_t count, const Key& key, Compare compare)
{
    return BinarySearch(list, key, 0, count - 1, compare);
}

// Keeps `kept` (index, element) pairs: the first elements fill it in order; each later element
// replaces the pair `findSlot` names when that pair's element compares below it. Keeping none
// answers none; a finder naming no kept pair raises System.IndexOutOfRangeException.
template<class List, class FindSlot, class Compare>
auto SelectTop(const List& list, int32_t count, int32_t kept, FindSlot findSlot, Compare compare)
{
    std::vector<std::pair<int32_t, std::decay_t<decltype(list[0])>>> top;
    for (int32_t index = 0; index < count && kept > 0; ++index)
    {
        if (static_cast<int32_t>(top.size()) < kept)
        {
            top.emplace_back(index, list[index]);
            continue;
        }
        const int32_t at = findSlot(top);
        if (at < 0 || at >= static_cast<int32_t>(top.size()))
            ThrowNew<System::IndexOutOfRangeException>();
        auto& slot = top[static_cast<size_t>(at)];
        if (compare(slot.second, list[index]) < 0)
            slot = {index, list[index]};
    }
    return top;
}

// The first index whose element no later one beats (the first largest with an ascending compare).
template<class List, class Compare>
int32_t IndexOfBest(const List& list, int32_t count, Compare compare)
{
    int32_t best = 0;
    for (int32_t index = 1; index < count; ++index)
        if (compare(list[best], list[index]) < 0)
            best = index;
    return best;
}

// Pairwise virtual equality in order; NullReferenceException for a null array or a null element
// of the first one.
template<class T>
bool ArrayEquals(const Ref<System::Array<T>>& a, const Ref<System::Array<T>>& b)
{
    if (a->get_Length() != b->get_Length())
        return false;
    for (int32_t index = 0; index < a->get_Length(); ++index)
    {
        const Ref<T>& element = (*a)[index];
        if (!element->Equals((*b)[index].Get()))
            return false;
    }
    return true;
}

// The first count elements' texts, in order; NullReferenceException for a null element.
template<class List>
Ref<System::Array<System::String>> ToTextArray(const List& list, int32_t count)
{
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(count);
    for (int32_t index = 0; index < count; ++index)
        (*texts)[index] = list[index]->ToString();
    return texts;
}

// The texts of an enumerable collection's elements in its enumeration order, into an array of
// its count; NullReferenceException for a null element.
template<class Collection>
Ref<System::Array<System::String>> ToTextArray(Collection& collection)
{
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(collection.get_Count());
    int32_t index = 0;
    for (auto& element : collection)
        (*texts)[index++] = element->ToString();
    return texts;
}

// The converter's text of each of the first count elements; NullReferenceException for a null
// converter.
template<class List, class Converter>
Ref<System::Array<System::String>> ToTextArray(const List& list, int32_t count, const Ref<Converter>& converter)
{
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(count);
    for (int32_t index = 0; index < count; ++index)
        (*texts)[index] = converter->Invoke(list[index]);
    return texts;
}
} // namespace RederEngineInternal::ListAlgorithms
