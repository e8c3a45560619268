#include "engine/render/batching/InstancedProperties.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/FloatToHalf.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"

BuiltinInstancedProperty BuiltinInstancedProperties[kBuiltinInstancedCount];

namespace
{
struct BuiltinInstancedRow
{
    const char* plain;
    const char* array;
    uint8_t components;
    uint8_t groupSize;
    const char* typeText;
};

const BuiltinInstancedRow kBuiltinInstancedRows[kBuiltinInstancedCount] = {
    {"reder_RenderingLayer", "reder_RenderingLayerArray", 1, 0, "float"},
    {"reder_LODFade", "reder_LODFadeArray", 2, 0, "float2"},
    {"reder_SpriteFlipArray", "reder_SpriteFlipArray", 2, 2, "float2"},
    {"reder_SpriteRendererColorArray", "reder_SpriteRendererColorArray", 4, 0, "float4"},
    {"reder_SHAr", "reder_SHArArray", 4, 3, "float4"},
    {"reder_SHAg", "reder_SHAgArray", 4, 0, "float4"},
    {"reder_SHAb", "reder_SHAbArray", 4, 0, "float4"},
    {"reder_SHBr", "reder_SHBrArray", 4, 4, "float4"},
    {"reder_SHBg", "reder_SHBgArray", 4, 0, "float4"},
    {"reder_SHBb", "reder_SHBbArray", 4, 0, "float4"},
    {"reder_SHC", "reder_SHCArray", 4, 0, "float4"},
    {"reder_ProbesOcclusion", "reder_ProbesOcclusionArray", 4, 0, "float4"},
    {"reder_LightmapST", "reder_LightmapSTArray", 4, 2, "float4"},
    {"reder_DynamicLightmapST", "reder_DynamicLightmapSTArray", 4, 0, "float4"},
    {"reder_ObjectToWorldArray", "reder_ObjectToWorldArray", 16, 2, "float4x4"},
    {"reder_WorldToObjectArray", "reder_WorldToObjectArray", 16, 0, "float4x4"},
};

constexpr int kBuiltinObjectToWorld = 14;
constexpr int kBuiltinWorldToObject = 15;
constexpr int kBuiltinOcclusion = 11;
constexpr int kBuiltinSHC = 10;

const float kInstancedZeros[32] = {};
const float kInstancedOnes[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

void InitBuiltinInstancedPropertiesCallback(void*)
{
    InitBuiltinInstancedProperties();
}
RuntimeInitializeAndCleanup s_BuiltinInstancedPropertiesInit(InitBuiltinInstancedPropertiesCallback, nullptr);

bool IsSupportedInstancedSize(int dataType, int n)
{
    switch (dataType)
    {
    case kInstancedInt:
        return n >= 1 && n <= 4;
    case kInstancedHalf:
        return n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8 || n == 12 || n == 16;
    case kInstancedFloat:
        return n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8 || n == 12 || n == 16 || n == 32;
    default:
        return false;
    }
}

int ShapeFloatCount(int shape)
{
    return shape == kInstancedMatrix ? 16 : (shape == kInstancedVector ? 4 : 1);
}

// Writes the first n floats of source converted to the data type.
void WriteInstancedValue(uint8_t* destination, int dataType, int n, const float* source)
{
    if (dataType == kInstancedFloat)
    {
        std::memcpy(destination, source, size_t(n) * 4);
        return;
    }
    for (int c = 0; c < n; ++c)
    {
        if (dataType == kInstancedHalf)
        {
            const uint16_t half = InstancedFloatToHalf(source[c]);
            std::memcpy(destination + c * 2, &half, 2);
        }
        else
        {
            const int32_t value = InstancedFloatToInt(source[c]);
            std::memcpy(destination + c * 4, &value, 4);
        }
    }
}

// A fill target: one entry (or block) and where its instances go.
struct InstancedTarget
{
    uint8_t* base;
    uint32_t stride;
    int dataType;
    int n;
    uint8_t* At(int k) const { return base + size_t(k) * stride; }
    void Write(int k, const float* source) const { WriteInstancedValue(At(k), dataType, n, source); }
};

// An entry that cannot be filled must not leave stale mapped memory to the shader.
void ZeroInstancedTarget(const InstancedTarget& target, int count)
{
    const size_t bytes = size_t(target.n) * (target.dataType == kInstancedHalf ? 2 : 4);
    for (int k = 0; k < count; ++k)
        std::memset(target.At(k), 0, bytes);
}

// Every fill that meets the entry says so again.
void WarnInstanced(const char* format, int32_t name)
{
    ShaderPropertyName property{name};
    DebugStringToFile(FormatString(format, property.GetName()).c_str(), "", 0, kScriptingWarning);
}

void GetInstancedMatrices(const Matrix4x4f& objectToWorld, float* out32)
{
    std::memcpy(out32, objectToWorld.m_Data, 64);
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertAffine(objectToWorld, inverse))
        std::memset(inverse.m_Data, 0, 64);
    std::memcpy(out32 + 16, inverse.m_Data, 64);
}

const float* InstancedSheetValue(const ShaderPropertySheet& sheet, int index, int element, int shape)
{
    return reinterpret_cast<const float*>(sheet.GetValueAddress(index)) + size_t(element) * ShapeFloatCount(shape);
}

const ShaderPropertySheet* InstancedBlockSheet(const RenderNode& node, uint32_t subMesh, uint32_t& layoutHash)
{
    return GetNodePropertySheet(node, subMesh, layoutHash);
}

// The material's value or the default of a generic property.
const float* InstancedFallback(const InstancedProperty& entry, const ShaderPropertySheet* material)
{
    int index = -1;
    if (FindInstancedPropertySource(entry.name, entry.Shape(), nullptr, material, index) == 1)
        return InstancedSheetValue(*material, index, 0, entry.Shape());
    return entry.builtinIndex == kBuiltinOcclusion ? kInstancedOnes : kInstancedZeros;
}

void FillGenericFromNodes(const InstancedProperty& entry, const InstancedTarget& target, uint32_t first, int count, const ShaderPropertySheet* material,
                          const InstancedNodeBatch& batch)
{
    const int shape = entry.Shape();
    auto instanceNode = [&](int k, uint32_t& subMesh) -> const RenderNode& {
        const InstanceEntry& reference = batch.entries[size_t(first + uint32_t(k)) * uint32_t(batch.entriesPerInstance)];
        subMesh = reference.words[1];
        return batch.nodes[reference.words[0]];
    };
    // One lookup per stretch of instances whose blocks share a layout hash.
    int k = 0;
    while (k < count)
    {
        uint32_t subMesh = 0;
        uint32_t stretchHash = 0;
        const ShaderPropertySheet* sheet = InstancedBlockSheet(instanceNode(k, subMesh), subMesh, stretchHash);
        int found = -1;
        const int source = FindInstancedPropertySource(entry.name, shape, sheet, material, found);
        const float* fallback = source == 1 ? InstancedSheetValue(*material, found, 0, shape) : InstancedFallback(entry, nullptr);
        uint32_t hash = stretchHash;
        do
        {
            const ShaderPropertySheet* own = InstancedBlockSheet(instanceNode(k, subMesh), subMesh, hash);
            if (hash != stretchHash)
                break;
            target.Write(k, source == 0 && own != nullptr ? InstancedSheetValue(*own, found, 0, shape) : fallback);
            ++k;
        } while (k < count);
    }
}

// Fills the entry from the arrays of the block; answers how many instances took block elements.
int FillGenericFromArrays(const InstancedProperty& entry, const InstancedTarget& target, uint32_t first, int count, const ShaderPropertySheet* material,
                          const ShaderPropertySheet* block)
{
    const int shape = entry.Shape();
    int covered = 0;
    int index = -1;
    if (FindInstancedPropertySource(entry.name, shape, block, nullptr, index) == 0)
    {
        const int elements = block->GetElementCount(index);
        for (uint32_t i = first; i < first + uint32_t(count) && i < uint32_t(elements); ++i, ++covered)
            target.Write(int(i - first), InstancedSheetValue(*block, index, int(i), shape));
    }
    const float* fallback = InstancedFallback(entry, material);
    for (int k = covered; k < count; ++k)
        target.Write(k, fallback);
    return covered;
}

bool FillBuiltinFromNodes(int builtin, bool isBlock, const InstancedTarget& target, uint32_t first, int count, const InstancedNodeBatch& batch)
{
    const int n = target.n;
    const bool floatOrHalf = target.dataType == kInstancedFloat || target.dataType == kInstancedHalf;
    const bool isFloat = target.dataType == kInstancedFloat;
    enum class Source { None, Layer, LodFade, SpriteFlip, SpriteColor, SpriteBoth, Entries, Matrix, Inverse, Matrices };
    Source source = Source::None;
    int entryIndex = 0;
    if (!isBlock)
    {
        if (isFloat && n == 1 && builtin == 0)
            source = Source::Layer;
        else if (isFloat && n == 2 && builtin == 1)
            source = Source::LodFade;
        else if (floatOrHalf && n == 2 && builtin == 2)
            source = Source::SpriteFlip;
        else if (floatOrHalf && n == 4 && builtin == 3)
            source = Source::SpriteColor;
        else if (floatOrHalf && n == 4 && builtin >= 4 && builtin <= 10)
            source = Source::Entries, entryIndex = batch.coefficientEntry + builtin - 4;
        else if (floatOrHalf && n == 4 && builtin == kBuiltinOcclusion)
            source = Source::Entries, entryIndex = batch.occlusionEntry;
        else if (isFloat && n == 4 && (builtin == 12 || builtin == 13))
            source = Source::Entries, entryIndex = batch.lightmapEntry + builtin - 12;
        else if (isFloat && n == 16 && builtin == kBuiltinObjectToWorld)
            source = Source::Matrix;
        else if (isFloat && n == 16 && builtin == kBuiltinWorldToObject)
            source = Source::Inverse;
    }
    else
    {
        if (floatOrHalf && n == 6 && builtin == 2)
            source = Source::SpriteBoth;
        else if (isFloat && n == 8 && builtin == 12)
            source = Source::Entries, entryIndex = batch.lightmapEntry;
        else if (floatOrHalf && n == 12 && builtin == 4)
            source = Source::Entries, entryIndex = batch.coefficientEntry;
        else if (floatOrHalf && n == 16 && builtin == 7)
            source = Source::Entries, entryIndex = batch.coefficientEntry + 3;
        else if (isFloat && n == 32 && builtin == kBuiltinObjectToWorld)
            source = Source::Matrices;
    }
    if (source == Source::None)
        return false;

    const bool sprite = source == Source::SpriteFlip || source == Source::SpriteColor || source == Source::SpriteBoth;
    const size_t perInstance = size_t(batch.entriesPerInstance);
    if (sprite && !CheckSpriteRendererForInstancing(batch.entries[first * perInstance], batch.nodes))
    {
        ZeroInstancedTarget(target, count);
        return true;
    }
    float values[32];
    for (int k = 0; k < count; ++k)
    {
        const InstanceEntry* entries = batch.entries + (first + uint32_t(k)) * perInstance;
        const RenderNode& node = batch.nodes[entries[0].words[0]];
        const SpriteNodeData* spriteData = GetNodeSpriteData(node);
        const float* value = values;
        switch (source)
        {
        case Source::Layer:
            std::memcpy(values, &node.rendererData.renderingLayerMask, 4);
            break;
        case Source::LodFade:
            values[0] = std::fabs(node.lodFade);
            values[1] = std::fmin(std::floor(16.0f * values[0]), 15.0f) / 16.0f;
            break;
        case Source::SpriteFlip:
        case Source::SpriteBoth:
            values[0] = spriteData != nullptr ? 1.0f - 2.0f * spriteData->flipX : 1.0f;
            values[1] = spriteData != nullptr ? 1.0f - 2.0f * spriteData->flipY : 1.0f;
            std::memcpy(values + 2, spriteData != nullptr ? spriteData->color : kInstancedOnes, 16);
            break;
        case Source::SpriteColor:
            value = spriteData != nullptr ? spriteData->color : kInstancedOnes;
            break;
        case Source::Entries:
            value = entries[entryIndex].values;   // consecutive entries hold a block's vectors
            break;
        case Source::Matrix:
            value = node.worldMatrix.m_Data;
            break;
        case Source::Inverse:
            GetInstancedMatrices(node.worldMatrix, values);
            value = values + 16;
            break;
        case Source::Matrices:
            GetInstancedMatrices(node.worldMatrix, values);
            break;
        case Source::None:
            break;
        }
        target.Write(k, value);
    }
    return true;
}

bool FillBuiltinFromArrays(int builtin, bool isBlock, const InstancedTarget& target, uint32_t first, int count, const InstancingDrawData& data)
{
    const int n = target.n;
    const bool floatOrHalf = target.dataType == kInstancedFloat || target.dataType == kInstancedHalf;
    const bool isFloat = target.dataType == kInstancedFloat;
    const float* shared = nullptr;
    float packed[16];
    if (!isBlock && floatOrHalf && n == 4)
    {
        if (builtin >= 4 && builtin <= 6 && (data.given & 1))
            shared = &data.firstOrder[builtin - 4].x;
        else if (builtin >= 7 && builtin <= 10 && (data.given & 2))
            shared = &data.secondOrder[builtin - 7].x;
        else if (builtin == kBuiltinOcclusion && (data.given & 4))
            shared = &data.occlusion.x;
    }
    else if (isBlock && floatOrHalf && (n == 12 || n == 16) && (builtin == 4 || builtin == 7))
    {
        const bool given = builtin == 4 ? (data.given & 1) != 0 : (data.given & 2) != 0;
        const Vector4f* vectors = builtin == 4 ? data.firstOrder : data.secondOrder;
        shared = kInstancedZeros;
        if (given)
        {
            std::memcpy(packed, vectors, size_t(n) * 4);
            shared = packed;
        }
    }
    if (shared != nullptr)
    {
        for (int k = 0; k < count; ++k)
            target.Write(k, shared);
        return true;
    }

    const bool matrixCase = isFloat && ((!isBlock && n == 16 && (builtin == kBuiltinObjectToWorld || builtin == kBuiltinWorldToObject)) ||
                                        (isBlock && n == 32 && builtin == kBuiltinObjectToWorld));
    if (!matrixCase)
        return false;
    const ShaderPropertySheet* block = data.block;
    const int index = block != nullptr ? block->FindProperty(BuiltinInstancedProperties[kBuiltinObjectToWorld].plainName.index, kShaderPropMatrix) : -1;
    const uint32_t elements = index >= 0 ? uint32_t(block->GetElementCount(index)) : 0;
    float values[32];
    for (int k = 0; k < count; ++k)
    {
        const uint32_t i = first + uint32_t(k);
        if (i >= elements)
        {
            target.Write(k, kInstancedZeros);
            continue;
        }
        Matrix4x4f matrix;
        std::memcpy(matrix.m_Data, InstancedSheetValue(*block, index, int(i), kInstancedMatrix), 64);
        GetInstancedMatrices(matrix, values);
        target.Write(k, builtin == kBuiltinWorldToObject ? values + 16 : values);
    }
    return true;
}

// The occlusion channel of an array draw goes into the fourth component of reder_SHC.
void ApplyOcclusionChannel(const InstancedTarget& target, uint32_t first, int count, const InstancingDrawData& data)
{
    const ShaderPropertySheet* block = data.block;
    if (data.occlusionChannel < 0 || block == nullptr)
        return;
    const int shc = block->FindProperty(BuiltinInstancedProperties[kBuiltinSHC].plainName.index, kShaderPropVector);
    const int occlusion = block->FindProperty(BuiltinInstancedProperties[kBuiltinOcclusion].plainName.index, kShaderPropVector);
    if (shc < 0 || occlusion < 0)
        return;
    const uint32_t end = std::min<uint32_t>({first + uint32_t(count), uint32_t(block->GetElementCount(shc)), uint32_t(block->GetElementCount(occlusion))});
    const size_t elementSize = target.dataType == kInstancedHalf ? 2 : 4;
    for (uint32_t i = first; i < end; ++i)
    {
        const float value = InstancedSheetValue(*block, occlusion, int(i), kInstancedVector)[data.occlusionChannel & 3];
        WriteInstancedValue(target.At(int(i - first)) + 3 * elementSize, target.dataType, 1, &value);
    }
}

template<class FillBuiltin, class FillGeneric>
void RunInstancedFill(const InstancingLayoutView& layout, uint8_t* const* buffers, int count, uint32_t noBlockMask, FillBuiltin&& fillBuiltin,
                      FillGeneric&& fillGeneric)
{
    size_t cursor = 0;
    while (cursor < layout.count)
    {
        const InstancedProperty& entry = layout.entries[cursor];
        const int builtin = entry.builtinIndex;
        int n = entry.componentCount;
        bool isBlock = false;
        if (builtin != kNotBuiltinInstanced && builtin < kBuiltinInstancedCount && ((layout.groupMask >> builtin) & 1) && !((noBlockMask >> builtin) & 1) &&
            BuiltinInstancedProperties[builtin].groupSize >= 2)
        {
            const int size = BuiltinInstancedProperties[builtin].groupSize;
            n = 0;
            for (int i = 0; i < size && cursor + size_t(i) < layout.count; ++i)
                n += layout.entries[cursor + size_t(i)].componentCount;
            cursor += size_t(size);
            isBlock = true;
        }
        else
        {
            ++cursor;
        }
        const InstancedTarget target{buffers[entry.bufferIndex] + entry.offset, entry.stride, entry.DataType(), n};
        if (!IsSupportedInstancedSize(entry.DataType(), n))
        {
            WarnInstanced("Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.", entry.name);
            ZeroInstancedTarget(target, count);
            continue;
        }
        const bool generic = builtin == kNotBuiltinInstanced || builtin >= kBuiltinInstancedCount;
        if (generic ? (n == 32 || !fillGeneric(entry, target)) : !fillBuiltin(builtin, isBlock, entry, target))
        {
            WarnInstanced("Instancing: Unhandled property '%s'. Values are undefined.", entry.name);
            ZeroInstancedTarget(target, count);
        }
    }
}
} // namespace

