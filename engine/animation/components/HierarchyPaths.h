// The walk every Animator binding starts from: each transform below the root with the CRC-32 of
// its path relative to the root ("A", "A/B", ...; the root's own empty path hashes 0), in
// depth-first pre-order, and the skeleton node whose ID is that hash.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/core/containers/DynamicArray.h"

class Transform;

struct HierarchyPathEntry
{
    uint32_t pathHash;
    Transform* transform;
    int32_t skeletonNode; // -1 when none (always without a skeleton)
};

// The CRC register of the root's empty path.
inline constexpr uint32_t kRootPathRegister = 0xFFFFFFFFu;

// Appends the root and everything below it; parents come before their children, children in
// their order. The register of each path is carried, so a path is hashed once.
void CollectHierarchyPaths(Transform& root, uint32_t pathRegister, dynamic_array<HierarchyPathEntry>& out, const ravidez::Skeleton* skeleton);
// The same walk, each entry's node found in the avatar's skeleton name IDs instead of its skeleton
// (-1 without avatar; the run-time avatar has no names).
void CollectHierarchyPathsByName(Transform& root, dynamic_array<HierarchyPathEntry>& out, const ravidez::AvatarConstant* avatar);
