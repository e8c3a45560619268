#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
class TransformDispatchTest : public TransformTest
{
};

TEST_F(TransformDispatchTest, TheSixtyFifthChangeSystemIsRefused)
{
    // The Transform and RectTransform classes hold one system each already.
    std::vector<std::unique_ptr<ScopedChangeSystem>> systems;
    for (int i = 0; i < 62; ++i)
        systems.push_back(std::make_unique<ScopedChangeSystem>("filler", kTransformChangePosition));
    EXPECT_EQ(systems.back()->id, 63);

    LogCapture log;
    ScopedChangeSystem refused("one too many", kTransformChangePosition);
    EXPECT_EQ(refused.id, -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Only up to 64 systems are supported in TransformChangeDispatch"});
    EXPECT_EQ(log.Records()[0].mode, kError);
}

TEST_F(TransformDispatchTest, HierarchySystemsHaveThirtyOneSlots)
{
    // The RectTransform class holds one system already.
    std::vector<std::unique_ptr<ScopedHierarchySystem>> systems;
    for (int i = 0; i < 30; ++i)
        systems.push_back(std::make_unique<ScopedHierarchySystem>("filler", kHierarchyChangeParent));
    EXPECT_EQ(systems.back()->id, 30);

    LogCapture log;
    int32_t refused = GetTransformHierarchyChangeDispatch().RegisterSystem("one too many", kHierarchyChangeParent, nullptr);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"TransformHierarchyChangeDispatch only supports up to 31 systems"});

    int32_t freed = systems[5]->id;
    systems[5].reset();
    systems[5] = std::make_unique<ScopedHierarchySystem>("again", kHierarchyChangeParent);
    EXPECT_EQ(systems[5]->id, freed);
}

TEST_F(TransformDispatchTest, OnlyInterestingChangesQueueABlock)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    Transform& transform = TransformOf(NewTestGameObject("new"));
    // A new entry's only pending bit belongs to the deprecated has-changed system.
    EXPECT_EQ(transform.GetHierarchy()->m_CombinedChanged, Transform::GetHasChangedMask());
    EXPECT_EQ(dispatch.GetQueueLength(), 0u);

    ScopedChangeSystem positions("positions", kTransformChangePosition);
    positions.Interest(transform);
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(dispatch.GetQueueLength(), 1u);
    EXPECT_EQ(positions.Gather(), std::vector<Transform*>{&transform});
    EXPECT_EQ(dispatch.GetQueueLength(), 0u);
}

TEST_F(TransformDispatchTest, GatheringConsumesOnlyTheAskingSystemsChanges)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& second = NewChildGameObject("second", root);
    GameObject& first = NewChildGameObject("first", root);
    TransformOf(first).SetSiblingIndex(0);
    std::vector<Transform*> tree{&TransformOf(root), &TransformOf(first), &TransformOf(second)};
    ScopedChangeSystem a("a", kTransformChangePosition);
    ScopedChangeSystem b("b", kTransformChangePosition);
    for (Transform* t : tree)
    {
        a.Interest(*t);
        b.Interest(*t);
    }

    TransformOf(root).SetLocalPosition(Vector3f(0, 5, 0));
    EXPECT_EQ(a.Gather(), tree); // depth-first order of the block
    EXPECT_TRUE(a.Gather().empty());

    dynamic_array<TransformAccess> accesses;
    dynamic_array<uint64_t> masks;
    uint64_t both = (uint64_t(1) << a.id) | (uint64_t(1) << b.id);
    EXPECT_EQ(GetTransformChangeDispatch().GetChangedTransformsAndMasks(both, accesses, masks), 3u);
    EXPECT_EQ(OwnersOf(accesses), tree);
    for (uint64_t mask : masks)
        EXPECT_EQ(mask, uint64_t(1) << b.id);
    EXPECT_FALSE(GetTransformChangeDispatch().AnyChanged(both));
}

TEST_F(TransformDispatchTest, TypeInterestFollowsTheComponentsOfTheGameObject)
{
    GameObject& gameObject = NewTestGameObject("renderer");
    Transform& transform = TransformOf(gameObject);
    // Registered after the block was made: the block must still learn the system's kinds.
    ScopedChangeSystem quiet("quiet", TypeOf<TestQuietComponent>(), kTransformChangePosition);
    EXPECT_FALSE(quiet.IsInterested(transform));

    core::string error;
    Reder::Component* component = AddComponent(gameObject, TypeOf<TestQuietComponent>(), nullptr, error);
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(quiet.IsInterested(transform));
    transform.SetLocalPosition(Vector3f(1, 1, 1));
    EXPECT_EQ(quiet.Gather(), std::vector<Transform*>{&transform});

    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(component));
    EXPECT_FALSE(quiet.IsInterested(transform));
    EXPECT_NE(transform.GetHierarchy()->m_InterestMasks[transform.GetHierarchyIndex()] & Transform::GetHasChangedMask(), 0u);
    DestroyObject(component);
}

TEST_F(TransformDispatchTest, AReusedChangeSystemIdStartsClean)
{
    Transform& transform = TransformOf(NewTestGameObject("moving"));
    auto first = std::make_unique<ScopedChangeSystem>("first", kTransformChangePosition);
    int32_t id = first->id;
    first->Interest(transform);
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    first.reset();

    ScopedChangeSystem second("second", kTransformChangePosition);
    ASSERT_EQ(second.id, id);
    EXPECT_FALSE(second.IsInterested(transform));
    EXPECT_TRUE(second.Gather().empty());
    transform.SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_TRUE(second.Gather().empty());
}