void InitBuiltinInstancedProperties()
{
    for (int i = 0; i < kBuiltinInstancedCount; ++i)
    {
        BuiltinInstancedProperty& row = BuiltinInstancedProperties[i];
        row.plainName.index = -1;
        row.arrayName.index = -1;
        row.plainName.Init(kBuiltinInstancedRows[i].plain);
        row.arrayName.Init(kBuiltinInstancedRows[i].array);
        row.componentCount = kBuiltinInstancedRows[i].components;
        row.groupSize = kBuiltinInstancedRows[i].groupSize;
        row.typeText = kBuiltinInstancedRows[i].typeText;
    }
}

InstancingDrawData::InstancingDrawData()
{
    InitInstancingDrawData(*this);
}

InstancingDrawData::InstancingDrawData(const InstancingDrawData& other)
{
    *this = other;
}

InstancingDrawData& InstancingDrawData::operator=(const InstancingDrawData& other)
{
    if (this == &other)
        return *this;
    if (other.block != nullptr)
        other.block->AddRef();
    if (block != nullptr)
        block->Release();
    noBlockMask = other.noBlockMask;
    block = other.block;
    std::memcpy(firstOrder, other.firstOrder, sizeof(firstOrder));
    std::memcpy(secondOrder, other.secondOrder, sizeof(secondOrder));
    occlusion = other.occlusion;
    occlusionChannel = other.occlusionChannel;
    given = other.given;
    return *this;
}

