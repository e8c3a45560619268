// The animation set of several clips: one slot per unique binding, per-clip curve tables,
// transforms constant in every clip kept apart with their values, and the gravity weight slot.
#include <gtest/gtest.h>
#include <string_view>
#include <vector>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/objects/GameObject.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoScript.h"

namespace
{
class AnimationSets : public AnimationComponentsTest
{
protected:
    static GenericBinding TransformCurve(const char* path, uint32_t attribute, uint8_t order = 0)
    {
        GenericBinding binding;
        binding.path = ComputeCrc32(std::string_view(path));
        binding.attribute = attribute;
        binding.typeID = TypeOf<Transform>()->persistentTypeID;
        binding.customType = order;
        return binding;
    }
    static GenericBinding FloatCurve(const char* attribute)
    {
        GenericBinding binding;
        binding.attribute = ComputeCrc32(std::string_view(attribute));
        binding.typeID = TypeOf<components_fixture::AnimatedDial>()->persistentTypeID;
        return binding;
    }
    AnimationSetBindings* Build(std::initializer_list<AnimationClip*> clips)
    {
        dynamic_array<AnimationClip*> list(kMemTempAlloc);
        for (AnimationClip* clip : clips)
            list.push_back(clip);
        return BuildAnimationSetBindings(list, m_Allocator);
    }
    ravidez::memory::ChainedAllocator m_Allocator{4096, kMemAnimation};
};

TEST_F(AnimationSets, AQuaternionAndAnEulerRotationShareOneSlot)
{
    AnimationClip& quaternion = MuscleClipWith({TransformCurve("Arm", 2)}, 4, {});
    AnimationClip& euler = MuscleClipWith({TransformCurve("Arm", 4, 3)}, 3, {});
    AnimationSetBindings* bindings = Build({&quaternion, &euler, nullptr});
    ASSERT_EQ(bindings->transformBindingCount, 1u);
    const AnimationSet& set = *bindings->animationSet;
    ASSERT_EQ(set.clipCount, 3u);
    EXPECT_EQ(set.clips[0].quaternionCurves[0], 0);
    EXPECT_EQ(set.clips[0].eulerCurves[0], -1);
    EXPECT_EQ(set.clips[1].quaternionCurves[0], -1);
    EXPECT_EQ(set.clips[1].eulerCurves[0], 0);
    EXPECT_EQ(set.clips[1].eulerOrders[0], 3);
    EXPECT_EQ(set.clips[2].clip, nullptr);
    EXPECT_EQ(set.clips[2].floatCurves, nullptr) << "a missing clip has no tables";
    EXPECT_EQ(set.objectReferenceStride, 4);
    ASSERT_EQ(set.values->m_Count, 1u);
    EXPECT_EQ(set.values->m_ValueArray[0].m_Type, uint32_t(kValueQuaternion));
    DestroyAnimationSetBindings(bindings, m_Allocator);
}

TEST_F(AnimationSets, TransformsConstantInEveryClipComeLastWithTheirValues)
{
    struct Case
    {
        float otherX;
        bool constant;
    };
    for (const Case& c : {Case{1.0f + 1e-7f, true}, Case{1.0f + 2e-6f, false}})
    {
        // "Leg" moves in the dense part; "Hip" is a constant position in both clips.
        AnimationClip& a = MuscleClipWith({TransformCurve("Leg", 1), TransformCurve("Hip", 1)}, 3, {1.0f, 2.0f, 3.0f});
        AnimationClip& b = MuscleClipWith({TransformCurve("Leg", 1), TransformCurve("Hip", 1)}, 3, {c.otherX, 2.0f, 3.0f});
        AnimationSetBindings* bindings = Build({&a, &b});
        ASSERT_EQ(bindings->transformBindingCount, 2u) << c.otherX;
        EXPECT_EQ(bindings->animatedTransformCount, c.constant ? 1 : 2) << c.otherX;
        EXPECT_EQ(bindings->constantValueCount, c.constant ? 3u : 0u) << c.otherX;
        if (c.constant)
        {
            EXPECT_EQ(bindings->transformBindings[1].path, ComputeCrc32(std::string_view("Hip")));
            EXPECT_EQ(bindings->constantValues[0], 1.0f);
            EXPECT_EQ(bindings->animationSet->clips[0].evaluatedCurveCount, 3u) << "the constant tail is not evaluated";
        }
        DestroyAnimationSetBindings(bindings, m_Allocator);
    }
}

// Euler (0.5, 0, 0) and the quaternion (0.5, 0, 0, 0.866) agree in their first three values;
// held in two forms they cannot be compared, so the rotation is animated.
TEST_F(AnimationSets, AConstantRotationHeldInTwoFormsIsAnimated)
{
    AnimationClip& euler = MuscleClipWith({TransformCurve("Arm", 4)}, 0, {0.5f, 0.0f, 0.0f});
    AnimationClip& quaternion = MuscleClipWith({TransformCurve("Arm", 2)}, 0, {0.5f, 0.0f, 0.0f, 0.866f});
    AnimationSetBindings* bindings = Build({&euler, &quaternion});
    ASSERT_EQ(bindings->transformBindingCount, 1u);
    EXPECT_EQ(bindings->animatedTransformCount, 1);
    EXPECT_EQ(bindings->constantValueCount, 0u);
    DestroyAnimationSetBindings(bindings, m_Allocator);
}

TEST_F(AnimationSets, FloatsGetSlotsAndGravityWeightIsFound)
{
    AnimationClip& clip = MuscleClipWith({FloatCurve("m_Speed"), FloatCurve("GravityWeight")}, 2, {});
    AnimationSetBindings* bindings = Build({&clip});
    ASSERT_EQ(bindings->floatBindingCount, 2u);
    const AnimationSet& set = *bindings->animationSet;
    const int32_t gravity = set.gravityWeightSlot;
    ASSERT_GE(gravity, 0);
    EXPECT_EQ(bindings->floatBindings[gravity].attribute, ComputeCrc32(std::string_view("GravityWeight")));
    EXPECT_EQ(set.clips[0].floatCurves[gravity], 1);
    DestroyAnimationSetBindings(bindings, m_Allocator);

    AnimationSetBindings* none = Build({});
    EXPECT_EQ(none->animationSet->clipCount, 0u);
    EXPECT_EQ(none->animationSet->gravityWeightSlot, -1);
    EXPECT_EQ(none->animationSet->values->m_Count, 0u);
    DestroyAnimationSetBindings(none, m_Allocator);
}
TEST_F(AnimationSets, TwoScriptAssetsOfOneClassShareASlot)
{
    ManagedClass* scriptClass = clips_fixture::AnimatedScript::ClassOf();
    const PPtr<Object> first(CreateMonoScriptForClass(scriptClass));
    const PPtr<Object> second(CreateMonoScriptForClass(scriptClass));
    ASSERT_NE(first.GetInstanceID(), second.GetInstanceID());
    GenericBinding a = FloatCurve("m_Speed"), b = a, unscripted = a;
    a.script = first;
    b.script = second;
    AnimationSetBindings* bindings = Build({&MuscleClipWith({a}, 1, {}), &MuscleClipWith({b}, 1, {}), &MuscleClipWith({unscripted}, 1, {})});
    EXPECT_EQ(bindings->floatBindingCount, 2u) << "a binding without script stays apart";
    const AnimationSet& set = *bindings->animationSet;
    const int slot = set.clips[0].floatCurves[0] == 0 ? 0 : 1;
    EXPECT_EQ(set.clips[0].floatCurves[slot], 0);
    EXPECT_EQ(set.clips[1].floatCurves[slot], 0);
    EXPECT_EQ(set.clips[2].floatCurves[slot], -1);
    DestroyAnimationSetBindings(bindings, m_Allocator);
}

TEST_F(AnimationSets, AClipWithMoreCurvesThanTheTablesIndexIsLeftOut)
{
    std::vector<GenericBinding> many(32768, FloatCurve("m_Speed"));
    for (size_t i = 0; i < many.size(); ++i)
        many[i].path = uint32_t(i);
    AnimationClip& huge = MuscleClipWith(many, uint32_t(many.size()), {});
    LogCapture capture;
    AnimationSetBindings* bindings = Build({&huge});
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(bindings->floatBindingCount, 0u);
    EXPECT_EQ(bindings->animationSet->clips[0].floatCurves, nullptr);
    DestroyAnimationSetBindings(bindings, m_Allocator);

    // Bindings claiming more curves than the clip holds are refused the same way.
    AnimationClip& short_ = MuscleClipWith({TransformCurve("Arm", 2)}, 3, {});
    capture.Clear();
    AnimationSetBindings* refused = Build({&short_});
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(refused->transformBindingCount, 0u);
    DestroyAnimationSetBindings(refused, m_Allocator);
}
// The scene: a root with a dial below it at "Dial"; a clip animating the dial's speed and colour,
// its count as a discrete value, and holding the root's position at (1, 2, 3).
class BoundAnimationSets : public AnimationSets
{
protected:
    void SetUp() override
    {
        AnimationSets::SetUp();
        root = &NewGameObject("Root");
        dial = Add<components_fixture::AnimatedDial>(NewChild(*root, "Dial"));
        GenericBinding speed = FloatCurve("m_Speed"), red = FloatCurve("m_Color.r"), count = FloatCurve("m_Count");
        speed.path = red.path = count.path = ComputeCrc32(std::string_view("Dial"));
        count.isDiscreteCurve = 1;
        clip = &MuscleClipWith({speed, red, count, TransformCurve("", 1)}, 3, {1.0f, 2.0f, 3.0f});
        bindings = Build({clip});
    }
    void TearDown() override
    {
        DestroyAnimationSetBindings(bindings, m_Allocator);
        AnimationSets::TearDown();
    }
    Transform& RootTransform() { return *root->QueryComponent<Transform>(); }

