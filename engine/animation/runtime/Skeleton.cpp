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

float4 Mul(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// v + 2w(q×v) + 2 q×(q×v)
float4 Rotate(const float4& q, const float4& v)
{
    const float4 qv = Cross(q, v);
    const float4 qqv = Cross(q, qv);
    return {v.x + 2.0f * (q.w * qv.x + qqv.x), v.y + 2.0f * (q.w * qv.y + qqv.y), v.z + 2.0f * (q.w * qv.z + qqv.z), v.w};
}

float InverseLane(float s)
{
    return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s;
}

float SignOf(float v)
{
    return std::signbit(v) ? -1.0f : 1.0f;
}

int32_t Parent(const Skeleton& skeleton, int32_t node)
{
    return skeleton.nodes[size_t(node)].parentIndex;
}
} // namespace

xform ComposeXform(const xform& parent, const xform& local)
{
    xform out;
    out.t = parent.t + Rotate(parent.q, Mul(parent.s, local.t));
    out.q = math::quatMul(parent.q, local.q);
    out.s = Mul(parent.s, local.s);
    return out;
}

xform DecomposeXform(const xform& global, const xform& parent)
{
    const float4 inverseScale{InverseLane(parent.s.x), InverseLane(parent.s.y), InverseLane(parent.s.z), InverseLane(parent.s.w)};
    const float4 conjugate = math::quatConjugate(parent.q);
    xform out;
    out.t = Mul(Rotate(conjugate, global.t - parent.t), inverseScale);
    out.q = math::quatMul(conjugate, global.q);
    out.s = Mul(global.s, inverseScale);
    return out;
}

size_t SkeletonPoseRequiredSize(const Skeleton* skeleton, size_t offset)
{
    size_t end = (offset + 7) / 8 * 8 + sizeof(SkeletonPose);
    if (skeleton != nullptr && skeleton->nodeCount > 0)
        end = (end + 15) / 16 * 16 + sizeof(xform) * size_t(skeleton->nodeCount);
    return end - offset;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, RuntimeBaseAllocator& allocator)
{
    SkeletonPose* pose = new (allocator.Allocate(sizeof(SkeletonPose), 8)) SkeletonPose();
    pose->count = std::max(skeleton.nodeCount, 0);
    if (pose->count > 0)
    {
        xform* entries = static_cast<xform*>(allocator.Allocate(sizeof(xform) * size_t(pose->count), 16));
        for (int32_t i = 0; i < pose->count; ++i)
            entries[i] = math::xformIdentity();
        pose->x = entries;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, RuntimeBaseAllocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->x.IsNull())
        allocator.Deallocate(pose->x.Get());
    allocator.Deallocate(pose);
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

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (local.count <= 0 || global.count <= 0)
        return;
    global.x[0] = local.x[0];
    for (int32_t i = 1; i < std::min({skeleton.nodeCount, local.count, global.count}); ++i)
        global.x[size_t(i)] = ComposeXform(global.x[size_t(Parent(skeleton, i))], local.x[size_t(i)]);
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
    global.x[size_t(node)] = ComposeXform(global.x[size_t(parent)], local.x[size_t(node)]);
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
        local.x[size_t(node)] = DecomposeXform(global.x[size_t(node)], global.x[size_t(parent)]);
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