InstancingDrawData::~InstancingDrawData()
{
    if (block != nullptr)
        block->Release();
}

void InitInstancingDrawData(InstancingDrawData& data)
{
    if (data.block != nullptr)
        data.block->Release();
    data.noBlockMask = (1u << 2) | (1u << 12);
    data.block = nullptr;
    for (Vector4f& v : data.firstOrder)
        v = Vector4f(0, 0, 0, 0);
    for (Vector4f& v : data.secondOrder)
        v = Vector4f(0, 0, 0, 0);
    data.occlusion = Vector4f(0, 0, 0, 0);
    data.occlusionChannel = 0;
    data.given = 0;
}

void SetInstancingDrawData(InstancingDrawData& data, ShaderPropertySheet* block, const Vector4f* firstOrder, const Vector4f* secondOrder,
                           const Vector4f* occlusion, int32_t occlusionChannel)
{
    // Raised before the held block is dropped: the two may be the same sheet.
    if (block != nullptr)
        block->AddRef();
    InitInstancingDrawData(data);
    data.block = block;
    data.noBlockMask |= (firstOrder == nullptr ? 1u << 4 : 0u) | (secondOrder == nullptr ? 1u << 7 : 0u);
    if (firstOrder != nullptr)
    {
        std::memcpy(data.firstOrder, firstOrder, sizeof(data.firstOrder));
        data.given |= 1;
    }
    if (secondOrder != nullptr)
    {
        std::memcpy(data.secondOrder, secondOrder, sizeof(data.secondOrder));
        data.given |= 2;
    }
    if (occlusion != nullptr)
    {
        data.occlusion = *occlusion;
        data.given |= 4;
    }
    data.occlusionChannel = occlusion != nullptr ? -1 : occlusionChannel;
}