    GameObject* root = nullptr;
    components_fixture::AnimatedDial* dial = nullptr;
    AnimationClip* clip = nullptr;
    AnimationSetBindings* bindings = nullptr;
};

TEST_F(BoundAnimationSets, DefaultsComeFromTheSceneAndWritingThemBackChangesNothing)
{
    dial->m_Speed = 0.5f;
    dial->m_Count = 7;
    RootTransform().SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    BoundAnimationSet* bound = BindAnimationSet(*bindings, RootTransform(), nullptr, true, m_Allocator);
    EXPECT_FALSE(bound->constantBindingsDropped) << "the root is not where the clips hold it";
    ASSERT_EQ(bound->transformCount, 1u);
    EXPECT_EQ(bound->rootPositionSlot, 0);
    const ValueArray& defaults = *bound->defaults->values;
    EXPECT_EQ(defaults.m_FloatValues[0], 0.5f);
    EXPECT_EQ(defaults.m_IntValues[0], 7);
    EXPECT_EQ(defaults.m_PositionValues[0].x, 4.0f);

    const int awakened = dial->awakeCount;
    WriteFloatProperties(*bound, defaults);
    WriteDiscreteProperties(*bound, defaults);
    EXPECT_FALSE(WriteRootTransform(*bound, defaults, RootTransform(), false, 0));
    EXPECT_EQ(dial->awakeCount, awakened) << "equal values mark nothing and wake nobody";

    // Two changed floats on one component wake it once.
    defaults.m_FloatValues[0] = 1.5f;
    defaults.m_FloatValues[1] = 0.25f;
    WriteFloatProperties(*bound, defaults);
    EXPECT_EQ(dial->m_Speed, 1.5f);
    EXPECT_EQ(dial->m_Color.r, 0.25f);
    EXPECT_EQ(dial->awakeCount, awakened + 1);

    defaults.m_PositionValues[0] = {1.0f, 1.0f, 1.0f, 0.0f};
    WriteTransformBindings(*bound, defaults, &RootTransform(), 0);
    EXPECT_EQ(RootTransform().GetLocalPosition().x, 4.0f) << "the excluded root is left to the root writer";
    EXPECT_TRUE(WriteRootTransform(*bound, defaults, RootTransform(), false, 0));
    EXPECT_EQ(RootTransform().GetLocalPosition().x, 1.0f);
    DestroyBoundAnimationSet(bound, m_Allocator);
}

// A module's discrete value that reads as 2.7, as a float-backed custom property can.
class FractionalBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 2.7f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return true; }
    const AnimationValueType* BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return &kAnimationIntValue; }
};

