#include "engine/animation/runtime/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <new>

using math::float4;

namespace
{
struct KindCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

KindCounts CountKinds(const ValueArrayConstant& constant)
{
    KindCounts counts;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        switch (constant.m_ValueArray[i].m_Type)
        {
        case kValuePosition: ++counts.positions; break;
        case kValueQuaternion: ++counts.quaternions; break;
        case kValueScale: ++counts.scales; break;
        case kValueFloat: ++counts.floats; break;
        case kValueInt: ++counts.ints; break;
        case kValueBool:
        case kValueTrigger: ++counts.bools; break;
        default: break;
        }
    return counts;
}

size_t AlignSize(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

template<class T>
void Fill(T* values, uint32_t count, const T& value)
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = value;
}

// The slot of a constant entry in its kind's array, or null when the kind has none or the index
// lies outside the array.
void* SlotOf(const ValueArray& values, const ValueConstant& entry, size_t& size)
{
    const uint32_t index = entry.m_Index;
    switch (entry.m_Type)
    {
    case kValuePosition: size = sizeof(float4); return index < values.m_PositionCount ? &values.m_PositionValues[index] : nullptr;
    case kValueQuaternion: size = sizeof(float4); return index < values.m_QuaternionCount ? &values.m_QuaternionValues[index] : nullptr;
    case kValueScale: size = sizeof(float4); return index < values.m_ScaleCount ? &values.m_ScaleValues[index] : nullptr;
    case kValueFloat: size = sizeof(float); return index < values.m_FloatCount ? &values.m_FloatValues[index] : nullptr;
    case kValueInt: size = sizeof(int32_t); return index < values.m_IntCount ? &values.m_IntValues[index] : nullptr;
    case kValueBool:
    case kValueTrigger: size = 1; return index < values.m_BoolCount ? &values.m_BoolValues[index] : nullptr;
    default: return nullptr;
    }
}

void CopyEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    if (from.m_Type != to.m_Type)
        return;
    size_t size = 0;
    void* src = SlotOf(source, from, size);
    void* dst = SlotOf(destination, to, size);
    if (src != nullptr && dst != nullptr)
        memcpy(dst, src, size);
}

// One kind's slots of one shape (vectors, floats, ints).
struct VectorKind
{
    uint32_t count;
    float4* values;
};

void AccumulateVectors(uint32_t n, const float4* in, const uint8_t* inMask, float4* out, uint8_t* written, float* weight, float w, bool rotation)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!inMask[i])
            continue;
        if (!written[i])
        {
            weight[i] = 0.0f;
            out[i] = {0.0f, 0.0f, 0.0f, 0.0f};
            written[i] = 1;
        }
        const float4 value = rotation ? math::alignSign(out[i], in[i]) : in[i];
        out[i] = out[i] + w * value;
        weight[i] += w;
    }
}

void AccumulateFloats(uint32_t n, const float* in, const uint8_t* inMask, float* out, uint8_t* written, float* weight, float w)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!inMask[i])
            continue;
        if (!written[i])
        {
            weight[i] = 0.0f;
            out[i] = 0.0f;
            written[i] = 1;
        }
        out[i] += in[i] * w;
        weight[i] += w;
    }
}

void AccumulateInts(uint32_t n, const int32_t* in, const uint8_t* inMask, int32_t* out, uint8_t* written, float* weight, float w)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!inMask[i])
            continue;
        if (!written[i])
        {
            weight[i] = -1.0f;
            out[i] = 0;
            written[i] = 1;
        }
        if (weight[i] < w)
        {
            out[i] = in[i];
            weight[i] = w;
        }
    }
}

void DefaultsVectors(uint32_t n, const float4* defaults, const uint8_t* written, const float* weight, float4* out)
{
    for (uint32_t i = 0; i < n; ++i)
        if (written[i] && defaults != nullptr && weight[i] < 1.0f)
            out[i] = out[i] + (1.0f - weight[i]) * defaults[i];
}

void DefaultsQuaternions(uint32_t n, const float4* defaults, const uint8_t* written, const float* weight, float4* out)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!written[i])
            continue;
        if (defaults != nullptr && weight[i] < 1.0f)
            out[i] = out[i] + math::alignSign(out[i], defaults[i] * (1.0f - weight[i]));
        out[i] = math::quatNormalize(out[i]);
    }
}

