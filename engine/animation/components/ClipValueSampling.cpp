#include "engine/animation/components/ClipValueSampling.h"

#include <cmath>
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/HumanConstant.h"

// Derived from the engine's Euler rotation (last ⊗ middle ⊗ first) per order.
const EulerSigns EulerToQuaternionSignTable[6] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, -1.0f, 1.0f}}, // XYZ
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, -1.0f, -1.0f}}, // XZY
    {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f, 1.0f}}, // YZX
    {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f, -1.0f}}, // YXZ
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, -1.0f, 1.0f}}, // ZXY
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f, -1.0f}}, // ZYX
};

math::float4 EulerDegreesToQuaternion(float x, float y, float z, int32_t order)
{
    if (order < 0 || order >= 6)
        return math::quatIdentity();
    const float hx = x * 0.017453292f * 0.5f, hy = y * 0.017453292f * 0.5f, hz = z * 0.017453292f * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy), sz = std::sin(hz), cz = std::cos(hz);
    const EulerSigns& signs = EulerToQuaternionSignTable[order];
    return {signs.first.x * sx * cy * cz + signs.second.x * cx * sy * sz, signs.first.y * cx * sy * cz + signs.second.y * sx * cy * sz,
            signs.first.z * cx * cy * sz + signs.second.z * sx * sy * cz, signs.first.w * cx * cy * cz + signs.second.w * sx * sy * sz};
}

namespace
{
bool Passes(const ValueArrayMask* filter, const uint8_t* flags, uint32_t slot)
{
    return filter == nullptr || flags[slot] != 0;
}

math::float4 Vector3At(const float* values, int32_t curve)
{
    return {values[curve], values[curve + 1], values[curve + 2], 0.0f};
}

math::float4 SampledQuaternion(const float* sample, const AnimationSetClip& tables, uint32_t slot)
{
    const int32_t a = tables.quaternionCurves[slot];
    if (a != -1)
        return math::quatNormalize({sample[a], sample[a + 1], sample[a + 2], sample[a + 3]});
    const int32_t e = tables.eulerCurves[slot];
    return EulerDegreesToQuaternion(sample[e], sample[e + 1], sample[e + 2], tables.eulerOrders[slot]);
}

bool HasRotationCurve(const AnimationSetClip& tables, uint32_t slot)
{
    return tables.quaternionCurves[slot] != -1 || tables.eulerCurves[slot] != -1;
}

void SamplePosition(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                    uint8_t defaultFlag, uint32_t i)
{
    const int32_t c = tables.positionCurves[i];
    output.m_PositionValues[i] = c == -1 ? defaults.m_PositionValues[i] : Vector3At(sample, c);
    written.m_PositionValues[i] = c == -1 ? defaultFlag : 1;
}

void SampleQuaternion(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                      uint8_t defaultFlag, uint32_t i)
{
    const bool animated = HasRotationCurve(tables, i);
    output.m_QuaternionValues[i] = animated ? SampledQuaternion(sample, tables, i) : defaults.m_QuaternionValues[i];
    written.m_QuaternionValues[i] = animated ? 1 : defaultFlag;
}

void SampleScale(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                 uint8_t defaultFlag, uint32_t i)
{
    const int32_t c = tables.scaleCurves[i];
    output.m_ScaleValues[i] = c == -1 ? defaults.m_ScaleValues[i] : Vector3At(sample, c);
    written.m_ScaleValues[i] = c == -1 ? defaultFlag : 1;
}

// Toward zero, saturating; NaN is 0.
int32_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return int32_t(-2147483647 - 1);
    return int32_t(value);
}

// The instance ID at the mapping entry the value names; 0 outside the mapping.
InstanceID ReferenceAt(const AnimationSetClip& tables, float value)
{
    const dynamic_array<PPtr<Object>>* mapping = tables.objectReferenceMapping;
    if (mapping == nullptr || !(value >= 0.0f) || !(value < float(mapping->size())))
        return 0;
    return (*mapping)[size_t(value)].GetInstanceID();
}

