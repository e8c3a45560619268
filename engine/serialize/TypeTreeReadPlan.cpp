#include "engine/serialize/TypeTreeReadPlan.h"
#include <atomic>
#include "engine/serialize/TypeTree.h"

namespace
{
std::atomic<uint32_t> s_Generation{1};

// A request text in a caller's stack frame may be a buffer that holds another name next time at
// the same address; only texts elsewhere (literals, class metadata) are recognised by address.
bool IsOnThisStack(const char* text)
{
    constexpr uintptr_t kFramesAbove = uintptr_t(8) << 20;
    const char here = 0;
    return uintptr_t(text) - uintptr_t(&here) < kFramesAbove;
}
} // namespace

void InvalidateTypeTreeReadPlans()
{
    s_Generation.fetch_add(1, std::memory_order_relaxed);
}

TypeTreeReadPlan::TypeTreeReadPlan(const TypeTree& stored, MemLabelId label)
    : m_Tree(&stored), m_Label(label), m_Generation(s_Generation.load(std::memory_order_relaxed)), m_Renames(nullptr), m_RootCopy(-1), m_Steps(label)
{
}

void TypeTreeReadPlan::Validate(const FieldRenameRegistry* renames)
{
    const uint32_t generation = s_Generation.load(std::memory_order_relaxed);
    if (generation == m_Generation && renames == m_Renames)
        return;
    m_Steps.clear();
    m_RootCopy = -1;
    m_Generation = generation;
    m_Renames = renames;
}

TypeTreeReadPlan::Step* TypeTreeReadPlan::Find(uint32_t node, uint32_t request, const char* name, const char* expectedType, bool acceptAnyType,
                                                     uint32_t searchFrom)
{
    if (node >= m_Steps.size() || m_Steps[node].empty())
        return nullptr;
    dynamic_array<Step>& steps = m_Steps[node];
    Step& step = request < steps.size() ? steps[request] : steps.back();
    if (step.name != name || step.expectedType != expectedType || step.acceptAnyType != acceptAnyType || step.searchFrom != searchFrom ||
        IsOnThisStack(name) || IsOnThisStack(expectedType))
        return nullptr;
    return &step;
}

TypeTreeReadPlan::Step* TypeTreeReadPlan::Record(uint32_t node, uint32_t request, const Step& step)
{
    if (IsOnThisStack(step.name) || IsOnThisStack(step.expectedType))
        return nullptr;
    if (m_Steps.empty())
    {
        m_Steps.resize_initialized(m_Tree->Nodes().size());
        for (dynamic_array<Step>& steps : m_Steps)
            steps.set_memory_label(m_Label);
    }
    if (node >= m_Steps.size())
        return nullptr;
    dynamic_array<Step>& steps = m_Steps[node];
    if (request < steps.size())
        return &(steps[request] = step);
    // Requests passed over by a repeated last step stay empty: they match no request. Far past
    // the recorded ones (the elements of a long array) nothing is recorded.
    constexpr uint32_t kMostPassedOver = 64;
    if (request - steps.size() > kMostPassedOver)
        return nullptr;
    steps.resize_initialized(request, Step());
    return &steps.emplace_back(step);
}