void DefaultsFloats(uint32_t n, const float* defaults, const uint8_t* written, const float* weight, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        if (written[i] && defaults != nullptr && weight[i] < 1.0f)
            out[i] += (1.0f - weight[i]) * defaults[i];
}

float4 LayerVector(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return w * layer + base;
    return w < 1.0f ? base + w * (layer - base) : layer;
}

float4 LayerQuaternion(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return math::quatMul(base, math::quatWeight(layer, w));
    if (w < 1.0f)
        return math::quatNormalize(base + w * (math::alignSign(base, layer) - base));
    return layer;
}

float LayerFloat(float base, float layer, bool additive, float w)
{
    if (additive)
        return layer * w + base;
    return w < 1.0f ? layer * w + (1.0f - w) * base : layer;
}

void LayerVectors(uint32_t n, const float4* defaults, const float4* layer, const uint8_t* mask, bool additive, float4* out, uint8_t* written, float w,
                  bool rotation)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!mask[i])
            continue;
        const float4 base = written[i] ? out[i] : defaults[i];
        out[i] = rotation ? LayerQuaternion(base, layer[i], additive, w) : LayerVector(base, layer[i], additive, w);
        written[i] = 1;
    }
}

void LayerFloats(uint32_t n, const float* defaults, const float* layer, const uint8_t* mask, bool additive, float* out, uint8_t* written, float w)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!mask[i])
            continue;
        out[i] = LayerFloat(written[i] ? out[i] : defaults[i], layer[i], additive, w);
        written[i] = 1;
    }
}

void LayerInts(uint32_t n, const int32_t* defaults, const int32_t* layer, const uint8_t* mask, int32_t* out, uint8_t* written, float w)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!mask[i])
            continue;
        if (w > 0.5f)
        {
            out[i] = layer[i];
            written[i] = 1;
        }
        else
        {
            out[i] = written[i] ? out[i] : defaults[i];
            written[i] = 0;
        }
    }
}

