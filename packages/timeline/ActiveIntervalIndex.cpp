#include "packages/timeline/ActiveIntervalIndex.h"

#include <utility>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine::Timeline
{
void ActiveIntervalIndex::ctor()
{
    m_Entries = New<System::Collections::Generic::List<IntervalEntry>>();
    m_Nodes = New<System::Collections::Generic::List<IntervalNode>>();
}

void ActiveIntervalIndex::Add(Ref<ScheduledElement> element)
{
    if (element.Get() == nullptr)
        return;
    m_Entries->Add(IntervalEntry{element->get_intervalStart(), element->get_intervalEnd(), element});
    m_Dirty = true;
}

void ActiveIntervalIndex::CollectActive(int64_t value, int32_t mark, Ref<ElementList> results)
{
    if (m_Entries->get_Count() == 0)
        return;
    if (m_Dirty)
    {
        Rebuild();
        m_Dirty = false;
    }
    if (m_Nodes->get_Count() > 0)
        Query(0, value, mark, *results);
}

void ActiveIntervalIndex::Rebuild()
{
    m_Nodes->Clear();
    m_Nodes->set_Capacity(std::max(m_Entries->get_Count(), m_Nodes->get_Capacity()));
    BuildIntervalNode(0, m_Entries->get_Count() - 1);
}

int32_t ActiveIntervalIndex::BuildIntervalNode(int32_t start, int32_t end)
{
    auto& entries = *m_Entries;
    if (end - start + 1 < kLeafSize)
    {
        m_Nodes->Add(IntervalNode{IntervalNode::kLeaf, start, end, -1, -1});
        return m_Nodes->get_Count() - 1;
    }
    int64_t min = INT64_MAX;
    int64_t max = INT64_MIN;
    for (int32_t i = start; i <= end; ++i)
    {
        min = std::min(min, entries[i].m_Start);
        max = std::max(max, entries[i].m_End);
    }
    // In unsigned arithmetic the sum cannot overflow; the shift back truncates like the division.
    const int64_t centre = int64_t((uint64_t(min) + uint64_t(max))) / 2;

    // Entries wholly before the centre to the front.
    int32_t i = start;
    int32_t j = end;
    for (;;)
    {
        while (i <= end && entries[i].m_End < centre)
            ++i;
        while (j >= start && entries[j].m_End >= centre)
            --j;
        if (j <= i)
            break;
        std::swap(entries[i], entries[j]);
    }
    const int32_t m = i;

    // Of the rest, the entries containing the centre before those wholly after it.
    i = m;
    j = end;
    for (;;)
    {
        while (i <= end && entries[i].m_Start <= centre)
            ++i;
        while (j >= start && entries[j].m_Start > centre)
            --j;
        if (j <= i)
            break;
        std::swap(entries[i], entries[j]);
    }
    const int32_t u = j;

    // A parent always precedes its children.
    m_Nodes->Add(IntervalNode{});
    const int32_t k = m_Nodes->get_Count() - 1;
    const int32_t left = start < m ? BuildIntervalNode(start, m - 1) : -1;
    const int32_t right = u < end ? BuildIntervalNode(u + 1, end) : -1;
    (*m_Nodes)[k] = IntervalNode{centre, m, u, left, right};
    return k;
}

void ActiveIntervalIndex::Query(int32_t nodeIndex, int64_t value, int32_t mark, ElementList& results)
{
    const IntervalNode node = (*m_Nodes)[nodeIndex];
    auto& entries = *m_Entries;
    for (int32_t i = node.m_First; i <= node.m_Last; ++i)
    {
        IntervalEntry& entry = entries[i];
        if (entry.m_Start <= value && value < entry.m_End)
        {
            entry.m_Element->set_intervalMark(mark);
            results.Add(entry.m_Element);
        }
    }
    if (node.m_Centre == IntervalNode::kLeaf)
        return;
    if (value < node.m_Centre && node.m_Left != -1)
        Query(node.m_Left, value, mark, results);
    else if (value > node.m_Centre && node.m_Right != -1)
        Query(node.m_Right, value, mark, results);
}

REDER_CLASS_BEGIN(ActiveIntervalIndex, "RederEngine.Timeline", "ActiveIntervalIndex")
    REDER_FIELD(m_Entries);
    REDER_FIELD(m_Nodes);
    REDER_FIELD(m_Dirty);
    REDER_METHOD(Add);
    REDER_METHOD(CollectActive);
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::IntervalEntry, "RederEngine.Timeline", "IntervalEntry")
    REDER_FIELD(m_Start);
    REDER_FIELD(m_End);
    REDER_FIELD(m_Element);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::IntervalNode, "RederEngine.Timeline", "IntervalNode")
    REDER_FIELD(m_Centre);
    REDER_FIELD(m_First);
    REDER_FIELD(m_Last);
    REDER_FIELD(m_Left);
    REDER_FIELD(m_Right);
REDER_VALUE_TYPE_END()
