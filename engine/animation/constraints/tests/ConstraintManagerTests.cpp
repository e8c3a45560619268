// The constraint manager over a constraint class of the tests (the engine registers none): order
// of evaluation, at-rest values, change marking and the empty pass.
#include <gtest/gtest.h>
#include "engine/animation/constraints/ConstraintManager.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/tests/ObjectModelFixture.h"

class TestConstraint : public ConstraintBehaviour
{
    REDER_DECLARE_CLASS(TestConstraint, ConstraintBehaviour)
public:
    explicit TestConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    ConstraintKind GetConstraintKind() const override { return kind; }
    bool IsConstraintActive() const override { return active; }
    void GetSources(dynamic_array<ConstraintSource>& out) const override { out.assign(sources.begin(), sources.end()); }
    float GetWeight() const override { return weight; }
    bool IsLocked() const override { return locked; }
    // Asked once as each record is built, so the calls give the evaluation order.
    int32_t GetOffsetMode() const override
    {
        s_Built.push_back(this);
        return offsetMode;
    }
    const ConstraintSettings& GetSettings() const override { return settings; }
    void LateUpdate() override { s_Order.push_back(this); }

    ConstraintKind kind = kConstraintPosition;
    bool active = true;
    dynamic_array<ConstraintSource> sources{kMemAnimation};
    float weight = 1.0f;
    bool locked = false;
    int32_t offsetMode = 0;
    ConstraintSettings settings;
    static std::vector<TestConstraint*> s_Order;
    static inline std::vector<const TestConstraint*> s_Built;
};
REDER_IMPLEMENT_CLASS(TestConstraint, "TestConstraint", "", 900301, kTypeConcrete)
std::vector<TestConstraint*> TestConstraint::s_Order;

namespace
{
class ConstraintManagerTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override
    {
        ConstraintBehaviour::RegisterClass("Animation");
        TestConstraint::RegisterClass("Animation");
    }
    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->ResetToDefaults();
        gameObject->SetName(name);
        gameObject->AwakeAfterLoad(kAwakeAfterCreation);
        Transform* transform = NewObject<Transform>();
        transform->ResetToDefaults();
        gameObject->AddComponentToList(*transform);
        gameObject->Activate();
        if (parent != nullptr)
            transform->SetParent(parent->GetTransform(), false);
        return *gameObject;
    }
    TestConstraint& AddConstraint(GameObject& gameObject, GameObject* source, float weight = 1.0f)
    {
        TestConstraint* constraint = NewObject<TestConstraint>();
        if (source != nullptr)
            constraint->sources.push_back({PPtr<Transform>(source->GetTransform()), weight});
        gameObject.AddComponentToList(*constraint);
        constraint->AwakeAfterLoad(kAwakeAfterCreation);
        return *constraint;
    }
    static Vector3f LocalPosition(GameObject& gameObject) { return gameObject.GetTransform()->GetLocalPosition(); }
};

TEST_F(ConstraintManagerTest, TheManagerInstallsItsStep)
{
    GetConstraintManager();
    bool found = false;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string(GetPlayerLoopStepName(i)) == "PreLateUpdate/ConstraintManagerUpdate")
            found = GetPlayerLoopStepTable().nativeSteps[i] == &ConstraintManagerUpdate;
    EXPECT_TRUE(found);
    GetConstraintManager().Update(); // nothing registered: nothing happens
}

TEST_F(ConstraintManagerTest, PositionFollowsTheWeightedSource)
{
    GameObject& target = NewGameObject("target");
    target.GetTransform()->SetLocalPosition(Vector3f(2.0f, 4.0f, 6.0f));
    GameObject& follower = NewGameObject("follower");
    AddConstraint(follower, &target, 0.5f);
    GetConstraintManager().Update();
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), LocalPosition(follower)) << "one source keeps its own weight";
}

TEST_F(ConstraintManagerTest, AParentConstraintRunsBeforeItsChilds)
{
    // The parent follows a target; the child follows the parent's world position, which is only
    // right when the parent was written first.
    GameObject& target = NewGameObject("target");
    target.GetTransform()->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child", &parent);
    GameObject& watcher = NewGameObject("watcher");
    TestConstraint& childConstraint = AddConstraint(child, &target);
    TestConstraint& watcherConstraint = AddConstraint(watcher, &child);
    AddConstraint(parent, &target);
    (void)childConstraint;
    (void)watcherConstraint;
    GetConstraintManager().Update();
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 0.0f), parent.GetTransform()->GetPosition());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), LocalPosition(child)) << "in the moved parent's space";
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 0.0f), LocalPosition(watcher)) << "after the child it depends on";
}

TEST_F(ConstraintManagerTest, ADisabledConstraintStillLinksWhatItDependsOn)
{
    // B follows S, whose disabled constraint would follow A's object: A is built in a group before B.
    GameObject& target = NewGameObject("target");
    GameObject& watcher = NewGameObject("watcher");
    GameObject& linked = NewGameObject("linked");
    GameObject& leader = NewGameObject("leader");
    TestConstraint& b = AddConstraint(watcher, &linked);
    AddConstraint(linked, &leader).SetEnabled(false);
    TestConstraint& a = AddConstraint(leader, &target);
    TestConstraint::s_Built.clear();
    GetConstraintManager().Update();
    EXPECT_EQ(TestConstraint::s_Built, (std::vector<const TestConstraint*>{&a, &b}));
}

