// Stream and scene handles of an Animator: transform handles resolve through the avatar's
// skeleton (or are reported), property handles through the binding lists, the handles clip holds
// a curve for each, and scene property handles read, write back and forget destroyed objects.
#include <gtest/gtest.h>
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/AnimatorHandleStore.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"

using components_fixture::AnimatedDial;

namespace
{
uint32_t Hash(const char* text)
{
    return ComputeCrc32(std::string_view(text));
}

class AnimatorHandles : public AnimationComponentsTest
{
protected:
    void TearDown() override
    {
        store.ReleaseHandleStore();
        if (bindings != nullptr)
            DestroyAnimationSetBindings(bindings, allocator);
        if (context.avatar != nullptr)
            ravidez::DestroyAvatarConstant(const_cast<ravidez::AvatarConstant*>(context.avatar), allocator);
        AnimationComponentsTest::TearDown();
    }
    // A set with position and rotation bindings on "A" and "A/B" and a float on the dial at "A".
    const AnimationSetBindings& Bindings()
    {
        AnimationClip& clip = PositionClip("p", "A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        AnimationCurveVec3 position;
        position.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f::zero));
        position.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f::one));
        clip.AddPositionCurve(position, "A/B");
        AnimationCurveQuat rotation;
        rotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
        rotation.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
        clip.AddRotationCurve(rotation, "A/B");
        clip.AddFloatCurve(LinearCurve(0.0f, 1.0f), "A", TypeOf<AnimatedDial>(), "m_Speed");
        clip.SetLegacy(false);
        clip.ClipWasModified(false);
        clip.GenerateMuscleClip();
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        clips.push_back(&clip);
        bindings = BuildAnimationSetBindings(clips, allocator);
        context.floatBindingCount = bindings->floatBindingCount;
        context.floatBindings = bindings->floatBindings;
        return *bindings;
    }
    // A skeleton of the root, "A" and "A/B".
    void WithSkeleton()
    {
        nodes[0] = {-1, -1}, nodes[1] = {0, -1}, nodes[2] = {1, -1};
        ids[0] = 0, ids[1] = Hash("A"), ids[2] = Hash("A/B");
        skeleton.nodeCount = 3;
        skeleton.nodes = nodes;
        skeleton.nodeIds = ids;
        context.avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    }

    ravidez::memory::HeapAllocator allocator{kMemAnimation};
    AnimationSetBindings* bindings = nullptr;
    AnimationBindingContext context;
    ravidez::SkeletonNode nodes[3];
    uint32_t ids[3];
    ravidez::Skeleton skeleton;
    AnimatorHandleStore store;
};

TEST_F(AnimatorHandles, TransformHandlesResolveThroughTheSkeletonOrAreReported)
{
    const AnimationSetBindings& set = Bindings();
    const int32_t position = store.AddStreamTransformHandle("A/B", kStreamTransformPosition);
    const int32_t euler = store.AddStreamTransformHandle("A/B", kStreamTransformEuler);
    const int32_t outside = store.AddStreamTransformHandle("Elsewhere", kStreamTransformRotation);
    {
        LogCapture capture;
        store.ResolveStreamHandles(context, set);
        EXPECT_TRUE(capture.HasMessage(
            "Could not resolve 'A/B' because the avatar is invalid. Please assign a valid Avatar or create one with AvatarBuilder."));
        EXPECT_EQ(store.GetStreamHandles()[size_t(position)].valueIndex, -1);
    }
    WithSkeleton();
    LogCapture capture;
    store.ResolveStreamHandles(context, set);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.HasMessage("Could not resolve 'Elsewhere' because it is not a child Transform in the Animator hierarchy."));
    const StreamHandle& missing = store.GetStreamHandles()[size_t(outside)];
    EXPECT_EQ(missing.valueIndex, -1);
    EXPECT_EQ(missing.skeletonNodeIndex, -1);
    EXPECT_EQ(store.GetStreamHandles()[size_t(position)].skeletonNodeIndex, 2);
    const int32_t slot = store.GetStreamHandles()[size_t(position)].valueIndex;
    EXPECT_TRUE(slot == 0 || slot == 1) << "one of the two position slots";
    EXPECT_NE(slot, TransformBindingSlot(set, Hash("A"), kTransformPositionAttribute)) << "not A's";
    EXPECT_EQ(store.GetStreamHandles()[size_t(euler)].valueIndex, 0) << "Euler angles are the rotation";
}

