#include "engine/render/gi/EnlightenRuntimeManager.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/gi/GIEnvironment.h"
#include "engine/render/gi/GIFileLoading.h"
#include "engine/render/gi/GIFiles.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/gi/GIMetaPass.h"
#include "engine/render/gi/GISystemPreview.h"
#include "engine/render/gi/GITextureBuffer.h"
#include "engine/render/gi/GISystemTextures.h"
#include "engine/render/gi/HLRTManager.h"
#include "engine/render/gi/HLRTThreadGroup.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/GISettings.h"
#include "engine/textures/Texture2D.h"

namespace
{
EnlightenRuntimeManager* g_Manager = nullptr;

void InsertSorted(dynamic_array<Hash128>& queue, const Hash128& key)
{
    Hash128* it = std::lower_bound(queue.begin(), queue.end(), key);
    if (it == queue.end() || !(*it == key))
        queue.insert(it, key);
}

Geo::GeoGuid KitGuidOf(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid.A, hash.bytes, 8);
    std::memcpy(&guid.B, hash.bytes + 8, 8);
    return guid;
}

Enlighten::TextureParameters AlbedoTextureParameters(const uint8_t* pixels, int32_t width, int32_t height)
{
    Enlighten::TextureParameters texture;
    texture.pixels = pixels;
    texture.width = width;
    texture.height = height;
    texture.rowPitch = width * 4;
    return texture;
}

Enlighten::TextureParameters EmissiveTextureParameters(const uint8_t* pixels, int32_t width, int32_t height)
{
    Enlighten::TextureParameters texture = AlbedoTextureParameters(pixels, width, height);
    texture.rowPitch = width * 8;
    return texture;
}

int32_t MaterialUpdateBudgetMs()
{
    LightmapSettings* settings = FindLightmapSettings();
    return settings != nullptr ? settings->GetSharedData().materialUpdateTimeBudgetMs : 8;
}

int32_t CurrentLightmapsMode()
{
    LightmapSettings* settings = FindLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

// The real-time GI CPU share of the active graphics tier (tiers 1 to 3 from 0).
int32_t GetGIWorkerCPUUsage()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return 0;
    switch (GetGraphicsCaps().activeTier)
    {
        case 0: return settings->m_TierSettings_Tier1.realtimeGICPUUsage;
        case 1: return settings->m_TierSettings_Tier2.realtimeGICPUUsage;
        default: return settings->m_TierSettings_Tier3.realtimeGICPUUsage;
    }
}

double MillisecondsSince(uint64_t start)
{
    return double(GetClock().GetNanoseconds() - start) * 1e-6;
}

// The hash of the environment the lighting settings ask for; zero when real-time GI does not
// light from the environment.
Hash128 ComputeCurrentEnvironmentHash()
{
    return IsRealtimeEnvironmentLighting(GetGISettings()) ? ComputeEnvironmentHash() : Hash128();
}
} // namespace

EnlightenRuntimeManager::EnlightenRuntimeManager(int32_t processorCount) : m_ProcessorCount(std::max(processorCount, 1))
{
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    SetLightProbes(nullptr, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    RemoveAll();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->Release();
    }
    if (m_ThreadGroup != nullptr)
        m_ThreadGroup->Release();
    if (m_InputLightFalloffTable != nullptr)
        m_InputLightFalloffTable->Release();
}

bool EnlightenRuntimeManager::QueueRendererSystem(int32_t rendererInstanceID)
{
    LightmapSettings* settings = FindLightmapSettings();
    if (settings == nullptr)
        return false;
    const Hash128 hash = settings->GetEnlightenSceneMapping().GetRendererInputSystemHash(rendererInstanceID);
    if (hash.IsZero())
        return false;
    InsertSorted(m_SystemsToCapture, hash);
    return true;
}

core::string EnlightenRuntimeManager::GetSceneGIFolder(const core::string& scenePath)
{
    return JoinPathNames(JoinPathNames(GetParentPath(scenePath), "GI"), StripPathExtension(GetLastPathComponent(scenePath)));
}

void EnlightenRuntimeManager::GetSceneGIFolder(int32_t sceneHandle, core::string& path)
{
    RuntimeSceneManager* scenes = FindSceneManager();
    SceneRecord* scene = scenes != nullptr ? scenes->FindSceneByHandle(sceneHandle) : nullptr;
    path = scene != nullptr ? GetSceneGIFolder(scene->GetPath()) : core::string();
}

