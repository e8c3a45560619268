#include "engine/animation/components/MuscleClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/ClipKeyHelpers.h"
#include "engine/animation/components/ClipValueSampling.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/runtime/AvatarRecords.h"
#include "engine/animation/runtime/ClipMotion.h"
#include "engine/animation/runtime/MuscleClipImage.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"

namespace
{
float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
float SquaredLength(const Quaternionf& q)
{
    return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
}
bool Finite(float v)
{
    return std::isfinite(v);
}
bool Finite(const Vector3f& v)
{
    return IsFinite(v);
}
bool Finite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool SameValue(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}
bool SameValue(const Vector3f& a, const Vector3f& b)
{
    return SquaredLength(a - b) <= 1e-12f;
}
bool SameValue(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf d(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    const Quaternionf s(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    return SquaredLength(d) <= 1e-12f || SquaredLength(s) <= 1e-12f;
}
bool FlatSlope(float v)
{
    return std::fabs(v) <= 1e-6f;
}
template<class T>
bool FlatSlope(const T& v)
{
    return SquaredLength(v) <= 1e-12f;
}

// The rule every curve kind shares; sampleCost and keyCost are the bytes per frame and per key.
template<class T>
CurvePart Classify(const AnimationCurveTpl<T>& curve, bool highQuality, float sampleRate, int keyCost, int sampleCost)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return kCurvePartNone;
    const std::pair<float, float> range = curve.GetRange();
    if (!std::isfinite(range.first) || !std::isfinite(range.second))
        return kCurvePartNone;
    bool constant = true;
    for (int i = 0; i < count && constant; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        constant = FlatSlope(key.inSlope) && FlatSlope(key.outSlope) && SameValue(key.value, curve.GetKey(0).value);
    }
    if (constant)
        return kCurvePartConstant;
    const KeyframeTpl<T>& first = curve.GetKey(0);
    if (highQuality || !Finite(first.inSlope) || !Finite(first.outSlope))
        return kCurvePartStreamed;
    const float frameTime = 1.0f / sampleRate;
    const float frames = (range.second - range.first) / frameTime;
    if (float(count * keyCost) < frames * float(sampleCost))
        return kCurvePartStreamed;
    if (count == 1)
        return kCurvePartDense;
    for (int i = 1; i < count; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        if (!Finite(key.inSlope) || !Finite(key.outSlope) || std::fabs(key.time - curve.GetKey(i - 1).time) - frameTime < -0.0005f)
            return kCurvePartStreamed;
    }
    return kCurvePartDense;
}

struct BuilderPart
{
    dynamic_array<const AnimationCurveVec3*> positions{kMemTempAlloc};
    dynamic_array<const AnimationCurveQuat*> rotations{kMemTempAlloc};
    dynamic_array<const AnimationCurveVec3*> eulers{kMemTempAlloc};
    dynamic_array<const AnimationCurveVec3*> scales{kMemTempAlloc};
    dynamic_array<const AnimationCurve*> floats{kMemTempAlloc};
    dynamic_array<const PPtrCurve*> references{kMemTempAlloc};
    dynamic_array<GenericBinding> bindings{kMemTempAlloc};
    uint32_t curveCount = 0;
    uint32_t keyCount = 0;
};

struct MuscleClipBuilder
{
    int32_t indexArray[kHumanCurveCount];
    BuilderPart parts[3];
    bool hasEvents = false;
    float startTime = 0.0f;
    float stopTime = 0.0f;
    float sampleRate = 30.0f;
    uint32_t curveCount = 0;
    // Unweighted copies of weighted curves, alive until the muscle clip is built.
    std::deque<AnimationCurveVec3> resampledVec3;
    std::deque<AnimationCurveQuat> resampledQuat;
    std::deque<AnimationCurve> resampledFloat;
};

// The stored keys carry no weights, so a weighted curve goes in as its resampled unweighted copy;
// null when it cannot be resampled (a non-finite rate, or keys too far apart for the rate).
template<class T>
const AnimationCurveTpl<T>* Unweighted(const AnimationCurveTpl<T>& curve, std::deque<AnimationCurveTpl<T>>& copies, float sampleRate)
{
    if (!curve.HasWeightedKeys())
        return &curve;
    if (!curve.CanResampleWeightedSegments(sampleRate))
        return nullptr;
    AnimationCurveTpl<T>& copy = copies.emplace_back(curve); // keeps the wrap modes and rotation order
    if (!curve.ResampleWeightedSegments(copy, sampleRate))
    {
        copies.pop_back();
        return &curve;
    }
    return &copy;
}

template<class List, class Curve>
void File(CurvePart part, MuscleClipBuilder& builder, List BuilderPart::*list, const Curve* curve, const GenericBinding& binding)
{
    if (part == kCurvePartNone)
        return;
    (builder.parts[part].*list).push_back(curve);
    builder.parts[part].bindings.push_back(binding);
}

bool PrepareMuscleClipBuild(MuscleClipBuilder& builder)
{
    uint32_t sum = 0;
    for (BuilderPart& part : builder.parts)
    {
        uint32_t values = 0, keys = 0;
        for (const AnimationCurveVec3* curve : part.positions)
            values += 3, keys += 3 * uint32_t(curve->GetKeyCount());
        for (const AnimationCurveQuat* curve : part.rotations)
            values += 4, keys += 4 * uint32_t(curve->GetKeyCount());
        for (const AnimationCurveVec3* curve : part.eulers)
            values += 3, keys += 3 * uint32_t(curve->GetKeyCount());
        for (const AnimationCurveVec3* curve : part.scales)
            values += 3, keys += 3 * uint32_t(curve->GetKeyCount());
        // The float bindings follow the transform ones in the part's binding list.
        const size_t firstFloat = part.positions.size() + part.rotations.size() + part.eulers.size() + part.scales.size();
        for (size_t j = 0; j < part.floats.size(); ++j)
        {
            const GenericBinding& binding = part.bindings[firstFloat + j];
            if (IsAnimatorChannelBinding(binding) && binding.attribute < uint32_t(kHumanCurveCount))
                builder.indexArray[binding.attribute] = int32_t(sum + values + j);
            keys += uint32_t(part.floats[j]->GetKeyCount());
        }
        values += uint32_t(part.floats.size() + part.references.size());
        for (const PPtrCurve* curve : part.references)
            keys += uint32_t(curve->curve.size());
        part.curveCount = values;
        part.keyCount = keys;
        sum += values;
    }
    builder.curveCount = sum;
    return builder.hasEvents || sum > 0;
}

void AddPPtrCurveToStreamedClip(StreamedKeyList& list, int32_t column, const PPtrCurve& curve, AnimationClipBindingConstant& constant)
{
    dynamic_array<float> times(kMemTempAlloc);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (const PPtrKeyframe& key : curve.curve)
    {
        times.push_back(key.time);
        indices.push_back(int32_t(constant.pptrCurveMapping.size()));
        constant.pptrCurveMapping.push_back(key.value);
    }
    AddPPtrCurveKeys(list, column, times.data(), indices.data(), int32_t(times.size()));
}

ClipMuscleConstant* BuildMuscleClip(MuscleClipBuilder& builder, AnimationClipBindingConstant& constant, RuntimeBaseAllocator& allocator)
{
    constant.genericBindings.clear();
    constant.pptrCurveMapping.clear();
    for (const BuilderPart& part : builder.parts)
        constant.genericBindings.insert(constant.genericBindings.end(), part.bindings.begin(), part.bindings.end());

    Clip* clip = CreateEmptyClip(allocator);
    StreamedKeyList* streamed = CreateStreamedKeyList(builder.parts[kCurvePartStreamed].curveCount, builder.parts[kCurvePartStreamed].keyCount);
    const BuilderPart& fixed = builder.parts[kCurvePartConstant];
    // Zeroed 4-byte slots read as floats of 0 until the first keys are written in.
    OffsetPtr<int32_t> zeroed;
    ravidez::CreateIntArray(clip->m_ConstantClip.curveCount, zeroed, fixed.curveCount, allocator);
    clip->m_ConstantClip.data = reinterpret_cast<float*>(zeroed.Get());
    const BuilderPart& densePart = builder.parts[kCurvePartDense];
    if (densePart.curveCount != 0)
        CreateDenseClip(clip->m_DenseClip, densePart.curveCount, allocator, builder.startTime, builder.stopTime, builder.sampleRate);

    float* constants = clip->m_ConstantClip.data.Get();
    for (int32_t p = 0; p < 3; ++p)
    {
        const BuilderPart& part = builder.parts[p];
        int32_t at = 0;
        const auto vector3 = [&](const AnimationCurveVec3* curve) {
            if (p == kCurvePartConstant)
            {
                const Vector3f v = curve->GetKey(0).value;
                constants[at] = v.x, constants[at + 1] = v.y, constants[at + 2] = v.z;
            }
            else if (p == kCurvePartDense)
                SampleVector3CurveColumns(clip->m_DenseClip, uint32_t(at), *curve);
            else
                AddVector3CurveKeys(*streamed, at, *curve);
            at += 3;
        };
        for (const AnimationCurveVec3* curve : part.positions)
            vector3(curve);
        for (const AnimationCurveQuat* curve : part.rotations)
        {
            if (p == kCurvePartConstant)
            {
                const Quaternionf q = curve->GetKey(0).value;
                constants[at] = q.x, constants[at + 1] = q.y, constants[at + 2] = q.z, constants[at + 3] = q.w;
            }
            else if (p == kCurvePartDense)
                SampleQuaternionCurveColumns(clip->m_DenseClip, uint32_t(at), *curve);
            else
                AddQuaternionCurveKeys(*streamed, at, *curve);
            at += 4;
        }
        for (const AnimationCurveVec3* curve : part.eulers)
            vector3(curve);
        for (const AnimationCurveVec3* curve : part.scales)
            vector3(curve);
        for (const AnimationCurve* curve : part.floats)
        {
            if (p == kCurvePartConstant)
                constants[at] = curve->GetKey(0).value;
            else if (p == kCurvePartDense)
                SampleFloatCurveColumn(clip->m_DenseClip, uint32_t(at), *curve);
            else
                AddFloatCurveKeys(*streamed, at, *curve);
            at += 1;
        }
        for (const PPtrCurve* curve : part.references)
            AddPPtrCurveToStreamedClip(*streamed, at++, *curve, constant);
    }
    PackStreamedClip(*streamed, clip->m_StreamedClip, allocator);
    DestroyStreamedKeyList(streamed);
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip, allocator);
    for (int32_t k = 0; k < kHumanCurveCount; ++k)
        muscle->m_IndexArray[k] = builder.indexArray[k];
    return muscle;
}

void ApplyClipSettings(const AnimationClipSettings& settings, bool humanMotion, ClipMuscleConstant& muscle)
{
    muscle.m_StartTime = settings.startTime;
    muscle.m_StopTime = settings.stopTime;
    muscle.m_OrientationOffsetY = settings.orientationOffsetY;
    muscle.m_Level = settings.level;
    muscle.m_CycleOffset = settings.cycleOffset;
    muscle.m_LoopTime = settings.loopTime;
    muscle.m_LoopBlend = settings.loopBlend;
    muscle.m_LoopBlendOrientation = settings.loopBlendOrientation;
    muscle.m_LoopBlendPositionY = settings.loopBlendPositionY;
    muscle.m_LoopBlendPositionXZ = settings.loopBlendPositionXZ;
    muscle.m_KeepOriginalOrientation = settings.keepOriginalOrientation;
    muscle.m_KeepOriginalPositionY = settings.keepOriginalPositionY;
    muscle.m_KeepOriginalPositionXZ = settings.keepOriginalPositionXZ;
    muscle.m_HeightFromFeet = settings.heightFromFeet;
    muscle.m_Mirror = settings.mirror;
    ComputeClipStartStopValues(muscle, humanMotion);
    ComputeClipAverageSpeed(muscle, 20);
}

core::string CurveTypeError(const char* format, const core::string& attribute, const core::string& path, const char* open, const char* clip)
{
    const core::string where = path.empty() ? core::string() : core::string(open) + path + ")";
    return FormatString(format, attribute.c_str(), where.c_str(), clip);
}
} // namespace