TEST_F(BoundAnimationSets, TheFirstOfTwinPathsIsBoundAndDiscreteDefaultsTruncate)
{
    components_fixture::AnimatedDial& twin = *Add<components_fixture::AnimatedDial>(NewChild(*root, "Dial"));
    FractionalBinding fractional;
    GetGenericAnimationBindingCache().RegisterCustomBinding(TypeOf<components_fixture::AnimatedDial>(), 25, &fractional);
    GenericBinding level = FloatCurve("level");
    level.path = ComputeCrc32(std::string_view("Dial"));
    level.customType = 25;
    level.isDiscreteCurve = 1;
    GenericBinding speed = FloatCurve("m_Speed");
    speed.path = level.path;
    AnimationClip& custom = MuscleClipWith({level, speed}, 2, {});
    AnimationSetBindings* set = Build({&custom});
    BoundAnimationSet* bound = BindAnimationSet(*set, RootTransform(), nullptr, false, m_Allocator);
    ASSERT_EQ(bound->discreteCount, 1u);
    EXPECT_EQ(bound->defaults->values->m_IntValues[0], 2) << "2.7 truncates toward zero";
    EXPECT_EQ(bound->floats[0].targetObject, dial) << "the first transform with the path wins";
    EXPECT_NE(bound->floats[0].targetObject, &twin);
    DestroyBoundAnimationSet(bound, m_Allocator);
    DestroyAnimationSetBindings(set, m_Allocator);
}