void EnlightenRuntimeManager::ReloadScene(int32_t sceneHandle)
{
    if (LightmapSettings* settings = FindLightmapSettings())
        SyncSceneSystems(sceneHandle, core::string(), settings->GetEnlightenSceneMapping());
}

bool EnlightenRuntimeManager::IsDataReady() const
{
    return !m_Suspended || !IsRealtimeGIEnabled(GetGISettings());
}

bool EnlightenRuntimeManager::StageSceneData(int32_t loadID, const core::string& folder, const EnlightenSceneMapping& mapping)
{
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    Hash128Set systems, probeSets;
    mapping.GetRadiositySystemHashes(hashes);
    for (const Hash128& hash : hashes)
        systems.Add(hash);
    mapping.GetProbesetHashes(hashes);
    for (const Hash128& hash : hashes)
        probeSets.Add(hash);
    StageSceneSystems(m_DataRegistry, loadID, folder, systems);
    StageSceneProbeSets(m_DataRegistry, loadID, folder, probeSets);
    m_Suspended = false;
    return true;
}

void EnlightenRuntimeManager::SyncSceneSystems(int32_t loadID, const core::string&, const EnlightenSceneMapping& mapping)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    Hash128Set systems, probeSets;
    mapping.GetRadiositySystemHashes(hashes);
    for (const Hash128& hash : hashes)
        systems.Add(hash);
    mapping.GetProbesetHashes(hashes);
    for (const Hash128& hash : hashes)
        probeSets.Add(hash);
    m_DataRegistry.CommitStaged(loadID);
    // The scene's probes get the output; probes attached by hand stay while no scene has any.
    if (LightProbes* probes = GetCurrentLightProbes())
        SetLightProbes(probes, probes->GetProbeSetIndexMap().GetEntries());
    ProbeSetIndexMap indexMap;
    SyncLightProbes(indexMap);
    if (m_UpdateManager == nullptr)
        RebuildUpdateManager();
    SyncSystems(systems, mapping, true);
    SyncProbeSets(probeSets, indexMap, true);
    m_DataRegistry.RetainSystems(systems);
    m_DataRegistry.RetainProbeSets(probeSets);
    SyncSystems(m_DataRegistry.CommittedSystemIdentifiers(), mapping, true);
    SyncProbeSets(m_DataRegistry.CommittedProbeSetIdentifiers(), indexMap, true);
    PublishProbeOutput();
    PublishOutputTextureIDs(mapping);
}

bool EnlightenRuntimeManager::SetEnvironmentData(const float* values, size_t count)
{
    if (count == 0)
    {
        m_EnvironmentHash = Hash128();
        return true;
    }
    const size_t expected = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 24;
    if (count != expected || values == nullptr)
        return false;
    m_EnvironmentBuffer.assign(values, values + count);
    GetUpdateManager();
    if (m_UpdateManager == nullptr)
        return false;
    SendEnvironment();
    m_UpdateManager->EnqueueRefresh();
    m_EnvironmentHash = ComputeCurrentEnvironmentHash();
    return true;
}

void EnlightenRuntimeManager::SendEnvironment()
{
    m_UpdateManager->EnqueueUpdateEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer.data());
}

bool EnlightenRuntimeManager::IsConverged()
{
    return m_IsConverged;
}

bool EnlightenRuntimeManager::ComputeConverged()
{
    for (const auto& entry : m_Systems)
    {
        Geo::GeoGuid guid;
        std::memcpy(&guid.A, entry.first.bytes, 8);
        std::memcpy(&guid.B, entry.first.bytes + 8, 8);
        if (m_UpdateManager != nullptr && !m_UpdateManager->IsSystemConverged(guid))
            return false;
        const AtlasTextureSet* set = entry.second->atlas;
        if (set == nullptr)
            continue;
        for (int32_t output = 0; output < 3; ++output)
        {
            if (output == 1 && m_LightmapsMode == 0)
                continue;
            if (set->textureIDs[output] == 0 || ResolveInstanceID(set->textureIDs[output]) == nullptr)
                continue;
            if (set->dirty[output] != 0 || set->valid[output] != 1)
                return false;
        }
    }
    return true;
}