TEST_F(AnimatorHandles, PropertyHandlesFindTheirBindingAndMissesStayQuiet)
{
    const AnimationSetBindings& set = Bindings();
    const int32_t speed = store.AddStreamPropertyHandle("A", TypeOf<AnimatedDial>(), "m_Speed", kStreamPropertyFloat);
    const int32_t count = store.AddStreamPropertyHandle("A", TypeOf<AnimatedDial>(), "m_Count", kStreamPropertyInt);
    const int32_t own = store.AddStreamPropertyHandle("A", TypeOf<AnimatedDial>(), "m_Speed", kStreamPropertyComponent);
    LogCapture capture;
    store.ResolveStreamHandles(context, set);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(store.GetStreamHandles()[size_t(speed)].valueIndex, 0);
    EXPECT_EQ(store.GetStreamHandles()[size_t(count)].valueIndex, -1);
    EXPECT_EQ(store.GetStreamHandles()[size_t(own)].valueIndex, -1) << "a component's own binding has no value";
}

TEST_F(AnimatorHandles, TheHandlesClipHoldsACurveForEachStreamHandle)
{
    EXPECT_EQ(store.EnsureHandlesClip(), nullptr) << "no handles, no clip";
    store.AddStreamTransformHandle("A", kStreamTransformScale);
    store.AddStreamTransformHandle("A", kStreamTransformEuler);
    store.AddStreamPropertyHandle("A", TypeOf<AnimatedDial>(), "m_Speed", kStreamPropertyFloat);
    store.AddStreamPropertyHandle("A", TypeOf<AnimatedDial>(), "m_Speed", kStreamPropertyComponent);
    AnimationClip* clip = store.EnsureHandlesClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetHideFlags(), 61u);
    EXPECT_EQ(clip->GetScaleCurves().size(), 1u);
    EXPECT_TRUE(clip->GetRotationCurves().empty()) << "Euler angles get no curve";
    ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "m_Speed");
    EXPECT_EQ(store.EnsureHandlesClip(), clip) << "kept";
    // A script's field: the handle and its curve name the script.
    store.AddStreamPropertyHandle("A", TypeOf<MonoBehaviour>(), "speed", kStreamPropertyFloat, 4242);
    clip = store.EnsureHandlesClip();
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    EXPECT_EQ(store.GetStreamHandles().back().scriptInstanceID, 4242);
    EXPECT_EQ(clip->GetFloatCurves()[1].script.GetInstanceID(), 4242);
    store.AddStreamPropertyHandle("A", TypeOf<MonoBehaviour>(), "target", kStreamPropertyObjectReference, 4243);
    clip = store.EnsureHandlesClip();
    ASSERT_EQ(clip->GetPPtrCurves().size(), 1u);
    EXPECT_EQ(clip->GetPPtrCurves()[0].attribute, "target");
    EXPECT_EQ(clip->GetPPtrCurves()[0].script.GetInstanceID(), 4243) << "an object-reference field names its script too";
}

TEST_F(AnimatorHandles, ScenePropertiesReadAndWriteBackUntilTheirObjectGoes)
{
    GameObject& holder = NewGameObject("dial");
    AnimatedDial& dial = *Add<AnimatedDial>(holder);
    dial.m_Speed = 0.5f;
    dial.m_Count = 3;
    Transform& transform = *holder.QueryComponent<Transform>();
    const int32_t speed = store.AddScenePropertyHandle(transform, TypeOf<AnimatedDial>(), "m_Speed", false);
    const int32_t count = store.AddScenePropertyHandle(transform, TypeOf<AnimatedDial>(), "m_Count", true);
    store.ReadSceneProperties();
    ScenePropertyHandle& speedHandle = store.GetScenePropertyHandles()[size_t(speed)];
    ScenePropertyHandle& countHandle = store.GetScenePropertyHandles()[size_t(count)];
    EXPECT_EQ(speedHandle.value, 0.5f);
    EXPECT_EQ(countHandle.value, 3.0f);
    speedHandle.value = 2.0f, speedHandle.dirty = true;
    countHandle.value = 7.6f, countHandle.dirty = true;
    store.WriteSceneProperties();
    EXPECT_EQ(dial.m_Speed, 2.0f);
    EXPECT_EQ(dial.m_Count, 7) << "integers are written as integers";
    EXPECT_FALSE(speedHandle.dirty);

    DestroyObjectHighLevel(&dial);
    EXPECT_EQ(speedHandle.owner, nullptr) << "the property's owner went";
    speedHandle.dirty = true;
    store.WriteSceneProperties();
    EXPECT_TRUE(speedHandle.dirty) << "skipped: nothing bound";
    DestroyObjectHighLevel(&holder);
    EXPECT_EQ(speedHandle.target, nullptr) << "the target went";
}
} // namespace
