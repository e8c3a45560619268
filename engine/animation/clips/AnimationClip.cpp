#include "engine/serialize/TransferImplement.h"
#include "engine/animation/clips/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/animation/runtime/MuscleClipImage.h"
#include "engine/animation/runtime/MuscleClipTransfer.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/MessageHandler.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(AnimationClip, "AnimationClip", "", 74, kTypeConcrete, AnimationClip::RegisterRenames, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(AnimationClip)

MessageId kDidChangeMotionEvents("OnDidChangeMotionEvents", 0, &AnimationClip::s_TypeRecord);

namespace
{
// Compressed clips written with this option leave their packed rotation curves out.
constexpr uint32_t kTransferOmitCompressedRotationCurves = 0x2000000;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// "Type*": a persistent type ID in the stream, a type record in memory (null for -1, a
// placeholder for an ID no class has).
template<class TransferFunction>
void TransferTypePointer(TransferFunction& transfer, const TypeRecord*& type, const char* name)
{
    int32_t id = type != nullptr ? type->persistentTypeID : -1;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        transfer.BeginTransfer(name, "Type*", &type, 0);
        transfer.SetByteSize(4);
        transfer.EndTransfer();
        return;
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        StoredValueConverter converter = nullptr;
        const StoredFieldMatch match = transfer.BeginTransfer(name, "Type*", &converter, false);
        if (match == kStoredFieldAbsent)
            return;
        if (match == kStoredFieldConvert)
        {
            if (converter != nullptr)
                converter(&id, transfer);
        }
        else
            transfer.ReadStoredValue(&id, 4);
        transfer.EndTransfer();
    }
    else
        transfer.Transfer(id, name);
    if constexpr (TransferFunction::kIsReading)
    {
        if (id == -1)
            type = nullptr;
        else
        {
            type = FindTypeByPersistentTypeID(id);
            if (type == nullptr)
                type = GetOrCreateUnregisteredType(id);
        }
    }
}

// The complemented CRC-32 of an attribute name, as the human curve table is keyed.
uint32_t HumanCurveNameHash(const core::string& name)
{
    return Crc32Finish(Crc32Update(kCrc32Start, name.data(), name.size()));
}

bool IsFinite(float value)
{
    return std::isfinite(value);
}
} // namespace

template<class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    TransferAnimationCurve(transfer, curve, "curve");
    TransferString(transfer, path, "path");
    identityHash = 0;
}

template<class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    TransferAnimationCurve(transfer, curve, "curve");
    TransferString(transfer, attribute, "attribute");
    TransferString(transfer, path, "path");
    TransferTypePointer(transfer, classID, "classID");
    transfer.Transfer(script, "script");
    identityHash = 0;
}

template<class TransferFunction>
void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
}

template<class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    TransferArray(transfer, curve, "curve", 16);
    TransferString(transfer, attribute, "attribute");
    TransferString(transfer, path, "path");
    TransferTypePointer(transfer, classID, "classID");
    transfer.Transfer(script, "script");
}

template<class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(script, "script");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            const TypeRecord* type = nullptr;
            TransferTypePointer(transfer, type, "classID");
            typeID = type != nullptr ? type->persistentTypeID : -1;
        }
        else
            transfer.Transfer(typeID, "typeID");
    }
    else
        transfer.Transfer(typeID, "typeID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve", kMetaAlign);
}

template<class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    TransferArray(transfer, genericBindings, "genericBindings", 20);
    TransferArray(transfer, pptrCurveMapping, "pptrCurveMapping", 12);
}

AnimationClip::AnimationClip(MemLabelId label) : Motion(label), m_RuntimeAllocator(4096, label) {}

AnimationClip::~AnimationClip()
{
    ClearRuntimeData();
}

void AnimationClip::RegisterRenames()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

namespace
{
LegacyClipHook s_LegacyClipHook = nullptr;
MuscleClipBuilderFunction s_MuscleClipBuilder = nullptr;
} // namespace

void AnimationClip::SetLegacyClipHook(LegacyClipHook hook)
{
    s_LegacyClipHook = hook;
}

