// The stored form of a muscle clip, one field list for every transfer kind. The records hold
// OffsetPtr targets, so each record travels with the allocator that a reader creates those
// targets from (the owning clip's); writers never allocate. Fixed-capacity arrays are stored as
// "staticvector" with a count: readers clamp it and step over the surplus.
#pragma once
#include <cstring>
#include <type_traits>
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/objects/Serialize.h"

namespace muscleclip
{
// float3 and float4 nodes are marked as vectors in type trees.
constexpr uint32_t kMetaVectorNode = 0x200000;

struct Float3Field
{
    math::float4* value;
    static const char* GetTypeString() { return "float3"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->x, "x");
        transfer.Transfer(value->y, "y");
        transfer.Transfer(value->z, "z");
    }
};

struct Float4Field
{
    math::float4* value;
    static const char* GetTypeString() { return "float4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->x, "x");
        transfer.Transfer(value->y, "y");
        transfer.Transfer(value->z, "z");
        transfer.Transfer(value->w, "w");
    }
};

template<class TransferFunction>
void TransferFloat3(TransferFunction& transfer, math::float4& value, const char* name)
{
    Float3Field field{&value};
    transfer.Transfer(field, name, kMetaVectorNode);
}

template<class TransferFunction>
void TransferFloat4(TransferFunction& transfer, math::float4& value, const char* name)
{
    Float4Field field{&value};
    transfer.Transfer(field, name, kMetaVectorNode);
}

struct XformField
{
    math::xform* value;
    static const char* GetTypeString() { return "xform"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferFloat3(transfer, value->t, "t");
        TransferFloat4(transfer, value->q, "q");
        TransferFloat3(transfer, value->s, "s");
    }
};

template<class TransferFunction>
void TransferXform(TransferFunction& transfer, math::xform& value, const char* name)
{
    XformField field{&value};
    transfer.Transfer(field, name);
}

// A fixed-capacity array; answers the stored count read (clamped), or -1 when the field is absent
// or not read. transferElement(transfer, element) transfers one element named "data".
template<class TransferFunction, class T, class ElementTransfer>
int32_t TransferStaticVector(TransferFunction& transfer, T* elements, int32_t capacity, const char* name, size_t minElementSize,
                             ElementTransfer transferElement)
{
    int32_t count = capacity;
    if (!transfer.BeginArray(name, "staticvector", count))
        return -1;
    int32_t kept = -1;
    if constexpr (TransferFunction::kIsReading)
    {
        if (IsStoredCountPlausible(transfer, count, minElementSize, name))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                if (i < capacity)
                    transferElement(transfer, elements[i]);
                else
                {
                    T surplus = elements[0];
                    transferElement(transfer, surplus);
                }
            }
            kept = count < capacity ? count : capacity;
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
        transferElement(transfer, elements[0]);
    else
    {
        for (int32_t i = 0; i < capacity; ++i)
            transferElement(transfer, elements[i]);
    }
    transfer.EndArray();
    return kept;
}

template<class TransferFunction>
void TransferFloatElement(TransferFunction& transfer, float& value)
{
    transfer.Transfer(value, "data");
}

template<class TransferFunction, class T>
void TransferPlainElement(TransferFunction& transfer, T& value)
{
    transfer.Transfer(value, "data");
}