bool EnlightenRuntimeManager::NeedsRebuild() const
{
    return int32_t(m_WorkerThreadCount) != ComputeGIWorkerThreadCount(m_ProcessorCount, GetGIWorkerCPUUsage()) ||
           GetGIOutputFormat(0) != m_OutputFormat || CurrentLightmapsMode() != m_LightmapsMode;
}

HLRTManager* EnlightenRuntimeManager::GetUpdateManager()
{
    if (m_UpdateManager == nullptr)
        RebuildUpdateManager();
    return m_UpdateManager;
}

void EnlightenRuntimeManager::RebuildUpdateManager()
{
    RemoveAllFromKit(false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
    m_KitLights.clear();
    m_FrameLights.clear();
    m_EnvironmentHash = Hash128();
    m_OutputFormat = GetGIOutputFormat(0);
    m_LightmapsMode = CurrentLightmapsMode();
    m_WorkerThreadCount = uint32_t(ComputeGIWorkerThreadCount(m_ProcessorCount, GetGIWorkerCPUUsage()));
    m_ThreadGroup = CreateHLRTThreadGroup(int32_t(m_WorkerThreadCount));
    m_ThreadGroup->Restart();
    const Enlighten::UpdateManagerProperties properties{
        IsIrradianceRGB9E5() ? Enlighten::kOutputFormatRGB9E5 : Enlighten::kOutputFormatRGBM, 1, m_LightmapsMode != 0 ? 1 : 0, 4, m_ThreadGroup, -1};
    m_UpdateManager = HLRTManager::Create(properties);
    if (m_UpdateManager == nullptr)
        return;
    // Point and spot lights reach the solve with the engine's own falloff.
    m_UpdateManager->EnqueueSetInputLightFalloffTable(GetInputLightFalloffTable());
    PushWorkerProperties(true);
    ProbeSetIndexMap indexMap;
    SyncLightProbes(indexMap);
    if (LightmapSettings* settings = FindLightmapSettings())
    {
        SyncSystems(m_DataRegistry.CommittedSystemIdentifiers(), settings->GetEnlightenSceneMapping(), true);
        SyncProbeSets(m_DataRegistry.CommittedProbeSetIdentifiers(), indexMap, true);
    }
}

void EnlightenRuntimeManager::PushWorkerProperties(bool force)
{
    const GISettings& settings = GetGISettings();
    const float bounce = settings.m_BounceScale, update = settings.m_RealtimeUpdateParameter, indirect = settings.m_IndirectOutputScale;
    Enlighten::UpdateManagerWorkerProperties& p = m_WorkerProperties;
    if (!force && bounce == p.bounceScale && update == p.updateParameter && indirect == p.indirectOutputScale && (p.flags & 0x40) == 0 && p.mode == 2)
        return;
    p.fifth = 0.2f;
    p.flags &= uint8_t(~0x40);
    p.bounceScale = bounce;
    p.updateParameter = update;
    p.indirectOutputScale = indirect;
    p.mode = 2;
    m_UpdateManager->EnqueueSetWorkerProperties(p);
    m_UpdateManager->EnqueueIntCommand(-1);
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 current = ComputeCurrentEnvironmentHash();
    if (current == m_EnvironmentHash)
        return;
    bool sent = false;
    if (!current.IsZero())
    {
        m_EnvironmentBuffer.resize_initialized(size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 24, 0.0f);
        if (ProcessSkybox(m_EnvironmentResolution, m_EnvironmentBuffer.data()))
        {
            SendEnvironment();
            sent = true;
        }
    }
    if (!sent)
        m_UpdateManager->EnqueueRemoveEnvironment(m_EnvironmentGuid);
    m_UpdateManager->EnqueueRefresh();
    m_EnvironmentHash = current;
}

bool EnlightenRuntimeManager::SetEmissive(int32_t rendererInstanceID, const ColorRGBAf& colour)
{
    LightmapSettings* settings = FindLightmapSettings();
    if (settings == nullptr)
        return false;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* info = mapping.FindRendererInformation(rendererInstanceID);
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping.m_Systems[size_t(info->systemId)];
    const Enlighten::MaterialInstanceKey key{KitGuidOf(info->instanceHash), KitGuidOf(system.inputSystemHash)};
    if (!ApplyEmissiveColour(key, m_DataRegistry.FindSystem(system.radiositySystemHash), colour))
        return false;
    InsertSorted(m_SystemsToApplyAlbedo, system.inputSystemHash);
    return true;
}

bool EnlightenRuntimeManager::ApplyEmissiveColour(const Enlighten::MaterialInstanceKey& key, RadiosityData* data, const ColorRGBAf& colour)
{
    if (data == nullptr || data->GetDynamicMaterialWorkspace() == nullptr || data->GetEmissiveTextureData() == nullptr ||
        data->GetEmissiveBuffer() == nullptr || data->albedoMaterialData == nullptr)
        return false;
    const float linear[3] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b)};
    const size_t lookupBytes = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->albedoMaterialData);
    void* lookup = Geo::GeoAlloc(lookupBytes, 16, "Enlighten::CalcMaterialGuidsLookupWorkspaceSize(radData->materialData) 16");
    // Every bit set: all materials of the instance.
    const Geo::GeoGuid allMaterials{~0ull, ~0ull};
    const bool dynamic = Enlighten::InitialiseMaterialEmissiveAsDynamic(data->dynamicMaterialWorkspace, data->albedoMaterialData, key, allMaterials,
        allMaterials, lookup);
    const bool coloured = Enlighten::SetMaterialEmissiveColour(data->dynamicMaterialWorkspace, data->albedoMaterialData, key, allMaterials,
        allMaterials, linear, lookup);
    Geo::GeoFree(lookup, "emissiveWorkspaceMemory");
    int32_t width = 0, height = 0;
    if (!dynamic || !coloured || !data->GetAlbedoTextureSize(width, height))
        return false;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, data->albedoMaterialData,
        EmissiveTextureParameters(data->emissiveTextureData, width, height), 1, data->emissiveBuffer);
}