TEST_F(TransformDispatchTest, AReusedHierarchySlotStartsClean)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& a = NewChildGameObject("a", root);
    GameObject& b = NewChildGameObject("b", root);
    auto first = std::make_unique<ScopedHierarchySystem>("first", kHierarchyChangeParent);
    first->Interest(TransformOf(b));
    int32_t id = first->id;
    first.reset();

    ScopedHierarchySystem second("second", kHierarchyChangeParent);
    ASSERT_EQ(second.id, id);
    TransformOf(b).SetParent(&TransformOf(a));
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(TransformDispatchTest, MovingASubtreeToAnotherBlockReportsKindFive)
{
    GameObject& source = NewTestGameObject("source");
    GameObject& moved = NewChildGameObject("moved", source);
    GameObject& leaf = NewChildGameObject("leaf", moved);
    GameObject& target = NewTestGameObject("target");
    ScopedHierarchySystem reparented("reparented", kHierarchyChangeParent, 0);
    ScopedHierarchySystem reallocated("reallocated", kHierarchyChangeReallocated, 1);
    for (ScopedHierarchySystem* system : {&reparented, &reallocated})
    {
        system->Interest(TransformOf(moved));
        system->Interest(TransformOf(leaf));
    }
    std::vector<Transform*> subtree{&TransformOf(moved), &TransformOf(leaf)};

    TransformOf(moved).SetParent(&TransformOf(target));
    EXPECT_EQ(reparented.calls, std::vector<std::vector<Transform*>>{subtree});
    EXPECT_EQ(reallocated.calls, std::vector<std::vector<Transform*>>{subtree});

    // Within one block only the systems of kind 4 hear about it.
    GameObject& sibling = NewChildGameObject("sibling", target);
    reparented.calls.clear();
    reallocated.calls.clear();
    TransformOf(moved).SetParent(&TransformOf(sibling));
    EXPECT_EQ(reparented.calls, std::vector<std::vector<Transform*>>{subtree});
    EXPECT_TRUE(reallocated.calls.empty());
}

TEST_F(TransformDispatchTest, BatchesNeverSplitARunOfOneBlock)
{
    int a, b, c;
    struct Case
    {
        std::vector<const void*> pointers;
        int32_t batchCount;
        std::vector<std::pair<int32_t, int32_t>> ranges;
    };
    const Case cases[] = {
        {{nullptr, &a, &a, &a, &b, &c, &c}, 3, {{1, 3}, {4, 3}}},
        {{&a, &b, &c}, 2, {{0, 2}, {2, 1}}},
        {{&a, &b, &c}, 0, {{0, 3}}},
        {{nullptr, nullptr}, 4, {}},
        {{}, 4, {}},
    };
    for (const Case& c : cases)
    {
        int32_t shared = -1;
        TransformBatchRange ranges[8];
        for (TransformBatchRange& range : ranges)
            range.sharedCount = &shared;
        int32_t count = PartitionIntoBatches(c.pointers.data(), int32_t(c.pointers.size()), c.batchCount, ranges);
        std::vector<std::pair<int32_t, int32_t>> actual;
        for (int32_t i = 0; i < count; ++i)
            actual.emplace_back(ranges[i].start, ranges[i].length);
        EXPECT_EQ(actual, c.ranges);
        EXPECT_EQ(shared, count == 0 ? -1 : count) << "the shared counter holds the range count";
    }
}
} // namespace

namespace
{
// Real worker threads for one test; the synchronous queues the other tests run on come back after.
struct WorkerJobQueues
{
    WorkerJobQueues()
    {
        ShutdownJobQueues();
        InitializeJobQueues();
    }
    ~WorkerJobQueues()
    {
        ShutdownJobQueues();
        InitializeSynchronousJobQueues();
    }
};

TEST_F(TransformDispatchTest, GatheringRunsOnWorkerThreads)
{
    WorkerJobQueues workers;
    {
        ScopedChangeSystem positions("positions", kTransformChangePosition);
        std::vector<Transform*> roots;
        for (int i = 0; i < 50; ++i)
        {
            GameObject& root = NewTestGameObject("root");
            for (int j = 0; j < 3; ++j)
                positions.Interest(TransformOf(NewChildGameObject("child", root)));
            positions.Interest(TransformOf(root));
            roots.push_back(&TransformOf(root));
        }
        for (size_t i = 0; i < roots.size(); i += 2)
            roots[i]->SetLocalPosition(Vector3f(1, 2, 3));
        EXPECT_EQ(GetTransformChangeDispatch().GetQueueLength(), 25u);

        std::vector<Transform*> changed = positions.Gather();
        EXPECT_EQ(changed.size(), 100u);
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(std::unique(changed.begin(), changed.end()), changed.end());
        EXPECT_EQ(GetTransformChangeDispatch().GetQueueLength(), 0u);
        EXPECT_TRUE(positions.Gather().empty());
    }
}
} // namespace

namespace
{
// Systems that act on what they gather (a physics step recreating shapes and joints) must see the
// same order every frame: the order the blocks were queued in, whatever the workers' timing.
TEST_F(TransformDispatchTest, GatheringOnWorkersReportsInQueueOrderEveryTime)
{
    WorkerJobQueues workers;
    {
        ScopedChangeSystem positions("positions", kTransformChangePosition);
        std::vector<Transform*> roots;
        for (int i = 0; i < 64; ++i)
        {
            roots.push_back(&TransformOf(NewTestGameObject("root")));
            positions.Interest(*roots.back());
        }
        for (int round = 0; round < 200; ++round)
        {
            for (Transform* root : roots)
                root->SetLocalPosition(Vector3f(float(round + 1), 0, 0));
            ASSERT_EQ(positions.Gather(), roots) << "round " << round;
        }
    }
}
} // namespace