void SetMuscleClipBuilder(MuscleClipBuilderFunction builder)
{
    s_MuscleClipBuilder = builder;
}

void AnimationClip::NotifyClipUsers(bool destroyed)
{
    if (s_LegacyClipHook != nullptr)
        s_LegacyClipHook(destroyed ? nullptr : this, m_ClipUsers);
}

void AnimationClip::UnlinkClipUsers()
{
    for (LegacyClipLink* link : m_ClipUsers)
        link->m_Clip = nullptr;
    m_ClipUsers.clear();
}

void AnimationClip::CleanupBeforeDestroy()
{
    NotifyClipUsers(true);
    UnlinkClipUsers();
    NotifyUsers(kDidDeleteMotion);
    CleanupMotion();
    Super::CleanupBeforeDestroy();
}

void AnimationClip::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    InvalidateRange();
    NotifyUsers(kDidModifyMotion);
    NotifyClipUsers(false);
}

void AnimationClip::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_WrapMode = 0;
}

void AnimationClip::SetName(const char* name)
{
    const core::string previous(GetName());
    Super::SetName(name);
    if (previous != core::string(GetName()))
        NotifyUsers(kDidModifyMotion);
}

float AnimationClip::GetAverageDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

math::float4 AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const math::float4& speed = m_MuscleClip->m_AverageSpeed;
    return {speed.x, speed.y, speed.z, 0.0f};
}

bool AnimationClip::IsHumanMotion() const
{
    if (m_MuscleClip != nullptr)
        return ::HasHumanCurves(*m_MuscleClip);
    const TypeRecord* animator = FindTypeByName("Animator");
    for (const FloatCurve& curve : m_FloatCurves)
        if (animator != nullptr && curve.classID == animator && FindHumanCurveIndex(HumanCurveNameHash(curve.attribute)) > 13)
            return true;
    return false;
}

dynamic_array<InstanceID> AnimationClip::GetAnimationClips() const
{
    dynamic_array<InstanceID> clips(kMemAnimation);
    clips.push_back(GetInstanceID());
    return clips;
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

void AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip == nullptr)
        GenerateMuscleClip();
}

void AnimationClip::GenerateMuscleClip()
{
    ClearRuntimeData();
    InvalidateRange();
    if (m_Legacy)
        return;
    m_HasGenericRootTransform = false;
    m_HasMotionFloatCurves = false;
    if (s_MuscleClipBuilder != nullptr)
        s_MuscleClipBuilder(*this);
    if (m_MuscleClip == nullptr)
        SetEmptyMuscleClip();
}

void AnimationClip::SetGeneratedCurveFlags(bool genericRootTransform, bool motionFloatCurves)
{
    m_HasGenericRootTransform = genericRootTransform;
    m_HasMotionFloatCurves = motionFloatCurves;
}

void AnimationClip::SetEmptyMuscleClip()
{
    m_MuscleClip = CreateDefaultMuscleClip(m_RuntimeAllocator);
    m_MuscleClipSize = 0;
}

void AnimationClip::ClearRuntimeData()
{
    GetChangeListeners().NotifyAll(0);
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_RuntimeAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear_and_free();
    m_ClipBindingConstant.pptrCurveMapping.clear_and_free();
}

