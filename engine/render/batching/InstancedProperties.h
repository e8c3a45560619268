// Per-instance values of instanced draws: where each property lives in the mapped instancing
// buffers (InstancedProperty entries, sorted by buffer and offset), the sixteen values the engine
// supplies itself, and the two fills, from a run of render nodes or from the arrays of one
// property sheet.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector4.h"
#include "engine/shaders/ShaderPropertyName.h"

class ShaderPropertySheet;
struct RenderNode;

enum InstancedDataType : uint8_t
{
    kInstancedFloat = 0,
    kInstancedHalf = 1,
    kInstancedInt = 2,
};

// Shapes sit in the high four bits of the type byte.
enum InstancedShape : uint8_t
{
    kInstancedScalar = 0,
    kInstancedVector = 1,
    kInstancedMatrix = 2,
};

inline constexpr uint8_t kNotBuiltinInstanced = 255;
inline constexpr int kBuiltinInstancedCount = 16;

struct InstancedProperty
{
    int32_t name;
    uint8_t bufferIndex;
    uint8_t builtinIndex;
    uint8_t type;
    uint8_t componentCount;
    uint16_t offset;
    uint16_t stride;

    int DataType() const { return type & 15; }
    int Shape() const { return type >> 4; }
    int ElementSize() const { return DataType() == kInstancedHalf ? 2 : 4; }
    uint32_t End() const { return uint32_t(offset) + uint32_t(ElementSize()) * componentCount; }
};

struct BuiltinInstancedProperty
{
    ShaderPropertyName plainName;
    ShaderPropertyName arrayName;
    uint8_t componentCount;
    uint8_t groupSize;
    const char* typeText;
};

extern BuiltinInstancedProperty BuiltinInstancedProperties[kBuiltinInstancedCount];
void InitBuiltinInstancedProperties();

// The entries of a layout and its group mask, as the fills read them.
struct InstancingLayoutView
{
    const InstancedProperty* entries = nullptr;
    uint64_t count = 0;
    uint32_t groupMask = 0;
};

// One 16-byte instance entry: a float4, or for the first entry of an instance the node index and
// the drawn sub-mesh.
union InstanceEntry
{
    float values[4];
    uint32_t words[4];
};

struct InstancedNodeBatch
{
    uint32_t noBlockMask = 0;
    const InstanceEntry* entries = nullptr;
    int32_t entriesPerInstance = 1;
    int32_t coefficientEntry = 1;
    int32_t occlusionEntry = 0;
    int32_t lightmapEntry = 0;
    const RenderNode* nodes = nullptr;
};

// What an array draw passes for all its instances. Holds a reference on its property block.
struct InstancingDrawData
{
    InstancingDrawData();
    InstancingDrawData(const InstancingDrawData& other);
    InstancingDrawData& operator=(const InstancingDrawData& other);
    ~InstancingDrawData();

    uint32_t noBlockMask;
    ShaderPropertySheet* block = nullptr;
    Vector4f firstOrder[3];
    Vector4f secondOrder[4];
    Vector4f occlusion;
    int32_t occlusionChannel = 0;
    uint8_t given = 0;   // bit 0 first-order, bit 1 second-order, bit 2 occlusion
};

void InitInstancingDrawData(InstancingDrawData& data);
void SetInstancingDrawData(InstancingDrawData& data, ShaderPropertySheet* block, const Vector4f* firstOrder, const Vector4f* secondOrder,
                           const Vector4f* occlusion, int32_t occlusionChannel);

// Inserts the entry of a structure member at its sorted place; null for a duplicate place or an
// unsupported parameter type.
InstancedProperty* AddInstancedProperty(dynamic_array<InstancedProperty>& entries, int32_t name, int bufferIndex, int32_t paramDataType, int rows,
                                        int columns, int structSize, int offset);
void FindInstancedPropertyGroups(const InstancedProperty* entries, size_t count, uint32_t& groupMask);

// 0 found in the per-instance sheet, 1 only in the material sheet, 2 nowhere; index receives the
// property's index in the sheet that has it.
int FindInstancedPropertySource(int32_t name, int shape, const ShaderPropertySheet* perInstance, const ShaderPropertySheet* material, int& index);
bool CheckSpriteRendererForInstancing(const InstanceEntry& nodeReference, const RenderNode* nodes);

// Buffers hold one pointer per instancing buffer, each at the memory of instance `first`.
void FillInstancedPropertiesFromRenderNodes(const InstancingLayoutView& layout, uint8_t* const* buffers, uint32_t first, int count,
                                            const ShaderPropertySheet* material, const InstancedNodeBatch& batch);
void FillInstancedPropertiesFromArrays(const InstancingLayoutView& layout, uint8_t* const* buffers, uint32_t first, int count,
                                       const ShaderPropertySheet* material, const InstancingDrawData& data);

// IEEE half of a float: ties away from zero, too large becomes infinity.
uint16_t InstancedFloatToHalf(float value);
// Truncated toward zero, clamped to the int32 range, NaN gives 0.
int32_t InstancedFloatToInt(float value);
