#include "engine/animation/runtime/ClipRootMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "engine/animation/runtime/ClipMotion.h"

namespace
{
using math::float4;
using math::xform;

constexpr int32_t kMotionGroup = 0;
constexpr int32_t kRootGroup = 7;
constexpr int32_t kLeftFootGroup = 14;
constexpr int32_t kRightFootGroup = 21;

xform WithUnitScale(xform x)
{
    x.s = math::kUnitScale4;
    return x;
}

xform Inverse(const xform& x)
{
    return math::xformRelative(x, math::xformIdentity());
}

xform Mirror(xform x)
{
    x.t.x = -x.t.x;
    x.q = {x.q.x, -x.q.y, -x.q.z, x.q.w};
    return x;
}

xform MirrorFoot(const xform& x)
{
    xform mirrored = Mirror(x);
    mirrored.q = math::quatNormalize(math::quatMul(mirrored.q, {0.0f, 1.0f, 0.0f, 0.0f}));
    return mirrored;
}

xform Heading(const xform& x)
{
    return {x.t, HeadingRotation(x.q), x.s};
}

float AngularSpeed(const float4& q, float deltaTime)
{
    const float4 tangent = math::quatTangent(q);
    const float4 angles{2.0f * std::atan(tangent.x), 2.0f * std::atan(tangent.y), 2.0f * std::atan(tangent.z), 0.0f};
    return math::length3(angles) / deltaTime;
}

struct Feet
{
    xform left = math::xformIdentity();
    xform right = math::xformIdentity();
};

Feet ReadFeet(const ClipMuscleConstant& constant, const float* values)
{
    return {ReadValueX(constant, values, kLeftFootGroup), ReadValueX(constant, values, kRightFootGroup)};
}

void LowerToFeet(xform& x, const xform& leftWorld, const xform& rightWorld)
{
    x.t.y = std::min({x.t.y, leftWorld.t.y, rightWorld.t.y});
}

// The motion transforms of one evaluation, with the body root relative to each.
struct Motion
{
    xform start = math::xformIdentity();
    xform stop = math::xformIdentity();
    xform current = math::xformIdentity();
    xform previous = math::xformIdentity();
    xform bodyCurrent = math::xformIdentity();
    xform bodyPrevious = math::xformIdentity();
    bool writePosition = false;
    bool writeRotation = false;
};

void MotionFromRootCurves(const ClipMuscleConstant& constant, bool humanoid, const xform& rootP, const xform& rootC, const Feet& feetP,
                          const Feet& feetC, Motion& m, RootMotionResult& result)
{
    m.start = Heading(ReadStartX(constant, kRootGroup));
    m.stop = Heading(ReadStopX(constant, kRootGroup));
    m.current = Heading(rootC);
    m.previous = Heading(rootP);
    if (humanoid && constant.m_HeightFromFeet)
    {
        const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
        const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
        LowerToFeet(m.start, math::xformCompose(constant.m_StartX, constant.m_LeftFootStartX), math::xformCompose(constant.m_StartX, constant.m_RightFootStartX));
        LowerToFeet(m.stop, math::xformCompose(constant.m_StopX, math::xformCompose(constant.m_LeftFootStartX, Inverse(leftDelta))),
                    math::xformCompose(constant.m_StopX, math::xformCompose(constant.m_RightFootStartX, Inverse(rightDelta))));
        LowerToFeet(m.current, math::xformCompose(rootC, feetC.left), math::xformCompose(rootC, feetC.right));
        LowerToFeet(m.previous, math::xformCompose(rootP, feetP.left), math::xformCompose(rootP, feetP.right));
    }

    float4 offset{0.0f, constant.m_Level, 0.0f, 0.0f};
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - m.start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        offset.x = -m.start.t.x;
        offset.z = -m.start.t.z;
    }
    float4 rotation = OrientationOffsetRotation(constant.m_OrientationOffsetY);
    if (constant.m_KeepOriginalOrientation)
        rotation = math::quatNormalize(math::quatMul(rotation, math::quatConjugate(m.start.q)));
    m.start = {m.start.t + offset, math::quatNormalize(math::quatMul(rotation, m.start.q)), m.start.s};
    for (xform* x : {&m.stop, &m.current, &m.previous})
        *x = ApplyRootOffset(*x, offset, rotation, m.start, constant.m_LoopBlendOrientation, constant.m_LoopBlendPositionY, constant.m_LoopBlendPositionXZ);
    result.horizontalWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
}
} // namespace

void ResetGenericRootMotionInput(GenericRootMotionInput& input)
{
    input = GenericRootMotionInput();
}

