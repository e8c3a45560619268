#include "engine/animation/runtime/MuscleSpace.h"

#include <algorithm>
#include <cmath>

namespace ravidez
{
namespace
{
using math::float4;

constexpr float kPi = 3.14159265f;

float Unproject(float angle, float low, float high)
{
    if (angle < 0.0f)
        return low < 0.0f ? -angle / low : (low > 0.0f ? angle : 0.0f);
    return high > 0.0f ? angle / high : (high < 0.0f ? angle : 0.0f);
}

float Project(float muscle, float low, float high)
{
    if (muscle < 0.0f)
        return low < 0.0f ? -(muscle * low) : (low > 0.0f ? muscle : 0.0f);
    return high > 0.0f ? muscle * high : (high < 0.0f ? muscle : 0.0f);
}

// Into [-π, π] keeping the sign, halved, kept just inside ±π/2, and its tangent.
float HalfAngleTan(float angle)
{
    const float magnitude = std::fmod(std::fabs(angle) + kPi, 2.0f * kPi) - kPi;
    const float wrapped = std::signbit(angle) ? -magnitude : magnitude;
    const float half = std::clamp(wrapped * 0.5f, -1.5707954f, 1.5707954f);
    return std::sin(half) / std::cos(half);
}

float4 ApplySigns(const float4& v, const float4& signs)
{
    return {std::signbit(signs.x) ? -v.x : v.x, std::signbit(signs.y) ? -v.y : v.y, std::signbit(signs.z) ? -v.z : v.z, v.w};
}

const BoneAxes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t index = skeleton.nodes[size_t(node)].axesIndex;
    return index < 0 ? nullptr : &skeleton.axes[size_t(index)];
}

float4 MuscleFrameRotation(const BoneAxes& axes, const float4& q)
{
    return math::quatNormalize(math::quatMul(math::quatMul(math::quatConjugate(axes.preRotation), q), axes.postRotation));
}

// The angles (x, y, z) of q = Qz(z) · Qy(y) · Qx(x).
float4 EulerAngles(const float4& q)
{
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float r21 = 2.0f * (q.y * q.z + q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return {std::atan2(r21, r22), std::asin(std::clamp(-r20, -1.0f, 1.0f)), std::atan2(r10, r00), 0.0f};
}

float4 FromHalfAngles(const float4& h)
{
    const float sx = std::sin(h.x), cx = std::cos(h.x);
    const float sy = std::sin(h.y), cy = std::cos(h.y);
    const float sz = std::sin(h.z), cz = std::cos(h.z);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
}
} // namespace

float4 LimitUnproject(const float4& angles, const float4& limitMin, const float4& limitMax)
{
    return {Unproject(angles.x, limitMin.x, limitMax.x), Unproject(angles.y, limitMin.y, limitMax.y), Unproject(angles.z, limitMin.z, limitMax.z), 0.0f};
}

float4 LimitProject(const float4& muscles, const float4& limitMin, const float4& limitMax)
{
    return {Project(muscles.x, limitMin.x, limitMax.x), Project(muscles.y, limitMin.y, limitMax.y), Project(muscles.z, limitMin.z, limitMax.z), 0.0f};
}

float4 GetBoneMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4& q = local.x[size_t(node)].q;
    const BoneAxes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return math::quatTangent(q);
    const float4 qa = MuscleFrameRotation(*axes, q);
    if (axes->type == 3)
        return LimitUnproject(EulerAngles(qa), axes->limitMin, axes->limitMax);
    float4 t = math::quatTangent(qa);
    const float d = 1.0f + t.x * t.x;
    if (axes->type == 1)
        t = {t.x, (t.y - t.x * t.z) / d, (t.z + t.x * t.y) / d, 0.0f};
    else if (axes->type == 2)
        t = {t.x, (t.y + t.x * t.z) / d, (t.z - t.x * t.y) / d, 0.0f};
    t = ApplySigns(t, axes->signs);
    const float4 angles{2.0f * std::atan(t.x), 2.0f * std::atan(t.y), 2.0f * std::atan(t.z), 0.0f};
    return LimitUnproject(angles, axes->limitMin, axes->limitMax);
}

void SetBoneMuscles(const Skeleton& skeleton, SkeletonPose& local, const float4& muscles, int32_t node)
{
    float4& q = local.x[size_t(node)].q;
    const BoneAxes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        q = math::quatNormalize({muscles.x, muscles.y, muscles.z, 1.0f});
        return;
    }
    float4 qa;
    if (axes->type == 3)
        qa = FromHalfAngles(muscles * 0.5f);
    else
    {
        const float4 angles = LimitProject(muscles, axes->limitMin, axes->limitMax);
        float4 t = ApplySigns({HalfAngleTan(angles.x), HalfAngleTan(angles.y), HalfAngleTan(angles.z), 0.0f}, axes->signs);
        if (axes->type == 1)
            t = {t.x, t.y + t.x * t.z, t.z - t.x * t.y, 0.0f};
        else if (axes->type == 2)
            t = {t.x, t.y - t.x * t.z, t.z + t.x * t.y, 0.0f};
        qa = math::quatNormalize({t.x, t.y, t.z, 1.0f});
    }
    q = math::quatNormalize(math::quatMul(math::quatMul(axes->preRotation, qa), math::quatConjugate(axes->postRotation)));
}

void KeepBoneAxisDirection(const Skeleton& skeleton, const float4& oldRotation, float4& newRotation, int32_t node)
{
    const BoneAxes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 a = QuaternionXAxis(math::quatNormalize(math::quatMul(newRotation, axes->postRotation)));
    const float4 b = QuaternionXAxis(math::quatNormalize(math::quatMul(oldRotation, axes->postRotation)));
    newRotation = math::quatMul(FromToRotation(a, b), newRotation);
}

float4 FromToRotation(const float4& a, const float4& b)
{
    const float4 axis = math::cross3(a, b);
    const float lengths = std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
    return math::quatNormalize({axis.x, axis.y, axis.z, a.x * b.x + a.y * b.y + a.z * b.z + lengths});
}

float4 QuaternionXAxis(const float4& q)
{
    return {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f};
}
} // namespace ravidez
