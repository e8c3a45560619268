#include "engine/animation/runtime/ClipMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include "engine/animation/runtime/Clip.h"

namespace
{
using math::float4;
using math::xform;

constexpr int32_t kMotionFirst = 0;
constexpr int32_t kRootFirst = 7;

// Unit length, identity when the squared length is not above 1e-30.
float4 UnitOrIdentity(const float4& q)
{
    const float squared = math::dot4(q, q);
    return squared > 1e-30f ? q * (1.0f / std::sqrt(squared)) : math::quatIdentity();
}

template<class Read>
xform ReadX(const ClipMuscleConstant& constant, int32_t first, Read read)
{
    const float defaults[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float v[7];
    for (int32_t k = 0; k < 7; ++k)
    {
        const int32_t index = constant.m_IndexArray[first + k];
        v[k] = index < 0 ? defaults[k] : read(index);
    }
    xform x = math::xformIdentity();
    x.t = {v[0], v[1], v[2], 0.0f};
    x.q = math::quatNormalize({v[3], v[4], v[5], v[6]});
    return x;
}

float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float4 Rotate(const float4& q, const float4& v)
{
    const float4 qv = Cross(q, v);
    const float4 qqv = Cross(q, qv);
    return {v.x + 2.0f * (q.w * qv.x + qqv.x), v.y + 2.0f * (q.w * qv.y + qqv.y), v.z + 2.0f * (q.w * qv.z + qqv.z), 0.0f};
}

float InverseLane(float s)
{
    return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s;
}

// Evaluates the constant's clip at times on a scratch memory and output.
class ClipSampler
{
public:
    explicit ClipSampler(const Clip& clip)
        : m_Clip(clip), m_Allocator(kMemTempAlloc), m_Memory(CreateClipMemory(clip, m_Allocator)), m_Output(CreateClipOutput(clip, m_Allocator))
    {
    }
    ~ClipSampler()
    {
        DestroyClipOutput(m_Output, m_Allocator);
        DestroyClipMemory(m_Memory, m_Allocator);
    }
    const float* At(float time)
    {
        if (m_Memory == nullptr || m_Output == nullptr)
            return nullptr;
        EvaluateClip(m_Clip, time, *m_Memory, *m_Output);
        return m_Output->m_Values;
    }

private:
    const Clip& m_Clip;
    ravidez::memory::HeapAllocator m_Allocator;
    ClipMemory* m_Memory;
    ClipOutput* m_Output;
};
} // namespace

xform ReadValueX(const ClipMuscleConstant& constant, const float* values, int32_t first)
{
    return ReadX(constant, first, [values](int32_t index) { return values[index]; });
}

xform ReadStartX(const ClipMuscleConstant& constant, int32_t first)
{
    return ReadX(constant, first, [&constant](int32_t index) { return constant.m_ValueArrayDelta[size_t(index)].m_Start; });
}

xform ReadStopX(const ClipMuscleConstant& constant, int32_t first)
{
    return ReadX(constant, first, [&constant](int32_t index) { return constant.m_ValueArrayDelta[size_t(index)].m_Stop; });
}

ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, RuntimeBaseAllocator& allocator)
{
    ClipMuscleConstant* constant = new (allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
    constant->m_Clip = clip;
    constant->m_ValueArrayCount = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    if (constant->m_ValueArrayCount > 0)
    {
        ValueDelta* deltas = static_cast<ValueDelta*>(allocator.Allocate(sizeof(ValueDelta) * constant->m_ValueArrayCount, 4));
        memset(deltas, 0, sizeof(ValueDelta) * constant->m_ValueArrayCount);
        constant->m_ValueArrayDelta = deltas;
    }
    return constant;
}

void ComputeClipStartStopValues(ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr || constant.m_ValueArrayDelta.IsNull())
        return;
    ClipSampler start(*clip), stop(*clip);
    const float* first = start.At(constant.m_StartTime);
    const float* last = stop.At(constant.m_StopTime);
    if (first == nullptr || last == nullptr)
        return;
    for (uint32_t i = 0; i < constant.m_ValueArrayCount; ++i)
        constant.m_ValueArrayDelta[i] = ValueDelta{first[i], last[i]};
    constant.m_StartX = ReadValueX(constant, first, kRootFirst);
    constant.m_StopX = ReadValueX(constant, last, kRootFirst);
}

float4 HeadingRotation(const float4& q)
{
    const float4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const float4 u = Rotate(q, up);
    const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    const float4 axis = Cross(u, up);
    const float4 r = UnitOrIdentity({axis.x, axis.y, axis.z, u.y + length});
    float4 h = math::quatMul(r, q);
    h.x = 0.0f;
    h.z = 0.0f;
    return UnitOrIdentity(h);
}

float4 MotionRotationFromRoot(const ClipMuscleConstant& constant, const float4& rootRotation)
{
    const float pi = 3.14159265f;
    float angle = constant.m_OrientationOffsetY * 0.017453292f;
    angle = angle - 2.0f * pi * std::floor((angle + pi) / (2.0f * pi));
    const float half = std::clamp(angle * 0.5f, -1.5707954f, 1.5707954f);
    float4 offset = UnitOrIdentity({0.0f, std::tan(half), 0.0f, 1.0f});
    if (constant.m_KeepOriginalOrientation)
        offset = math::quatMul(offset, math::quatConjugate(constant.m_StartX.q));
    const float4 source = constant.m_LoopBlendOrientation ? constant.m_StartX.q : rootRotation;
    return UnitOrIdentity(math::quatMul(offset, HeadingRotation(source)));
}

void ComputeClipAverageSpeed(ClipMuscleConstant& constant, int32_t intervals)
{
    const Clip* clip = constant.m_Clip.Get();
    // No interval to divide by: the averages stay as they are.
    if (clip == nullptr || intervals <= 0)
        return;
    ClipSampler sampler(*clip);
    const float step = (constant.m_StopTime - constant.m_StartTime) / float(intervals);
    const bool motion = HasMotionCurves(constant);
    float angular = 0.0f;
    float4 linear{0.0f, 0.0f, 0.0f, 0.0f};
    xform previous = math::xformIdentity();
    float time = constant.m_StartTime;
    for (int32_t i = 0; i <= intervals; ++i, time += step)
    {
        const float* values = sampler.At(time);
        if (values == nullptr)
            return;
        xform x = ReadValueX(constant, values, motion ? kMotionFirst : kRootFirst);
        if (!motion)
            x.q = MotionRotationFromRoot(constant, x.q);
        if (i > 0 && step != 0.0f)
        {
            const float4 conjugate = math::quatConjugate(previous.q);
            const float4 moved = Rotate(conjugate, x.t - previous.t);
            float4 d{moved.x * InverseLane(previous.s.x), moved.y * InverseLane(previous.s.y), moved.z * InverseLane(previous.s.z), 0.0f};
            float4 r = math::quatMul(conjugate, x.q);
            if (constant.m_Mirror)
            {
                d.x = -d.x;
                r.y = -r.y;
                r.z = -r.z;
            }
            const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
            angular += 2.0f * std::atan(r.y / w) / step;
            linear = linear + d * (1.0f / step);
        }
        previous = x;
    }
    constant.m_AverageAngularSpeed = angular / float(intervals);
    float4 average = linear * (1.0f / float(intervals));
    if (constant.m_LoopBlendPositionXZ)
        average.x = average.z = 0.0f;
    if (constant.m_LoopBlendPositionY)
        average.y = 0.0f;
    average.w = 0.0f;
    constant.m_AverageSpeed = average;
}
