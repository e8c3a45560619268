#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/tests/TransferDoubles.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A Transform's stored form: its GameObject, rotation, position, scale, children and father.
struct StoredTransform
{
    Quaternionf rotation = Quaternionf::identity();
    Vector3f position = Vector3f::zero;
    Vector3f scale = Vector3f::one;
    std::vector<InstanceID> children;
    InstanceID father = 0;
    int32_t childCount = -1; // -1: the number of children
};

void PutReference(TestWriteTransfer& out, InstanceID id)
{
    out.Put<int32_t>(id);
    out.Put<int64_t>(0);
}

std::vector<uint8_t> Store(const StoredTransform& stored)
{
    TestWriteTransfer out;
    PutReference(out, 0);
    for (int i = 0; i < 4; ++i)
        out.Put<float>(stored.rotation[i]);
    for (int i = 0; i < 3; ++i)
        out.Put<float>(stored.position[i]);
    for (int i = 0; i < 3; ++i)
        out.Put<float>(stored.scale[i]);
    out.Put<int32_t>(stored.childCount >= 0 ? stored.childCount : int32_t(stored.children.size()));
    for (InstanceID child : stored.children)
        PutReference(out, child);
    out.Align();
    PutReference(out, stored.father);
    return out.bytes;
}

void Read(Transform& transform, const StoredTransform& stored)
{
    TestReadTransfer reader(Store(stored));
    transform.Transfer(reader);
}

Transform& ReadNewTransform(const StoredTransform& stored)
{
    Transform* transform = NewObject<Transform>();
    Read(*transform, stored);
    return *transform;
}

// The values a Transform writes: rotation, position and scale.
struct WrittenValues
{
    Quaternionf rotation;
    Vector3f position;
    Vector3f scale;
};

WrittenValues Written(Transform& transform)
{
    TestWriteTransfer writer(kTransferSerializedCopy);
    transform.Transfer(writer);
    WrittenValues values;
    std::memcpy(&values.rotation, writer.bytes.data(), 16);
    std::memcpy(&values.position, writer.bytes.data() + 16, 12);
    std::memcpy(&values.scale, writer.bytes.data() + 28, 12);
    return values;
}

class TransformHierarchyTest : public TransformTest
{
};

TEST_F(TransformHierarchyTest, ALoneGameObjectGetsABlockOfOne)
{
    Transform& transform = TransformOf(NewTestGameObject("lone"));
    TransformHierarchy& h = *transform.GetHierarchy();
    EXPECT_EQ(h.m_Capacity, 1u);
    EXPECT_EQ(h.m_ParentIndices[0], -1);
    EXPECT_EQ(h.m_SubtreeSizes[0], 1u);
    EXPECT_EQ(h.m_Transforms[0], &transform);
    EXPECT_EQ(h.m_FirstFree, -1);
}

TEST_F(TransformHierarchyTest, ATreeOfFiveRebuildsDepthFirstToItsExactSize)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& a = NewChildGameObject("a", root);
    GameObject& b = NewChildGameObject("b", root);
    GameObject& a1 = NewChildGameObject("a1", a);
    GameObject& a2 = NewChildGameObject("a2", a);
    TransformOf(a2).SetLocalPosition(Vector3f(1, 2, 3));

    TransformOf(b).RebuildTransformHierarchy();
    TransformHierarchy& h = *TransformOf(root).GetHierarchy();
    EXPECT_EQ(h.m_Capacity, 5u);
    std::vector<Transform*> order{&TransformOf(root), &TransformOf(a), &TransformOf(a1), &TransformOf(a2), &TransformOf(b)};
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(h.m_Transforms[i], order[i]);
        EXPECT_EQ(h.m_Next[i], i < 4 ? int32_t(i + 1) : -1);
    }
    EXPECT_EQ(std::vector<uint32_t>(h.m_SubtreeSizes, h.m_SubtreeSizes + 5), (std::vector<uint32_t>{5, 3, 1, 1, 1}));
    EXPECT_EQ(std::vector<int32_t>(h.m_ParentIndices, h.m_ParentIndices + 5), (std::vector<int32_t>{-1, 0, 1, 1, 0}));
    EXPECT_EQ(TransformOf(a2).GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectBlockIsConsistent(TransformOf(root));
}

TEST_F(TransformHierarchyTest, GrowingForThreeMoreEntriesDoublesWhatIsNeeded)
{
    GameObject& root = NewTestGameObject("root");
    for (const char* name : {"a", "b", "c"})
        NewChildGameObject(name, root);
    Transform& transform = TransformOf(root);
    transform.RebuildTransformHierarchy();
    ASSERT_EQ(transform.GetHierarchy()->m_Capacity, 4u);

    transform.EnsureCapacity(3);
    EXPECT_EQ(transform.GetHierarchy()->m_Capacity, 14u);
    ExpectBlockIsConsistent(transform);
    transform.EnsureCapacity(10); // 4 + 10 fit
    EXPECT_EQ(transform.GetHierarchy()->m_Capacity, 14u);
}