uint32_t Min3(uint32_t a, uint32_t b, uint32_t c)
{
    return std::min(a, std::min(b, c));
}
} // namespace

ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, RuntimeBaseAllocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant) + sizeof(ValueConstant) * uint64_t(count), alignof(ValueArrayConstant));
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    ValueConstant* entries = reinterpret_cast<ValueConstant*>(constant + 1);
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = {0, kind, i};
    constant->m_Count = count;
    constant->m_ValueArray = count > 0 ? entries : nullptr;
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, RuntimeBaseAllocator& allocator)
{
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = CreateValueArrayConstant(0, count, allocator);
    if (constant != nullptr && count > 0)
        memcpy(constant->m_ValueArray.Get(), source.m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeBaseAllocator& allocator)
{
    if (constant != nullptr)
        allocator.Deallocate(constant);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

namespace
{
size_t ValueArrayBytes(const KindCounts& c)
{
    return AlignSize(sizeof(ValueArray), 16) + sizeof(float4) * (size_t(c.positions) + c.quaternions + c.scales) + sizeof(float) * size_t(c.floats) +
           sizeof(int32_t) * size_t(c.ints) + c.bools;
}

ValueArray* NewValueArray(const KindCounts& c, RuntimeBaseAllocator& allocator)
{
    size_t size = AlignSize(sizeof(ValueArray), 16);
    const size_t vectors = size;
    size += sizeof(float4) * (size_t(c.positions) + c.quaternions + c.scales);
    const size_t floats = size;
    size += sizeof(float) * size_t(c.floats);
    const size_t ints = size;
    size += sizeof(int32_t) * size_t(c.ints);
    const size_t bools = size;
    size += c.bools;
    char* block = static_cast<char*>(allocator.Allocate(size, 64));
    if (block == nullptr)
        return nullptr;
    ValueArray* values = new (block) ValueArray();
    float4* vector = reinterpret_cast<float4*>(block + vectors);
    values->m_PositionCount = c.positions;
    values->m_PositionValues = c.positions > 0 ? vector : nullptr;
    values->m_QuaternionCount = c.quaternions;
    values->m_QuaternionValues = c.quaternions > 0 ? vector + c.positions : nullptr;
    values->m_ScaleCount = c.scales;
    values->m_ScaleValues = c.scales > 0 ? vector + c.positions + c.quaternions : nullptr;
    values->m_FloatCount = c.floats;
    values->m_FloatValues = c.floats > 0 ? reinterpret_cast<float*>(block + floats) : nullptr;
    values->m_IntCount = c.ints;
    values->m_IntValues = c.ints > 0 ? reinterpret_cast<int32_t*>(block + ints) : nullptr;
    values->m_BoolCount = c.bools;
    values->m_BoolValues = c.bools > 0 ? reinterpret_cast<uint8_t*>(block + bools) : nullptr;
    Fill(values->m_PositionValues.Get(), c.positions, float4{0.0f, 0.0f, 0.0f, 0.0f});
    Fill(values->m_QuaternionValues.Get(), c.quaternions, math::quatIdentity());
    Fill(values->m_ScaleValues.Get(), c.scales, float4{1.0f, 1.0f, 1.0f, 0.0f});
    Fill(values->m_FloatValues.Get(), c.floats, 0.0f);
    Fill(values->m_IntValues.Get(), c.ints, int32_t(0));
    Fill(values->m_BoolValues.Get(), c.bools, uint8_t(0));
    return values;
}
} // namespace

ValueArray* CreateValueArray(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator)
{
    return NewValueArray(CountKinds(constant), allocator);
}

ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator)
{
    KindCounts counts;
    counts.floats = CountKinds(constant).floats;
    return NewValueArray(counts, allocator);
}

uint64_t ValueArraySize(const ValueArrayConstant& constant, uint64_t offset)
{
    // The block is 64-aligned while a reserved block starts only 16-aligned: count the worst padding.
    return (AlignSize(size_t(offset), 16) - offset) + 48 + ValueArrayBytes(CountKinds(constant));
}

uint64_t ValueArrayMaskSize(const ValueArrayConstant& constant, uint64_t offset)
{
    const KindCounts c = CountKinds(constant);
    return (AlignSize(size_t(offset), alignof(ValueArrayMask)) - offset) + sizeof(ValueArrayMask) + size_t(c.positions) + c.quaternions + c.scales + c.floats + c.ints;
}

void DestroyValueArray(ValueArray* values, RuntimeBaseAllocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator)
{
    const KindCounts c = CountKinds(constant);
    const size_t total = size_t(c.positions) + c.quaternions + c.scales + c.floats + c.ints;
    char* block = static_cast<char*>(allocator.Allocate(sizeof(ValueArrayMask) + total, alignof(ValueArrayMask)));
    if (block == nullptr)
        return nullptr;
    ValueArrayMask* mask = new (block) ValueArrayMask();
    uint8_t* flags = reinterpret_cast<uint8_t*>(block + sizeof(ValueArrayMask));
    memset(flags, 0, total);
    mask->m_PositionCount = c.positions;
    mask->m_PositionValues = flags;
    mask->m_QuaternionCount = c.quaternions;
    mask->m_QuaternionValues = flags += c.positions;
    mask->m_ScaleCount = c.scales;
    mask->m_ScaleValues = flags += c.quaternions;
    mask->m_FloatCount = c.floats;
    mask->m_FloatValues = flags += c.scales;
    mask->m_IntCount = c.ints;
    mask->m_IntValues = flags + c.floats;
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, RuntimeBaseAllocator& allocator)
{
    if (mask != nullptr)
        allocator.Deallocate(mask);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator)
{
    const KindCounts c = CountKinds(constant);
    const size_t total = size_t(c.positions) + c.quaternions + c.scales + c.floats + c.ints;
    char* block = static_cast<char*>(allocator.Allocate(sizeof(ValueArrayWeight) + total * sizeof(float), alignof(ValueArrayWeight)));
    if (block == nullptr)
        return nullptr;
    ValueArrayWeight* weights = new (block) ValueArrayWeight();
    float* values = reinterpret_cast<float*>(block + sizeof(ValueArrayWeight));
    Fill(values, uint32_t(total), 0.0f);
    weights->m_PositionCount = c.positions;
    weights->m_PositionValues = values;
    weights->m_QuaternionCount = c.quaternions;
    weights->m_QuaternionValues = values += c.positions;
    weights->m_ScaleCount = c.scales;
    weights->m_ScaleValues = values += c.quaternions;
    weights->m_FloatCount = c.floats;
    weights->m_FloatValues = values += c.scales;
    weights->m_IntCount = c.ints;
    weights->m_IntValues = values + c.floats;
    return weights;
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, RuntimeBaseAllocator& allocator)
{
    if (weights != nullptr)
        allocator.Deallocate(weights);
}

void ValueArrayCopy(const ValueArray& s, ValueArray& d)
{
    std::copy_n(s.m_PositionValues.Get(), std::min(s.m_PositionCount, d.m_PositionCount), d.m_PositionValues.Get());
    std::copy_n(s.m_QuaternionValues.Get(), std::min(s.m_QuaternionCount, d.m_QuaternionCount), d.m_QuaternionValues.Get());
    std::copy_n(s.m_ScaleValues.Get(), std::min(s.m_ScaleCount, d.m_ScaleCount), d.m_ScaleValues.Get());
    std::copy_n(s.m_FloatValues.Get(), std::min(s.m_FloatCount, d.m_FloatCount), d.m_FloatValues.Get());
    std::copy_n(s.m_IntValues.Get(), std::min(s.m_IntCount, d.m_IntCount), d.m_IntValues.Get());
    std::copy_n(s.m_BoolValues.Get(), std::min(s.m_BoolCount, d.m_BoolCount), d.m_BoolValues.Get());
}

namespace
{
template<class T>
void MaskedCopy(uint32_t n, const T* source, const uint8_t* mask, T* destination)
{
    for (uint32_t i = 0; i < n; ++i)
        if (mask[i])
            destination[i] = source[i];
}
} // namespace

void ValueArrayMaskedCopy(const ValueArray& s, ValueArray& d, const ValueArrayMask& m)
{
    MaskedCopy(Min3(s.m_PositionCount, d.m_PositionCount, m.m_PositionCount), s.m_PositionValues.Get(), m.m_PositionValues, d.m_PositionValues.Get());
    MaskedCopy(Min3(s.m_QuaternionCount, d.m_QuaternionCount, m.m_QuaternionCount), s.m_QuaternionValues.Get(), m.m_QuaternionValues,
               d.m_QuaternionValues.Get());
    MaskedCopy(Min3(s.m_ScaleCount, d.m_ScaleCount, m.m_ScaleCount), s.m_ScaleValues.Get(), m.m_ScaleValues, d.m_ScaleValues.Get());
    FloatValuesMaskedCopy(s, d, m);
    MaskedCopy(Min3(s.m_IntCount, d.m_IntCount, m.m_IntCount), s.m_IntValues.Get(), m.m_IntValues, d.m_IntValues.Get());
}

void FloatValuesCopy(const ValueArray& s, ValueArray& d)
{
    std::copy_n(s.m_FloatValues.Get(), std::min(s.m_FloatCount, d.m_FloatCount), d.m_FloatValues.Get());
}

void FloatValuesMaskedCopy(const ValueArray& s, ValueArray& d, const ValueArrayMask& m)
{
    MaskedCopy(Min3(s.m_FloatCount, d.m_FloatCount, m.m_FloatCount), s.m_FloatValues.Get(), m.m_FloatValues, d.m_FloatValues.Get());
}

void ValueArrayGather(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                      ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < sourceConstant.m_Count)
            CopyEntry(sourceConstant.m_ValueArray[uint32_t(map[i])], source, destinationConstant.m_ValueArray[i], destination);
}

