#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include <algorithm>
#include <cstdint>
#include "engine/core/logging/LogAssert.h"
#include "engine/render/renderer/MeshRenderer.h"

namespace
{
template<class T>
void EraseRange(dynamic_array<T>& array, size_t first, size_t count)
{
    array.erase(array.begin() + first, array.begin() + first + count);
}

template<class T>
void AppendAll(dynamic_array<T>& array, const dynamic_array<T>& other)
{
    array.insert(array.end(), other.begin(), other.end());
}
} // namespace

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int32_t systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return nullptr;
    const uint32_t index = m_Systems[systemIndex].rendererIndex;
    return index < m_Renderers.size() ? &m_Renderers[index] : nullptr;
}

uint32_t EnlightenSceneMapping::GetSystemRendererSize(int32_t systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return 0;
    return m_Systems[systemIndex].rendererSize;
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRendererInformation(InstanceID renderer) const
{
    auto it = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), renderer,
                               [](const std::pair<InstanceID, int32_t>& entry, InstanceID id) { return entry.first < id; });
    if (it == m_RendererLookup.end() || it->first != renderer)
        return nullptr;
    return &m_Renderers[it->second];
}

Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(InstanceID renderer) const
{
    const EnlightenRendererInformation* record = FindRendererInformation(renderer);
    if (record == nullptr || record->systemId < 0 || size_t(record->systemId) >= m_Systems.size())
        return Hash128();
    return m_Systems[record->systemId].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.resize_initialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

int32_t EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return int32_t(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystemInformation(const Hash128& inputSystemHash) const
{
    const int32_t index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[index] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasInformation(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlasInformation(const Hash128& inputSystemHash) const
{
    return GetSystemAtlasInformation(FindSystemInformation(inputSystemHash));
}

bool EnlightenSceneMapping::FindTerrainChunksByInputSystemHash(const Hash128& inputSystemHash, int32_t& chunksX, int32_t& chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (m_Systems[terrain.firstSystemId].inputSystemHash == inputSystemHash)
        {
            chunksX = terrain.numChunksInX;
            chunksY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::FindTerrainChunksByRenderer(InstanceID renderer, int32_t& firstSystemId, int32_t* chunksX, int32_t* chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererInformation(terrain.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == renderer)
        {
            firstSystemId = terrain.firstSystemId;
            if (chunksX != nullptr)
                *chunksX = terrain.numChunksInX;
            if (chunksY != nullptr)
                *chunksY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(InstanceID renderer, const Hash128& inputSystemHash, Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererInformation(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != renderer)
            continue;
        const int32_t x = terrain.numChunksInX, y = terrain.numChunksInY;
        for (int32_t j = 0; j < x * y && size_t(terrain.firstSystemId + j) < m_Systems.size(); ++j)
        {
            if (m_Systems[terrain.firstSystemId + j].inputSystemHash == inputSystemHash)
            {
                scaleOffset = Vector4f(1.0f / float(x), 1.0f / float(y), float(j % x) / float(x), float(j / x) / float(y));
                return true;
            }
        }
    }
    return false;
}

Vector4f EnlightenSceneMapping::GetDynamicLightmapScaleOffset(Object* baseRenderer, const EnlightenRendererInformation& record)
{
    const Vector4f& st = record.dynamicLightmapSTInSystem;
    const MeshRenderer* meshRenderer = ObjectCast<MeshRenderer>(baseRenderer);
    if (meshRenderer == nullptr || meshRenderer->GetCachedAdditionalMesh() == nullptr)
        return st;
    const Vector4f& t = meshRenderer->GetRendererData().rendererData.lightmapTilingOffsetDynamic;
    return Vector4f(st.x / t.x, st.y / t.y, st.z - t.z * st.x / t.x, st.w - t.w * st.y / t.y);
}

void EnlightenSceneMapping::CopyFrom(const EnlightenSceneMapping& other)
{
    m_Renderers = other.m_Renderers;
    m_Systems = other.m_Systems;
    m_Probesets = other.m_Probesets;
    m_SceneRanges = other.m_SceneRanges;
    m_SystemAtlases = other.m_SystemAtlases;
    m_TerrainChunks = other.m_TerrainChunks;
    m_RendererLookup = other.m_RendererLookup;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

void EnlightenSceneMapping::AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    const int32_t renderers = int32_t(m_Renderers.size());
    const int32_t systems = int32_t(m_Systems.size());
    const int32_t atlases = int32_t(m_SystemAtlases.size());
    const size_t terrains = m_TerrainChunks.size();
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.start = systems;
    range.count = int32_t(other.m_Systems.size());
    range.secondStart = int32_t(m_Probesets.size());
    range.secondCount = int32_t(other.m_Probesets.size());
    m_SceneRanges.push_back(range);

    AppendAll(m_Renderers, other.m_Renderers);
    AppendAll(m_Systems, other.m_Systems);
    AppendAll(m_SystemAtlases, other.m_SystemAtlases);
    AppendAll(m_TerrainChunks, other.m_TerrainChunks);
    AppendAll(m_Probesets, other.m_Probesets);
    for (size_t i = size_t(renderers); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systems;
    for (size_t i = size_t(systems); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(renderers);
        m_Systems[i].atlasIndex += atlases;
    }
    for (size_t i = size_t(atlases); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systems;
    for (size_t i = terrains; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systems;
    RebuildRendererLookup();
}

LightmapIndexShift EnlightenSceneMapping::RemoveSceneMapping(size_t rangeIndex)
{
    LightmapIndexShift shift;
    if (rangeIndex >= m_SceneRanges.size())
        return shift;
    const SceneRange range = m_SceneRanges[rangeIndex];
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    const bool wasLast = rangeIndex == m_SceneRanges.size();
    const int32_t s0 = range.start;
    // A range that reaches past the systems is cut to them.
    const int32_t sc = s0 >= 0 && s0 <= int32_t(m_Systems.size()) ? std::min(range.count, int32_t(m_Systems.size()) - s0) : 0;
    if (sc > 0)
    {
        // The scene's renderers and atlases as the smallest block holding all of its systems'
        // (one contiguous block each when the stored data keeps its order).
        uint32_t r0 = UINT32_MAX, r1 = 0;
        int32_t amin = int32_t(m_SystemAtlases.size()), amax = 0;
        for (int32_t s = s0; s < s0 + sc; ++s)
        {
            r0 = std::min(r0, m_Systems[s].rendererIndex);
            r1 = std::max(r1, m_Systems[s].rendererIndex + m_Systems[s].rendererSize);
            amin = std::min(amin, m_Systems[s].atlasIndex);
            amax = std::max(amax, m_Systems[s].atlasIndex);
        }
        const uint32_t rc = r1 - r0;
        const int32_t ac = amax - amin + 1;
        EraseRange(m_Renderers, r0, rc);
        EraseRange(m_Systems, size_t(s0), size_t(sc));
        EraseRange(m_SystemAtlases, size_t(amin), size_t(ac));
        for (size_t i = r0; i < m_Renderers.size(); ++i)
            if (m_Renderers[i].systemId >= s0 + sc)
                m_Renderers[i].systemId -= sc;
        for (size_t i = size_t(s0); i < m_Systems.size(); ++i)
        {
            if (m_Systems[i].rendererIndex >= r1)
                m_Systems[i].rendererIndex -= rc;
            if (m_Systems[i].atlasIndex > amax)
                m_Systems[i].atlasIndex -= ac;
        }
        for (size_t i = size_t(amin); i < m_SystemAtlases.size(); ++i)
            if (m_SystemAtlases[i].firstSystemId >= s0 + sc)
                m_SystemAtlases[i].firstSystemId -= sc;
        for (size_t i = 0; i < m_TerrainChunks.size();)
        {
            int32_t& first = m_TerrainChunks[i].firstSystemId;
            if (first >= s0 && first < s0 + sc)
            {
                m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
                continue;
            }
            if (first >= s0 + sc)
                first -= sc;
            ++i;
        }
        if (!wasLast)
        {
            shift.threshold = amax + 1;
            shift.offset = -ac;
        }
    }
    if (range.secondCount > 0 && range.secondStart >= 0 && range.secondStart <= int32_t(m_Probesets.size()))
        EraseRange(m_Probesets, size_t(range.secondStart), size_t(std::min(range.secondCount, int32_t(m_Probesets.size()) - range.secondStart)));
    for (size_t i = rangeIndex; i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].count > 0)
            m_SceneRanges[i].start -= sc;
        if (m_SceneRanges[i].secondCount > 0)
            m_SceneRanges[i].secondStart -= range.secondCount;
    }
    // Stored data out of the usual order can leave indices behind that point nowhere.
    ValidateIndices();
    RebuildRendererLookup();
    return shift;
}

int32_t EnlightenSceneMapping::FindSceneRange(int32_t sceneHandle) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
        if (m_SceneRanges[i].sceneHandle == sceneHandle)
            return int32_t(i);
    return -1;
}

void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (m_Systems.empty() && m_Probesets.empty())
        return;
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.count = int32_t(m_Systems.size());
    range.secondCount = int32_t(m_Probesets.size());
    m_SceneRanges.push_back(range);
}

void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back({m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const std::pair<InstanceID, int32_t>& a, const std::pair<InstanceID, int32_t>& b) { return a.first < b.first; });
    auto last = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                            [](const std::pair<InstanceID, int32_t>& a, const std::pair<InstanceID, int32_t>& b) { return a.first == b.first; });
    m_RendererLookup.erase(last, m_RendererLookup.end());
}

bool EnlightenSceneMapping::ValidateIndices()
{
    const int64_t renderers = int64_t(m_Renderers.size());
    const int64_t systems = int64_t(m_Systems.size());
    const int64_t atlases = int64_t(m_SystemAtlases.size());
    bool valid = true;
    for (const EnlightenRendererInformation& r : m_Renderers)
        valid = valid && r.systemId >= 0 && r.systemId < systems;
    for (const EnlightenSystemInformation& s : m_Systems)
        valid = valid && int64_t(s.rendererIndex) + int64_t(s.rendererSize) <= renderers && s.atlasIndex >= 0 && s.atlasIndex < atlases;
    for (const EnlightenSystemAtlasInformation& a : m_SystemAtlases)
        valid = valid && a.firstSystemId >= 0 && a.firstSystemId < systems;
    for (const EnlightenTerrainChunksInformation& t : m_TerrainChunks)
        valid = valid && t.firstSystemId >= 0 && t.numChunksInX > 0 && t.numChunksInY > 0 &&
                int64_t(t.firstSystemId) + int64_t(t.numChunksInX) * int64_t(t.numChunksInY) <= systems;
    if (valid)
        return true;
    ErrorString("The real-time GI scene mapping holds an index outside its lists; it is read as empty.");
    Clear();
    return false;
}