CurvePart ClassifyVector3Curve(const AnimationCurveVec3& curve, bool highQuality, float sampleRate)
{
    return Classify(curve, highQuality, sampleRate, 60, 12);
}

CurvePart ClassifyRotationCurve(const AnimationCurveQuat& curve, bool highQuality, float sampleRate)
{
    return Classify(curve, highQuality, sampleRate, 76, 16);
}

CurvePart ClassifyFloatCurve(const AnimationCurve& curve, bool highQuality, float sampleRate)
{
    return Classify(curve, highQuality, sampleRate, 28, 4);
}

namespace
{
// Files every curve of the clip into the builder's parts; reports refused curves when asked.
// Each adder classifies its curve and files it with its binding in the chosen part.
void AddPositionCurveToBuilder(const AnimationCurveVec3& curve, const Vector3Curve& clipCurve, MuscleClipBuilder& builder, bool highQuality)
{
    File(ClassifyVector3Curve(curve, highQuality, builder.sampleRate), builder, &BuilderPart::positions, &curve,
         CreateTransformBinding(clipCurve.path, 1));
}

void AddRotationCurveToBuilder(const AnimationCurveQuat& curve, const QuaternionCurve& clipCurve, MuscleClipBuilder& builder, bool highQuality)
{
    File(ClassifyRotationCurve(curve, highQuality, builder.sampleRate), builder, &BuilderPart::rotations, &curve,
         CreateTransformBinding(clipCurve.path, 2));
}

// The binding's custom type carries the rotation order.
void AddEulerCurveToBuilder(const AnimationCurveVec3& curve, const Vector3Curve& clipCurve, MuscleClipBuilder& builder, bool highQuality)
{
    GenericBinding binding = CreateTransformBinding(clipCurve.path, 4);
    binding.customType = uint8_t(clipCurve.curve.GetRotationOrder());
    File(ClassifyVector3Curve(curve, highQuality, builder.sampleRate), builder, &BuilderPart::eulers, &curve, binding);
}

void AddScaleCurveToBuilder(const AnimationCurveVec3& curve, const Vector3Curve& clipCurve, MuscleClipBuilder& builder, bool highQuality)
{
    File(ClassifyVector3Curve(curve, highQuality, builder.sampleRate), builder, &BuilderPart::scales, &curve,
         CreateTransformBinding(clipCurve.path, 3));
}

void AddFloatCurveToBuilder(const AnimationCurve& curve, const GenericBinding& binding, MuscleClipBuilder& builder, bool highQuality)
{
    File(ClassifyFloatCurve(curve, highQuality, builder.sampleRate), builder, &BuilderPart::floats, &curve, binding);
}

// Object references are always streamed; an empty curve or one on a Transform is dropped.
void AddPPtrCurveToBuilder(const PPtrCurve& keys, const GenericBinding& binding, MuscleClipBuilder& builder)
{
    if (keys.curve.empty() || FindTypeByPersistentTypeID(binding.typeID) == TypeOf<Transform>())
        return;
    File(kCurvePartStreamed, builder, &BuilderPart::references, &keys, binding);
}

void FileCurves(AnimationClip& clip, MuscleClipBuilder& builder, bool highQuality, bool report, bool& genericRoot)
{
    genericRoot = false;
    const float rate = builder.sampleRate;
    // True, after reporting it, when a weighted curve could not be resampled and is left out.
    const auto unsampled = [&](const void* filed, const char* attribute, const core::string& path) {
        if (filed == nullptr && report)
            ErrorStringObject(FormatString("Can't use curve '%s'%s in clip '%s', because its weighted keys cannot be resampled at %g samples per second.",
                                           attribute, path.empty() ? "" : (core::string(" (") + path + ")").c_str(), clip.GetName(), double(rate))
                                  .c_str(),
                              clip.GetInstanceID());
        return filed == nullptr;
    };
    for (const Vector3Curve& curve : clip.GetPositionCurves())
    {
        genericRoot |= curve.path.empty();
        const AnimationCurveVec3* filed = Unweighted(curve.curve, builder.resampledVec3, rate);
        if (!unsampled(filed, "m_LocalPosition", curve.path))
            AddPositionCurveToBuilder(*filed, curve, builder, highQuality);
    }
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
    {
        genericRoot |= curve.path.empty();
        const AnimationCurveQuat* filed = Unweighted(curve.curve, builder.resampledQuat, rate);
        if (!unsampled(filed, "m_LocalRotation", curve.path))
            AddRotationCurveToBuilder(*filed, curve, builder, highQuality);
    }
    for (const Vector3Curve& curve : clip.GetEulerCurves())
    {
        genericRoot |= curve.path.empty();
        const AnimationCurveVec3* filed = Unweighted(curve.curve, builder.resampledVec3, rate);
        if (!unsampled(filed, "m_LocalEuler", curve.path))
            AddEulerCurveToBuilder(*filed, curve, builder, highQuality);
    }
    for (const Vector3Curve& curve : clip.GetScaleCurves())
    {
        const AnimationCurveVec3* filed = Unweighted(curve.curve, builder.resampledVec3, rate);
        if (!unsampled(filed, "m_LocalScale", curve.path))
            AddScaleCurveToBuilder(*filed, curve, builder, highQuality);
    }

    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        if (curve.classID == nullptr)
        {
            if (report)
                ErrorStringObject(CurveTypeError("Can't use curve '%s'%s in clip '%s', because curve type is invalid.", curve.attribute, curve.path,
                                                 " (", clip.GetName())
                                      .c_str(),
                                  clip.GetInstanceID());
            continue;
        }
        const GenericBinding binding = cache.CreateGenericBinding(curve.path, curve.classID, curve.script.GetInstanceID(), curve.attribute, false);
        if (FindTypeByPersistentTypeID(binding.typeID) == TypeOf<Transform>())
        {
            if (report)
                WarningString("Cannot bind generic curve on Transform component, only position, rotation and scale curve are supported.");
            continue;
        }
        const AnimationCurve* filed = Unweighted(curve.curve, builder.resampledFloat, rate);
        if (!unsampled(filed, curve.attribute.c_str(), curve.path))
            AddFloatCurveToBuilder(*filed, binding, builder, highQuality);
    }
    for (const PPtrCurve& curve : clip.GetPPtrCurves())
    {
        if (curve.classID == nullptr)
        {
            if (report)
                ErrorStringObject(CurveTypeError("Can't use curve '%s' %s in clip '%s', because curve type is invalid.", curve.attribute, curve.path,
                                                 "(", clip.GetName())
                                      .c_str(),
                                  clip.GetInstanceID());
            continue;
        }
        AddPPtrCurveToBuilder(curve, cache.CreateGenericBinding(curve.path, curve.classID, curve.script.GetInstanceID(), curve.attribute, true), builder);
    }
}

