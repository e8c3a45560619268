// A clip's curve sample moved into value arrays through its tables, the deltas of its values,
// its root transforms, value arrays and skeleton pose chains, and the Euler sign table.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "engine/animation/components/ClipValueSampling.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/core/math/Rotation.h"

namespace
{
using ravidez::memory::ChainedAllocator;

class ClipValueSampling : public testing::Test
{
protected:
    void SetUp() override
    {
        // One slot of each kind: position, quaternion, scale, float, and two ints (a reference
        // and a plain one).
        constant = CreateValueArrayConstant(0, 6, allocator);
        const ValueConstant entries[6] = {{0, kValuePosition, 0}, {0, kValueQuaternion, 0}, {0, kValueScale, 0},
                                          {0, kValueFloat, 0},    {0, kValueInt, 0},        {0, kValueInt, 1}};
        std::copy(entries, entries + 6, constant->m_ValueArray.Get());
        defaults = CreateValueArray(*constant, allocator);
        output = CreateValueArray(*constant, allocator);
        written = CreateValueArrayMask(*constant, allocator);
        defaults->m_PositionValues[0] = {9.0f, 9.0f, 9.0f, 0.0f};
        mapping.push_back(PPtr<Object>::FromInstanceID(100));
        mapping.push_back(PPtr<Object>::FromInstanceID(200));
        mapping.push_back(PPtr<Object>::FromInstanceID(300));
        tables = {nullptr, 0, position, quaternion, euler, eulerOrder, scale, floats, ints, intIsReference, &mapping};
    }

