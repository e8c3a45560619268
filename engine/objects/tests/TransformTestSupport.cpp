#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
constexpr int kRecorderCount = 4;
ScopedHierarchySystem* s_Recorders[kRecorderCount] = {};

template<int Recorder>
void RecordCall(const TransformAccess* accesses, uint32_t count)
{
    std::vector<Transform*> owners;
    for (uint32_t i = 0; i < count; ++i)
        owners.push_back(accesses[i].hierarchy->m_Transforms[accesses[i].index]);
    s_Recorders[Recorder]->calls.push_back(owners);
}

const TransformHierarchyChangeDispatch::SystemCallback kRecordCalls[kRecorderCount] = {RecordCall<0>, RecordCall<1>, RecordCall<2>, RecordCall<3>};
} // namespace

GameObject& NewChildGameObject(const char* name, GameObject& parent)
{
    GameObject& child = NewTestGameObject(name);
    TransformOf(child).SetParent(&TransformOf(parent), false);
    return child;
}

void ExpectBlockIsConsistent(Transform& transform)
{
    TransformHierarchy& h = *transform.GetHierarchy();
    ASSERT_NE(&h, nullptr);
    // Depth-first order from entry 0 with children in their sibling order.
    std::vector<Transform*> expected;
    std::vector<Transform*> stack{h.m_Transforms[0]};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        expected.push_back(t);
        for (int32_t i = t->GetChildrenCount(); i-- > 0;)
            stack.push_back(&t->GetChild(i));
    }
    EXPECT_EQ(h.m_SubtreeSizes[0], expected.size());
    EXPECT_EQ(h.m_ParentIndices[0], -1);
    int32_t entry = 0;
    for (Transform* t : expected)
    {
        ASSERT_NE(entry, -1);
        EXPECT_EQ(h.m_Transforms[entry], t);
        EXPECT_EQ(t->GetHierarchy(), &h);
        EXPECT_EQ(t->GetHierarchyIndex(), uint32_t(entry));
        EXPECT_EQ(h.m_SubtreeSizes[entry], t->CountSubtree());
        if (t->GetParent() != nullptr)
        {
            EXPECT_EQ(h.m_ParentIndices[entry], int32_t(t->GetParent()->GetHierarchyIndex()));
        }
        int32_t next = h.m_Next[entry];
        if (next != -1)
        {
            EXPECT_EQ(h.m_Prev[next], entry);
        }
        entry = next;
    }
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(CountFreeEntries(h) + h.m_SubtreeSizes[0], h.m_Capacity);
}

uint32_t CountFreeEntries(const TransformHierarchy& hierarchy)
{
    uint32_t count = 0;
    for (int32_t entry = hierarchy.m_FirstFree; entry != -1 && count <= hierarchy.m_Capacity; entry = hierarchy.m_Next[entry])
        ++count;
    return count;
}

std::vector<Transform*> OwnersOf(const dynamic_array<TransformAccess>& accesses)
{
    std::vector<Transform*> owners;
    for (const TransformAccess& access : accesses)
        owners.push_back(access.hierarchy->m_Transforms[access.index]);
    return owners;
}

void ScopedChangeSystem::Interest(Transform& transform, bool interested)
{
    GetTransformChangeDispatch().SetSystemInterested(*transform.GetHierarchy(), transform.GetHierarchyIndex(), id, interested);
}

bool ScopedChangeSystem::IsInterested(Transform& transform) const
{
    return GetTransformChangeDispatch().IsSystemInterested(*transform.GetHierarchy(), transform.GetHierarchyIndex(), id);
}

std::vector<Transform*> ScopedChangeSystem::Gather()
{
    dynamic_array<TransformAccess> changed;
    GetTransformChangeDispatch().GetChangedTransforms(id, changed);
    return OwnersOf(changed);
}

ScopedHierarchySystem::ScopedHierarchySystem(const char* name, uint32_t kinds, int recorder)
    : id(GetTransformHierarchyChangeDispatch().RegisterSystem(name, kinds, kRecordCalls[recorder]))
{
    s_Recorders[recorder] = this;
}

ScopedHierarchySystem::~ScopedHierarchySystem()
{
    GetTransformHierarchyChangeDispatch().UnregisterSystem(id);
}

void ScopedHierarchySystem::Interest(Transform& transform, bool interested)
{
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*transform.GetHierarchy(), transform.GetHierarchyIndex(), id, interested);
}
