// The engine side of real-time GI: feeds the kit's update manager with the precomputed systems
// and probe sets of the loaded scenes, the environment and the solve parameters, and publishes
// the solved output as atlas textures and light-probe coefficients. Main thread, except where
// IEnlighten says otherwise.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/render/gi/EnlightenUpdateApi.h"
#include "engine/render/gi/GIDataRegistry.h"
#include "engine/render/gi/GILights.h"
#include "engine/render/gi/Hash128Set.h"
#include "engine/objects/IEnlighten.h"
#include "engine/render/scenelighting/LightProbes.h"

class AtlasedSystem;
class HLRTManager;
class HLRTThreadGroup;
class Object;
class Texture2D;
struct AtlasTextureSet;
struct EnlightenSystemInformation;
class EnlightenSceneMapping;

// A system or probe set in the kit: its registry key and the kit's GUID.
struct SystemKey
{
    Hash128 dataHash;
    Hash128 guid;
};

// One debug texture to make: the kind of GI data, the system by its input hash, and what the
// making read and gave.
struct EnlightenRuntimeTextureJob
{
    int32_t kind = 0;
    Hash128 inputSystemHash;
    Texture2D* sourceTexture = nullptr;
    Texture2D* texture = nullptr;
};

class EnlightenRuntimeManager final : public IEnlighten
{
public:
    explicit EnlightenRuntimeManager(int32_t processorCount);
    ~EnlightenRuntimeManager();

    // IEnlighten
    bool SetEmissive(int32_t rendererInstanceID, const ColorRGBAf& colour) override;
    bool QueueRendererSystem(int32_t rendererInstanceID) override;
    void GetSceneGIFolder(int32_t sceneHandle, core::string& path) override;
    void ReloadScene(int32_t sceneHandle) override;
    void SyncSceneSystems(int32_t loadID, const core::string& folder, const EnlightenSceneMapping& mapping) override;
    bool StageSceneData(int32_t loadID, const core::string& folder, const EnlightenSceneMapping& mapping) override;
    void QueueAllSystems() override { m_QueueAllRequested = true; }
    void InvalidateEnvironment() override { m_InvalidateEnvironmentRequested = true; }
    void SuspendUntilSceneData() override { m_Suspended = true; }
    // Real-time probes rendered on awake wait for it: a suspended manager waits for the loading
    // scene's GI data; without real-time GI there is nothing to wait for.
    bool IsDataReady() const;
    bool IsConverged() override;
    bool GetSynchronousMode() override { return m_SynchronousMode; }
    void SetSynchronousMode(bool synchronous) override { m_SynchronousMode = synchronous; }
    int32_t GetEnvironmentResolution() override { return m_EnvironmentResolution; }
    bool SetEnvironmentData(const float* values, size_t count) override;
    size_t GetPendingCaptureCount() override { return m_SystemsToCapture.size(); }
    void AddFrameLights(const LightData* const* lights, size_t count) override;

    // The player-loop step "EnlightenRuntimeUpdate".
    void Update();

    // The folder of a scene's GI files: the scene's folder, "GI", the scene's name.
    static core::string GetSceneGIFolder(const core::string& scenePath);

    // The size of a GI texture kind's data for a system (by input hash); false when it has none.
    bool GetGITextureSize(const Hash128& inputSystemHash, int32_t kind, int32_t& width, int32_t& height);
    // Made on first request; the manager holds one reference until it goes, and a holder takes
    // its own.
    RederInputLightFalloffTable* GetInputLightFalloffTable();
    // A new texture showing one kind of a system's GI data (albedo, emission, irradiance,
    // directionality, input samples), owned by the caller; null when the system has no such data.
    // The job keeps the atlas texture it read (irradiance and directionality) and the one it made.
    Texture2D* CreateEnlightenRuntimeTextureJob(EnlightenRuntimeTextureJob& job);

    // Replaces the META pass capture (tests); true when there is albedo to hand over.
    using CaptureFunction = std::function<bool(const Hash128& inputSystemHash)>;
    void SetCaptureFunction(CaptureFunction capture) { m_CaptureSystem = std::move(capture); }
    // The light probes whose real-time coefficients the probe sets write (null: none), with the
    // probe-set records they were built from.
    // The probes it replaces lose the output they were given.
    void SetLightProbes(LightProbes* probes, const dynamic_array<ProbeSetIndex>& probeSets);
    // Light probes read this copy, made on the main thread after each update.
    const dynamic_array<float>& GetProbeOutputCopy() const { return m_ProbeOutputCopy; }