    ChainedAllocator allocator{4096, kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* output = nullptr;
    ValueArrayMask* written = nullptr;
    dynamic_array<PPtr<Object>> mapping{kMemAnimation};
    int16_t position[1] = {-1};
    int16_t quaternion[1] = {0};
    int16_t euler[1] = {4};
    int16_t eulerOrder[1] = {0};
    int16_t scale[1] = {7};
    int16_t floats[1] = {10};
    int16_t ints[2] = {11, 12};
    int16_t intIsReference[2] = {1, 0};
    AnimationSetClip tables{};
};

TEST(EulerSignTable, EveryOrderMatchesTheEngineRotation)
{
    for (int32_t order = 0; order < 6; ++order)
    {
        const math::float4 q = EulerDegreesToQuaternion(30.0f, -50.0f, 70.0f, order);
        const Quaternionf engine = EulerToQuaternion(Vector3f(30.0f, -50.0f, 70.0f) * 0.017453292f, RotationOrder(order));
        EXPECT_NEAR(q.x, engine.x, 1e-5f) << order;
        EXPECT_NEAR(q.y, engine.y, 1e-5f) << order;
        EXPECT_NEAR(q.z, engine.z, 1e-5f) << order;
        EXPECT_NEAR(q.w, engine.w, 1e-5f) << order;
    }
    EXPECT_EQ(EulerDegreesToQuaternion(10.0f, 0.0f, 0.0f, 6), math::quatIdentity());
}

TEST_F(ClipValueSampling, EachKindComesFromItsCurveOrTheDefault)
{
    // Curves: quaternion 0-3 (length 2), Euler 4-6, scale 7-9, float 10, ints 11 and 12.
    float sample[13] = {0.0f, 0.0f, 0.0f, 2.0f, 90.0f, 0.0f, 0.0f, 2.0f, 3.0f, 4.0f, 0.5f, 2.7f, -1.5f};
    ValuesFromClip(*defaults, sample, tables, *output, *written, 0, nullptr);
    EXPECT_EQ(output->m_PositionValues[0].x, 9.0f) << "no curve: the default";
    EXPECT_EQ(written->m_PositionValues[0], 0) << "with the default flag";
    EXPECT_EQ(output->m_QuaternionValues[0], math::quatIdentity()) << "the quaternion curve wins over the Euler one, normalised";
    EXPECT_EQ(written->m_QuaternionValues[0], 1);
    EXPECT_EQ(output->m_ScaleValues[0].z, 4.0f);
    EXPECT_EQ(output->m_FloatValues[0], 0.5f);
    EXPECT_EQ(output->m_IntValues[0], 300) << "2.7 names mapping entry 2";
    EXPECT_EQ(output->m_IntValues[1], -1) << "a plain int truncates toward zero";

    sample[11] = 3.0f;
    quaternion[0] = -1;
    ValuesFromClip(*defaults, sample, tables, *output, *written, 0, nullptr);
    EXPECT_EQ(output->m_IntValues[0], 0) << "past the mapping: no object";
    EXPECT_NEAR(output->m_QuaternionValues[0].x, std::sqrt(0.5f), 1e-6f) << "90 degrees about x from the Euler curve";

    // A filter leaves the slots it excludes untouched.
    ValueArrayMask* filter = CreateValueArrayMask(*constant, allocator);
    SetValueArrayMask(*filter, 0);
    output->m_FloatValues[0] = -7.0f;
    FloatValuesFromClip(*defaults, sample, tables, *output, *written, 0, filter);
    EXPECT_EQ(output->m_FloatValues[0], -7.0f);
}

TEST_F(ClipValueSampling, DeltasFallBackToTheStartWithoutAReferencePose)
{
    ClipMuscleConstant clip;
    ValueDelta deltas[13];
    for (int i = 0; i < 13; ++i)
        deltas[i] = {float(i), float(i) + 0.5f};
    clip.m_ValueArrayCount = 13;
    clip.m_ValueArrayDelta = deltas;
    ValueArray* start = CreateValueArray(*constant, allocator);
    ValueArray* stop = CreateValueArray(*constant, allocator);
    ValueArray* reference = CreateValueArray(*constant, allocator);
    ValueArrayMask* all = CreateValueArrayMask(*constant, allocator);
    SetValueArrayMask(*all, 1);
    ValueDeltasFromClip(clip, tables, *all, *start, *stop, *reference);
    EXPECT_EQ(start->m_ScaleValues[0].x, 7.0f);
    EXPECT_EQ(stop->m_ScaleValues[0].x, 7.5f);
    EXPECT_EQ(reference->m_FloatValues[0], 10.0f) << "the start";
    EXPECT_EQ(start->m_QuaternionValues[0].w, 3.0f) << "quaternion deltas as stored";

    float pose[13] = {};
    pose[10] = -4.0f;
    clip.m_ValueArrayReferencePoseCount = 13;
    clip.m_ValueArrayReferencePose = pose;
    FloatValueDeltasFromClip(clip, tables, *all, *start, *stop, *reference);
    EXPECT_EQ(reference->m_FloatValues[0], -4.0f);
}

TEST_F(ClipValueSampling, RootTransformsWithoutRotationCurvesAreIdentity)
{
    ClipMuscleConstant clip;
    ValueDelta deltas[13] = {};
    clip.m_ValueArrayDelta = deltas;
    const float a[13] = {}, b[13] = {};
    quaternion[0] = -1;
    euler[0] = -1;
    position[0] = 7;
    RootTransforms out;
    RootTransformsFromClip(0, 0, clip, a, b, tables, out);
    EXPECT_EQ(out.hasRotation, 0);
    EXPECT_EQ(out.hasPosition, 1);
    EXPECT_EQ(out.start.q, math::quatIdentity());
    EXPECT_EQ(out.a.s.x, 1.0f);
}

TEST_F(ClipValueSampling, PoseChainsGoParentsFirstAndStopBeforeTheStopNode)
{
    ravidez::SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 3;
    skeleton.nodes = nodes;
    ravidez::SkeletonPose& defaultPose = *ravidez::CreateSkeletonPose(skeleton, allocator);
    ravidez::SkeletonPose& pose = *ravidez::CreateSkeletonPose(skeleton, allocator);
    defaultPose.x[1].t = {5.0f, 0.0f, 0.0f, 0.0f};
    const NodeValueSlots slots[3] = {{-1, -1, -1}, {-1, -1, -1}, {0, -1, -1}};
    const int32_t identityMap[3] = {0, 1, 2};
    output->m_PositionValues[0] = {1.0f, 2.0f, 3.0f, 0.0f};
    ValuesToPoseChain(skeleton, defaultPose, *output, slots, identityMap, pose, 2, 2);
    EXPECT_EQ(pose.x[2].t.x, 0.0f) << "node equal to stop writes nothing";
    ValuesToPoseChain(skeleton, defaultPose, *output, slots, identityMap, pose, 2, 0);
    EXPECT_EQ(pose.x[2].t.y, 2.0f);
    EXPECT_EQ(pose.x[1].t.x, 5.0f) << "the parent from the default pose";
    EXPECT_EQ(pose.x[0].t.x, 0.0f) << "the stop node is left alone";
    pose.x[2].t = {4.0f, 4.0f, 4.0f, 0.0f};
    PoseChainToValues(skeleton, pose, slots, identityMap, *output, 2, 0);
    EXPECT_EQ(output->m_PositionValues[0].x, 4.0f);
}

TEST_F(ClipValueSampling, TheRootMotionBoneKeepsItsPlaceRelativeToTheRoot)
{
    // root -> hips -> bone; hips and bone animated by position slots 0 and 1.
    ValueArrayConstant& chainConstant = *CreateValueArrayConstant(0, 2, allocator);
    const ValueConstant entries[2] = {{0, kValuePosition, 0}, {0, kValuePosition, 1}};
    std::copy(entries, entries + 2, chainConstant.m_ValueArray.Get());
    ValueArray& values = *CreateValueArray(chainConstant, allocator);
    values.m_PositionValues[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    values.m_PositionValues[1] = {0.0f, 2.0f, 0.0f, 0.0f};
    ravidez::SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    uint32_t ids[3] = {10, 11, 12};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 3;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::SkeletonPose& defaultPose = *ravidez::CreateSkeletonPose(skeleton, allocator);
    defaultPose.x[1].t = {0.5f, 0.0f, 0.0f, 0.0f};
    ravidez::AvatarConstant& avatar = *ravidez::CreateAvatarConstant(&skeleton, &defaultPose, &defaultPose, nullptr, &skeleton, 2, math::xformIdentity(), allocator);
    const NodeValueSlots slots[3] = {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}};
    math::xform root = math::xformIdentity();
    root.t = {10.0f, 0.0f, 0.0f, 0.0f};
    RerootRootMotionBone(avatar, slots, root, values, *ravidez::CreateSkeletonPose(skeleton, allocator), *ravidez::CreateSkeletonPose(skeleton, allocator));
    EXPECT_EQ(values.m_PositionValues[0].x, 0.5f) << "the hips take their default pose";
    // The bone stood at (1, 2, 0); under the root at 10 and the hips at 0.5 that is (-9.5, 2, 0).
    EXPECT_FLOAT_EQ(values.m_PositionValues[1].x, -9.5f);
    EXPECT_FLOAT_EQ(values.m_PositionValues[1].y, 2.0f);
}
} // namespace
