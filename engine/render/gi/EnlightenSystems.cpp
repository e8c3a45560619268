// Keeping the kit's systems and probe sets equal to what the loaded scenes need, the shared
// atlas textures the systems write into, and publishing their IDs to the lighting settings.
#include <algorithm>
#include <cstring>
#include <new>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/render/gi/GIFiles.h"
#include "engine/render/gi/GISystemTextures.h"
#include "engine/render/gi/HLRTManager.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr size_t kProbeFloats = 27;

Geo::GeoGuid GuidOf(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid.A, hash.bytes, 8);
    std::memcpy(&guid.B, hash.bytes + 8, 8);
    return guid;
}

Hash128 HashOf(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid.A, 8);
    std::memcpy(hash.bytes + 8, &guid.B, 8);
    return hash;
}

// The 32 hex digits of a hash, as in file names.
core::string Hex(const Hash128& hash)
{
    const core::string path = GetGIFileRelativePath(hash, "");
    return core::string(std::string_view(path).substr(3));
}

Hash128Set KeysOf(const std::map<Hash128, SystemKey>& active)
{
    Hash128Set keys;
    for (const auto& entry : active)
        keys.Add(entry.first);
    return keys;
}

Texture2D* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? ObjectCast<Texture2D>(ResolveInstanceID(instanceID)) : nullptr;
}

// A system that never reached the kit is destroyed here.
void DestroyUnaddedSystem(AtlasedSystem* system)
{
    delete system->solutionSpace;
    system->solutionSpace = nullptr;
    system->~AtlasedSystem();
    Geo::GeoFree(system, "CpuSystem");
}
} // namespace

void EnlightenRuntimeManager::SyncSystems(const Hash128Set& wanted, const EnlightenSceneMapping& mapping, bool removeData)
{
    const Hash128SetDifference difference = SetDifference(KeysOf(m_ActiveSystems), wanted);
    if (difference.added.empty() && difference.removed.empty())
        return;
    for (const Hash128& dataHash : difference.removed)
        RemoveSystem(m_ActiveSystems[dataHash]);
    for (const Hash128& dataHash : difference.added)
        AddSystem(dataHash, mapping);
    m_UpdateManager->EnqueueIntCommand(-1);
    if (removeData)
        for (const Hash128& dataHash : difference.removed)
        {
            m_UpdateManager->Flush();
            m_DataRegistry.RemoveSystem(dataHash);
        }
}

void EnlightenRuntimeManager::SyncProbeSets(const Hash128Set& wanted, const ProbeSetIndexMap& indexMap, bool removeData)
{
    const Hash128SetDifference difference = SetDifference(KeysOf(m_ActiveProbeSets), wanted);
    if (difference.added.empty() && difference.removed.empty())
        return;
    UpdateProbeSets(difference, indexMap);
    if (removeData)
        for (const Hash128& dataHash : difference.removed)
        {
            m_UpdateManager->Flush();
            m_DataRegistry.RemoveProbeSet(dataHash);
        }
}

void EnlightenRuntimeManager::UpdateProbeSets(const Hash128SetDifference& difference, const ProbeSetIndexMap& indexMap)
{
    for (const Hash128& dataHash : difference.removed)
    {
        const SystemKey key = m_ActiveProbeSets[dataHash];
        m_UpdateManager->EnqueueRemoveProbeSet(GuidOf(key.guid));
        m_DataHashOf.erase(key.guid);
        m_ProbeSets.erase(key.guid);
        m_ActiveProbeSets.erase(dataHash);
    }
    for (const Hash128& hash : difference.added)
    {
        ProbeSetRecord* record = m_DataRegistry.FindProbeSet(hash);
        if (record == nullptr || record->core == nullptr)
        {
            ErrorString(FormatString("Error adding Enlighten probeset %s: Data not available.", Hex(hash).c_str()).c_str());
            continue;
        }
        if (AddProbeSet(hash, *record->core, indexMap))
            m_ActiveProbeSets[hash] = SystemKey{hash, HashOf(record->core->guid)};
    }
    m_UpdateManager->EnqueueIntCommand(-1);
}

void EnlightenRuntimeManager::RemoveAllFromKit(bool removeData)
{
    if (m_UpdateManager == nullptr)
        return;
    SyncSystems(Hash128Set(), EnlightenSceneMapping(), removeData);
    SyncProbeSets(Hash128Set(), ProbeSetIndexMap(), removeData);
}