void EnlightenRuntimeManager::AddFrameLights(const LightData* const* lights, size_t count)
{
    m_FrameLights.clear();
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i]->bounceIntensity == 0.0f)
            continue;
        const GILightRecord record = FillGILightRecord(*lights[i]);
        m_FrameLights.emplace(record.key, record);
    }
}

void EnlightenRuntimeManager::UpdateLights()
{
    GILightSet wanted;
    if (IsRealtimeGIEnabled(GetGISettings()) && GetLightManager() != nullptr)
    {
        LightManager& manager = *GetLightManager();
        std::vector<const LightData*> lights;
        CollectRealtimeLights(lights);
        for (const LightData* light : lights)
            if (!manager.IsTransformUnchanged(light))
            {
                manager.ProcessChangedTransforms();
                lights.clear();
                CollectRealtimeLights(lights);
                break;
            }
        for (const LightData* light : lights)
        {
            const GILightRecord record = FillGILightRecord(*light);
            wanted.emplace(record.key, record);
        }
    }
    for (const auto& entry : m_FrameLights)
        wanted.emplace(entry.first, entry.second);

    const GILightSetDiff diff = DiffLightSets(m_KitLights, wanted);
    if (!diff.removed.empty() || !diff.added.empty())
        ApplyLightChanges(diff);
}

void EnlightenRuntimeManager::ApplyLightChanges(const GILightSetDiff& diff)
{
    for (const Hash128& key : diff.removed)
        m_UpdateManager->EnqueueRemoveLight(KitGuidOf(key));
    RemoveLightRecords(m_KitLights, diff.removed);
    for (const GILightRecord* record : diff.added)
    {
        m_KitLights.emplace(record->key, *record);
        SendLightToKit(*record);
    }
}