TEST_F(TransformHierarchyTest, FilteredCopiesKeepOnlyTypeInterest)
{
    GameObject& root = NewTestGameObject("root");
    Transform& child = TransformOf(NewChildGameObject("child", root));
    ScopedChangeSystem byHand("by hand", kTransformChangePosition);
    byHand.Interest(child);
    child.SetLocalPosition(Vector3f(1, 0, 0));
    TransformHierarchy& source = *child.GetHierarchy();
    uint32_t index = child.GetHierarchyIndex();
    source.m_AccessHandles[index] = 7;
    uint64_t byHandBit = uint64_t(1) << byHand.id;

    TransformHierarchy* target = TransformHierarchy::Create(4, kMemDefault);
    TransformEntryRun filtered = MoveEntriesFiltered(source, index, *target);
    EXPECT_EQ(filtered.first, 0);
    EXPECT_EQ(filtered.last, 0);
    EXPECT_EQ(target->m_InterestMasks[0], Transform::GetHasChangedMask()); // the Transform type's system
    EXPECT_EQ(target->m_ChangedMasks[0], Transform::GetHasChangedMask());
    EXPECT_EQ(target->m_AccessHandles[0], -1);

    TransformEntryRun plain = MoveEntries(source, index, *target);
    EXPECT_EQ(plain.first, 1);
    EXPECT_EQ(target->m_InterestMasks[1], Transform::GetHasChangedMask() | byHandBit);
    EXPECT_EQ(target->m_ChangedMasks[1], Transform::GetHasChangedMask() | byHandBit);
    EXPECT_EQ(target->m_AccessHandles[1], 7);
    EXPECT_EQ(target->m_FirstFree, 2);
    EXPECT_EQ(target->m_LocalTransforms[1].position, Vector3f(1, 0, 0));
    TransformHierarchy::Destroy(target);
    source.m_AccessHandles[index] = -1;
}

TEST_F(TransformHierarchyTest, ScalesAreClassified)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    const Case cases[] = {
        {Vector3f(-1, 1, 1), 6},     {Vector3f(-1, -1, 1), 2}, {Vector3f(2, 2, 2), 1},   {Vector3f(2, 2, 2.001f), 2},
        {Vector3f(1.00005f, 1, 1), 0}, {Vector3f(1, 1, 1), 0},   {Vector3f(-0.0f, 1, 1), 6}, {Vector3f(-2, -2, -2), 6},
    };
    Transform& transform = TransformOf(NewTestGameObject("scaled"));
    for (const Case& c : cases)
    {
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(transform.GetHierarchy()->m_TransformTypes[transform.GetHierarchyIndex()], c.type)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformHierarchyTest, WorldTypesCombineTheLevels)
{
    GameObject& parent = NewTestGameObject("parent");
    Transform& child = TransformOf(NewChildGameObject("child", parent));
    struct Case
    {
        Vector3f parentScale;
        Vector3f childScale;
        uint32_t worldType;
    };
    const Case cases[] = {
        {Vector3f(-1, 1, 1), Vector3f(-1, 1, 1), 2}, // two mirrors cancel
        {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), 6},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
        {Vector3f(2, 2, 2), Vector3f(1, 3, 1), 2}, // non-uniform wins over uniform
    };
    for (const Case& c : cases)
    {
        TransformOf(parent).SetLocalScale(c.parentScale);
        child.SetLocalScale(c.childScale);
        EXPECT_EQ(child.GetHierarchy()->GetWorldTransformType(child.GetHierarchyIndex()), c.worldType);
    }
}

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsStoredValues)
{
    struct Case
    {
        Quaternionf storedRotation;
        Vector3f storedPosition;
        Quaternionf rotation;
        Vector3f position;
    };
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 1), Vector3f(kInf, 1, kNaN), Quaternionf(0, 0, 0, 1), Vector3f(0, 1, 0)},
        {Quaternionf(0, 0, 0, 0), Vector3f::zero, Quaternionf(0, 0, 0, 1), Vector3f::zero},
        {Quaternionf(0, 0, 0, 1.000005f), Vector3f::zero, Quaternionf(0, 0, 0, 1.000005f), Vector3f::zero},
        {Quaternionf(0, 0, 0, 2), Vector3f::zero, Quaternionf(0, 0, 0, 1), Vector3f::zero},
        {Quaternionf(kNaN, 0, 0, 1), Vector3f::zero, Quaternionf(0, 0, 0, 1), Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        StoredTransform stored;
        stored.rotation = c.storedRotation;
        stored.position = c.storedPosition;
        stored.scale = Vector3f(-kInf, 2, 3);
        Transform& transform = ReadNewTransform(stored);
        LogCapture log;
        transform.CheckConsistency();
        WrittenValues values = Written(transform);
        EXPECT_EQ(values.rotation, c.rotation);
        EXPECT_EQ(values.position, c.position);
        EXPECT_EQ(values.scale, Vector3f(0, 2, 3));
        EXPECT_EQ(log.Count(), 0u); // value repairs are silent
    }
}

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsChildLinks)
{
    Transform& parent = ReadNewTransform(StoredTransform());
    Transform& other = ReadNewTransform(StoredTransform());
    StoredTransform childOfParent;
    childOfParent.father = parent.GetInstanceID();
    Transform& child = ReadNewTransform(childOfParent);
    Transform& unlisted = ReadNewTransform(childOfParent);
    StoredTransform childOfOther;
    childOfOther.father = other.GetInstanceID();
    Transform& stranger = ReadNewTransform(childOfOther);

    StoredTransform stored;
    stored.children = {child.GetInstanceID(), -9999, child.GetInstanceID(), stranger.GetInstanceID(), child.GetInstanceID()};
    LogCapture log;
    // The read itself drops the child that does not resolve and the extra links, so that no walk
    // of the tree meets them; the father links are checked later.
    Read(parent, stored);
    ASSERT_EQ(parent.GetChildrenCount(), 2);
    parent.CheckConsistency();
    ASSERT_EQ(parent.GetChildrenCount(), 1);
    EXPECT_EQ(&parent.GetChild(0), &child);
    std::vector<CapturedLogRecord> records = log.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "CheckConsistency: Transform child can't be loaded");
    EXPECT_EQ(records[0].instanceID, parent.GetInstanceID());
    EXPECT_EQ(records[1].message, "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent");
    EXPECT_EQ(records[1].instanceID, child.GetInstanceID());
    EXPECT_EQ(records[2].message, "CheckConsistency: Transform child has another parent");
    EXPECT_EQ(records[2].instanceID, stranger.GetInstanceID());

    // A child whose father does not list it is appended there.
    unlisted.CheckConsistency();
    ASSERT_EQ(parent.GetChildrenCount(), 2);
    EXPECT_EQ(&parent.GetChild(1), &unlisted);
}

