// Flat skeletons (nodes stored parent first, node 0 the root) and their poses, one xform per node
// held as local (relative to the parent) or global (relative to the root) transforms, with the
// conversions between the two for whole poses and along chains. Records live in a run-time
// allocator's memory and refer to their arrays by OffsetPtr.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/RuntimeAllocators.h"

namespace ravidez
{
struct SkeletonNode
{
    int32_t parentIndex; // -1 for the root
    int32_t axesIndex;   // -1 without axes
};

// The muscle frame of a bone: pre- and post-rotations into it, which angles are reversed (sign
// bits of x, y, z), the angle limits in radians, the bone's length and the angle decomposition.
struct BoneAxes
{
    math::float4 preRotation;
    math::float4 postRotation;
    math::float4 signs;
    math::float4 limitMin;
    math::float4 limitMax;
    float length;
    int32_t type;
};

struct Skeleton
{
    int32_t nodeCount = 0;
    OffsetPtr<SkeletonNode> nodes;
    OffsetPtr<uint32_t> nodeIds;
    int32_t axesCount = 0;
    OffsetPtr<BoneAxes> axes;
};

struct SkeletonPose
{
    int32_t count = 0;
    OffsetPtr<math::xform> x;
};

// Affine matrices as four columns: three of rotation and scale, then the translation.
struct SkeletonMatrix
{
    math::float4 columns[4];
};

struct SkeletonMatrixPose
{
    int32_t count = 0;
    OffsetPtr<SkeletonMatrix> x;
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash;
    float m_Weight;
};

struct SkeletonMask
{
    int32_t count = 0;
    OffsetPtr<SkeletonMaskElement> elements;
};

// The node's muscle frame record; the node must have axes.
inline const BoneAxes& NodeAxes(const Skeleton& skeleton, int32_t node)
{
    return skeleton.axes[size_t(skeleton.nodes[size_t(node)].axesIndex)];
}

// Bytes a pose of the skeleton needs when placed at offset inside a larger block.
size_t SkeletonPoseRequiredSize(const Skeleton* skeleton, size_t offset);
// Every entry the identity.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, RuntimeBaseAllocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, RuntimeBaseAllocator& allocator);
// Every entry the identity rotation with a zero translation column.
SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, RuntimeBaseAllocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, RuntimeBaseAllocator& allocator);
SkeletonMask* CreateSkeletonMask(int32_t count, const SkeletonMaskElement* elements, RuntimeBaseAllocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, RuntimeBaseAllocator& allocator);

// The common prefix.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[map[i]] = source[i] where map[i] is not -1.
void CopySkeletonPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, int32_t count, const int32_t* map);

// The common prefix; the rotation columns scaled by s, the translation column t.
void SkeletonPoseToMatrices(const SkeletonPose& pose, SkeletonMatrixPose& matrices);
void SkeletonMatrixPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global);
void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// Recomputes the globals from stop down to node (both included) from stop's parent's global.
void SkeletonChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
void SkeletonChainRotationLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonChainRotationGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
// The node's global rotation with every ancestor's negative scale mirroring what lies below it.
math::float4 SkeletonGlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);

// The first node with the ID, or -1.
int32_t FindSkeletonNodeById(const Skeleton& skeleton, uint32_t id);
void BuildSkeletonNodeMap(int32_t* output, const Skeleton& from, const Skeleton& to);
void InvertSkeletonNodeMap(int32_t* output, const int32_t* map, const Skeleton& from, const Skeleton& to);
} // namespace ravidez