void ValueArrayScatter(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                       ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < destinationConstant.m_Count)
            CopyEntry(sourceConstant.m_ValueArray[i], source, destinationConstant.m_ValueArray[uint32_t(map[i])], destination);
}

void SetValueArrayMask(ValueArrayMask& m, uint8_t value)
{
    memset(m.m_PositionValues, value, m.m_PositionCount);
    memset(m.m_QuaternionValues, value, m.m_QuaternionCount);
    memset(m.m_ScaleValues, value, m.m_ScaleCount);
    memset(m.m_FloatValues, value, m.m_FloatCount);
    memset(m.m_IntValues, value, m.m_IntCount);
}

void SetFloatMask(ValueArrayMask& m, uint8_t value)
{
    memset(m.m_FloatValues, value, m.m_FloatCount);
}

namespace
{
template<class Op>
void EachFlagPair(const ValueArrayMask& s, ValueArrayMask& d, Op op)
{
    const uint8_t* sources[] = {s.m_PositionValues, s.m_QuaternionValues, s.m_ScaleValues, s.m_FloatValues, s.m_IntValues};
    uint8_t* destinations[] = {d.m_PositionValues, d.m_QuaternionValues, d.m_ScaleValues, d.m_FloatValues, d.m_IntValues};
    const uint32_t counts[] = {std::min(s.m_PositionCount, d.m_PositionCount), std::min(s.m_QuaternionCount, d.m_QuaternionCount),
                               std::min(s.m_ScaleCount, d.m_ScaleCount), std::min(s.m_FloatCount, d.m_FloatCount), std::min(s.m_IntCount, d.m_IntCount)};
    for (int k = 0; k < 5; ++k)
        for (uint32_t i = 0; i < counts[k]; ++i)
            destinations[k][i] = op(sources[k][i], destinations[k][i]);
}
} // namespace