TEST_F(TransformHierarchyTest, ResetGivesTheIdentityPose)
{
    StoredTransform stored;
    stored.rotation = Quaternionf(0, 1, 0, 0);
    stored.position = Vector3f(1, 2, 3);
    stored.scale = Vector3f(4, 5, 6);
    Transform& transform = ReadNewTransform(stored);
    transform.ResetToDefaults();
    WrittenValues values = Written(transform);
    EXPECT_EQ(values.rotation, Quaternionf::identity());
    EXPECT_EQ(values.position, Vector3f::zero);
    EXPECT_EQ(values.scale, Vector3f::one);
}

TEST_F(TransformHierarchyTest, WritingUsesTheBlockAndCopiesLeaveTheLinksOut)
{
    GameObject& parent = NewTestGameObject("parent");
    Transform& child = TransformOf(NewChildGameObject("child", parent));
    child.SetLocalPosition(Vector3f(1, 2, 3));
    child.SetLocalScale(Vector3f(4, 5, 6));
    EXPECT_EQ(Written(child).position, Vector3f(1, 2, 3));
    EXPECT_EQ(Written(child).scale, Vector3f(4, 5, 6));

    TestWriteTransfer copy(kTransferSerializedCopy);
    child.Transfer(copy);
    EXPECT_EQ(copy.fields, (std::vector<std::string>{"m_LocalRotation", "x", "y", "z", "w", "m_LocalPosition", "x", "y", "z", "m_LocalScale", "x",
                                                     "y", "z"}));
    TestWriteTransfer full;
    child.Transfer(full);
    EXPECT_EQ(full.fields.back(), "m_PathID");
    EXPECT_NE(std::find(full.fields.begin(), full.fields.end(), "m_Children"), full.fields.end());

    // Reading into a transform with a block updates the block.
    StoredTransform stored;
    stored.position = Vector3f(7, 8, 9);
    stored.father = TransformOf(parent).GetInstanceID();
    Read(child, stored);
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(TransformHierarchyTest, AStoredChildCountBeyondTheDataIsRefused)
{
    Transform& father = ReadNewTransform(StoredTransform());
    StoredTransform stored;
    stored.childCount = 100000000;
    stored.father = father.GetInstanceID();
    Transform* transform = NewObject<Transform>();
    LogCapture log;
    Read(*transform, stored);
    EXPECT_EQ(transform->GetChildrenCount(), 0);
    EXPECT_EQ(log.Count(), 1u);
}
} // namespace
