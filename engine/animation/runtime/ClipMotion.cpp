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

template<class Read>
float ReadAttribute(const ClipMuscleConstant& constant, int32_t attribute, float fallback, Read read)
{
    const int32_t index = constant.m_IndexArray[attribute];
    return index < 0 ? fallback : read(index);
}

template<class Read>
xform ReadX(const ClipMuscleConstant& constant, int32_t first, Read read)
{
    const float defaults[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float v[7];
    for (int32_t k = 0; k < 7; ++k)
        v[k] = ReadAttribute(constant, first + k, defaults[k], read);
    xform x = math::xformIdentity();
    x.t = {v[0], v[1], v[2], 0.0f};
    x.q = math::quatNormalize({v[3], v[4], v[5], v[6]});
    return x;
}

constexpr int32_t kFirstLeftFingerCurve = 97;
constexpr int32_t kFirstRightFingerCurve = 117;
constexpr int32_t kFirstTDoFCurve = 137;

template<class Read>
void ReadPose(const ClipMuscleConstant& constant, HumanPose& pose, Read read)
{
    pose.m_RootX = ReadX(constant, kRootFirst, read);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const xform goal = ReadX(constant, kFirstGoalCurve + 7 * g, read);
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    for (int32_t m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = ReadAttribute(constant, kFirstMuscleCurve + m, 0.0f, read);
    for (int32_t d = 0; d < HandPose::kDoFCount; ++d)
    {
        pose.m_LeftHandPose.m_DoFArray[d] = ReadAttribute(constant, kFirstLeftFingerCurve + d, 0.0f, read);
        pose.m_RightHandPose.m_DoFArray[d] = ReadAttribute(constant, kFirstRightFingerCurve + d, 0.0f, read);
    }
    for (int32_t k = 0; k < kTDoFCount; ++k)
    {
        const int32_t first = kFirstTDoFCurve + 3 * k;
        pose.m_TDoFArray[k] = {ReadAttribute(constant, first, 0.0f, read), ReadAttribute(constant, first + 1, 0.0f, read),
                               ReadAttribute(constant, first + 2, 0.0f, read), 0.0f};
    }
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

void ReadHumanPose(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    ReadPose(constant, pose, [values](int32_t index) { return values[index]; });
}

void ReadStartHumanPose(const ClipMuscleConstant& constant, HumanPose& pose)
{
    ReadPose(constant, pose, [&constant](int32_t index) { return constant.m_ValueArrayDelta[size_t(index)].m_Start; });
}

void ReadHumanPoseFromReferencePose(const ClipMuscleConstant& constant, HumanPose& pose)
{
    // A clip made without a reference pose is referenced to its start.
    if (constant.m_ValueArrayReferencePose.IsNull() || constant.m_ValueArrayReferencePoseCount < constant.m_ValueArrayCount)
    {
        ReadStartHumanPose(constant, pose);
        return;
    }
    ReadPose(constant, pose, [&constant](int32_t index) { return constant.m_ValueArrayReferencePose[size_t(index)]; });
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

void ComputeClipStartStopValues(ClipMuscleConstant& constant, bool humanoid)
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
    if (!humanoid)
        return;
    HumanPose startPose, stopPose;
    ReadHumanPose(constant, first, startPose);
    ReadHumanPose(constant, last, stopPose);
    SubtractHumanPose(constant.m_DeltaPose, startPose, stopPose);
    constant.m_LeftFootStartX = startPose.m_GoalArray[0].m_X;
    constant.m_RightFootStartX = startPose.m_GoalArray[1].m_X;
}

float4 HeadingRotation(const float4& q)
{
    const float4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const float4 u = math::quatRotate(q, up);
    const float length = math::length3(u);
    const float4 axis = math::cross3(u, up);
    const float4 r = math::quatNormalize({axis.x, axis.y, axis.z, u.y + length});
    float4 h = math::quatMul(r, q);
    h.x = 0.0f;
    h.z = 0.0f;
    return math::quatNormalize(h);
}

float4 OrientationOffsetRotation(float degrees)
{
    const float pi = 3.14159265f;
    float angle = degrees * 0.017453292f;
    angle = angle - 2.0f * pi * std::floor((angle + pi) / (2.0f * pi));
    const float half = std::clamp(angle * 0.5f, -1.5707954f, 1.5707954f);
    return math::quatNormalize({0.0f, std::tan(half), 0.0f, 1.0f});
}

float4 MotionRotationFromRoot(const ClipMuscleConstant& constant, const float4& rootRotation)
{
    float4 offset = OrientationOffsetRotation(constant.m_OrientationOffsetY);
    if (constant.m_KeepOriginalOrientation)
        offset = math::quatMul(offset, math::quatConjugate(constant.m_StartX.q));
    const float4 source = constant.m_LoopBlendOrientation ? constant.m_StartX.q : rootRotation;
    return math::quatNormalize(math::quatMul(offset, HeadingRotation(source)));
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
            const float4 moved = math::quatRotate(conjugate, x.t - previous.t);
            float4 d = math::mul(moved, math::inverseScale(previous.s));
            d.w = 0.0f;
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
