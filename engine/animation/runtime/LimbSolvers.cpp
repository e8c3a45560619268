#include "engine/animation/runtime/LimbSolvers.h"

#include <algorithm>
#include <cmath>
#include "engine/animation/runtime/MuscleSpace.h"

namespace ravidez
{
namespace
{
using math::float4;

float4 Perpendicular(const float4& v, const float4& unitAxis)
{
    const float along = v.x * unitAxis.x + v.y * unitAxis.y + v.z * unitAxis.z;
    return v - unitAxis * along;
}

// The interior angle of a triangle with sides a, b and the opposite side c.
float InteriorAngle(float a, float b, float c)
{
    const float cosine = std::clamp((a * a + b * b - c * c) / (a * b) / 2.0f, -1.0f, 1.0f);
    return math::FastAcos(cosine);
}

void SetGlobalRotation(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& global, int32_t node, const float4& rotation)
{
    global.x[size_t(node)].q = rotation;
    SkeletonChainGlobalToLocal(skeleton, global, local, node, node);
}
} // namespace

void LimbStretch(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global)
{
    const float4& t = global.x[size_t(top)].t;
    const float4& m = global.x[size_t(middle)].t;
    const float4& e = global.x[size_t(end)].t;
    const float ratio = math::length3(target - t) / (math::length3(m - t) + math::length3(e - m));
    if (!(ratio > 1.0f - stretch))
        return;
    const float k = std::clamp((ratio - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * k * k;
    local.x[size_t(middle)].t = local.x[size_t(middle)].t * factor;
    local.x[size_t(end)].t = local.x[size_t(end)].t * factor;
}

void TwoBoneIkSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::xform& goal, SkeletonPose& local, SkeletonPose& global,
                    float w)
{
    const float4 topRotation = local.x[size_t(top)].q;
    const float4 middleRotation = local.x[size_t(middle)].q;

    // Relax the middle joint: twist kept, side bend cleared, the bend at 90 percent.
    SetBoneMuscles(skeleton, local, math::mul(GetBoneMuscles(skeleton, local, middle), {1.0f, 0.0f, 0.9f, 0.0f}), middle);
    SkeletonChainLocalToGlobal(skeleton, local, global, end, middle);

    const float4 t = global.x[size_t(top)].t;
    const float4 m = global.x[size_t(middle)].t;
    const float4 e = global.x[size_t(end)].t;
    const float upper = math::length3(m - t), lower = math::length3(e - m);
    const float alpha = InteriorAngle(upper, lower, math::length3(e - t)) - InteriorAngle(upper, lower, math::length3(goal.t - t));
    const float4 bendAxis = math::cross3(m - t, e - m);
    const float bendLength = math::length3(bendAxis);
    // A straight limb has no bend axis (only rounding noise): its middle joint is left as relaxed.
    if (bendLength > 1e-6f * upper * lower)
    {
        const float4 n = bendAxis * (1.0f / bendLength);
        float s = 0.0f, c = 1.0f;
        math::FastSinCos(alpha * 0.5f, s, c);
        const float4 r{n.x * s, n.y * s, n.z * s, c};
        SetGlobalRotation(skeleton, local, global, middle, math::quatNormalize(math::quatMul(r, global.x[size_t(middle)].q)));
    }
    local.x[size_t(middle)].q = math::quatNlerp(middleRotation, local.x[size_t(middle)].q, w);
    SkeletonChainLocalToGlobal(skeleton, local, global, end, middle);

    const float4 aim = FromToRotation(global.x[size_t(end)].t - t, goal.t - t);
    SetGlobalRotation(skeleton, local, global, top, math::quatMul(aim, global.x[size_t(top)].q));
    local.x[size_t(top)].q = math::quatNlerp(local.x[size_t(top)].q, topRotation, math::FastPow(1.0f - w, 4.0f));
}

void LimbHintSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint, SkeletonPose& local, SkeletonPose& global,
                   float weight, float threshold)
{
    const float4 t = global.x[size_t(top)].t;
    const float4 axis = global.x[size_t(end)].t - t;
    const float axisLength = math::length3(axis);
    if (!(axisLength > 0.0f))
        return;
    const float4 u = axis * (1.0f / axisLength);
    const float4 m = Perpendicular(global.x[size_t(middle)].t - t, u);
    const float4 h = Perpendicular(hint - t, u);
    const float mLength = math::length3(m);
    if (!(mLength > 0.0f) || !(math::length3(h) > 0.0f))
        return;
    const float limit = (math::length3(global.x[size_t(middle)].t - t) + math::length3(global.x[size_t(end)].t - global.x[size_t(middle)].t)) * threshold;
    // Nearly straight: no knee or elbow direction to speak of.
    if (!(mLength > limit))
        return;
    const float ramp = mLength > 2.0f * limit ? 1.0f : 1.0f - (2.0f * limit - mLength) / limit;
    float4 r = FromToRotation(m, h);
    const float k = ramp * weight;
    r = {r.x * k, r.y * k, r.z * k, r.w};
    SetGlobalRotation(skeleton, local, global, top, math::quatNormalize(math::quatMul(r, global.x[size_t(top)].q)));
}
} // namespace ravidez
