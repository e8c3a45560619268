// Finds the Transform under which an avatar's skeleton matches best: each candidate (the root and
// every Transform below it) is scored by how many skeleton nodes its subtree reproduces by path,
// or by how many of its children carry a node's name; the first best candidate wins.
#pragma once
#include <cstdint>

class Transform;

// A skeleton as the search reads it: parents come before children, node 0 is the root; ids are
// the CRC-32 of each node's path below the root ("Hips/Spine"), nameHashes of its own name.
struct AvatarSkeletonView
{
    int32_t nodeCount;
    const int32_t* parents;
    const uint32_t* ids;
};

// Null when no candidate scores above 0.
Transform* FindAvatarRoot(const AvatarSkeletonView& skeleton, const uint32_t* nodeNameHashes, Transform& rootTransform, bool useHierarchy);
