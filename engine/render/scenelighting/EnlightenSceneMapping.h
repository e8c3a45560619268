// How the renderers of the loaded scenes group into precomputed real-time GI systems, where each
// system lies in a system atlas, which probe sets exist and how terrains split into systems.
// Additive loads append a scene's mapping and unloads cut it out, with every cross-index fixed.
#pragma once
#include <cstdint>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class Object;
class TypeTreeReadTransfer;
class BinaryReadTransfer;

// The part of a list that one loaded scene contributed (lightmaps; or GI systems and probe sets).
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t start = 0;
    int32_t count = 0;
    int32_t secondStart = 0;
    int32_t secondCount = 0;
};

// A renderer index shift after a removal: indices >= threshold move by offset (0: none).
struct LightmapIndexShift
{
    int32_t threshold = 0;
    int32_t offset = 0;
};

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem{0, 0, 0, 0};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

class EnlightenSceneMapping
{
public:
    const EnlightenRendererInformation* GetRendererInformation(int32_t systemIndex) const;
    uint32_t GetSystemRendererSize(int32_t systemIndex) const;
    const EnlightenRendererInformation* FindRendererInformation(InstanceID renderer) const;
    Hash128 GetRendererInputSystemHash(InstanceID renderer) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const { out = m_Probesets; }
    int32_t FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystemInformation(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasInformation(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlasInformation(const Hash128& inputSystemHash) const;
    bool FindTerrainChunksByInputSystemHash(const Hash128& inputSystemHash, int32_t& chunksX, int32_t& chunksY) const;
    bool FindTerrainChunksByRenderer(InstanceID renderer, int32_t& firstSystemId, int32_t* chunksX = nullptr, int32_t* chunksY = nullptr) const;
    bool GetTerrainChunkScaleOffset(InstanceID renderer, const Hash128& inputSystemHash, Vector4f& scaleOffset) const;
    // A base renderer that draws with an additional-vertex-streams mesh takes its own dynamic
    // tiling-offset out of the record's; null or any other renderer gets the record's as stored.
    static Vector4f GetDynamicLightmapScaleOffset(Object* baseRenderer, const EnlightenRendererInformation& record);

    void CopyFrom(const EnlightenSceneMapping& other);
    void AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other);
    LightmapIndexShift RemoveSceneMapping(size_t rangeIndex);
    // Locates a scene's range record; -1 when the scene has none.
    int32_t FindSceneRange(int32_t sceneHandle) const;
    void ResetSceneRanges(int32_t sceneHandle);
    void RebuildRendererLookup();
    // After a read: an index that points outside the arrays makes the whole mapping empty (logged).
    bool ValidateIndices();
    void Clear();

    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemGI};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemGI};
    dynamic_array<Hash128> m_Probesets{kMemGI};
    dynamic_array<SceneRange> m_SceneRanges{kMemGI};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemGI};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemGI};
    dynamic_array<std::pair<InstanceID, int32_t>> m_RendererLookup{kMemGI};

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArray(transfer, m_Renderers, "m_Renderers", 48);
        TransferArray(transfer, m_Systems, "m_Systems", 52);
        TransferArray(transfer, m_Probesets, "m_Probesets", 16);
        TransferArray(transfer, m_SystemAtlases, "m_SystemAtlases", 24);
        TransferArray(transfer, m_TerrainChunks, "m_TerrainChunks", 12);
        if constexpr (TransferFunction::kIsReading)
        {
            ValidateIndices();
            RebuildRendererLookup();
        }
    }
};