bool EnlightenRuntimeManager::AddSystem(const Hash128& dataHash, const EnlightenSceneMapping& mapping)
{
    RadiosityData* data = m_DataRegistry.FindSystem(dataHash);
    const core::string hex = Hex(dataHash);
    if (data == nullptr || data->systemCore == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system data: %s. RadiosityData is missing.", hex.c_str()).c_str());
        return false;
    }
    const Hash128 guid = HashOf(data->systemCore->guid);
    AtlasedSystem* system = static_cast<AtlasedSystem*>(m_UpdateManager->AllocateSystem(data->inputWorkspace, data->visibilityData, 1));
    if (system == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system.", hex.c_str()).c_str());
        return false;
    }
    // Outputs and solution space are in place before the kit sees the system, so no pass can
    // meet it half built; a system that fails here never reaches the kit.
    system->guid = data->systemCore->guid;
    bool outputsFound = true;
    for (int32_t output = 0; output < 2; ++output)
    {
        const int32_t kitFormat = output == 0 && IsIrradianceRGB9E5() ? Enlighten::kTextureFormatRGB9E5 : Enlighten::kTextureFormatRGBA8;
        const int32_t pitch = GetOutputRowPitch(guid, output, mapping);
        uint8_t* pixels = GetSystemOutputLocation(guid, *system, output, mapping);
        if (pixels == nullptr)
        {
            outputsFound = false;
            continue;
        }
        RederGPUTextureUpdater* updater = RederGPUTextureUpdater::Create(kitFormat, pitch, data->systemCore->outputWidth, data->systemCore->outputHeight, pixels,
            GetActiveColorSpace(), output);
        system->textures[output] = RederGPUTexture::Create(updater);
    }
    if (!outputsFound)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to get the system texture pointer.", hex.c_str()).c_str());
        DestroyUnaddedSystem(system);
        return false;
    }
    Enlighten::SolutionSpace* space = m_UpdateManager->AllocateSolutionSpace(data->systemCore, system->textures[0], system->textures[1],
        IsIrradianceRGB9E5() ? Enlighten::kOutputFormatRGB9E5 : Enlighten::kOutputFormatRGBM);
    if (space == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system solution space.", hex.c_str()).c_str());
        DestroyUnaddedSystem(system);
        return false;
    }
    system->SetSolutionSpaces(space);
    if (!m_UpdateManager->EnqueueAddSystem(system))
    {
        // Another system holds the GUID: that one stays.
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to add system to manager.", hex.c_str()).c_str());
        DestroyUnaddedSystem(system);
        return false;
    }
    m_UpdateManager->EnqueueSetSystemEnvironment(system->guid, m_EnvironmentGuid);
    m_ActiveSystems[dataHash] = SystemKey{dataHash, guid};
    m_Systems[guid] = system;
    m_DataHashOf[guid] = dataHash;
    Hash128* it = std::lower_bound(m_SystemsToCapture.begin(), m_SystemsToCapture.end(), guid);
    if (it == m_SystemsToCapture.end() || !(*it == guid))
        m_SystemsToCapture.insert(it, guid);
    return true;
}

void EnlightenRuntimeManager::RemoveSystem(SystemKey key)
{
    const auto it = m_Systems.find(key.guid);
    if (it != m_Systems.end())
    {
        Enlighten::SolutionSpace* space = it->second->solutionSpace;
        if (space != nullptr)
            m_UpdateManager->EnqueueReleaseSolutionSpaces(&space, 1);
        m_UpdateManager->EnqueueRemoveSystem(GuidOf(key.guid));
        m_Systems.erase(it);
    }
    m_DataHashOf.erase(key.guid);
    m_ActiveSystems.erase(key.dataHash);
    Hash128* queued = std::lower_bound(m_SystemsToApplyAlbedo.begin(), m_SystemsToApplyAlbedo.end(), key.guid);
    if (queued != m_SystemsToApplyAlbedo.end() && *queued == key.guid)
        m_SystemsToApplyAlbedo.erase(queued);
}

bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, const Enlighten::RadProbeSetCore& core, const ProbeSetIndexMap& indexMap)
{
    const int32_t first = indexMap.FindOffset(hash);
    if (first < 0)
        return false;
    // The set's records must lie inside the output array before the kit may write them.
    const uint64_t end = uint64_t(first) + uint64_t(std::max(core.probeCount, 0));
    if (end * kProbeFloats > m_ProbeOutput.size())
    {
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", Hex(hash).c_str()).c_str());
        return false;
    }
    float* output = m_ProbeOutput.data() + size_t(first) * kProbeFloats;
    Enlighten::BaseProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(&core, 9, output, size_t(core.probeCount) * kProbeFloats * sizeof(float));
    if (probeSet == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", Hex(hash).c_str()).c_str());
        return false;
    }
    if (!m_UpdateManager->EnqueueAddProbeSet(probeSet))
    {
        m_UpdateManager->ReleaseProbeSet(probeSet);
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", Hex(hash).c_str()).c_str());
        return false;
    }
    m_UpdateManager->EnqueueSetProbeSetEnvironment(probeSet->guid, m_EnvironmentGuid);
    const Hash128 guid = HashOf(core.guid);
    const auto existing = m_ProbeSets.find(guid);
    m_ProbeSets[guid] = KitProbeSet{probeSet, existing != m_ProbeSets.end() ? existing->second.lastCounter : 0};
    m_DataHashOf[guid] = hash;
    return true;
}

