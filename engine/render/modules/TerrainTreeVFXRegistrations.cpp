#include "engine/render/modules/TerrainTreeVFXRegistrations.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/MessageId.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
// The renderers themselves are not built here: one pointer-aligned block stands for each.
constexpr int32_t kQuadTreeNodeRendererSize = 256;
constexpr int32_t kQuadTreeBatchedNodeRendererSize = 512;
constexpr int32_t kSmallBlockSize = 64;
constexpr int32_t kSmallBlockPageSize = 0x8000;
constexpr int32_t kShaderKeywordKindTerrain = 6;

const char* const kPropertyNames[] = {
    // Trees and grass.
    "_Cutoff", "_MainTex", "_maxDistanceSqr", "_CameraPosition", "_WaveAndDistance", "_WavingTint", "_CameraRight", "_CameraUp",
    "_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch", "_ST_WindBranchTwitch", "_ST_WindBranchWhip", "_ST_WindBranchAnchor",
    "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch",
    "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple", "_ST_WindAnimation", "_WindEnabled",
    "_TerrainTreeLightDirections", "_TerrainTreeLightColors", "_TreeBillboardCameraRight", "_TreeBillboardCameraUp",
    "_TreeBillboardCameraFront", "_TreeBillboardCameraPos", "_TreeBillboardDistances", "_Wind", "_WindQuality", "_WindQuality",
    "_WindEnabled", "_GlobalWindTime",
    // Terrain.
    "_TerrainPatchInstanceData", "_TerrainHeightmapRecipSize", "_TerrainHeightmapScale", "_TerrainNormalmapGenSize",
    "_TerrainTilesScaleOffsets", "_SpecColor", "_Shininess", "_TerrainHeightmapTexture", "_TerrainNormalmapTexture", "_MainTex",
    "_Cutoff",
};
constexpr int kPropertyCount = int(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]));

// Static storage: a name queued before the table exists keeps a pointer to its handle.
ShaderPropertyName s_PropertyNames[kPropertyCount];
TerrainTreeVFXRegistrations s_Registrations;
MessageId s_OnTerrainChanged("OnTerrainChanged", kMessageSendToScripts, &MessageParameterType::Int, "TerrainChangedFlags");

FixedSizeBlockAllocator* MakeAllocator(MemLabelId label, int32_t blockSize, int32_t pageSize, int32_t alignment)
{
    FixedSizeBlockAllocator* allocator = REDER_NEW(FixedSizeBlockAllocator, kMemTerrain)();
    allocator->Init(label, blockSize, pageSize, alignment);
    return allocator;
}

void FreeAllocator(FixedSizeBlockAllocator*& allocator)
{
    if (allocator != nullptr)
        REDER_DELETE(allocator, kMemTerrain);
    allocator = nullptr;
}
} // namespace

const ShaderPropertyName* GetTerrainTreePropertyNames(int& count)
{
    count = kPropertyCount;
    return s_PropertyNames;
}

const TerrainTreeVFXRegistrations& GetTerrainTreeVFXRegistrations()
{
    return s_Registrations;
}

const MessageId& GetOnTerrainChangedMessage()
{
    return s_OnTerrainChanged;
}

void CreateTerrainTreeVFXRegistrations()
{
    if (s_Registrations.splatMaterial != nullptr)
        return;
    for (int i = 0; i < kPropertyCount; ++i)
    {
        s_PropertyNames[i].index = -1;
        s_PropertyNames[i].Init(kPropertyNames[i]);
    }

    TerrainSplatMaterialRecord* splat = REDER_NEW(TerrainSplatMaterialRecord, kMemTerrain)();
    splat->controlProperty = GetShaderPropertyID("_Control");
    splat->dstBlendProperty = GetShaderPropertyID("_DstBlend");
    splat->normalMapKeyword = CreateShaderKeyword("_NORMALMAP", kShaderKeywordKindTerrain);
    splat->maskMapKeyword = CreateShaderKeyword("_MASKMAP", kShaderKeywordKindTerrain);
    splat->splatCountTag = GetShaderTagID("SplatCount");
    splat->nameTag = GetShaderTagID("Name");
    splat->formatTag = GetShaderTagID("Format");
    splat->sizeTag = GetShaderTagID("Size");
    s_Registrations.splatMaterial = splat;

    s_Registrations.quadTreeNodeRenderers = MakeAllocator(kMemTerrain, kQuadTreeNodeRendererSize, kQuadTreeNodeRendererSize, 16);
    s_Registrations.quadTreeBatchedNodeRenderers =
        MakeAllocator(kMemTerrain, kQuadTreeBatchedNodeRendererSize, kQuadTreeBatchedNodeRendererSize, 16);
    // Two units ask for this pool; it is made once.
    if (s_Registrations.smallBlocks == nullptr)
        s_Registrations.smallBlocks = MakeAllocator(kMemPoolAlloc, kSmallBlockSize, kSmallBlockPageSize, 16);
    for (auto& record : s_Registrations.smallRecords)
        record = {};

    s_Registrations.onPlayEvent = GetShaderPropertyID("OnPlay");
    s_Registrations.onStopEvent = GetShaderPropertyID("OnStop");
    s_Registrations.defaultCPUBufferDesc = REDER_NEW(VFXCPUBufferDesc, kMemDefault)();
    s_Registrations.vfxRecord = REDER_NEW(TerrainTreeVFXRegistrations::VFXRecord, kMemVFX)();
}

void DestroyTerrainTreeVFXRegistrations()
{
    if (s_Registrations.splatMaterial == nullptr)
        return;
    REDER_DELETE(s_Registrations.vfxRecord, kMemVFX);
    s_Registrations.vfxRecord = nullptr;
    REDER_DELETE(s_Registrations.defaultCPUBufferDesc, kMemDefault);
    s_Registrations.defaultCPUBufferDesc = nullptr;
    s_Registrations.onPlayEvent = s_Registrations.onStopEvent = -1;
    FreeAllocator(s_Registrations.smallBlocks);
    FreeAllocator(s_Registrations.quadTreeBatchedNodeRenderers);
    FreeAllocator(s_Registrations.quadTreeNodeRenderers);
    REDER_DELETE(s_Registrations.splatMaterial, kMemTerrain);
    s_Registrations.splatMaterial = nullptr;
    for (ShaderPropertyName& name : s_PropertyNames)
        name.index = -1;
}