void AnimationClip::SetMuscleClip(const ClipMuscleConstant& source)
{
    // A write and a read through the binary form copy the whole tree into this clip's block.
    ClearRuntimeData();
    const uint32_t size = ComputeMuscleClipSize(source);
    m_RuntimeAllocator.Reserve(size);
    ClipMuscleConstant* clip = CreateDefaultMuscleClip(m_RuntimeAllocator);
    if (clip == nullptr)
        return;
    *clip = source;
    clip->m_Clip = nullptr;
    clip->m_ValueArrayCount = 0;
    clip->m_ValueArrayDelta = nullptr;
    clip->m_ValueArrayReferencePoseCount = 0;
    clip->m_ValueArrayReferencePose = nullptr;
    const auto copyArray = [this](auto* elements, uint32_t count, auto& pointer, uint32_t& storedCount) {
        using Element = std::remove_const_t<std::remove_pointer_t<decltype(elements)>>;
        storedCount = 0;
        pointer = nullptr;
        if (elements == nullptr || count == 0)
            return;
        Element* copy = static_cast<Element*>(m_RuntimeAllocator.Allocate(uint64_t(sizeof(Element)) * count, 4));
        if (copy == nullptr)
            return;
        std::copy(elements, elements + count, copy);
        pointer = copy;
        storedCount = count;
    };
    if (const Clip* curves = source.m_Clip.Get())
    {
        Clip* target = CreateEmptyClip(m_RuntimeAllocator);
        if (target != nullptr)
        {
            clip->m_Clip = target;
            copyArray(curves->m_StreamedClip.data.Get(), curves->m_StreamedClip.dataSize, target->m_StreamedClip.data, target->m_StreamedClip.dataSize);
            target->m_StreamedClip.curveCount = curves->m_StreamedClip.curveCount;
            const DenseClip& dense = curves->m_DenseClip;
            target->m_DenseClip.m_FrameCount = dense.m_FrameCount;
            target->m_DenseClip.m_CurveCount = dense.m_CurveCount;
            target->m_DenseClip.m_SampleRate = dense.m_SampleRate;
            target->m_DenseClip.m_BeginTime = dense.m_BeginTime;
            copyArray(dense.m_SampleArray.Get(), dense.m_SampleArraySize, target->m_DenseClip.m_SampleArray, target->m_DenseClip.m_SampleArraySize);
            copyArray(curves->m_ConstantClip.data.Get(), curves->m_ConstantClip.curveCount, target->m_ConstantClip.data,
                      target->m_ConstantClip.curveCount);
        }
    }
    copyArray(source.m_ValueArrayDelta.Get(), source.m_ValueArrayCount, clip->m_ValueArrayDelta, clip->m_ValueArrayCount);
    copyArray(source.m_ValueArrayReferencePose.Get(), source.m_ValueArrayReferencePoseCount, clip->m_ValueArrayReferencePose,
              clip->m_ValueArrayReferencePoseCount);
    m_MuscleClip = clip;
    m_MuscleClipSize = ComputeMuscleClipSize(*clip);
    InvalidateRange();
}

void AnimationClip::InvalidateRange()
{
    m_CachedRangeStart = kInfinity;
    m_CachedRangeStop = -kInfinity;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRangeStart != kInfinity || m_CachedRangeStop != -kInfinity)
        return {m_CachedRangeStart, m_CachedRangeStop};
    float start = kInfinity;
    float stop = -kInfinity;
    if (!m_Legacy && m_MuscleClip != nullptr)
    {
        start = m_MuscleClip->m_StartTime;
        stop = m_MuscleClip->m_StopTime;
    }
    const auto widen = [&start, &stop](const auto& curve) {
        if (curve.GetKeyCount() == 0)
            return;
        start = std::min(start, curve.GetKey(0).time);
        stop = std::max(stop, curve.GetKey(curve.GetKeyCount() - 1).time);
    };
    for (const QuaternionCurve& curve : m_RotationCurves)
        widen(curve.curve);
    for (const Vector3Curve& curve : m_EulerCurves)
        widen(curve.curve);
    for (const Vector3Curve& curve : m_PositionCurves)
        widen(curve.curve);
    for (const Vector3Curve& curve : m_ScaleCurves)
        widen(curve.curve);
    for (const FloatCurve& curve : m_FloatCurves)
        widen(curve.curve);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        start = std::min(start, curve.curve[0].time);
        stop = std::max(stop, curve.curve[curve.curve.size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        const float first = m_Events[0].time;
        const float last = m_Events[m_Events.size() - 1].time;
        if (IsFinite(first))
            start = std::min(start, first);
        if (IsFinite(last))
            stop = std::max(stop, last);
    }
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRangeStart = start;
    m_CachedRangeStop = stop;
    return {start, stop};
}

