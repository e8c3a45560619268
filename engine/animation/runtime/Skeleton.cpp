#include "engine/animation/runtime/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ravidez
{
namespace
{
using math::float4;
using math::xform;

float SignOf(float v)
{
    return std::signbit(v) ? -1.0f : 1.0f;
}

int32_t Parent(const Skeleton& skeleton, int32_t node)
{
    return skeleton.nodes[size_t(node)].parentIndex;
}

// A header, then one entry per node when there are any.
template<class Pose, class Entry>
Pose* CreatePoseOf(const Skeleton& skeleton, const Entry& initial, RuntimeBaseAllocator& allocator)
{
    Pose* pose = new (allocator.Allocate(sizeof(Pose), 8)) Pose();
    pose->count = std::max(skeleton.nodeCount, 0);
    if (pose->count > 0)
    {
        Entry* entries = static_cast<Entry*>(allocator.Allocate(sizeof(Entry) * size_t(pose->count), 16));
        for (int32_t i = 0; i < pose->count; ++i)
            entries[i] = initial;
        pose->x = entries;
    }
    return pose;
}

template<class Pose>
void DestroyPoseOf(Pose* pose, RuntimeBaseAllocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->x.IsNull())
        allocator.Deallocate(pose->x.Get());
    allocator.Deallocate(pose);
}

// parent × child for affine matrices: the child's translation column is a point.
SkeletonMatrix AffineProduct(const SkeletonMatrix& parent, const SkeletonMatrix& child)
{
    SkeletonMatrix out;
    for (int k = 0; k < 4; ++k)
    {
        const float4& c = child.columns[k];
        out.columns[k] = parent.columns[0] * c.x + parent.columns[1] * c.y + parent.columns[2] * c.z;
    }
    out.columns[3] = out.columns[3] + parent.columns[3];
    return out;
}

SkeletonMatrix ToMatrix(const xform& x)
{
    const float4& q = x.q;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    SkeletonMatrix m;
    m.columns[0] = float4{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f} * x.s.x;
    m.columns[1] = float4{2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f} * x.s.y;
    m.columns[2] = float4{2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f} * x.s.z;
    m.columns[3] = x.t;
    return m;
}
} // namespace

size_t SkeletonPoseRequiredSize(const Skeleton* skeleton, size_t offset)
{
    size_t end = (offset + 7) / 8 * 8 + sizeof(SkeletonPose);
    if (skeleton != nullptr && skeleton->nodeCount > 0)
        end = (end + 15) / 16 * 16 + sizeof(xform) * size_t(skeleton->nodeCount);
    return end - offset;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, RuntimeBaseAllocator& allocator)
{
    return CreatePoseOf<SkeletonPose>(skeleton, math::xformIdentity(), allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, RuntimeBaseAllocator& allocator)
{
    DestroyPoseOf(pose, allocator);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, RuntimeBaseAllocator& allocator)
{
    const SkeletonMatrix identity{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}};
    return CreatePoseOf<SkeletonMatrixPose>(skeleton, identity, allocator);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, RuntimeBaseAllocator& allocator)
{
    DestroyPoseOf(pose, allocator);
}

SkeletonMask* CreateSkeletonMask(int32_t count, const SkeletonMaskElement* elements, RuntimeBaseAllocator& allocator)
{
    SkeletonMask* mask = new (allocator.Allocate(sizeof(SkeletonMask), 8)) SkeletonMask();
    mask->count = std::max(count, 0);
    if (mask->count > 0)
    {
        SkeletonMaskElement* copy = static_cast<SkeletonMaskElement*>(allocator.Allocate(sizeof(SkeletonMaskElement) * size_t(mask->count), 4));
        memcpy(copy, elements, sizeof(SkeletonMaskElement) * size_t(mask->count));
        mask->elements = copy;
    }
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, RuntimeBaseAllocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->elements.IsNull())
        allocator.Deallocate(mask->elements.Get());
    allocator.Deallocate(mask);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const int32_t count = std::min(source.count, destination.count);
    for (int32_t i = 0; i < count; ++i)
        destination.x[size_t(i)] = source.x[size_t(i)];
}

void CopySkeletonPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, int32_t count, const int32_t* map)
{
    for (int32_t i = 0; i < count; ++i)
        if (map[i] != -1)
            destination.x[size_t(map[i])] = source.x[size_t(i)];
}

void SkeletonPoseToMatrices(const SkeletonPose& pose, SkeletonMatrixPose& matrices)
{
    const int32_t count = std::min(pose.count, matrices.count);
    for (int32_t i = 0; i < count; ++i)
        matrices.x[size_t(i)] = ToMatrix(pose.x[size_t(i)]);
}

void SkeletonMatrixPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global)
{
    if (local.count > 0)
        global.x[0] = local.x[0];
    for (int32_t i = 1; i < local.count; ++i)
        global.x[size_t(i)] = AffineProduct(global.x[size_t(Parent(skeleton, i))], local.x[size_t(i)]);
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (local.count <= 0 || global.count <= 0)
        return;
    global.x[0] = local.x[0];
    for (int32_t i = 1; i < std::min({skeleton.nodeCount, local.count, global.count}); ++i)
        global.x[size_t(i)] = math::xformCompose(global.x[size_t(Parent(skeleton, i))], local.x[size_t(i)]);
}

void SkeletonChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = Parent(skeleton, node);
    if (parent < 0)
    {
        global.x[size_t(node)] = local.x[size_t(node)];
        return;
    }
    if (node != stop)
        SkeletonChainLocalToGlobal(skeleton, local, global, parent, stop);
    global.x[size_t(node)] = math::xformCompose(global.x[size_t(parent)], local.x[size_t(node)]);
}

void SkeletonChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = Parent(skeleton, node);
        if (parent < 0)
        {
            local.x[size_t(node)] = global.x[size_t(node)];
            return;
        }
        local.x[size_t(node)] = math::xformRelative(global.x[size_t(parent)], global.x[size_t(node)]);
        if (node == stop)
            return;
        node = parent;
    }
}

void SkeletonChainRotationLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = Parent(skeleton, node);
    if (parent < 0)
    {
        global.x[size_t(node)].q = local.x[size_t(node)].q;
        return;
    }
    if (node != stop)
        SkeletonChainRotationLocalToGlobal(skeleton, local, global, parent, stop);
    global.x[size_t(node)].q = math::quatNormalize(math::quatMul(global.x[size_t(parent)].q, local.x[size_t(node)].q));
}

void SkeletonChainRotationGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = Parent(skeleton, node);
        if (parent < 0)
        {
            local.x[size_t(node)].q = global.x[size_t(node)].q;
            return;
        }
        local.x[size_t(node)].q = math::quatNormalize(math::quatMul(math::quatConjugate(global.x[size_t(parent)].q), global.x[size_t(node)].q));
        if (node == stop)
            return;
        node = parent;
    }
}

float4 SkeletonGlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    float4 c = local.x[size_t(node)].q;
    for (int32_t b = Parent(skeleton, node); b >= 0; b = Parent(skeleton, b))
    {
        const float4& s = local.x[size_t(b)].s;
        const float sx = SignOf(s.x), sy = SignOf(s.y), sz = SignOf(s.z);
        c = {c.x * sy * sz, c.y * sx * sz, c.z * sx * sy, c.w};
        c = math::quatMul(local.x[size_t(b)].q, c);
    }
    return c;
}

int32_t FindSkeletonNodeById(const Skeleton& skeleton, uint32_t id)
{
    for (int32_t i = 0; i < skeleton.nodeCount; ++i)
        if (skeleton.nodeIds[size_t(i)] == id)
            return i;
    return -1;
}

void BuildSkeletonNodeMap(int32_t* output, const Skeleton& from, const Skeleton& to)
{
    for (int32_t i = 0; i < from.nodeCount; ++i)
        output[i] = FindSkeletonNodeById(to, from.nodeIds[size_t(i)]);
}

void InvertSkeletonNodeMap(int32_t* output, const int32_t* map, const Skeleton& from, const Skeleton& to)
{
    for (int32_t i = 0; i < to.nodeCount; ++i)
        output[i] = -1;
    for (int32_t i = 0; i < from.nodeCount; ++i)
        if (map[i] != -1)
            output[map[i]] = i;
}
} // namespace ravidez