void EnlightenRuntimeManager::SyncLightProbes(ProbeSetIndexMap& indexMap)
{
    Hash128Set wanted;
    int32_t probeCount = 0;
    if (LightProbes* probes = LiveLightProbes())
    {
        indexMap = probes->GetProbeSetIndexMap();
        probeCount = probes->GetProbeCount();
        for (const ProbeSetIndex& record : m_LightProbeSets)
            wanted.Add(record.hash);
    }
    const Hash128SetDifference difference = SetDifference(KeysOf(m_ActiveProbeSets), wanted);
    if (!difference.removed.empty())
    {
        if (m_UpdateManager != nullptr)
            SyncProbeSets(Hash128Set(), indexMap, false);
        ResizeProbeOutput(probeCount);
    }
    else if (!difference.added.empty())
    {
        if (m_ProbeOutput.empty() || m_ActiveProbeSets.empty())
            ResizeProbeOutput(probeCount);
    }
    else if (wanted.Empty())
        ResizeProbeOutput(probeCount);
}

void EnlightenRuntimeManager::SetLightProbes(LightProbes* probes, const dynamic_array<ProbeSetIndex>& probeSets)
{
    LightProbes* current = LiveLightProbes();
    if (current != nullptr && current != probes)
        current->SetRealtimeCoefficients(nullptr);
    m_LightProbes = probes;
    m_LightProbesID = probes != nullptr ? probes->GetInstanceID() : 0;
    m_LightProbeSets = probeSets;
}

LightProbes* EnlightenRuntimeManager::LiveLightProbes() const
{
    // The set may have been destroyed since (a scene unload, the engine's shutdown); an
    // unregistered set (ID 0) belongs to its caller.
    if (m_LightProbes == nullptr || m_LightProbesID == 0)
        return m_LightProbes;
    return FindRegisteredObject(m_LightProbesID) == m_LightProbes ? m_LightProbes : nullptr;
}

void EnlightenRuntimeManager::PublishProbeOutput()
{
    m_ProbeOutputCopy = m_ProbeOutput;
    LightProbes* probes = LiveLightProbes();
    if (probes == nullptr)
        return;
    static_assert(sizeof(SphericalHarmonicsL2) == kProbeFloats * sizeof(float), "a probe's output is one SH record");
    m_RealtimeCoefficients.resize_uninitialized(m_ProbeOutputCopy.size() / kProbeFloats);
    for (size_t i = 0; i < m_RealtimeCoefficients.size(); ++i)
        std::copy_n(m_ProbeOutputCopy.data() + i * kProbeFloats, kProbeFloats, m_RealtimeCoefficients[i].sh);
    // Ignored by probes of another count: their sets changed and the next sync resizes the output.
    probes->SetRealtimeCoefficients(&m_RealtimeCoefficients);
}

void EnlightenRuntimeManager::ResizeProbeOutput(int32_t count)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    m_ProbeOutput.resize_initialized(size_t(std::max(count, 0)) * kProbeFloats, 0.0f);
    std::fill(m_ProbeOutput.begin(), m_ProbeOutput.end(), 0.0f);
}

int32_t EnlightenRuntimeManager::GetOutputRowPitch(const Hash128& guid, int32_t output, const EnlightenSceneMapping& mapping) const
{
    const EnlightenSystemAtlasInformation* atlas = mapping.FindSystemAtlasInformation(guid);
    return atlas != nullptr ? atlas->atlasSize * GIBytesPerPixel(GetGIOutputFormat(output)) : 0;
}