void EnlightenRuntimeManager::SendLightToKit(const GILightRecord& record)
{
    const Geo::GeoGuid key = KitGuidOf(record.key);
    const float position[4] = {record.position[0], record.position[1], record.position[2], 1.0f};
    const float direction[4] = {record.direction[0], record.direction[1], record.direction[2], 1.0f};
    switch (record.type)
    {
        case kLightDirectional:
        {
            Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> command{key, {}};
            std::memcpy(command.light.direction, direction, sizeof(direction));
            std::memcpy(command.light.colour, record.colour, sizeof(command.light.colour));
            m_UpdateManager->EnqueueCommand(command);
            break;
        }
        case kLightSpot:
        {
            Enlighten::UpdateLightCommandGeneric<Enlighten::Spotlight> command{key, {}};
            std::memcpy(command.light.position, position, sizeof(position));
            std::memcpy(command.light.direction, direction, sizeof(direction));
            std::memcpy(command.light.colour, record.colour, sizeof(command.light.colour));
            command.light.range = record.range;
            command.light.spotAngle = record.spotAngle;
            command.light.innerAngle = record.innerAngle;
            command.light.cookie = record.cookie;
            m_UpdateManager->EnqueueCommand(command);
            break;
        }
        case kLightPoint:
        {
            Enlighten::UpdateLightCommandGeneric<Enlighten::PointLight> command{key, {}};
            std::memcpy(command.light.position, position, sizeof(position));
            std::memcpy(command.light.colour, record.colour, sizeof(command.light.colour));
            command.light.range = record.range;
            command.light.cookie = record.cookie;
            m_UpdateManager->EnqueueCommand(command);
            break;
        }
        default: break;   // area lights stay out of the real-time solve
    }
}

bool EnlightenRuntimeManager::CaptureWithBackOff()
{
    const int32_t budget = MaterialUpdateBudgetMs();
    const size_t previousLength = m_PreviousCaptureQueueLength;
    const size_t length = m_SystemsToCapture.size();
    m_PreviousCaptureQueueLength = length;
    const uint64_t start = GetClock().GetNanoseconds();
    bool stoppedOnBudget = false;
    while (!m_SystemsToCapture.empty())
    {
        const Hash128 hash = m_SystemsToCapture[0];
        LightmapSettings* settings = FindLightmapSettings();
        const bool captured = m_CaptureSystem ? m_CaptureSystem(hash)
                                              : settings != nullptr &&
                                                    CaptureSystemMaterials(hash, settings->GetEnlightenSceneMapping(), IsRealtimeGIEnabled(GetGISettings()));
        // The capture may have queued more; the entry is looked up again before it goes.
        Hash128* it = std::lower_bound(m_SystemsToCapture.begin(), m_SystemsToCapture.end(), hash);
        if (it != m_SystemsToCapture.end() && *it == hash)
            m_SystemsToCapture.erase(it);
        if (captured)
            InsertSorted(m_SystemsToApplyAlbedo, hash);
        if (MillisecondsSince(start) >= double(budget))
        {
            stoppedOnBudget = true;
            break;
        }
    }
    if (!stoppedOnBudget)
        return true;
    ++m_IncompleteCaptureFrames;
    if (length < previousLength || m_IncompleteCaptureFrames < 5)
        return false;
    m_IncompleteCaptureFrames = 0;
    return true;
}

bool EnlightenRuntimeManager::GetGITextureSize(const Hash128& inputSystemHash, int32_t kind, int32_t& width, int32_t& height)
{
    RadiosityData* data = m_DataRegistry.FindSystem(FindDataHash(inputSystemHash));
    if (data == nullptr)
        return false;
    switch (kind)
    {
        case 1:
        case 2:
            if (data->systemCore == nullptr || (kind == 1 ? data->albedoTextureData : data->emissiveTextureData) == nullptr)
                return false;
            width = data->systemCore->outputWidth >> 1;
            height = data->systemCore->outputHeight >> 1;
            return true;
        case 0:
        case 3:
        case 4:
            if (data->systemCore == nullptr)
                return false;
            width = data->systemCore->outputWidth;
            height = data->systemCore->outputHeight;
            return true;
        case 7:
        {
            const int32_t points = Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
            if (points <= 0)
                return false;
            width = std::max(1, int32_t(std::sqrt(double(points))));
            height = points / width + 1;
            return true;
        }
        default:
            return false;
    }
}

RederInputLightFalloffTable* EnlightenRuntimeManager::GetInputLightFalloffTable()
{
    if (m_InputLightFalloffTable == nullptr)
        m_InputLightFalloffTable = REDER_NEW(RederInputLightFalloffTable, kMemGI)();
    return m_InputLightFalloffTable;
}

