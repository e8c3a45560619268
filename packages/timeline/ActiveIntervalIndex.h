// Finds, once per frame, the scheduled elements active at a tick: a centred interval tree over
// half-open tick intervals, kept in two flat lists and rebuilt lazily after insertions.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/timeline/ScheduledElement.h"

namespace RederEngine::Timeline
{
struct IntervalEntry
{
    int64_t m_Start;
    int64_t m_End;
    Ref<ScheduledElement> m_Element;

    static ManagedClass* ClassOf() { return Boxed<IntervalEntry>::ClassOf(); }
};

struct IntervalNode
{
    static constexpr int64_t kLeaf = INT64_MAX;
    int64_t m_Centre;
    int32_t m_First;
    int32_t m_Last;
    int32_t m_Left;
    int32_t m_Right;

    static ManagedClass* ClassOf() { return Boxed<IntervalNode>::ClassOf(); }
};
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE(RederEngine::Timeline::IntervalEntry);
REDER_VALUE_TYPE(RederEngine::Timeline::IntervalNode);

namespace RederEngine::Timeline
{
class ActiveIntervalIndex final : public System::Object
{
    REDER_CLASS(ActiveIntervalIndex, System::Object);
    using ElementList = System::Collections::Generic::List<ScheduledElement>;

    static constexpr int32_t kLeafSize = 10;

    Ref<System::Collections::Generic::List<IntervalEntry>> m_Entries;
    Ref<System::Collections::Generic::List<IntervalNode>> m_Nodes;
    bool m_Dirty;

    void ctor();
    bool get_dirty() { return m_Dirty; }
    void set_dirty(bool dirty) { m_Dirty = dirty; }
    int32_t get_Count() { return m_Entries->get_Count(); }
    int32_t get_NodeCount() { return m_Nodes->get_Count(); }
    // Takes the element's ticks now; they are not read again.
    void Add(Ref<ScheduledElement> element);
    // Appends every element with start <= value < end, marking each.
    void CollectActive(int64_t value, int32_t mark, Ref<ElementList> results);

private:
    void Rebuild();
    int32_t BuildIntervalNode(int32_t start, int32_t end);
    void Query(int32_t nodeIndex, int64_t value, int32_t mark, ElementList& results);
};
} // namespace RederEngine::Timeline