uint8_t* EnlightenRuntimeManager::GetSystemOutputLocation(const Hash128& guid, AtlasedSystem& system, int32_t output, const EnlightenSceneMapping& mapping)
{
    const EnlightenSystemInformation* info = mapping.FindSystemInformation(guid);
    const EnlightenSystemAtlasInformation* atlas = info != nullptr ? mapping.GetSystemAtlasInformation(info) : nullptr;
    if (atlas == nullptr)
    {
        system.atlas = nullptr;
        return nullptr;
    }
    AtlasTextureSet*& set = m_AtlasTextures[atlas->atlasHash];
    if (set == nullptr)
        set = new (REDER_MALLOC(kMemGI, sizeof(AtlasTextureSet))) AtlasTextureSet();
    else
        set->useCount.fetch_add(1);
    system.atlas = set;

    if (ResolveTexture(set->textureIDs[output]) == nullptr)
    {
        Texture2D* texture = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize, output == 0 ? 3 : 4);
        set->textureIDs[output] = texture != nullptr ? texture->GetInstanceID() : 0;
        set->dirty[output] = 1;
        set->valid[output] = 0;
    }
    RadiosityData* data = m_DataRegistry.FindSystem(info->radiositySystemHash);
    const Enlighten::RadSystemCore* core = data != nullptr ? data->systemCore : nullptr;
    const int32_t width = core != nullptr ? core->outputWidth : 0;
    const int32_t height = core != nullptr ? core->outputHeight : 0;
    const auto fits = [&](int64_t w, int64_t h) {
        return info->atlasOffsetX >= 0 && info->atlasOffsetY >= 0 && int64_t(info->atlasOffsetX) + w <= atlas->atlasSize &&
               int64_t(info->atlasOffsetY) + h <= atlas->atlasSize;
    };

    if (output == 1)
    {
        if (ResolveTexture(set->textureIDs[2]) == nullptr)
        {
            Texture2D* texture = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize, 4);
            set->textureIDs[2] = texture != nullptr ? texture->GetInstanceID() : 0;
        }
        Texture2D* rgbTexture = ResolveTexture(set->textureIDs[2]);
        const Geo::GeoRGBXTexture* rgb = data != nullptr ? data->rgbxTexture : nullptr;
        ImageReference image;
        if (rgbTexture != nullptr && rgb != nullptr && fits(rgb->GetWidth(), rgb->GetHeight()) && rgbTexture->GetImageReference(image, 0, 0))
            for (uint32_t y = 0; y < rgb->GetHeight(); ++y)
                std::memcpy(image.GetRowPtr(info->atlasOffsetY + int32_t(y)) + size_t(info->atlasOffsetX) * 4, rgb->GetData() + size_t(y) * rgb->GetWidth() * 4,
                    size_t(rgb->GetWidth()) * 4);
        set->dirty[2] = 1;
        set->valid[2] = 1;
    }

    Texture2D* texture = ResolveTexture(set->textureIDs[output]);
    ImageReference image;
    if (texture == nullptr || !fits(width, height) || !texture->GetImageReference(image, 0, 0))
        return nullptr;
    return image.GetRowPtr(info->atlasOffsetY) + size_t(info->atlasOffsetX) * size_t(GIBytesPerPixel(texture->GetTextureFormat()));
}

AtlasedSystem* EnlightenRuntimeManager::FindKitSystem(const Hash128& dataHash) const
{
    const auto key = m_ActiveSystems.find(dataHash);
    if (key == m_ActiveSystems.end())
        return nullptr;
    const auto system = m_Systems.find(key->second.guid);
    return system != m_Systems.end() ? system->second : nullptr;
}

Hash128 EnlightenRuntimeManager::FindDataHash(const Hash128& guid) const
{
    const auto dataHash = m_DataHashOf.find(guid);
    return dataHash != m_DataHashOf.end() ? dataHash->second : Hash128();
}

Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& dataHash, int32_t output)
{
    const AtlasedSystem* system = FindKitSystem(dataHash);
    if (system == nullptr || system->atlas == nullptr || output < 0 || output > 2)
        return nullptr;
    return ResolveTexture(system->atlas->textureIDs[output]);
}

AtlasTextureSet* EnlightenRuntimeManager::FindAtlasTextureSet(const Hash128& atlasHash)
{
    const auto it = m_AtlasTextures.find(atlasHash);
    return it != m_AtlasTextures.end() ? it->second : nullptr;
}

void EnlightenRuntimeManager::PublishOutputTextureIDs(const EnlightenSceneMapping& mapping)
{
    dynamic_array<LightmapTextureIDs> triples(kMemTempAlloc);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        LightmapTextureIDs triple;
        if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size())
        {
            const EnlightenSystemInformation& system = mapping.m_Systems[size_t(atlas.firstSystemId)];
            for (int32_t output = 0; output < 3; ++output)
                if (Texture2D* texture = GetSystemOutputTexture(system.radiositySystemHash, output))
                    triple.ids[output] = uint32_t(texture->GetInstanceID());
            if (triple.ids[0] == 0)
                WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.", Hex(system.inputSystemHash).c_str(),
                    Hex(system.radiositySystemHash).c_str()).c_str());
        }
        triples.push_back(triple);
    }
    if (LightmapSettings* settings = FindLightmapSettings())
        settings->SetRealtimeLightmapTextureIDs(triples.data(), triples.size());
}

void EnlightenRuntimeManager::DestroyAtlasTextureSet(AtlasTextureSet* set)
{
    if (set->useCount.load() < 1)
    {
        for (int32_t& id : set->textureIDs)
        {
            if (Object* texture = id != 0 ? ResolveInstanceID(id) : nullptr)
                DestroyObject(texture);
            id = 0;
        }
    }
    else
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
    set->~AtlasTextureSet();
    REDER_FREE(kMemGI, set);
}