xform RepeatTransform(const xform& x, int32_t n)
{
    const xform step{x.t, x.q, math::kUnitScale4};
    xform result = math::xformIdentity();
    for (int32_t i = 0; i < n; ++i)
        result = math::xformCompose(result, step);
    return result;
}

xform AccumulateCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed)
{
    if (n == 0)
        return x;
    const bool reverse = (n < 0) != std::signbit(speed);
    const xform& first = reverse ? stop : start;
    const xform& second = reverse ? start : stop;
    const float4 q = math::quatMul(second.q, math::quatConjugate(first.q));
    const xform cycle{second.t - math::quatRotate(q, first.t), q, math::kUnitScale4};
    xform result = math::xformCompose(RepeatTransform(cycle, std::abs(n)), x);
    result.s = x.s;
    return result;
}

xform ApplyRootOffset(const xform& x, const float4& offset, const float4& rotation, const xform& start, bool useStartRotation, bool useStartHeight,
                      bool useStartXZ)
{
    xform out = x;
    out.t = x.t + offset;
    out.q = useStartRotation ? start.q : math::quatNormalize(math::quatMul(rotation, x.q));
    if (useStartHeight)
        out.t.y = start.t.y;
    if (useStartXZ)
    {
        out.t.x = start.t.x;
        out.t.z = start.t.z;
    }
    return out;
}