void CopyValueArrayMask(const ValueArrayMask& s, ValueArrayMask& d)
{
    EachFlagPair(s, d, [](uint8_t a, uint8_t) { return a; });
}

void CopyFloatMask(const ValueArrayMask& s, ValueArrayMask& d)
{
    std::copy_n(s.m_FloatValues, std::min(s.m_FloatCount, d.m_FloatCount), d.m_FloatValues);
}

void ValueArrayMaskOr(const ValueArrayMask& s, ValueArrayMask& d)
{
    EachFlagPair(s, d, [](uint8_t a, uint8_t b) { return uint8_t(a | b); });
}

void FloatMaskOr(const ValueArrayMask& s, ValueArrayMask& d)
{
    for (uint32_t i = 0; i < std::min(s.m_FloatCount, d.m_FloatCount); ++i)
        d.m_FloatValues[i] = uint8_t(d.m_FloatValues[i] | s.m_FloatValues[i]);
}

void ValueArrayMaskAnd(const ValueArrayMask& s, ValueArrayMask& d)
{
    EachFlagPair(s, d, [](uint8_t a, uint8_t b) { return uint8_t(a & b); });
}

void ValueArrayMaskInvert(ValueArrayMask& m)
{
    EachFlagPair(m, m, [](uint8_t a, uint8_t) { return uint8_t(!a); });
}

void SetValueArrayWeight(ValueArrayWeight& w, float value)
{
    Fill(w.m_PositionValues, w.m_PositionCount, value);
    Fill(w.m_QuaternionValues, w.m_QuaternionCount, value);
    Fill(w.m_ScaleValues, w.m_ScaleCount, value);
    Fill(w.m_FloatValues, w.m_FloatCount, value);
    Fill(w.m_IntValues, w.m_IntCount, value);
}

void XformCopy(const TransformSlots& slots, const ValueArray& s, ValueArray& d)
{
    if (slots.position >= 0)
        d.m_PositionValues[slots.position] = s.m_PositionValues[slots.position];
    if (slots.quaternion >= 0)
        d.m_QuaternionValues[slots.quaternion] = s.m_QuaternionValues[slots.quaternion];
    if (slots.scale >= 0)
        d.m_ScaleValues[slots.scale] = s.m_ScaleValues[slots.scale];
}

void SetXformMask(const TransformSlots& slots, ValueArrayMask& m, uint8_t value)
{
    if (slots.position >= 0)
        m.m_PositionValues[slots.position] = value;
    if (slots.quaternion >= 0)
        m.m_QuaternionValues[slots.quaternion] = value;
    if (slots.scale >= 0)
        m.m_ScaleValues[slots.scale] = value;
}

void CopyXformMask(const TransformSlots& slots, const ValueArrayMask& s, ValueArrayMask& d)
{
    if (slots.position >= 0)
        d.m_PositionValues[slots.position] = s.m_PositionValues[slots.position];
    if (slots.quaternion >= 0)
        d.m_QuaternionValues[slots.quaternion] = s.m_QuaternionValues[slots.quaternion];
    if (slots.scale >= 0)
        d.m_ScaleValues[slots.scale] = s.m_ScaleValues[slots.scale];
}