// The reference clip's values at the reference time, for every value both clips animate in the
// same form; the rest stays 0.
void ComputeReferencePose(AnimationClip& clip, AnimationClip& reference, float time)
{
    ClipMuscleConstant& muscle = *clip.GetMuscleClipPointer();
    const ClipMuscleConstant& referenceMuscle = *reference.GetMuscleClip();
    const Clip* referenceCurves = referenceMuscle.m_Clip.Get();
    if (referenceCurves == nullptr || muscle.m_ValueArrayCount == 0)
        return;
    ravidez::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
    dynamic_array<AnimationClip*> pair(kMemTempAlloc);
    pair.push_back(&clip);
    pair.push_back(&reference);
    AnimationSetBindings* set = BuildAnimationSetBindings(pair, scratch);
    if (set == nullptr)
        return;
    ClipMemory* memory = CreateClipMemory(*referenceCurves, scratch);
    ClipOutput* output = CreateClipOutput(*referenceCurves, scratch);
    EvaluateClip(*referenceCurves, time, *memory, *output);
    const float* sampled = output->m_Values;
    ValueArray* counts = CreateValueArray(*set->animationSet->values, scratch);

    float* pose = static_cast<float*>(clip.GetRuntimeAllocator().Allocate(uint64_t(sizeof(float)) * muscle.m_ValueArrayCount, 4));
    if (pose == nullptr)
        return;
    std::fill(pose, pose + muscle.m_ValueArrayCount, 0.0f);
    const AnimationSetClip& own = set->animationSet->clips[0];
    const AnimationSetClip& other = set->animationSet->clips[1];
    const auto copy = [&](int32_t to, int32_t from, int32_t width) {
        if (to >= 0 && from >= 0)
            std::copy(sampled + from, sampled + from + width, pose + to);
    };
    for (uint32_t slot = 0; slot < counts->m_PositionCount; ++slot)
        copy(own.positionCurves[slot], other.positionCurves[slot], 3);
    for (uint32_t slot = 0; slot < counts->m_QuaternionCount; ++slot)
    {
        const int32_t ownQuaternion = own.quaternionCurves[slot], ownEuler = own.eulerCurves[slot];
        const int32_t otherQuaternion = other.quaternionCurves[slot], otherEuler = other.eulerCurves[slot];
        if ((ownQuaternion >= 0 && ownEuler >= 0) || (otherQuaternion >= 0 && otherEuler >= 0))
            continue; // two forms of one rotation: no single reference
        if (ownQuaternion >= 0 && otherQuaternion >= 0)
            copy(ownQuaternion, otherQuaternion, 4);
        else if (ownEuler >= 0 && otherEuler >= 0)
            copy(ownEuler, otherEuler, 3);
        else if (ownEuler >= 0 && otherQuaternion >= 0)
        {
            // Euler curves hold degrees, in their own rotation order.
            const float* q = sampled + otherQuaternion;
            const Quaternionf rotation(q[0], q[1], q[2], q[3]);
            const float length = SquaredLength(rotation);
            const Quaternionf unit = length > 1e-30f ? rotation / std::sqrt(length) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            const Vector4f angles = QuaternionToEulerVectorized(unit, RotationOrder(own.eulerOrders[slot]));
            for (int32_t k = 0; k < 3; ++k)
                pose[ownEuler + k] = angles[k] * kRad2Deg;
        }
        else if (ownQuaternion >= 0 && otherEuler >= 0)
        {
            const float* e = sampled + otherEuler;
            const math::float4 q = EulerDegreesToQuaternion(e[0], e[1], e[2], other.eulerOrders[slot]);
            const float values[4] = {q.x, q.y, q.z, q.w};
            std::copy(values, values + 4, pose + ownQuaternion);
        }
    }
    for (uint32_t slot = 0; slot < counts->m_ScaleCount; ++slot)
        copy(own.scaleCurves[slot], other.scaleCurves[slot], 3);
    for (uint32_t slot = 0; slot < counts->m_FloatCount; ++slot)
        copy(own.floatCurves[slot], other.floatCurves[slot], 1);
    for (int32_t k = 0; k < kHumanCurveCount; ++k)
        if (muscle.m_IndexArray[k] >= 0 && referenceMuscle.m_IndexArray[k] >= 0)
            pose[muscle.m_IndexArray[k]] = sampled[referenceMuscle.m_IndexArray[k]];
    muscle.m_ValueArrayReferencePose = pose;
    muscle.m_ValueArrayReferencePoseCount = muscle.m_ValueArrayCount;
    DestroyValueArray(counts, scratch);
    DestroyClipOutput(output, scratch);
    DestroyClipMemory(memory, scratch);
    DestroyAnimationSetBindings(set, scratch);
}