bool EnlightenRuntimeManager::CaptureSystemMaterials(const Hash128& guid, const EnlightenSceneMapping& mapping, bool withEmission)
{
    RadiosityData* data = m_DataRegistry.FindSystem(FindDataHash(guid));
    if (data == nullptr)
        return false;
    uint8_t* albedoTexture = data->GetAlbedoTextureData();
    uint8_t* emissiveTexture = data->GetEmissiveTextureData();
    int32_t width = 0, height = 0;
    if (albedoTexture == nullptr || emissiveTexture == nullptr || data->GetAlbedoBuffer() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->albedoMaterialData == nullptr || !data->GetAlbedoTextureSize(width, height) ||
        width <= 0 || height <= 0)
        return false;

    dynamic_array<GIMetaRendererEntry> entries(kMemTempAlloc);
    const int32_t systemIndex = mapping.FindSystemIndex(guid);
    if (const EnlightenRendererInformation* first = systemIndex >= 0 ? mapping.GetRendererInformation(systemIndex) : nullptr)
    {
        const uint32_t count = mapping.GetSystemRendererSize(systemIndex);
        for (uint32_t i = 0; i < count; ++i)
        {
            const EnlightenRendererInformation& info = first[i];
            entries.push_back(GIMetaRendererEntry{info.renderer.GetInstanceID(), EnlightenSceneMapping::GetDynamicLightmapScaleOffset(info.renderer.Resolve(), info),
                Vector4f(0.0f, 0.0f, 0.0f, 0.0f)});
        }
    }
    // Chart identifiers only when the "ecm" texels cover the full-size capture.
    const GITextureBuffer* charts = data->texelBuffer;
    const int32_t* chartIds = charts != nullptr && charts->texels != nullptr && charts->width == 2 * width && charts->height == 2 * height
                                  ? reinterpret_cast<const int32_t*>(charts->texels)
                                  : nullptr;
    if (!RenderGIAlbedo(2 * width, 2 * height, entries.data(), entries.size(), albedoTexture, 1, 1, kGIMetaAlbedo, true, chartIds))
        return false;
    if (withEmission)
    {
        if (!RenderGIEmission(2 * width, 2 * height, entries.data(), entries.size(), reinterpret_cast<uint16_t*>(emissiveTexture), 1, 1,
                kGIMetaRealtimeEmission, true, chartIds))
            return false;
    }
    else
    {
        std::memset(emissiveTexture, 0, size_t(width) * size_t(height) * 8);
    }
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data->dynamicMaterialWorkspace, data->albedoMaterialData,
            AlbedoTextureParameters(albedoTexture, width, height), 1, data->albedoBuffer))
        return false;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, data->albedoMaterialData,
        EmissiveTextureParameters(emissiveTexture, width, height), 1, data->emissiveBuffer);
}

bool EnlightenRuntimeManager::ApplySystemAlbedo(const Hash128& guid)
{
    const Hash128 key = FindDataHash(guid);
    RadiosityData* data = m_DataRegistry.FindSystem(key);
    if (data == nullptr)
    {
        const core::string path = GetGIFileRelativePath(key, "");
        ErrorString(FormatString("Failed to apply albedo. SystemCoreData %s not found.", path.c_str() + 3).c_str());
        return false;
    }
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->albedoMaterialData == nullptr)
    {
        ErrorString(FormatString("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.", static_cast<void*>(albedo),
            static_cast<void*>(emissive), static_cast<void*>(workspace), static_cast<void*>(data->albedoMaterialData)).c_str());
        return false;
    }
    Enlighten::UpdateAlbedoBuffer(workspace, data->albedoMaterialData, albedo);
    Enlighten::UpdateEmissiveBuffer(workspace, data->albedoMaterialData, emissive);
    Enlighten::SystemAlbedoData albedoData;
    albedoData.albedoBuffer = albedo;
    albedoData.emissiveBuffer = emissive;
    m_UpdateManager->EnqueueCommand(
        Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData>{data->systemCore->guid, &Enlighten::BaseSystem::SetAlbedoData, albedoData});
    return true;
}