void ValueArrayAccumulate(const ValueArray& in, const ValueArrayMask& m, ValueArray& out, ValueArrayMask& written, ValueArrayWeight& weights, float w)
{
    AccumulateVectors(Min3(out.m_PositionCount, in.m_PositionCount, m.m_PositionCount), in.m_PositionValues.Get(), m.m_PositionValues,
                      out.m_PositionValues.Get(), written.m_PositionValues, weights.m_PositionValues, w, false);
    AccumulateVectors(Min3(out.m_QuaternionCount, in.m_QuaternionCount, m.m_QuaternionCount), in.m_QuaternionValues.Get(), m.m_QuaternionValues,
                      out.m_QuaternionValues.Get(), written.m_QuaternionValues, weights.m_QuaternionValues, w, true);
    AccumulateVectors(Min3(out.m_ScaleCount, in.m_ScaleCount, m.m_ScaleCount), in.m_ScaleValues.Get(), m.m_ScaleValues, out.m_ScaleValues.Get(),
                      written.m_ScaleValues, weights.m_ScaleValues, w, false);
    FloatValuesAccumulate(in, m, out, written, weights, w);
    AccumulateInts(Min3(out.m_IntCount, in.m_IntCount, m.m_IntCount), in.m_IntValues.Get(), m.m_IntValues, out.m_IntValues.Get(), written.m_IntValues,
                   weights.m_IntValues, w);
}

void FloatValuesAccumulate(const ValueArray& in, const ValueArrayMask& m, ValueArray& out, ValueArrayMask& written, ValueArrayWeight& weights, float w)
{
    AccumulateFloats(Min3(out.m_FloatCount, in.m_FloatCount, m.m_FloatCount), in.m_FloatValues.Get(), m.m_FloatValues, out.m_FloatValues.Get(),
                     written.m_FloatValues, weights.m_FloatValues, w);
}

void XformAccumulate(const TransformSlots& slots, const ValueArray& in, ValueArray& out, ValueArrayMask& written, ValueArrayWeight& weights, float w)
{
    const uint8_t set = 1;
    if (slots.position >= 0)
        AccumulateVectors(1, &in.m_PositionValues[slots.position], &set, &out.m_PositionValues[slots.position], &written.m_PositionValues[slots.position],
                          &weights.m_PositionValues[slots.position], w, false);
    if (slots.quaternion >= 0)
        AccumulateVectors(1, &in.m_QuaternionValues[slots.quaternion], &set, &out.m_QuaternionValues[slots.quaternion],
                          &written.m_QuaternionValues[slots.quaternion], &weights.m_QuaternionValues[slots.quaternion], w, true);
    if (slots.scale >= 0)
        AccumulateVectors(1, &in.m_ScaleValues[slots.scale], &set, &out.m_ScaleValues[slots.scale], &written.m_ScaleValues[slots.scale],
                          &weights.m_ScaleValues[slots.scale], w, false);
}

void ValueArrayAddDefaults(const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& out)
{
    DefaultsVectors(std::min(out.m_PositionCount, written.m_PositionCount), defaults != nullptr ? defaults->m_PositionValues.Get() : nullptr,
                    written.m_PositionValues, weights.m_PositionValues, out.m_PositionValues.Get());
    DefaultsQuaternions(std::min(out.m_QuaternionCount, written.m_QuaternionCount), defaults != nullptr ? defaults->m_QuaternionValues.Get() : nullptr,
                        written.m_QuaternionValues, weights.m_QuaternionValues, out.m_QuaternionValues.Get());
    DefaultsVectors(std::min(out.m_ScaleCount, written.m_ScaleCount), defaults != nullptr ? defaults->m_ScaleValues.Get() : nullptr, written.m_ScaleValues,
                    weights.m_ScaleValues, out.m_ScaleValues.Get());
    FloatValuesAddDefaults(defaults, written, weights, out);
}