    Texture2D* GetSystemOutputTexture(const Hash128& dataHash, int32_t output);
    AtlasTextureSet* FindAtlasTextureSet(const Hash128& atlasHash);
    GIDataRegistry& GetDataRegistry() { return m_DataRegistry; }
    HLRTManager* GetUpdateManager();
    bool IsSystemActive(const Hash128& dataHash) const;
    uint64_t GetUpdateCount() const { return m_UpdateCount; }
    int32_t GetAlbedoVersion() const { return m_AlbedoVersion; }
    int32_t GetOutputVersion() const { return m_OutputVersion; }
    const GILightSet& GetKitLights() const { return m_KitLights; }
    size_t GetPendingAlbedoCount() const { return m_SystemsToApplyAlbedo.size(); }

private:
    bool FillTerrainChunks(Texture2D& texture, int32_t kind, int32_t width, int32_t height, int32_t chunksX, int32_t chunksY,
                           const EnlightenSceneMapping& mapping, int32_t firstSystem);
    // Systems, probe sets and atlases.
    void SyncSystems(const Hash128Set& wanted, const EnlightenSceneMapping& mapping, bool removeData);
    void SyncProbeSets(const Hash128Set& wanted, const ProbeSetIndexMap& indexMap, bool removeData);
    void UpdateProbeSets(const Hash128SetDifference& difference, const ProbeSetIndexMap& indexMap);
    void RemoveAllFromKit(bool removeData);
    bool AddSystem(const Hash128& dataHash, const EnlightenSceneMapping& mapping);
    void RemoveSystem(SystemKey key);   // a copy: callers pass entries this erases
    bool AddProbeSet(const Hash128& hash, const Enlighten::RadProbeSetCore& core, const ProbeSetIndexMap& indexMap);
    void SyncLightProbes(ProbeSetIndexMap& indexMap);
    // Copies the probe output for the main thread and hands it to the light probes.
    void PublishProbeOutput();
    // The set last handed over while it still exists, else null.
    LightProbes* LiveLightProbes() const;
    void ResizeProbeOutput(int32_t count);
    uint8_t* GetSystemOutputLocation(const Hash128& guid, AtlasedSystem& system, int32_t output, const EnlightenSceneMapping& mapping);
    int32_t GetOutputRowPitch(const Hash128& guid, int32_t output, const EnlightenSceneMapping& mapping) const;
    void PublishOutputTextureIDs(const EnlightenSceneMapping& mapping);
    void DestroyAtlasTextureSet(AtlasTextureSet* set);

    // The update and its pieces.
    void RebuildUpdateManager();
    bool NeedsRebuild() const;
    bool ComputeConverged();
    bool CaptureWithBackOff();
    bool CaptureSystemMaterials(const Hash128& guid, const EnlightenSceneMapping& mapping, bool withEmission);
    void UpdateEnvironment();
    void PushWorkerProperties(bool force);
    void ApplyAlbedo();
    bool ApplySystemAlbedo(const Hash128& guid);
    // The kit's system of the data hash's active system, or null; the data hash of an input-system
    // or probe-set hash, or zero.
    AtlasedSystem* FindKitSystem(const Hash128& dataHash) const;
    Hash128 FindDataHash(const Hash128& guid) const;
    // The fast path of one instance's emission: no capture, the kit's buffer rebuilt at once.
    bool ApplyEmissiveColour(const Enlighten::MaterialInstanceKey& key, RadiosityData* data, const ColorRGBAf& colour);
    bool PublishOutputs();
    void DropIdleAtlasTextureSets();
    void SendEnvironment();
    void UpdateLights();
    void ApplyLightChanges(const GILightSetDiff& diff);
    void SendLightToKit(const GILightRecord& record);
    void RemoveAll();

    bool m_SynchronousMode = false;
    dynamic_array<Hash128> m_SystemsToCapture{kMemGI};       // sorted, unique
    dynamic_array<Hash128> m_SystemsToApplyAlbedo{kMemGI};   // sorted, unique
    int32_t m_AlbedoVersion = 0;
    int32_t m_OutputVersion = 0;
    GIDataRegistry m_DataRegistry;
    uint32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties{1, 1.0f, 0.9f, 1.0f, 0.0625f, 1.0f, 0, 0x3c};
    std::map<Hash128, Hash128> m_DataHashOf;
    std::map<Hash128, AtlasedSystem*> m_Systems;
    std::map<Hash128, AtlasTextureSet*> m_AtlasTextures;
    struct KitProbeSet
    {
        Enlighten::BaseProbeSet* probeSet;
        uint32_t lastCounter;
    };
    std::map<Hash128, KitProbeSet> m_ProbeSets;
    dynamic_array<float> m_ProbeOutput{kMemGI};   // 27 floats a probe
    dynamic_array<float> m_ProbeOutputCopy{kMemGI};
    GILightSet m_KitLights;
    GILightSet m_FrameLights;
    std::map<Hash128, SystemKey> m_ActiveSystems;     // by data hash
    std::map<Hash128, SystemKey> m_ActiveProbeSets;   // by data hash
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    dynamic_array<float> m_EnvironmentBuffer{kMemGI};
    Geo::GeoGuid m_EnvironmentGuid{0, 8};
    std::atomic<bool> m_Suspended{false};
    std::atomic<bool> m_QueueAllRequested{false};
    std::atomic<bool> m_InvalidateEnvironmentRequested{false};
    bool m_IsConverged = false;
    uint64_t m_UpdateCount = 0;
    int32_t m_ProcessorCount;
    int32_t m_OutputFormat = 22;
    int32_t m_LightmapsMode = 0;
    CaptureFunction m_CaptureSystem;
    RederInputLightFalloffTable* m_InputLightFalloffTable = nullptr;
    LightProbes* m_LightProbes = nullptr;
    InstanceID m_LightProbesID = 0;
    dynamic_array<ProbeSetIndex> m_LightProbeSets{kMemGI};
    // The light probes' view of the probe output copy.
    dynamic_array<SphericalHarmonicsL2> m_RealtimeCoefficients{kMemGI};
    size_t m_PreviousCaptureQueueLength = 0;
    int32_t m_IncompleteCaptureFrames = 0;
};

// The GI module: the kit's allocator and the manager, published with SetEnlightenInterface, and
// the manager's update as the native function of "PostLateUpdate/EnlightenRuntimeUpdate". At
// graphics start the irradiance output becomes RGB9e5 when the device samples it.
void InitializeEnlightenModule();
void ChooseGIOutputFormats();
void CleanupEnlightenModule();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
// The module's step of a scene load on the loading thread (SetSceneGIStagingFunction): the
// scene's GI files are staged under its handle from the lightmap settings among its objects.
void StageLoadingSceneGI(int32_t sceneHandle, const core::string& scenePath, Object* const* objects, size_t count);
