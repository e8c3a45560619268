// The run-time arrays of animated values and their arithmetic: one slot per animated position,
// rotation, scale, float, integer or boolean, described by a ValueArrayConstant; copies, masks,
// the mixers' weighted blend (accumulate, then complete with defaults), the layer blend (override
// and additive) and pose differences. Plain functions over caller-owned records; only the create
// functions allocate, through the given allocator.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/RuntimeAllocators.h"

enum ValueKindCode : uint32_t
{
    kValueFloat = 1,
    kValueInt = 3,
    kValueBool = 4,
    kValuePosition = 6,
    kValueQuaternion = 7,
    kValueScale = 8,
    kValueTrigger = 9,
    kValueNone = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = kValueNone;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
};
static_assert(sizeof(ValueArray) == 96, "each count padded to the 8-byte offset after it");

// Flags per slot of five kinds (no bools): a selection, or the slots an output has been written.
struct ValueArrayMask
{
    uint32_t m_PositionCount = 0, m_QuaternionCount = 0, m_ScaleCount = 0, m_FloatCount = 0, m_IntCount = 0;
    uint8_t* m_PositionValues = nullptr;
    uint8_t* m_QuaternionValues = nullptr;
    uint8_t* m_ScaleValues = nullptr;
    uint8_t* m_FloatValues = nullptr;
    uint8_t* m_IntValues = nullptr;
};

// Accumulated blend weight per slot of the same five kinds.
struct ValueArrayWeight
{
    uint32_t m_PositionCount = 0, m_QuaternionCount = 0, m_ScaleCount = 0, m_FloatCount = 0, m_IntCount = 0;
    float* m_PositionValues = nullptr;
    float* m_QuaternionValues = nullptr;
    float* m_ScaleValues = nullptr;
    float* m_FloatValues = nullptr;
    float* m_IntValues = nullptr;
};

// Position, quaternion and scale slots of one transform; -1 skips that kind.
struct TransformSlots
{
    int32_t position;
    int32_t quaternion;
    int32_t scale;
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, RuntimeBaseAllocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, RuntimeBaseAllocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeBaseAllocator& allocator);
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// One 64-aligned block: the record and its six arrays, filled with the kinds' defaults.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator);
// Only the floats (zeroed); every other count 0.
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyValueArray(ValueArray* values, RuntimeBaseAllocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, RuntimeBaseAllocator& allocator);
// Bytes CreateValueArray / CreateValueArrayMask take from a carving allocator whose cursor is at
// offset (padding included), for sizing one block ahead of the create calls.
uint64_t ValueArraySize(const ValueArrayConstant& constant, uint64_t offset);
uint64_t ValueArrayMaskSize(const ValueArrayConstant& constant, uint64_t offset);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, RuntimeBaseAllocator& allocator);

void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void FloatValuesCopy(const ValueArray& source, ValueArray& destination);
void FloatValuesMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void ValueArrayGather(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                      ValueArray& destination, const int32_t* map);
void ValueArrayScatter(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                       ValueArray& destination, const int32_t* map);
void SetValueArrayMask(ValueArrayMask& mask, uint8_t value);
void SetFloatMask(ValueArrayMask& mask, uint8_t value);
void CopyValueArrayMask(const ValueArrayMask& source, ValueArrayMask& destination);
void CopyFloatMask(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskOr(const ValueArrayMask& source, ValueArrayMask& destination);
void FloatMaskOr(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskAnd(const ValueArrayMask& source, ValueArrayMask& destination);
void ValueArrayMaskInvert(ValueArrayMask& mask);
void SetValueArrayWeight(ValueArrayWeight& weights, float value);
void XformCopy(const TransformSlots& slots, const ValueArray& source, ValueArray& destination);
void SetXformMask(const TransformSlots& slots, ValueArrayMask& mask, uint8_t value);
void CopyXformMask(const TransformSlots& slots, const ValueArrayMask& source, ValueArrayMask& destination);

// Mixer input: adds w × input to the flagged output slots, first zeroing slots not yet written.
void ValueArrayAccumulate(const ValueArray& input, const ValueArrayMask& inputMask, ValueArray& output, ValueArrayMask& written,
                          ValueArrayWeight& weights, float w);
void FloatValuesAccumulate(const ValueArray& input, const ValueArrayMask& inputMask, ValueArray& output, ValueArrayMask& written,
                           ValueArrayWeight& weights, float w);
void XformAccumulate(const TransformSlots& slots, const ValueArray& input, ValueArray& output, ValueArrayMask& written, ValueArrayWeight& weights, float w);
// Mixer end: the missing weight from the defaults (when given); quaternions normalised.
void ValueArrayAddDefaults(const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& output);
void FloatValuesAddDefaults(const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& output);
void XformAddDefaults(const TransformSlots& slots, const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& output);
// A layer over the output (or the defaults where the output is not written yet).
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                          ValueArrayMask& written, float w);
void FloatValuesLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                           ValueArrayMask& written, float w);
void XformLayerBlend(const TransformSlots& slots, const ValueArray& defaults, const ValueArray& layer, bool additive, ValueArray& output,
                     ValueArrayMask& written, float w);
// A pose made a difference from a reference, and a weighted difference A − B added.
void ValueArraySubtractReference(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values);
void XformSubtractReference(const TransformSlots& slots, const math::xform& reference, ValueArray& values);
void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& output, float w);
void XformAddDifference(const TransformSlots& slots, const math::xform& a, const math::xform& b, ValueArray& output, float w);