void FloatValuesAddDefaults(const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& out)
{
    DefaultsFloats(std::min(out.m_FloatCount, written.m_FloatCount), defaults != nullptr ? defaults->m_FloatValues.Get() : nullptr, written.m_FloatValues,
                   weights.m_FloatValues, out.m_FloatValues.Get());
}

void XformAddDefaults(const TransformSlots& slots, const ValueArray* defaults, const ValueArrayMask& written, const ValueArrayWeight& weights, ValueArray& out)
{
    if (slots.position >= 0)
        DefaultsVectors(1, defaults != nullptr ? &defaults->m_PositionValues[slots.position] : nullptr, &written.m_PositionValues[slots.position],
                        &weights.m_PositionValues[slots.position], &out.m_PositionValues[slots.position]);
    if (slots.quaternion >= 0)
        DefaultsQuaternions(1, defaults != nullptr ? &defaults->m_QuaternionValues[slots.quaternion] : nullptr, &written.m_QuaternionValues[slots.quaternion],
                            &weights.m_QuaternionValues[slots.quaternion], &out.m_QuaternionValues[slots.quaternion]);
    if (slots.scale >= 0)
        DefaultsVectors(1, defaults != nullptr ? &defaults->m_ScaleValues[slots.scale] : nullptr, &written.m_ScaleValues[slots.scale],
                        &weights.m_ScaleValues[slots.scale], &out.m_ScaleValues[slots.scale]);
}

void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& m, bool additive, ValueArray& out,
                          ValueArrayMask& written, float w)
{
    LayerVectors(Min3(layer.m_PositionCount, m.m_PositionCount, std::min(out.m_PositionCount, defaults.m_PositionCount)), defaults.m_PositionValues.Get(),
                 layer.m_PositionValues.Get(), m.m_PositionValues, additive, out.m_PositionValues.Get(), written.m_PositionValues, w, false);
    LayerVectors(Min3(layer.m_QuaternionCount, m.m_QuaternionCount, std::min(out.m_QuaternionCount, defaults.m_QuaternionCount)),
                 defaults.m_QuaternionValues.Get(), layer.m_QuaternionValues.Get(), m.m_QuaternionValues, additive, out.m_QuaternionValues.Get(),
                 written.m_QuaternionValues, w, true);
    LayerVectors(Min3(layer.m_ScaleCount, m.m_ScaleCount, std::min(out.m_ScaleCount, defaults.m_ScaleCount)), defaults.m_ScaleValues.Get(),
                 layer.m_ScaleValues.Get(), m.m_ScaleValues, additive, out.m_ScaleValues.Get(), written.m_ScaleValues, w, false);
    FloatValuesLayerBlend(defaults, layer, m, additive, out, written, w);
    LayerInts(Min3(layer.m_IntCount, m.m_IntCount, std::min(out.m_IntCount, defaults.m_IntCount)), defaults.m_IntValues.Get(), layer.m_IntValues.Get(),
              m.m_IntValues, out.m_IntValues.Get(), written.m_IntValues, w);
}

void FloatValuesLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& m, bool additive, ValueArray& out,
                           ValueArrayMask& written, float w)
{
    LayerFloats(Min3(layer.m_FloatCount, m.m_FloatCount, std::min(out.m_FloatCount, defaults.m_FloatCount)), defaults.m_FloatValues.Get(),
                layer.m_FloatValues.Get(), m.m_FloatValues, additive, out.m_FloatValues.Get(), written.m_FloatValues, w);
}

void XformLayerBlend(const TransformSlots& slots, const ValueArray& defaults, const ValueArray& layer, bool additive, ValueArray& out,
                     ValueArrayMask& written, float w)
{
    const uint8_t set = 1;
    if (slots.position >= 0)
        LayerVectors(1, &defaults.m_PositionValues[slots.position], &layer.m_PositionValues[slots.position], &set, additive,
                     &out.m_PositionValues[slots.position], &written.m_PositionValues[slots.position], w, false);
    if (slots.quaternion >= 0)
        LayerVectors(1, &defaults.m_QuaternionValues[slots.quaternion], &layer.m_QuaternionValues[slots.quaternion], &set, additive,
                     &out.m_QuaternionValues[slots.quaternion], &written.m_QuaternionValues[slots.quaternion], w, true);
    if (slots.scale >= 0)
        LayerVectors(1, &defaults.m_ScaleValues[slots.scale], &layer.m_ScaleValues[slots.scale], &set, additive, &out.m_ScaleValues[slots.scale],
                     &written.m_ScaleValues[slots.scale], w, false);
}