// An array member (count + OffsetPtr). Readers allocate the elements from the allocator at
// alignment 4, zeroed; a count of 0 or a failed allocation leaves (0, null) and the stored
// elements are stepped over.
template<class TransferFunction, class T>
void TransferOffsetArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& pointer, RuntimeBaseAllocator* allocator, const char* name)
{
    static_assert(std::is_trivially_copyable_v<T>);
    int32_t stored = int32_t(count);
    if (!transfer.BeginArray(name, "vector", stored))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        count = 0;
        pointer = nullptr;
        if (IsStoredCountPlausible(transfer, stored, sizeof(T), name) && stored > 0)
        {
            T* elements = allocator != nullptr ? static_cast<T*>(allocator->Allocate(uint64_t(sizeof(T)) * uint64_t(stored), 4)) : nullptr;
            if (elements != nullptr)
            {
                std::memset(static_cast<void*>(elements), 0, sizeof(T) * size_t(stored));
                count = uint32_t(stored);
                pointer = elements;
                bool copied = false;
                if constexpr (requires { transfer.template CanReadPlainArray<T>(size_t(0)); })
                {
                    if (transfer.template CanReadPlainArray<T>(size_t(stored)))
                    {
                        transfer.ReadPlainArray(elements, size_t(stored));
                        copied = true;
                    }
                }
                if (!copied)
                    for (int32_t i = 0; i < stored; ++i)
                        transfer.Transfer(elements[i], "data");
            }
            else
            {
                for (int32_t i = 0; i < stored; ++i)
                {
                    T scratch{};
                    transfer.Transfer(scratch, "data");
                }
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        T element{};
        transfer.Transfer(element, "data");
    }
    else
    {
        T* elements = pointer.Get();
        for (uint32_t i = 0; i < count && elements != nullptr; ++i)
            transfer.Transfer(elements[i], "data");
    }
    transfer.EndArray();
}

struct HumanGoalField
{
    HumanGoal* value;
    static const char* GetTypeString() { return "HumanGoal"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferXform(transfer, value->m_X, "m_X");
        transfer.Transfer(value->m_WeightT, "m_WeightT");
        transfer.Transfer(value->m_WeightR, "m_WeightR");
        TransferFloat3(transfer, value->m_HintT, "m_HintT");
        transfer.Transfer(value->m_HintWeightT, "m_HintWeightT");
    }
};

struct HandPoseField
{
    HandPose* value;
    static const char* GetTypeString() { return "HandPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferXform(transfer, value->m_GrabX, "m_GrabX");
        TransferStaticVector(transfer, value->m_DoFArray, HandPose::kDoFCount, "m_DoFArray", 4, TransferFloatElement<TransferFunction>);
        transfer.Transfer(value->m_Override, "m_Override");
        transfer.Transfer(value->m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(value->m_InOut, "m_InOut");
        transfer.Transfer(value->m_Grab, "m_Grab");
    }
};

template<class TransferFunction>
void TransferGoalElement(TransferFunction& transfer, HumanGoal& goal)
{
    HumanGoalField field{&goal};
    transfer.Transfer(field, "data");
}

template<class TransferFunction>
void TransferFloat3Element(TransferFunction& transfer, math::float4& value)
{
    TransferFloat3(transfer, value, "data");
}

// Version 1 poses had fewer translation slots; their entries move to the places of version 2.
void UpgradeTDoFArray(math::float4* tdof, int32_t storedCount);

struct HumanPoseField
{
    HumanPose* value;
    static const char* GetTypeString() { return "HumanPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferXform(transfer, value->m_RootX, "m_RootX");
        TransferFloat3(transfer, value->m_LookAtPosition, "m_LookAtPosition");
        TransferFloat4(transfer, value->m_LookAtWeight, "m_LookAtWeight");
        TransferStaticVector(transfer, value->m_GoalArray, 4, "m_GoalArray", 4, TransferGoalElement<TransferFunction>);
        HandPoseField left{&value->m_LeftHandPose};
        transfer.Transfer(left, "m_LeftHandPose");
        HandPoseField right{&value->m_RightHandPose};
        transfer.Transfer(right, "m_RightHandPose");
        TransferStaticVector(transfer, value->m_DoFArray, kMuscleCount, "m_DoFArray", 4, TransferFloatElement<TransferFunction>);
        const int32_t tdofCount =
            TransferStaticVector(transfer, value->m_TDoFArray, kTDoFCount, "m_TDoFArray", 12, TransferFloat3Element<TransferFunction>);
        if constexpr (TransferFunction::kIsReading)
            if (tdofCount >= 0 && transfer.IsVersionSmallerOrEqual(1))
                UpgradeTDoFArray(value->m_TDoFArray, tdofCount);
    }
};

struct StreamedClipField
{
    StreamedClip* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(transfer, value->dataSize, value->data, allocator, "data");
        transfer.Transfer(value->curveCount, "curveCount");
    }
};

struct DenseClipField
{
    DenseClip* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "DenseClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value->m_FrameCount, "m_FrameCount");
        transfer.Transfer(value->m_CurveCount, "m_CurveCount");
        transfer.Transfer(value->m_SampleRate, "m_SampleRate");
        transfer.Transfer(value->m_BeginTime, "m_BeginTime");
        TransferOffsetArray(transfer, value->m_SampleArraySize, value->m_SampleArray, allocator, "m_SampleArray");
    }
};

struct ConstantClipField
{
    ConstantClip* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(transfer, value->curveCount, value->data, allocator, "data");
    }
};