TEST_F(ConstraintManagerTest, EachAncestorsTinyScaleAloneZeroesItsAxis)
{
    GameObject& target = NewGameObject("target");
    GameObject& outer = NewGameObject("outer");
    GameObject& inner = NewGameObject("inner", &outer);
    GameObject& follower = NewGameObject("follower", &inner);
    outer.GetTransform()->SetLocalScale(Vector3f(1e-5f, 1.0f, 1e-10f));
    inner.GetTransform()->SetLocalScale(Vector3f(1e-5f, 1.0f, 1.0f));
    AddConstraint(follower, &target).kind = kConstraintScale;
    GetConstraintManager().Update();
    const Vector3f scale = follower.GetTransform()->GetLocalScale();
    EXPECT_NEAR(scale.x / 1e10f, 1.0f, 1e-3f) << "two ancestors of 1e-5 divide, their product is not tested";
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 0.0f) << "an ancestor below 1e-9 itself";
}

TEST_F(ConstraintManagerTest, AZeroWeightSourceGivesTheRestValues)
{
    GameObject& target = NewGameObject("target");
    target.GetTransform()->SetLocalPosition(Vector3f(2.0f, 4.0f, 6.0f));
    GameObject& follower = NewGameObject("follower");
    TestConstraint& constraint = AddConstraint(follower, &target, 0.0f);
    constraint.settings.translationAtRest = Vector3f(1.0f, 1.0f, 1.0f);
    GetConstraintManager().Update();
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), LocalPosition(follower));
}

TEST_F(ConstraintManagerTest, RotationTakesTheSingleSourcesFullRotation)
{
    GameObject& target = NewGameObject("target");
    const Quaternionf turned = Normalize(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    target.GetTransform()->SetLocalRotation(turned);
    GameObject& follower = NewGameObject("follower");
    TestConstraint& constraint = AddConstraint(follower, &target, 0.5f);
    constraint.kind = kConstraintRotation;
    GetConstraintManager().Update();
    EXPECT_TRUE(CompareApproximately(turned, follower.GetTransform()->GetLocalRotation(), 1e-5f));
}

TEST_F(ConstraintManagerTest, InactiveOrSourcelessConstraintsAreLeftAlone)
{
    GameObject& target = NewGameObject("target");
    target.GetTransform()->SetLocalPosition(Vector3f(2.0f, 4.0f, 6.0f));
    GameObject& inactive = NewGameObject("inactive");
    AddConstraint(inactive, &target).active = false;
    GameObject& sourceless = NewGameObject("sourceless");
    AddConstraint(sourceless, nullptr);
    inactive.GetTransform()->SetLocalPosition(Vector3f(7.0f, 7.0f, 7.0f));
    GetConstraintManager().Update();
    EXPECT_EQ(Vector3f(7.0f, 7.0f, 7.0f), LocalPosition(inactive));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), LocalPosition(sourceless));
}

TEST_F(ConstraintManagerTest, LockedAxesKeepTheirLocalValues)
{
    GameObject& target = NewGameObject("target");
    target.GetTransform()->SetLocalPosition(Vector3f(2.0f, 4.0f, 6.0f));
    GameObject& follower = NewGameObject("follower");
    follower.GetTransform()->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
    TestConstraint& constraint = AddConstraint(follower, &target);
    constraint.locked = true;
    constraint.settings.translationAxes = 1;
    GetConstraintManager().Update();
    EXPECT_EQ(Vector3f(2.0f, 9.0f, 9.0f), LocalPosition(follower));
}

TEST_F(ConstraintManagerTest, EqualValuesMarkNoChange)
{
    GameObject& root = NewGameObject("root");
    TransformAccess access = root.GetTransform()->GetTransformAccess();
    TransformHierarchy& h = *access.hierarchy;
    h.m_InterestMasks[access.index] = ~uint64_t(0);
    h.m_LocalChangeSystems = 1;
    h.m_PositionSystems = 2;
    h.m_ChangedMasks[access.index] = 0;
    h.m_CombinedChanged = 0;
    const TransformTRS entry = h.m_LocalTransforms[access.index];
    EXPECT_FALSE(h.SetLocalTRS(access.index, entry.position, entry.rotation * 2.0f, entry.scale, 0))
        << "an unnormalised rotation equal after normalisation is no change";
    EXPECT_EQ(0u, h.m_ChangedMasks[access.index]);
    EXPECT_TRUE(h.SetLocalTRS(access.index, Vector3f(1.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), entry.scale, 0));
    EXPECT_EQ(3u, h.m_ChangedMasks[access.index]) << "always and position systems";
    EXPECT_EQ(Quaternionf::identity(), h.m_LocalTransforms[access.index].rotation) << "a zero rotation is stored as identity";
}
} // namespace