// An additive clip is measured against a pose of its reference clip rather than its own start.
void ApplyAdditiveReferencePose(AnimationClip& clip)
{
    const AnimationClipSettings& settings = clip.GetSettings();
    AnimationClip* reference = settings.hasAdditiveReferencePose ? ObjectCast<AnimationClip>(settings.additiveReferencePoseClip.Resolve()) : nullptr;
    if (reference == nullptr)
        return;
    if (reference->GetMuscleClipPointer() == nullptr)
        reference->GenerateMuscleClip();
    if (reference->GetMuscleClip() != nullptr && clip.GetMuscleClipPointer() != nullptr)
        ComputeReferencePose(clip, *reference, settings.additiveReferencePoseTime);
}

// The dense table spans the whole clip: a few dense curves in a very long clip would ask for a
// huge table out of all proportion to their keys, so only then is the clip streamed instead.
constexpr double kLargestUnjustifiedDenseTableBytes = 16.0 * 1024.0 * 1024.0;

bool IsDenseTableJustified(const MuscleClipBuilder& builder)
{
    const BuilderPart& dense = builder.parts[kCurvePartDense];
    if (dense.curveCount == 0)
        return true;
    const double frames = std::ceil(double(builder.stopTime - builder.startTime) * double(builder.sampleRate)) + 1.0;
    const double bytes = frames * double(dense.curveCount) * sizeof(float);
    return bytes <= kLargestUnjustifiedDenseTableBytes || frames <= 16.0 * double(dense.keyCount) + 2.0;
}
} // namespace