bool AnimationClip::IsEmpty() const
{
    return m_MuscleClip == nullptr || m_MuscleClip->m_ValueArrayCount == 0;
}

bool AnimationClip::HasMotionCurves() const
{
    return HasMuscleClip() && ::HasMotionCurves(*m_MuscleClip);
}

bool AnimationClip::HasRootCurves() const
{
    return HasMuscleClip() && ::HasRootCurves(*m_MuscleClip);
}

bool AnimationClip::HasHumanCurves() const
{
    return HasMuscleClip() && ::HasHumanCurves(*m_MuscleClip);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::AddRotationCurve(const AnimationCurveQuat& curve, const core::string& path)
{
    m_RotationCurves.push_back(QuaternionCurve{path, curve});
}

void AnimationClip::AddPositionCurve(const AnimationCurveVec3& curve, const core::string& path)
{
    m_PositionCurves.push_back(Vector3Curve{path, curve});
}

void AnimationClip::AddScaleCurve(const AnimationCurveVec3& curve, const core::string& path)
{
    m_ScaleCurves.push_back(Vector3Curve{path, curve});
}

void AnimationClip::AddEulerCurve(const AnimationCurveVec3& curve, const core::string& path)
{
    m_EulerCurves.push_back(Vector3Curve{path, curve});
}

void AnimationClip::AddFloatCurve(const AnimationCurve& curve, const core::string& path, const TypeRecord* type, const core::string& attribute,
                                  PPtr<MonoScript> script)
{
    FloatCurve added;
    added.curve = curve;
    added.path = path;
    added.classID = type;
    added.attribute = attribute;
    added.script = script;
    m_FloatCurves.push_back(added);
}

void AnimationClip::AddPPtrCurve(const dynamic_array<PPtrKeyframe>& keys, const core::string& path, const TypeRecord* type, const core::string& attribute,
                                 PPtr<MonoScript> script)
{
    PPtrCurve added;
    added.curve = keys;
    added.path = path;
    added.classID = type;
    added.attribute = attribute;
    added.script = script;
    m_PPtrCurves.push_back(added);
}

void AnimationClip::ClipWasModified(bool clearRuntime)
{
    if (clearRuntime)
        ClearRuntimeData();
    InvalidateRange();
    NotifyUsers(kDidModifyMotion);
    NotifyClipUsers(false);
}

void AnimationClip::SetEvents(const dynamic_array<AnimationEvent>& events)
{
    m_Events = events;
    // Firing walks the events in time order.
    std::stable_sort(m_Events.begin(), m_Events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    InvalidateRange();
    // An Animator that bound the clip without events starts firing them.
    NotifyUsers(kDidChangeMotionEvents, MessageData{TypeOf<AnimationClip>(), this});
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& out)
{
    out.resize_initialized(m_RotationCurves.size());
    bool checked = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        if (!checked && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
        {
            checked = true;
            const core::string message = FormatString(
                "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are not "
                "supported in compressed animation clips!",
                GetName());
            DebugStringToFile(message.c_str(), __FILE__, __LINE__, kLog, GetInstanceID());
        }
        CompressedAnimationCurve::CompressQuaternionCurve(out[i], m_RotationCurves[i]);
    }
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& list)
{
    m_RotationCurves.resize_initialized(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        CompressedAnimationCurve::DecompressQuaternionCurve(list[i], m_RotationCurves[i]);
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClipPair(TransferFunction& transfer)
{
    uint32_t size = m_MuscleClipSize;
    transfer.Transfer(size, "m_MuscleClipSize");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        m_MuscleClipSize = size;
        if (m_MuscleClip == nullptr)
        {
            // A stored size reserves no more than the bytes that remain can fill: the image is
            // the root, the Clip record and at most one image byte per stored byte.
            const uint64_t justified = uint64_t(sizeof(ClipMuscleConstant)) + sizeof(Clip) + transfer.RemainingBytes();
            m_RuntimeAllocator.Reserve(std::min<uint64_t>(size, justified));
            m_MuscleClip = CreateDefaultMuscleClip(m_RuntimeAllocator);
        }
        if (m_MuscleClip != nullptr)
            TransferMuscleClip(transfer, *m_MuscleClip, &m_RuntimeAllocator);
        else
        {
            ClipMuscleConstant scratch;
            TransferMuscleClip(transfer, scratch, nullptr);
        }
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        // A clip without a muscle clip gets the default one and writes it (still of size 0), and
        // a muscle clip without its Clip gets an empty one attached.
        if (m_MuscleClip == nullptr)
            m_MuscleClip = CreateDefaultMuscleClip(m_RuntimeAllocator);
        if (m_MuscleClip != nullptr)
            TransferMuscleClip(transfer, *m_MuscleClip, &m_RuntimeAllocator);
        else
        {
            ClipMuscleConstant defaults;
            TransferMuscleClip(transfer, defaults, nullptr);
        }
    }
    else if (m_MuscleClip != nullptr)
        TransferMuscleClip(transfer, *m_MuscleClip, nullptr);
    else
    {
        ClipMuscleConstant defaults;
        TransferMuscleClip(transfer, defaults, nullptr);
    }
}

void AnimationClip::CheckReadMuscleClip()
{
    if (m_MuscleClip == nullptr)
        return;
    core::string reason;
    if (ValidateMuscleClip(*m_MuscleClip, &reason))
        return;
    const core::string message =
        FormatString("Animation Clip %s holds a damaged muscle clip (%s); it is played as a clip without one.", GetName(), reason.c_str());
    ErrorStringObject(message.c_str(), GetInstanceID());
    ClearRuntimeData();
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 5 and older stored the clip kind; 1 (or none) was the legacy kind.
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", 16);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16 | kMetaAlign);

    const bool omitCompressed = (transfer.GetFlags() & kTransferOmitCompressedRotationCurves) != 0;
    if (m_Compressed)
    {
        dynamic_array<QuaternionCurve> none(kMemTempAlloc);
        TransferArray(transfer, none, "m_RotationCurves", 4, 1);
        if (!omitCompressed)
        {
            dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
            if constexpr (TransferFunction::kIsWriting)
                CompressRotationCurves(compressed);
            const bool present = TransferArray(transfer, compressed, "m_CompressedRotationCurves", 4, 1);
            if constexpr (TransferFunction::kIsReading)
                if (present)
                    DecompressRotationCurves(compressed);
        }
    }
    else
    {
        TransferArray(transfer, m_RotationCurves, "m_RotationCurves", 4, 1);
        dynamic_array<CompressedAnimationCurve> none(kMemTempAlloc);
        TransferArray(transfer, none, "m_CompressedRotationCurves", 4, 1);
    }
    TransferArray(transfer, m_EulerCurves, "m_EulerCurves", 4, 1);
    TransferArray(transfer, m_PositionCurves, "m_PositionCurves", 4, 1);
    TransferArray(transfer, m_ScaleCurves, "m_ScaleCurves", 4, 1);
    TransferArray(transfer, m_FloatCurves, "m_FloatCurves", 4, 1);
    TransferArray(transfer, m_PPtrCurves, "m_PPtrCurves", 4, 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    TransferMuscleClipPair(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_HasGenericRootTransform, "m_HasGenericRootTransform", 16);
    transfer.Transfer(m_HasMotionFloatCurves, "m_HasMotionFloatCurves", 16 | kMetaAlign);
    TransferArray(transfer, m_Events, "m_Events", 4, 1);

    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
        {
            static const char* const kOld[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
            static const char* const kNew[] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
            const TypeRecord* animator = FindTypeByName("Animator");
            for (FloatCurve& curve : m_FloatCurves)
                for (int i = 0; i < 7; ++i)
                    if (animator != nullptr && curve.classID == animator && curve.attribute == core::string(kOld[i]))
                        curve.attribute = kNew[i];
        }
        std::stable_sort(m_Events.begin(), m_Events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        CheckReadMuscleClip();
    }
}