void DeltaTriple(const ClipMuscleConstant& clip, int32_t c, int32_t count, float* start, float* stop, float* reference)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const float* pose = clip.m_ValueArrayReferencePoseCount != 0 ? clip.m_ValueArrayReferencePose.Get() : nullptr;
    for (int32_t k = 0; k < count; ++k)
    {
        start[k] = deltas[c + k].m_Start;
        stop[k] = deltas[c + k].m_Stop;
        reference[k] = pose != nullptr ? pose[c + k] : deltas[c + k].m_Start;
    }
}

math::float4 ToFloat4(const float* v, int32_t count)
{
    return {v[0], v[1], v[2], count == 4 ? v[3] : 0.0f};
}

// The rotation deltas of a slot, from quaternion curves as stored or Euler curves converted.
void RotationDeltas(const ClipMuscleConstant& clip, const AnimationSetClip& tables, uint32_t slot, math::float4& start, math::float4& stop,
                    math::float4& reference)
{
    float s[4], e[4], r[4];
    const int32_t a = tables.quaternionCurves[slot];
    if (a != -1)
    {
        DeltaTriple(clip, a, 4, s, e, r);
        start = ToFloat4(s, 4), stop = ToFloat4(e, 4), reference = ToFloat4(r, 4);
        return;
    }
    const int32_t c = tables.eulerCurves[slot];
    const int32_t order = tables.eulerOrders[slot];
    DeltaTriple(clip, c, 3, s, e, r);
    start = EulerDegreesToQuaternion(s[0], s[1], s[2], order);
    stop = EulerDegreesToQuaternion(e[0], e[1], e[2], order);
    reference = EulerDegreesToQuaternion(r[0], r[1], r[2], order);
}

void Vector3Deltas(const ClipMuscleConstant& clip, int32_t c, math::float4& start, math::float4& stop, math::float4& reference)
{
    float s[3], e[3], r[3];
    DeltaTriple(clip, c, 3, s, e, r);
    start = ToFloat4(s, 3), stop = ToFloat4(e, 3), reference = ToFloat4(r, 3);
}

void WriteNodeValues(const math::xform& x, const NodeValueSlots& at, ValueArray& values)
{
    if (at.position != -1)
        values.m_PositionValues[size_t(at.position)] = x.t;
    if (at.quaternion != -1)
        values.m_QuaternionValues[size_t(at.quaternion)] = x.q;
    if (at.scale != -1)
        values.m_ScaleValues[size_t(at.scale)] = x.s;
}

math::xform NodeFromValues(const math::xform& fallback, const NodeValueSlots& at, const ValueArray& values)
{
    math::xform x = fallback;
    if (at.position != -1)
        x.t = values.m_PositionValues[size_t(at.position)];
    if (at.quaternion != -1)
        x.q = values.m_QuaternionValues[size_t(at.quaternion)];
    if (at.scale != -1)
        x.s = values.m_ScaleValues[size_t(at.scale)];
    return x;
}
} // namespace

void FloatValuesFromClip(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                         uint8_t defaultFlag, const ValueArrayMask* filter)
{
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!Passes(filter, filter != nullptr ? filter->m_FloatValues : nullptr, i))
            continue;
        const int32_t c = tables.floatCurves[i];
        output.m_FloatValues[i] = c == -1 ? defaults.m_FloatValues[i] : sample[c];
        written.m_FloatValues[i] = c == -1 ? defaultFlag : 1;
    }
}

void ValuesFromClip(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                    uint8_t defaultFlag, const ValueArrayMask* filter)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
        if (Passes(filter, filter != nullptr ? filter->m_PositionValues : nullptr, i))
            SamplePosition(defaults, sample, tables, output, written, defaultFlag, i);
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        if (Passes(filter, filter != nullptr ? filter->m_QuaternionValues : nullptr, i))
            SampleQuaternion(defaults, sample, tables, output, written, defaultFlag, i);
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
        if (Passes(filter, filter != nullptr ? filter->m_ScaleValues : nullptr, i))
            SampleScale(defaults, sample, tables, output, written, defaultFlag, i);
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        const int32_t c = tables.intCurves[i];
        if (c == -1)
            output.m_IntValues[i] = defaults.m_IntValues[i];
        else
            output.m_IntValues[i] = tables.intIsObjectReference[i] != 0 ? ReferenceAt(tables, sample[c]) : Truncate(sample[c]);
        written.m_IntValues[i] = c == -1 ? defaultFlag : 1;
    }
    FloatValuesFromClip(defaults, sample, tables, output, written, defaultFlag, filter);
}

void FloatValueDeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& tables, const ValueArrayMask& mask, ValueArray& start,
                              ValueArray& stop, ValueArray& reference)
{
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int32_t c = tables.floatCurves[i];
        if (mask.m_FloatValues[i] == 0 || c == -1)
            continue;
        DeltaTriple(clip, c, 1, &start.m_FloatValues[i], &stop.m_FloatValues[i], &reference.m_FloatValues[i]);
    }
}

void ValueDeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& tables, const ValueArrayMask& mask, ValueArray& start, ValueArray& stop,
                         ValueArray& reference)
{
    for (uint32_t i = 0; i < start.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] != 0 && tables.positionCurves[i] != -1)
            Vector3Deltas(clip, tables.positionCurves[i], start.m_PositionValues[i], stop.m_PositionValues[i], reference.m_PositionValues[i]);
    for (uint32_t i = 0; i < start.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i] != 0 && HasRotationCurve(tables, i))
            RotationDeltas(clip, tables, i, start.m_QuaternionValues[i], stop.m_QuaternionValues[i], reference.m_QuaternionValues[i]);
    for (uint32_t i = 0; i < start.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i] != 0 && tables.scaleCurves[i] != -1)
            Vector3Deltas(clip, tables.scaleCurves[i], start.m_ScaleValues[i], stop.m_ScaleValues[i], reference.m_ScaleValues[i]);
    FloatValueDeltasFromClip(clip, tables, mask, start, stop, reference);
}

void RootTransformsFromClip(int32_t positionSlot, int32_t rotationSlot, const ClipMuscleConstant& clip, const float* sampleA, const float* sampleB,
                            const AnimationSetClip& tables, RootTransforms& out)
{
    out.a = out.b = out.stop = out.start = math::xformIdentity();
    const int32_t c = positionSlot != -1 ? tables.positionCurves[positionSlot] : -1;
    out.hasPosition = c != -1 ? 1 : 0;
    if (c != -1)
    {
        math::float4 reference;
        out.a.t = Vector3At(sampleA, c);
        out.b.t = Vector3At(sampleB, c);
        Vector3Deltas(clip, c, out.start.t, out.stop.t, reference);
    }
    out.hasRotation = rotationSlot != -1 && HasRotationCurve(tables, uint32_t(rotationSlot)) ? 1 : 0;
    if (out.hasRotation != 0)
    {
        math::float4 reference;
        out.a.q = SampledQuaternion(sampleA, tables, uint32_t(rotationSlot));
        out.b.q = SampledQuaternion(sampleB, tables, uint32_t(rotationSlot));
        RotationDeltas(clip, tables, uint32_t(rotationSlot), out.start.q, out.stop.q, reference);
    }
}

void RootValuesFromClip(int32_t positionSlot, int32_t rotationSlot, int32_t scaleSlot, const ValueArray& defaults, const float* sample,
                        const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written, uint8_t defaultFlag)
{
    if (positionSlot != -1)
        SamplePosition(defaults, sample, tables, output, written, defaultFlag, uint32_t(positionSlot));
    if (rotationSlot != -1)
        SampleQuaternion(defaults, sample, tables, output, written, defaultFlag, uint32_t(rotationSlot));
    if (scaleSlot != -1)
        SampleScale(defaults, sample, tables, output, written, defaultFlag, uint32_t(scaleSlot));
}