struct ClipField
{
    Clip* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "Clip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StreamedClipField streamed{&value->m_StreamedClip, allocator};
        transfer.Transfer(streamed, "m_StreamedClip");
        DenseClipField dense{&value->m_DenseClip, allocator};
        transfer.Transfer(dense, "m_DenseClip");
        ConstantClipField constant{&value->m_ConstantClip, allocator};
        transfer.Transfer(constant, "m_ConstantClip");
    }
};

// "m_Clip": an "OffsetPtr" node with the Clip as its "data" child; the binary kinds store the
// Clip itself. A reader creates an empty Clip for a null pointer; a writer writes one.
struct ClipPointerField
{
    OffsetPtr<Clip>* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Clip empty;
        Clip* clip = value->Get();
        // Readers, and a binary writer given the record's allocator, attach an empty Clip.
        if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting)
        {
            if (clip == nullptr && allocator != nullptr)
            {
                clip = CreateEmptyClip(*allocator);
                *value = clip;
            }
        }
        if (clip == nullptr)
            clip = &empty;
        ClipField field{clip, allocator};
        transfer.Transfer(field, "data");
    }
};

struct MuscleClipField
{
    ClipMuscleConstant* value;
    RuntimeBaseAllocator* allocator;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Version 2 and older clips had three fewer human curve slots before entry 51.
void UpgradeIndexArray(int32_t* indexArray);

template<class TransferFunction>
void MuscleClipField::Transfer(TransferFunction& transfer)
{
    ClipMuscleConstant& c = *value;
    transfer.SetVersion(3);
    HumanPoseField pose{&c.m_DeltaPose};
    transfer.Transfer(pose, "m_DeltaPose");
    TransferXform(transfer, c.m_StartX, "m_StartX");
    TransferXform(transfer, c.m_StopX, "m_StopX");
    TransferXform(transfer, c.m_LeftFootStartX, "m_LeftFootStartX");
    TransferXform(transfer, c.m_RightFootStartX, "m_RightFootStartX");
    TransferFloat3(transfer, c.m_AverageSpeed, "m_AverageSpeed");
    ClipPointerField clip{&c.m_Clip, allocator};
    transfer.Transfer(clip, "m_Clip");
    transfer.Transfer(c.m_StartTime, "m_StartTime");
    transfer.Transfer(c.m_StopTime, "m_StopTime");
    transfer.Transfer(c.m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(c.m_Level, "m_Level");
    transfer.Transfer(c.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(c.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(transfer, c.m_IndexArray, kHumanCurveCount, "m_IndexArray", 4, TransferPlainElement<TransferFunction, int32_t>);
    TransferOffsetArray(transfer, c.m_ValueArrayCount, c.m_ValueArrayDelta, allocator, "m_ValueArrayDelta");
    TransferOffsetArray(transfer, c.m_ValueArrayReferencePoseCount, c.m_ValueArrayReferencePose, allocator, "m_ValueArrayReferencePose");
    transfer.Transfer(c.m_Mirror, "m_Mirror");
    transfer.Transfer(c.m_LoopTime, "m_LoopTime");
    transfer.Transfer(c.m_LoopBlend, "m_LoopBlend");
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersionSmallerOrEqual(1))
            c.m_LoopTime = c.m_LoopBlend;
    transfer.Transfer(c.m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(c.m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(c.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(c.m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(c.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(c.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(c.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(c.m_HeightFromFeet, "m_HeightFromFeet", kMetaAlign);
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersionSmallerOrEqual(2))
            UpgradeIndexArray(c.m_IndexArray);
}
} // namespace muscleclip

// The record's field list in any transfer kind, named "m_MuscleClip". Readers create every
// OffsetPtr target from allocator (may be null for writers and type-tree builds).
template<class TransferFunction>
void TransferMuscleClip(TransferFunction& transfer, ClipMuscleConstant& clip, RuntimeBaseAllocator* allocator, const char* name = "m_MuscleClip")
{
    muscleclip::MuscleClipField field{&clip, allocator};
    transfer.Transfer(field, name);
}

// Checks a muscle clip read from outside: every stream frame inside its words with curve indices
// below the curve count, non-decreasing times and the +infinity terminator; dense samples equal
// to frames × curves; index-array entries below the curve count or -1; the array counts have
// their elements. False with a reason when any fails.
bool ValidateMuscleClip(const ClipMuscleConstant& clip, core::string* reason);