TEST_F(BoundAnimationSets, TransformCurvesOnHumanBonesStayUnbound)
{
    GameObject& hips = NewChild(*root, "Hips");
    // One skeleton serves as avatar and human: the root (path 0) and the hips.
    ravidez::SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    uint32_t ids[2] = {0u, ComputeCrc32(std::string_view("Hips"))};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 2;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::HumanConstant human;
    human.skeleton = &skeleton;
    ravidez::AvatarConstant* avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, &human, nullptr, -1, math::xformIdentity(), m_Allocator);
    AnimationClip& bones = MuscleClipWith({TransformCurve("Hips", 2), TransformCurve("", 1)}, 7, {});
    AnimationSetBindings* set = Build({&bones});
    BoundAnimationSet* bound = BindAnimationSet(*set, RootTransform(), avatar, false, m_Allocator);
    ASSERT_EQ(bound->transformCount, 2u);
    const bool rootFirst = bound->transforms[0].bindingType == 1;
    EXPECT_EQ(bound->transforms[rootFirst ? 0 : 1].targetObject, &RootTransform()) << "the root itself is still bound";
    EXPECT_EQ(bound->transforms[rootFirst ? 1 : 0].targetObject, nullptr) << "the hips follow the human pose";
    EXPECT_NE(hips.QueryComponent<Transform>(), nullptr);
    DestroyBoundAnimationSet(bound, m_Allocator);
    DestroyAnimationSetBindings(set, m_Allocator);
    ravidez::DestroyAvatarConstant(avatar, m_Allocator);
}

// A module's object-reference property (a sprite slot, say) holding an instance ID.
class ReferenceBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetObjectReferenceValue(const BoundCurve&, InstanceID value) const override { held = value; }
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return held; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return true; }
    const AnimationValueType* BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return &kAnimationIntValue; }
    mutable InstanceID held = 42;
};

TEST_F(BoundAnimationSets, ObjectReferencesFollowTheDiscreteValuesInTheIntSlots)
{
    ReferenceBinding reference;
    GetGenericAnimationBindingCache().RegisterCustomBinding(TypeOf<components_fixture::AnimatedDial>(), 26, &reference);
    GenericBinding sprite = FloatCurve("sprite");
    sprite.path = ComputeCrc32(std::string_view("Dial"));
    sprite.customType = 26;
    sprite.isPPtrCurve = 1;
    GenericBinding count = FloatCurve("m_Count");
    count.path = sprite.path;
    count.isDiscreteCurve = 1;
    AnimationClip& clip2 = MuscleClipWith({sprite, count}, 2, {});
    AnimationSetBindings* set = Build({&clip2});
    dial->m_Count = 3;
    BoundAnimationSet* bound = BindAnimationSet(*set, RootTransform(), nullptr, false, m_Allocator);
    ASSERT_EQ(bound->objectReferenceCount, 1u);
    ValueArray& values = *bound->defaults->values;
    ASSERT_EQ(values.m_IntCount, 2u);
    EXPECT_EQ(values.m_IntValues[0], 3) << "the discrete count first";
    EXPECT_EQ(values.m_IntValues[1], 42) << "then the reference's instance ID";
    values.m_IntValues[1] = 77;
    const int awakened = dial->awakeCount;
    WriteObjectReferenceProperties(*bound, values);
    EXPECT_EQ(reference.held, 77);
    EXPECT_EQ(dial->awakeCount, awakened) << "a set through a custom binding reports no change";
    DestroyBoundAnimationSet(bound, m_Allocator);
    DestroyAnimationSetBindings(set, m_Allocator);
}