void ExtractRootMotion(const ClipMuscleConstant& constant, const ClipTimeState& time, const float* previous, const float* current,
                       const GenericRootMotionInput& input, RootMotionResult& result, ClipMotionState& motion, bool humanoid, bool skipCurves)
{
    const bool hasMotion = !skipCurves && HasMotionCurves(constant);
    const bool hasRoot = !skipCurves && HasRootCurves(constant);
    ResetRootMotionResult(result);
    motion = ClipMotionState();

    const bool loop = constant.m_LoopTime;
    const bool negative = time.normalizedTime < 0.0f;
    const float cycleOffset = constant.m_CycleOffset + time.cycleOffset;
    const ClipTimeResult now = ComputeClipTime(loop, negative, time.normalizedTime, 0.0f, 1.0f, cycleOffset, time.speed);
    const ClipTimeResult before = ComputeClipTime(loop, negative, time.previousNormalizedTime, 0.0f, 1.0f, cycleOffset, time.speed);
    const bool mirrored = constant.m_Mirror != time.mirror;

    const xform rootP = ReadValueX(constant, previous, kRootGroup);
    const xform rootC = ReadValueX(constant, current, kRootGroup);
    Feet feetP, feetC;
    if (humanoid)
    {
        feetP = ReadFeet(constant, previous);
        feetC = ReadFeet(constant, current);
    }

    Motion m;
    if (hasMotion)
    {
        m.start = ReadStartX(constant, kMotionGroup);
        m.stop = ReadStopX(constant, kMotionGroup);
        m.current = ReadValueX(constant, current, kMotionGroup);
        m.previous = ReadValueX(constant, previous, kMotionGroup);
    }
    else if (hasRoot)
        MotionFromRootCurves(constant, humanoid, rootP, rootC, feetP, feetC, m, result);
    if (hasMotion || hasRoot)
    {
        m.bodyCurrent = math::xformRelativeUnitScale(m.current, rootC);
        m.bodyPrevious = math::xformRelativeUnitScale(m.previous, rootP);
        m.writePosition = m.writeRotation = true;
    }
    else
    {
        m.previous = input.previousX;
        m.current = input.currentX;
        m.stop = input.stopX;
        m.start = input.startX;
        m.writePosition = input.writePosition;
        m.writeRotation = input.writeRotation;
        m.bodyCurrent = rootC;
        m.bodyPrevious = rootP;
    }

    if (loop && constant.m_LoopBlend)
    {
        const xform seam = math::xformRelativeUnitScale(math::xformRelativeUnitScale(m.stop, constant.m_StopX),
                                                        math::xformRelativeUnitScale(m.start, constant.m_StartX));
        m.bodyCurrent = WithUnitScale(math::xformCompose(m.bodyCurrent, math::xformWeight(seam, now.normalizedTime)));
        m.bodyPrevious = WithUnitScale(math::xformCompose(m.bodyPrevious, math::xformWeight(seam, before.normalizedTime)));
        if (humanoid)
        {
            const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
            feetC.left = math::xformCompose(feetC.left, math::xformWeight(leftDelta, now.normalizedTime));
            feetC.right = math::xformCompose(feetC.right, math::xformWeight(rightDelta, now.normalizedTime));
            feetP.left = math::xformCompose(feetP.left, math::xformWeight(leftDelta, before.normalizedTime));
            feetP.right = math::xformCompose(feetP.right, math::xformWeight(rightDelta, before.normalizedTime));
        }
    }
    if (humanoid)
    {
        feetC = {math::xformCompose(m.bodyCurrent, feetC.left), math::xformCompose(m.bodyCurrent, feetC.right)};
        feetP = {math::xformCompose(m.bodyPrevious, feetP.left), math::xformCompose(m.bodyPrevious, feetP.right)};
    }

    xform delta = math::xformIdentity();
    if (loop)
        delta = math::xformRelative(m.previous, AccumulateCycles(m.current, m.start, m.stop, int32_t(now.cycle - before.cycle), time.speed));
    else if (time.previousNormalizedTime != time.normalizedTime)
        delta = math::xformRelative(m.previous, m.current);

    // Only the turn about the vertical survives from root curves, and what the loop bakes into
    // the pose does not move the character; the delta rotation always keeps w ≥ 0.
    const bool rootOnly = hasRoot && !hasMotion;
    float4 tangent = math::quatTangent(delta.q);
    if (rootOnly)
    {
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0.0f;
        tangent = constant.m_LoopBlendOrientation ? float4{0.0f, 0.0f, 0.0f, 0.0f} : float4{0.0f, tangent.y, 0.0f, 0.0f};
    }
    delta.q = math::quatNormalize({tangent.x, tangent.y, tangent.z, 1.0f});

    const float deltaTime = time.speed == 0.0f ? 0.0f
                                               : (time.normalizedTime - time.previousNormalizedTime) * (constant.m_StopTime - constant.m_StartTime) /
                                                     std::fabs(time.speed);

    motion.currentX = m.current;
    motion.stopX = m.stop;
    motion.startX = m.start;
    motion.writePosition = m.writePosition;
    motion.writeRotation = m.writeRotation;

    if (loop && time.writeRootTransform)
        m.current = AccumulateCycles(m.current, m.start, m.stop, int32_t(now.cycle), 1.0f);

    if (humanoid && mirrored)
    {
        m.current = Mirror(m.current);
        m.start = Mirror(m.start);
        m.stop = Mirror(m.stop);
        feetC = {MirrorFoot(feetC.right), MirrorFoot(feetC.left)};
        feetP = {MirrorFoot(feetP.right), MirrorFoot(feetP.left)};
        delta = Mirror(delta);
        m.bodyCurrent = Mirror(m.bodyCurrent);
    }

    result.deltaTime = deltaTime;
    result.deltaPosition = delta.t;
    result.deltaRotation = delta.q;
    motion.bodyX = m.bodyCurrent;
    motion.motionX = time.removeStartOffset ? math::xformRelative(m.start, m.current) : m.current;

    if (!humanoid)
        return;
    result.leftFootX = feetC.left;
    result.rightFootX = feetC.right;
    if (deltaTime == 0.0f)
        return;
    result.leftFootDeltaX = math::xformRelative(feetP.left, math::xformCompose(delta, feetC.left));
    result.rightFootDeltaX = math::xformRelative(feetP.right, math::xformCompose(delta, feetC.right));
    result.leftFootSpeed = math::length3(result.leftFootDeltaX.t) / deltaTime;
    result.rightFootSpeed = math::length3(result.rightFootDeltaX.t) / deltaTime;
    result.leftFootAngularSpeed = AngularSpeed(result.leftFootDeltaX.q, deltaTime);
    result.rightFootAngularSpeed = AngularSpeed(result.rightFootDeltaX.q, deltaTime);
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipTimeState& time, const float* values, const ClipMotionState& motion,
                           HumanPose& pose)
{
    const float n = ComputeClipTime(constant.m_LoopTime, time.normalizedTime < 0.0f, time.normalizedTime, 0.0f, 1.0f,
                                    constant.m_CycleOffset + time.cycleOffset, time.speed)
                        .normalizedTime;
    ReadHumanPose(constant, values, pose);
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // At n = 1 this turns the stop pose into the start pose, so the loop seam matches.
        HumanPose seam;
        ScaleHumanPose(seam, constant.m_DeltaPose, n);
        AddHumanPose(pose, pose, seam);
    }
    if (constant.m_Mirror != time.mirror)
        MirrorHumanPose(pose);
    pose.m_RootX = motion.bodyX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::xformCompose(pose.m_RootX, goal.m_X);
}
