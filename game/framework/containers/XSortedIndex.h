// XSortedIndex`1: values at fixed points, kept sorted by x so that a radius query only visits the
// slab of entries whose x lies within the radius. Two sentinels at -inf and +inf bound the entries,
// so sorted insertion needs no bounds test.
#pragma once
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

template<class T>
class XSortedIndex final : public System::Object
{
    REDER_GENERIC_CLASS(XSortedIndex, System::Object);
    using Slot = ManagedSlot<T>;
    using Vector3 = RederEngine::Vector3;

    void ctor()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        values = System::Array<T>::New(8);
        positions = System::Array<Vector3>::New(8);
        Append(Slot(), {-inf, -inf, -inf});
        Append(Slot(), {inf, inf, inf});
    }

    int32_t get_Count() const { return count; }
    Slot ValueAt(int32_t index) { return (*values)[index]; }
    Vector3 PositionAt(int32_t index) { return (*positions)[index]; }

    static int32_t CompareX(const Vector3& a, const Vector3& b) { return a.x < b.x ? -1 : (b.x < a.x ? 1 : 0); }

    void BeginBatch() { batching = true; }
    void EndBatch()
    {
        batching = false;
        std::vector<int32_t> order(count);
        std::iota(order.begin(), order.end(), 0);
        Vector3* at = positions->begin();
        std::stable_sort(order.begin(), order.end(), [at](int32_t a, int32_t b) { return CompareX(at[a], at[b]) < 0; });
        Ref<System::Array<T>> sortedValues = System::Array<T>::New(values->get_Length());
        Ref<System::Array<Vector3>> sortedPositions = System::Array<Vector3>::New(positions->get_Length());
        for (int32_t i = 0; i < count; ++i)
        {
            sortedValues->begin()[i] = values->begin()[order[i]];
            sortedPositions->begin()[i] = at[order[i]];
        }
        values = sortedValues;
        positions = sortedPositions;
    }

    // Outside a batch the new entry moves down past every entry of larger x.
    void Add(Slot value, Vector3 position)
    {
        Append(value, position);
        if (batching)
            return;
        Slot* v = values->begin();
        Vector3* p = positions->begin();
        for (int32_t e = count - 1; CompareX(p[e - 1], p[e]) > 0; --e)
        {
            std::swap(v[e - 1], v[e]);
            std::swap(p[e - 1], p[e]);
        }
    }

    // The index of an entry with the position's x, or where one would be inserted.
    int32_t LowerBound(Vector3 position)
    {
        int32_t low = 0;
        int32_t high = count - 1;
        const Vector3* p = positions->begin();
        while (low <= high)
        {
            const int32_t middle = low + (high - low) / 2;
            const int32_t order = CompareX(p[middle], position);
            if (order == 0)
                return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return low;
    }

    // The values strictly inside the radius, in ascending x.
    void QueryRadius(Vector3 centre, float radius, const Ref<System::Collections::Generic::List<T>>& results)
    {
        const int32_t from = LowerBound({centre.x - radius, centre.y, centre.z});
        const int32_t to = LowerBound({centre.x + radius, centre.y, centre.z});
        results->Clear();
        const Vector3* p = positions->begin();
        for (int32_t i = from; i < to; ++i)
        {
            const float dx = p[i].x - centre.x, dy = p[i].y - centre.y, dz = p[i].z - centre.z;
            if (dx * dx + dy * dy + dz * dz < radius * radius)
                results->Add(values->begin()[i]);
        }
    }

    Ref<System::Array<T>> values;
    Ref<System::Array<Vector3>> positions;
    int32_t count;
    bool batching;

private:
    void Append(Slot value, Vector3 position)
    {
        if (count == values->get_Length())
        {
            Ref<System::Array<T>> grownValues = System::Array<T>::New(count * 2);
            Ref<System::Array<Vector3>> grownPositions = System::Array<Vector3>::New(count * 2);
            std::copy(values->begin(), values->end(), grownValues->begin());
            std::copy(positions->begin(), positions->end(), grownPositions->begin());
            values = grownValues;
            positions = grownPositions;
        }
        values->begin()[count] = value;
        positions->begin()[count] = position;
        count++;
    }
};

template<class T>
void XSortedIndex<T>::DescribeManagedClass(ManagedClassDescriber<XSortedIndex<T>>& d)
{
    d.template GenericArguments<T>().Name("", "XSortedIndex`1");
    REDER_FIELD_ACCESS(values, kFieldPrivate);
    REDER_FIELD_ACCESS(positions, kFieldPrivate);
    REDER_FIELD_ACCESS(count, kFieldPrivate);
    REDER_FIELD_ACCESS(batching, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(BeginBatch);
    REDER_METHOD(EndBatch);
    REDER_METHOD(Add);
    REDER_METHOD(LowerBound);
    REDER_METHOD(QueryRadius);
}