InstancedProperty* AddInstancedProperty(dynamic_array<InstancedProperty>& entries, int32_t name, int bufferIndex, int32_t paramDataType, int rows,
                                        int columns, int structSize, int offset)
{
    uint8_t dataType;
    switch (paramDataType)
    {
    case kShaderParamFloat:
        dataType = kInstancedFloat;
        break;
    case kShaderParamInt:
    case kShaderParamUInt:
        dataType = kInstancedInt;
        break;
    case kShaderParamHalf:
        dataType = kInstancedHalf;
        break;
    default:
        return nullptr;
    }
    const uint8_t shape = rows >= 2 ? kInstancedMatrix : (columns == 1 ? kInstancedScalar : kInstancedVector);
    InstancedProperty entry{};
    entry.name = name;
    entry.bufferIndex = uint8_t(bufferIndex);
    entry.builtinIndex = kNotBuiltinInstanced;
    entry.type = uint8_t(dataType | (shape << 4));
    entry.componentCount = uint8_t(rows * columns);
    entry.offset = uint16_t(offset);
    entry.stride = uint16_t(structSize != 0 ? structSize : entry.ElementSize() * entry.componentCount);
    for (int i = 0; i < kBuiltinInstancedCount; ++i)
    {
        if (BuiltinInstancedProperties[i].arrayName.index == name)
        {
            entry.builtinIndex = uint8_t(i);
            entry.name = BuiltinInstancedProperties[i].plainName.index;
            break;
        }
    }
    size_t at = 0;
    while (at < entries.size() && (entries[at].bufferIndex < entry.bufferIndex ||
                                   (entries[at].bufferIndex == entry.bufferIndex && entries[at].offset < entry.offset)))
        ++at;
    if (at < entries.size() && entries[at].bufferIndex == entry.bufferIndex && entries[at].offset == entry.offset)
        return nullptr;
    entries.push_back(entry);
    for (size_t i = entries.size() - 1; i > at; --i)
        entries[i] = entries[i - 1];
    entries[at] = entry;
    return &entries[at];
}