void EnlightenRuntimeManager::ApplyAlbedo()
{
    if (m_SystemsToApplyAlbedo.empty())
        return;
    const int32_t budget = MaterialUpdateBudgetMs();
    const uint64_t start = GetClock().GetNanoseconds();
    size_t index = 0;
    while (index < m_SystemsToApplyAlbedo.size())
    {
        if (ApplySystemAlbedo(m_SystemsToApplyAlbedo[index]))
            m_SystemsToApplyAlbedo.erase(m_SystemsToApplyAlbedo.begin() + index);
        else
        {
            ErrorString("Failed to issue albedo update.");
            ++index;
        }
        if (MillisecondsSince(start) >= double(budget))
            break;
    }
    if (m_SystemsToApplyAlbedo.empty())
        m_UpdateManager->EnqueueRefresh();
    ++m_AlbedoVersion;
}

bool EnlightenRuntimeManager::PublishOutputs()
{
    bool texturesChanged = false;
    for (auto& entry : m_AtlasTextures)
    {
        AtlasTextureSet& set = *entry.second;
        for (int32_t output = 0; output < 3; ++output)
        {
            if (set.dirty[output].exchange(0) == 0)
                continue;
            texturesChanged = true;
            if (Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(set.textureIDs[output])))
                texture->Apply(false, false);
        }
    }
    bool probesChanged = false;
    for (auto& entry : m_ProbeSets)
    {
        const uint32_t counter = m_UpdateManager->GetProbeSetOutputCounter(entry.second.probeSet);
        probesChanged |= counter != entry.second.lastCounter;
        entry.second.lastCounter = counter;
    }
    if (texturesChanged)
        ++m_OutputVersion;
    if (probesChanged)
    {
        PublishProbeOutput();
        GetGlobalCallbacks().lightProbesUpdated.InvokeCallbacks(nullptr);
    }
    return texturesChanged;
}

void EnlightenRuntimeManager::DropIdleAtlasTextureSets()
{
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        AtlasTextureSet* set = it->second;
        if (set->useCount.load() != 0 || set->pendingCount.load() != 0)
        {
            ++it;
            continue;
        }
        DestroyAtlasTextureSet(set);
        it = m_AtlasTextures.erase(it);
    }
}

void EnlightenRuntimeManager::Update()
{
    if (!IsRealtimeGIEnabled(GetGISettings()) || InHeadlessMode() || m_UpdateManager == nullptr)
        return;
    if (NeedsRebuild())
        RebuildUpdateManager();
    if (m_UpdateManager == nullptr)
        return;
    m_IsConverged = ComputeConverged();
    if (m_Suspended)
        return;
    if (!m_SynchronousMode && m_UpdateManager->IsUpdateRunning())
        return;
    if (m_QueueAllRequested.exchange(false))
        for (const auto& entry : m_Systems)
            InsertSorted(m_SystemsToCapture, entry.first);
    if (m_InvalidateEnvironmentRequested.exchange(false))
        std::memset(m_EnvironmentHash.bytes, 0xff, sizeof(m_EnvironmentHash.bytes));
    if (!CaptureWithBackOff())
        return;
    UpdateEnvironment();
    UpdateLights();
    PushWorkerProperties(false);
    ApplyAlbedo();
    // Outputs are uploaded only while no pass writes them: before the next pass starts, or after
    // a synchronous update has run to its end.
    if (m_SynchronousMode)
    {
        m_UpdateManager->GiveAllSystemsPendingUpdate();
        while (!m_Systems.empty() && m_UpdateManager->AnySystemPendingUpdate())
        {
            m_UpdateManager->UpdateStep();
            ++m_UpdateCount;
        }
        PublishOutputs();
    }
    else
    {
        PublishOutputs();
        m_UpdateManager->UpdateStep();
        ++m_UpdateCount;
    }
    DropIdleAtlasTextureSets();
}

void EnlightenRuntimeManager::RemoveAll()
{
    m_DataRegistry.PruneSystems([this](const Hash128& hash) { return IsSystemActive(hash); });
    m_DataRegistry.PruneProbeSets([this](const Hash128& hash) { return m_ActiveProbeSets.count(hash) != 0; });
    RemoveAllFromKit(true);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->UpdateStep();
        m_UpdateManager->Flush();
    }
    m_SystemsToCapture.clear();
    m_SystemsToApplyAlbedo.clear();
    for (auto& entry : m_AtlasTextures)
    {
        DestroyAtlasTextureSet(entry.second);
    }
    m_AtlasTextures.clear();
    m_KitLights.clear();
    m_FrameLights.clear();
    m_EnvironmentHash = Hash128();
    m_DataRegistry.RetainSystems(Hash128Set());
    m_DataRegistry.RetainProbeSets(Hash128Set());
    m_DataRegistry.WaitIdle();
}

