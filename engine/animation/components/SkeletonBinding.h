// An avatar's skeleton bound to the Transforms below an Animator: the transform of each skeleton
// node a human needs (found by the CRC-32 of its path, the first transform of a path winning), the
// scene's local pose of those nodes at bind time, and the write of an evaluated skeleton pose back
// into them. A destroyed transform drops out of the binding.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/Object.h"

// Sent to an avatar's users when the avatar changed.
extern MessageId kDidModifyAvatar;

class Transform;

// A child of the root kept when the hierarchy was reduced, and the skeleton node it shows.
struct ExposedTransform
{
    Transform* transform;
    int32_t node;
    int32_t boundNode;
};

struct SkeletonBinding
{
    uint64_t nodeCount;
    Transform** nodeTransforms; // null where a node is not bound
    InstanceID ownerInstanceID;
    uint64_t exposedCount;
    ExposedTransform* exposed;
    ravidez::SkeletonPose* capturedPose; // the scene's local pose at bind time; null without nodes
};

// Only a human's nodes (and the ancestors of its first) are bound: generic avatars bind their
// transforms through the animation set.
SkeletonBinding* CreateSkeletonBinding(Transform& root, const ravidez::AvatarConstant& avatar, RuntimeBaseAllocator& allocator);
// For an Animator whose hierarchy was reduced to the root and a few exposed children: only those
// children that name a skeleton node are bound; no nodes.
SkeletonBinding* CreateExposedSkeletonBinding(Transform& root, const ravidez::AvatarConstant& avatar, RuntimeBaseAllocator& allocator);
void DestroySkeletonBinding(SkeletonBinding* binding, RuntimeBaseAllocator& allocator);
// Nodes first .. count - 1: local position and normalised rotation, marking only real changes.
void WriteSkeletonPose(const SkeletonBinding& binding, const ravidez::SkeletonPose& pose, int32_t first, uint64_t extraSystems);