TEST_F(BoundAnimationSets, ConstantTransformsTheSceneAlreadyHoldsAreDropped)
{
    RootTransform().SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    BoundAnimationSet* trimmed = BindAnimationSet(*bindings, RootTransform(), nullptr, true, m_Allocator);
    EXPECT_TRUE(trimmed->constantBindingsDropped);
    EXPECT_EQ(trimmed->transformCount, 0u);
    EXPECT_EQ(trimmed->rootPositionSlot, -1);
    EXPECT_EQ(trimmed->defaults->layout->m_Count, bindings->animationSet->values->m_Count - 1);
    DestroyBoundAnimationSet(trimmed, m_Allocator);

    // Two constant transforms, of which only the trailing one matches the scene: only it is
    // dropped, and the layout keeps its full size.
    Transform& dialTransform = *dial->GetGameObject().QueryComponent<Transform>();
    dialTransform.SetLocalPosition(Vector3f(7.0f, 8.0f, 9.0f));
    AnimationClip& two = MuscleClipWith({TransformCurve("", 1), TransformCurve("Dial", 3)}, 0, {5.0f, 5.0f, 5.0f, 1.0f, 1.0f, 1.0f});
    AnimationSetBindings* partial = Build({&two});
    BoundAnimationSet* some = BindAnimationSet(*partial, RootTransform(), nullptr, true, m_Allocator);
    EXPECT_FALSE(some->constantBindingsDropped);
    EXPECT_EQ(some->transformCount, 1u) << "the dial's unit scale already holds";
    EXPECT_EQ(some->defaults->layout->m_Count, partial->animationSet->values->m_Count);
    DestroyBoundAnimationSet(some, m_Allocator);
    DestroyAnimationSetBindings(partial, m_Allocator);

    BoundAnimationSet* full = BindAnimationSet(*bindings, RootTransform(), nullptr, false, m_Allocator);
    EXPECT_FALSE(full->constantBindingsDropped) << "without the optimisation everything stays";
    EXPECT_EQ(full->transformCount, 1u);
    DestroyBoundAnimationSet(full, m_Allocator);
}
} // namespace

namespace
{
// A hierarchy reduced to the root, its exposed child "Arm" (with "Arm/Hand" below) and a "Leg"
// the avatar does not name; the avatar's skeleton and names are root, Arm, Arm/Hand.
TEST_F(AnimationSets, AReducedHierarchyBindsItsExposedChildrenAndTakesDefaultsFromTheAvatarPose)
{
    GameObject& root = NewGameObject("Root");
    GameObject& arm = NewChild(root, "Arm");
    components_fixture::AnimatedDial& dial = *Add<components_fixture::AnimatedDial>(NewChild(arm, "Hand"));
    NewChild(root, "Leg");
    dial.m_Speed = 0.75f;
    ravidez::SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    uint32_t ids[3] = {0u, ComputeCrc32(std::string_view("Arm")), ComputeCrc32(std::string_view("Arm/Hand"))};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 3;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::SkeletonPose& pose = *ravidez::CreateSkeletonPose(skeleton, m_Allocator);
    pose.x[2].t = {7.0f, 8.0f, 9.0f, 0.0f};
    ravidez::AvatarConstant& avatar =
        *ravidez::CreateAvatarConstant(&skeleton, &pose, nullptr, nullptr, nullptr, -1, math::xformIdentity(), m_Allocator);
    avatar.m_SkeletonNameIDCount = 3;
    avatar.m_SkeletonNameIDArray = ids;

    SkeletonBinding* exposed = CreateExposedSkeletonBinding(*root.QueryComponent<Transform>(), avatar, m_Allocator);
    EXPECT_EQ(exposed->nodeCount, 0u);
    ASSERT_EQ(exposed->exposedCount, 1u) << "Leg has no node; Hand is not a child of the root";
    EXPECT_EQ(exposed->exposed[0].transform, arm.QueryComponent<Transform>());
    EXPECT_EQ(exposed->exposed[0].node, 1);

    GenericBinding speed = FloatCurve("m_Speed");
    speed.path = ids[2];
    AnimationClip& clip = MuscleClipWith({speed, TransformCurve("Arm", 3), TransformCurve("Arm/Hand", 1), TransformCurve("", 1)}, 10, {});
    AnimationSetBindings* bindings = Build({&clip});
    BoundAnimationSet* bound = BindAnimationSetExposed(*bindings, *root.QueryComponent<Transform>(), &avatar, *exposed, false, m_Allocator);
    EXPECT_EQ(bound->transformCount, 0u);
    EXPECT_EQ(bound->exposedScaleFlags[0], 1) << "Arm's scale is animated";
    ASSERT_EQ(bound->floatCount, 1u);
    EXPECT_EQ(bound->floats[0].targetObject, &dial) << "found through the skeleton node of its path";
    ASSERT_GE(bound->rootPositionSlot, 0);
    const ValueArray& defaults = *bound->defaults->values;
    EXPECT_EQ(defaults.m_FloatValues[0], 0.75f);
    EXPECT_EQ(defaults.m_PositionValues[1 - bound->rootPositionSlot].y, 8.0f) << "Hand's default is the avatar pose's";

    DestroyBoundAnimationSet(bound, m_Allocator);
    DestroyAnimationSetBindings(bindings, m_Allocator);
    DestroySkeletonBinding(exposed, m_Allocator);
}
} // namespace