bool EnlightenRuntimeManager::IsSystemActive(const Hash128& dataHash) const
{
    return m_ActiveSystems.count(dataHash) != 0;
}

namespace
{
void EnlightenRuntimeUpdateStep()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}

void InstallEnlightenRuntimeUpdateStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/EnlightenRuntimeUpdate") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}
} // namespace

void ChooseGIOutputFormats()
{
    const bool rgb9e5 = GetGraphicsCaps().IsFormatSupported(73, kUsageSample, 0);
    SetGIIrradianceOutputFormat(rgb9e5 ? 22 : 4);
    LightmapSettings::SetRealtimeLightmapsUseRGB9E5(rgb9e5);
}

void StageLoadingSceneGI(int32_t sceneHandle, const core::string& scenePath, Object* const* objects, size_t count)
{
    IEnlighten* gi = GetEnlightenInterface();
    if (gi == nullptr)
        return;
    LightmapSettings* settings = nullptr;
    for (size_t i = 0; i < count && settings == nullptr; ++i)
    {
        // Not registered yet: the class comes from the object itself.
        if (objects[i] != nullptr && objects[i]->GetType()->IsDerivedFrom(TypeOf<LightmapSettings>()))
            settings = static_cast<LightmapSettings*>(objects[i]);
    }
    // A scene without lightmap settings stages nothing, which still ends the wait its load began.
    if (settings == nullptr)
    {
        gi->StageSceneData(sceneHandle, core::string(), EnlightenSceneMapping());
        return;
    }
    // The folder from the loading scene's own path: the scene list belongs to the main thread.
    gi->StageSceneData(sceneHandle, EnlightenRuntimeManager::GetSceneGIFolder(scenePath), settings->GetEnlightenSceneMapping());
    if (IsRealtimeGIEnabled(settings->GetGISettings()))
    {
        gi->QueueAllSystems();
        gi->InvalidateEnvironment();
    }
}

void InitializeEnlightenModule()
{
    if (g_Manager != nullptr)
        return;
    InstallGIKit();
    if (!GetGlobalCallbacks().graphicsInitialized.IsRegistered(ChooseGIOutputFormats))
        GetGlobalCallbacks().graphicsInitialized.RegisterCallback(ChooseGIOutputFormats);
    g_Manager = new (REDER_MALLOC(kMemGI, sizeof(EnlightenRuntimeManager))) EnlightenRuntimeManager(HostProcessorCount());
    SetEnlightenInterface(g_Manager);
    InstallEnlightenRuntimeUpdateStep(EnlightenRuntimeUpdateStep);
    SetSceneGIStagingFunction(StageLoadingSceneGI);
    InstallGISystemPreviewDrawing();
    GetReflectionProbeEventHooks().giDataReady = [] { return g_Manager == nullptr || g_Manager->IsDataReady(); };
    // Goes before the engine's object clean-up: the manager's destruction still finds its objects.
    CallbackArray<>& cleanup = GetGlobalCallbacks().beforeCleanupAllObjects;
    if (!cleanup.IsRegistered(CleanupEnlightenModule))
        cleanup.RegisterCallback(CleanupEnlightenModule);
}

void CleanupEnlightenModule()
{
    GetGlobalCallbacks().beforeCleanupAllObjects.UnregisterCallback(CleanupEnlightenModule);
    if (g_Manager == nullptr)
        return;
    SetEnlightenInterface(nullptr);
    InstallEnlightenRuntimeUpdateStep(nullptr);
    SetSceneGIStagingFunction(nullptr);
    GetGISystemPreview().ReleaseTexture();
    RemoveGISystemPreviewDrawing();
    GetReflectionProbeEventHooks().giDataReady = nullptr;
    g_Manager->~EnlightenRuntimeManager();
    REDER_FREE(kMemGI, g_Manager);
    g_Manager = nullptr;
    RemoveGIKit();
    GetGlobalCallbacks().graphicsInitialized.UnregisterCallback(ChooseGIOutputFormats);
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return g_Manager;
}
