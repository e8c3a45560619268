// A test human of the 25 body bones standing in a T-pose: node 0 is the skeleton root and body
// bone b is node b + 1. Every bone has axes whose reference rotation is the identity (pre- and
// post-rotation equal), limits of ±1 radian and a length of 0.1; the head's muscle frame looks
// forward (+z) along its -y axis. Bones can be left out before Build.
#pragma once
#include <initializer_list>
#include "engine/animation/runtime/HumanBody.h"
#include "engine/animation/runtime/HumanConstant.h"

namespace human_fixture
{
using math::float4;

inline constexpr int32_t kNodeCount = ravidez::kJaw + 2;

struct TestHuman
{
    TestHuman() = default;
    TestHuman(const TestHuman&) = delete;
    TestHuman& operator=(const TestHuman&) = delete;

    explicit TestHuman(std::initializer_list<int32_t> missing)
    {
        for (int32_t bone : missing)
            absent[bone] = true;
    }

    void Build()
    {
        static const int32_t kParent[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6, 11, 11, 11};
        static const float4 kOffset[kHumanBoneCount] = {
            {0.0f, 1.0f, 0.0f, 0.0f},    {-0.1f, 0.0f, 0.0f, 0.0f},  {0.1f, 0.0f, 0.0f, 0.0f},   {0.0f, -0.45f, 0.0f, 0.0f}, {0.0f, -0.45f, 0.0f, 0.0f},
            {0.0f, -0.45f, 0.0f, 0.0f},  {0.0f, -0.45f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f, 0.0f},   {0.0f, 0.15f, 0.0f, 0.0f},  {0.0f, 0.15f, 0.0f, 0.0f},
            {0.0f, 0.1f, 0.0f, 0.0f},    {0.0f, 0.1f, 0.0f, 0.0f},   {-0.05f, 0.05f, 0.0f, 0.0f}, {0.05f, 0.05f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f, 0.0f},
            {0.1f, 0.0f, 0.0f, 0.0f},    {-0.3f, 0.0f, 0.0f, 0.0f},  {0.3f, 0.0f, 0.0f, 0.0f},   {-0.25f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f, 0.0f},
            {0.0f, -0.05f, 0.1f, 0.0f},  {0.0f, -0.05f, 0.1f, 0.0f}, {-0.03f, 0.05f, 0.08f, 0.0f}, {0.03f, 0.05f, 0.08f, 0.0f}, {0.0f, -0.02f, 0.05f, 0.0f}};
        const float half = 0.70710678f;
        nodes[0] = {-1, -1};
        ids[0] = 100;
        reference[0] = math::xformIdentity();
        for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
        {
            // A missing bone's children hang from its parent, offset by both.
            int32_t parentBone = kParent[bone];
            float4 offset = kOffset[bone];
            while (parentBone >= 0 && absent[parentBone])
            {
                offset = offset + kOffset[parentBone];
                parentBone = kParent[parentBone];
            }
            const int32_t node = bone + 1;
            nodes[node] = {parentBone < 0 ? 0 : parentBone + 1, bone};
            reference[node] = {offset, math::quatIdentity(), math::kUnitScale4};
            const float4 frame = bone == ravidez::kHead ? float4{-half, 0.0f, 0.0f, half} : math::quatIdentity();
            axes[bone] = {frame, frame, math::kUnitScale4, {-1.0f, -1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, 0.1f, 0};
            human.boneNodeIndex[bone] = absent[bone] ? -1 : node;
            human.boneMass[bone] = 1.0f;
            ids[node] = uint32_t(100 + node);
        }
        skeleton.nodeCount = kNodeCount;
        skeleton.nodes = nodes;
        skeleton.nodeIds = ids;
        skeleton.axesCount = kHumanBoneCount;
        skeleton.axes = axes;
        referencePose.count = kNodeCount;
        referencePose.x = reference;
        human.skeleton = &skeleton;
        human.skeletonPose = &referencePose;
        Bind(local, localX);
        Bind(global, globalX);
        Bind(scratch, scratchX);
        CopySkeletonPose(referencePose, local);
        SkeletonPoseLocalToGlobal(skeleton, local, global);
    }

    int32_t Node(int32_t bone) const { return human.boneNodeIndex[bone]; }
    void Refresh() { SkeletonPoseLocalToGlobal(skeleton, local, global); }

    bool absent[kHumanBoneCount] = {};
    ravidez::SkeletonNode nodes[kNodeCount];
    uint32_t ids[kNodeCount];
    ravidez::BoneAxes axes[kHumanBoneCount];
    math::xform reference[kNodeCount];
    math::xform localX[kNodeCount];
    math::xform globalX[kNodeCount];
    math::xform scratchX[kNodeCount];
    ravidez::Skeleton skeleton;
    ravidez::SkeletonPose referencePose;
    ravidez::SkeletonPose local;
    ravidez::SkeletonPose global;
    ravidez::SkeletonPose scratch;
    ravidez::HumanConstant human;

private:
    static void Bind(ravidez::SkeletonPose& pose, math::xform* entries)
    {
        pose.count = kNodeCount;
        pose.x = entries;
    }
};
} // namespace human_fixture