void BuildMuscleClipFromCurves(AnimationClip& clip)
{
    MuscleClipBuilder builder;
    for (int32_t& index : builder.indexArray)
        index = -1;
    const std::pair<float, float> range = clip.GetRange();
    builder.startTime = range.first;
    builder.stopTime = range.second;
    builder.hasEvents = !clip.GetEvents().empty();
    builder.sampleRate = clip.GetSampleRate();

    bool motionFloatCurves = false;
    const TypeRecord* animator = FindTypeByName("Animator");
    for (const FloatCurve& curve : clip.GetFloatCurves())
        if (!motionFloatCurves && animator != nullptr && curve.classID == animator)
        {
            const int32_t index = FindHumanCurveIndex(ComputeCrc32(std::string_view(curve.attribute.c_str(), curve.attribute.size())));
            motionFloatCurves = index >= 0 && index < 7;
        }
    bool genericRoot = false;
    FileCurves(clip, builder, clip.GetUseHighQualityCurve(), true, genericRoot);
    clip.SetGeneratedCurveFlags(genericRoot, motionFloatCurves);
    if (!PrepareMuscleClipBuild(builder))
        return;
    if (!IsDenseTableJustified(builder))
    {
        for (BuilderPart& part : builder.parts)
            part = BuilderPart();
        for (int32_t& index : builder.indexArray)
            index = -1;
        FileCurves(clip, builder, true, false, genericRoot);
        PrepareMuscleClipBuild(builder);
    }
    // Built in scratch memory, then installed as one copy in the clip's own allocator.
    ravidez::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
    AnimationClipBindingConstant constant;
    ClipMuscleConstant* muscle = BuildMuscleClip(builder, constant, scratch);
    ApplyClipSettings(clip.GetSettings(), clip.IsHumanMotion(), *muscle);
    clip.SetMuscleClip(*muscle);
    clip.GetBindingConstant().genericBindings = constant.genericBindings;
    clip.GetBindingConstant().pptrCurveMapping = constant.pptrCurveMapping;
    ApplyAdditiveReferencePose(clip);
}

void InstallMuscleClipBuilder()
{
    SetMuscleClipBuilder(&BuildMuscleClipFromCurves);
}
