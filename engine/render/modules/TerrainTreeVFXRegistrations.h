// The terrain, tree and visual-effect modules take part in this player only through what they
// register at start-up: shader property names, keywords, shader tags, one script message, block
// allocators and a few empty records. None of their components is registered, so nothing reads
// these; shut-down releases every one of them.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/shaders/ShaderPropertyName.h"

class MessageId;

// The visual effects' buffer descriptions: growable arrays in the base and in the CPU variant.
class VFXBufferDesc
{
public:
    virtual ~VFXBufferDesc() = default;
    std::vector<uint32_t> layout;
};

class VFXCPUBufferDesc : public VFXBufferDesc
{
public:
    std::vector<uint8_t> initialData;
};

struct TerrainSplatMaterialRecord
{
    int32_t controlProperty = -1;
    std::vector<int32_t> splatArrays[12];
    int32_t dstBlendProperty = -1;
    std::vector<int32_t> extraArray;
    int32_t normalMapKeyword = -1;
    int32_t maskMapKeyword = -1;
    int32_t splatCountTag = 0;
    int32_t nameTag = 0;
    int32_t formatTag = 0;
    int32_t sizeTag = 0;
};

struct TerrainTreeVFXRegistrations
{
    TerrainSplatMaterialRecord* splatMaterial = nullptr;
    FixedSizeBlockAllocator* quadTreeNodeRenderers = nullptr;
    FixedSizeBlockAllocator* quadTreeBatchedNodeRenderers = nullptr;
    FixedSizeBlockAllocator* smallBlocks = nullptr; // "FixedSize 64": shared by the terrain and tree units
    struct SmallRecord
    {
        uint64_t value = 0;
        void* pointer = nullptr;
    } smallRecords[16];
    int32_t onPlayEvent = -1;
    int32_t onStopEvent = -1;
    VFXCPUBufferDesc* defaultCPUBufferDesc = nullptr;
    struct VFXElement
    {
        std::vector<uint32_t> arrays[3];
    };
    struct VFXRecord
    {
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        std::vector<VFXElement> elements;
    }* vfxRecord = nullptr;
};

// The tree, grass and terrain property names, in registration order ("_WindQuality" twice).
const ShaderPropertyName* GetTerrainTreePropertyNames(int& count);
const TerrainTreeVFXRegistrations& GetTerrainTreeVFXRegistrations();
// The "OnTerrainChanged" message; its argument is the managed "TerrainChangedFlags".
const MessageId& GetOnTerrainChangedMessage();

// After the property-name, keyword and tag tables exist; shut-down releases in reverse order.
void CreateTerrainTreeVFXRegistrations();
void DestroyTerrainTreeVFXRegistrations();