void FindInstancedPropertyGroups(const InstancedProperty* entries, size_t count, uint32_t& groupMask)
{
    size_t b = 0;
    while (b < count)
    {
        const InstancedProperty& head = entries[b];
        const int size = head.builtinIndex < kBuiltinInstancedCount ? BuiltinInstancedProperties[head.builtinIndex].groupSize : 0;
        bool whole = size >= 2 && b + size_t(size) <= count;
        for (int i = 1; whole && i < size; ++i)
        {
            const InstancedProperty& previous = entries[b + size_t(i) - 1];
            const InstancedProperty& next = entries[b + size_t(i)];
            whole = next.builtinIndex == previous.builtinIndex + 1 && next.bufferIndex == previous.bufferIndex &&
                    next.DataType() == previous.DataType() && next.stride == previous.stride && next.offset == previous.End();
        }
        if (whole)
        {
            groupMask |= 1u << head.builtinIndex;
            b += size_t(size);
        }
        else
        {
            ++b;
        }
    }
}

int FindInstancedPropertySource(int32_t name, int shape, const ShaderPropertySheet* perInstance, const ShaderPropertySheet* material, int& index)
{
    if (perInstance != nullptr && (index = perInstance->FindProperty(name, shape)) >= 0)
        return 0;
    if (material != nullptr && (index = material->FindProperty(name, shape)) >= 0)
        return 1;
    index = -1;
    return 2;
}