void ValueArraySubtractReference(const ValueArray& reference, const ValueArrayMask& m, ValueArray& values)
{
    for (uint32_t i = 0; i < Min3(values.m_PositionCount, reference.m_PositionCount, m.m_PositionCount); ++i)
        if (m.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    for (uint32_t i = 0; i < Min3(values.m_QuaternionCount, reference.m_QuaternionCount, m.m_QuaternionCount); ++i)
        if (m.m_QuaternionValues[i])
            values.m_QuaternionValues[i] = math::quatNormalize(math::quatMul(math::quatConjugate(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    for (uint32_t i = 0; i < Min3(values.m_ScaleCount, reference.m_ScaleCount, m.m_ScaleCount); ++i)
        if (m.m_ScaleValues[i])
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
    for (uint32_t i = 0; i < Min3(values.m_FloatCount, reference.m_FloatCount, m.m_FloatCount); ++i)
        if (m.m_FloatValues[i])
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void XformSubtractReference(const TransformSlots& slots, const math::xform& reference, ValueArray& values)
{
    if (slots.position >= 0)
        values.m_PositionValues[slots.position] = values.m_PositionValues[slots.position] - reference.t;
    if (slots.quaternion >= 0)
        values.m_QuaternionValues[slots.quaternion] = math::quatNormalize(math::quatMul(math::quatConjugate(reference.q), values.m_QuaternionValues[slots.quaternion]));
    if (slots.scale >= 0)
        values.m_ScaleValues[slots.scale] = values.m_ScaleValues[slots.scale] - reference.s;
}

namespace
{
float4 AddQuaternionDifference(const float4& value, const float4& a, const float4& b, float w)
{
    return math::quatNormalize(math::quatMul(value, math::quatWeight(math::quatMul(math::quatConjugate(b), a), w)));
}
} // namespace

void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& m, ValueArray& out, float w)
{
    for (uint32_t i = 0; i < Min3(out.m_PositionCount, std::min(a.m_PositionCount, b.m_PositionCount), m.m_PositionCount); ++i)
        if (m.m_PositionValues[i])
            out.m_PositionValues[i] = out.m_PositionValues[i] + w * (a.m_PositionValues[i] - b.m_PositionValues[i]);
    for (uint32_t i = 0; i < Min3(out.m_QuaternionCount, std::min(a.m_QuaternionCount, b.m_QuaternionCount), m.m_QuaternionCount); ++i)
        if (m.m_QuaternionValues[i])
            out.m_QuaternionValues[i] = AddQuaternionDifference(out.m_QuaternionValues[i], a.m_QuaternionValues[i], b.m_QuaternionValues[i], w);
    for (uint32_t i = 0; i < Min3(out.m_ScaleCount, std::min(a.m_ScaleCount, b.m_ScaleCount), m.m_ScaleCount); ++i)
        if (m.m_ScaleValues[i])
            out.m_ScaleValues[i] = out.m_ScaleValues[i] + w * (a.m_ScaleValues[i] - b.m_ScaleValues[i]);
    for (uint32_t i = 0; i < Min3(out.m_FloatCount, std::min(a.m_FloatCount, b.m_FloatCount), m.m_FloatCount); ++i)
        if (m.m_FloatValues[i])
            out.m_FloatValues[i] += (a.m_FloatValues[i] - b.m_FloatValues[i]) * w;
}

void XformAddDifference(const TransformSlots& slots, const math::xform& a, const math::xform& b, ValueArray& out, float w)
{
    if (slots.position >= 0)
        out.m_PositionValues[slots.position] = out.m_PositionValues[slots.position] + w * (a.t - b.t);
    if (slots.quaternion >= 0)
        out.m_QuaternionValues[slots.quaternion] = AddQuaternionDifference(out.m_QuaternionValues[slots.quaternion], a.q, b.q, w);
    if (slots.scale >= 0)
        out.m_ScaleValues[slots.scale] = out.m_ScaleValues[slots.scale] + w * (a.s - b.s);
}