void RootValueDeltasFromClip(int32_t positionSlot, int32_t rotationSlot, int32_t scaleSlot, const ClipMuscleConstant& clip, const ValueArrayMask& mask,
                             const AnimationSetClip& tables, math::xform& start, math::xform& stop, math::xform& reference)
{
    start = stop = reference = math::xformIdentity();
    if (positionSlot != -1 && mask.m_PositionValues[positionSlot] != 0 && tables.positionCurves[positionSlot] != -1)
        Vector3Deltas(clip, tables.positionCurves[positionSlot], start.t, stop.t, reference.t);
    if (rotationSlot != -1 && mask.m_QuaternionValues[rotationSlot] != 0 && HasRotationCurve(tables, uint32_t(rotationSlot)))
        RotationDeltas(clip, tables, uint32_t(rotationSlot), start.q, stop.q, reference.q);
    if (scaleSlot != -1 && mask.m_ScaleValues[scaleSlot] != 0 && tables.scaleCurves[scaleSlot] != -1)
        Vector3Deltas(clip, tables.scaleCurves[scaleSlot], start.s, stop.s, reference.s);
}

void ValuesToAvatarPose(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeValueSlots* slots, ravidez::SkeletonPose& pose, const int32_t* humanReverse, int32_t first)
{
    for (int32_t n = first < 0 ? 0 : first; n < skeleton.nodeCount; ++n)
        if (humanReverse == nullptr || humanReverse[n] == -1)
            pose.x[size_t(n)] = NodeFromValues(defaultPose.x[size_t(n)], slots[n], values);
}

void SkeletonPoseToValues(int32_t nodeCount, const ravidez::SkeletonPose& pose, const NodeValueSlots* slots, ValueArray& values)
{
    for (int32_t n = 0; n < nodeCount; ++n)
        WriteNodeValues(pose.x[size_t(n)], slots[n], values);
}

void ValuesToPoseChain(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& defaultPose, const ValueArray& values,
                       const NodeValueSlots* slots, const int32_t* nodeMap, ravidez::SkeletonPose& pose, int32_t node, int32_t stop)
{
    if (node == -1 || node == stop)
        return;
    ValuesToPoseChain(skeleton, defaultPose, values, slots, nodeMap, pose, skeleton.nodes[size_t(node)].parentIndex, stop);
    const int32_t k = nodeMap[node];
    pose.x[size_t(node)] = NodeFromValues(defaultPose.x[size_t(k)], slots[k], values);
}

void PoseChainToValues(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& pose, const NodeValueSlots* slots, const int32_t* nodeMap,
                       ValueArray& values, int32_t node, int32_t stop)
{
    if (node == -1 || node == stop)
        return;
    PoseChainToValues(skeleton, pose, slots, nodeMap, values, skeleton.nodes[size_t(node)].parentIndex, stop);
    WriteNodeValues(pose.x[size_t(node)], slots[nodeMap[node]], values);
}

void RerootRootMotionBone(const ravidez::AvatarConstant& avatar, const NodeValueSlots* slots, const math::xform& root, ValueArray& values,
                          ravidez::SkeletonPose& a, ravidez::SkeletonPose& b)
{
    const ravidez::Skeleton& skeleton = *avatar.m_RootMotionSkeleton;
    const ravidez::SkeletonPose& defaults = *avatar.m_AvatarSkeletonPose;
    const int32_t* nodeMap = avatar.m_RootMotionSkeletonIndexArray.Get();
    const int32_t last = skeleton.nodeCount - 1;
    if (last < 0)
        return;
    ValuesToPoseChain(skeleton, defaults, values, slots, nodeMap, a, last, -1);
    ravidez::SkeletonPoseLocalToGlobal(skeleton, a, b);
    a.x[0] = root;
    for (int32_t i = 1; i < last; ++i)
        a.x[size_t(i)] = defaults.x[size_t(nodeMap[i])];
    const bool humanSkeleton = avatar.m_Human.Get() != nullptr && !avatar.m_Human->skeleton.IsNull();
    if (!humanSkeleton && avatar.m_RootMotionBoneIndex > 0 && last > 0)
        ravidez::SkeletonChainLocalToGlobal(skeleton, a, b, last - 1, 0);
    if (last > 0)
        a.x[size_t(last)] = math::xformRelative(b.x[size_t(skeleton.nodes[size_t(last)].parentIndex)], b.x[size_t(last)]);
    a.x[0] = math::xformIdentity();
    PoseChainToValues(skeleton, a, slots, nodeMap, values, last, -1);
}