bool CheckSpriteRendererForInstancing(const InstanceEntry& nodeReference, const RenderNode* nodes)
{
    const RenderNode& node = nodes[nodeReference.words[0]];
    if (node.GetRendererKind() == kRendererSprite)
        return true;
    DebugStringToFile("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.", "", 0,
                      kScriptingWarning, node.rendererInstanceID);
    return false;
}

void FillInstancedPropertiesFromRenderNodes(const InstancingLayoutView& layout, uint8_t* const* buffers, uint32_t first, int count,
                                            const ShaderPropertySheet* material, const InstancedNodeBatch& batch)
{
    RunInstancedFill(
        layout, buffers, count, batch.noBlockMask,
        [&](int builtin, bool isBlock, const InstancedProperty&, const InstancedTarget& target) {
            return FillBuiltinFromNodes(builtin, isBlock, target, first, count, batch);
        },
        [&](const InstancedProperty& entry, const InstancedTarget& target) {
            FillGenericFromNodes(entry, target, first, count, material, batch);
            return true;
        });
}

void FillInstancedPropertiesFromArrays(const InstancingLayoutView& layout, uint8_t* const* buffers, uint32_t first, int count,
                                       const ShaderPropertySheet* material, const InstancingDrawData& data)
{
    auto generic = [&](const InstancedProperty& entry, const InstancedTarget& target) {
        const int covered = FillGenericFromArrays(entry, target, first, count, material, data.block);
        if (entry.builtinIndex == kBuiltinSHC && covered > 0 && target.dataType != kInstancedInt)
            ApplyOcclusionChannel(target, first, count, data);
        return true;
    };
    RunInstancedFill(
        layout, buffers, count, data.noBlockMask,
        [&](int builtin, bool isBlock, const InstancedProperty& entry, const InstancedTarget& target) {
            if (FillBuiltinFromArrays(builtin, isBlock, target, first, count, data))
                return true;
            // Everything else is filled by name, except a 32-component value that is no matrix block.
            return target.n != 32 && !isBlock && generic(entry, target);
        },
        generic);
}

uint16_t InstancedFloatToHalf(float value)
{
    return FloatToHalf(value);
}

int32_t InstancedFloatToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}
