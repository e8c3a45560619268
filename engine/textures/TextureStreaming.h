// Texture mip streaming: for every Texture2D that streams its mip levels, which level should be
// its top resident one. A job per frame estimates from the cameras and the renderers that use a
// texture how finely it is seen, keeps the total under the memory budget and orders the loads;
// the main thread registers textures and renderers, refreshes a slice of renderers per frame,
// applies the previous job's actions and schedules the next job. The job reads a reference-counted
// snapshot of the tables: the main thread changes them only on its own copy while the job runs.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/streaming/TextureStreamingResultTable.h"
#include "engine/core/streaming/TextureStreamingTable.h"
#include "engine/objects/Object.h"

class Texture;
class Texture2D;
class TextureStreamingManager;

struct TextureStreamingCamera
{
    int32_t orthographic = 0;
    Vector3f position;
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
    int32_t pixelHeight = 0;
    float mipBias = 0.0f;
};

// Collects the streamed textures a renderer reads while its texture list is rebuilt.
class TextureStreamingReferenceBuilder
{
public:
    // A texture read through a UV set whose distribution metric is uvMetric, by geometry placed
    // with localToWorld, at the material's tiling scale. Only registered streamed Texture2Ds count.
    void Add(Texture* texture, float uvMetric, const Matrix4x4f& localToWorld, float scaleX, float scaleY);

private:
    friend class TextureStreamingManager;
    explicit TextureStreamingReferenceBuilder(TextureStreamingManager& manager) : m_Manager(manager) {}
    TextureStreamingManager& m_Manager;
    dynamic_array<TextureStreamingReference> m_References{kMemTextureStreaming};
};

// What the manager reads of renderers; the renderers layer installs it. A renderer is an opaque
// handle here.
struct TextureStreamingRendererAccess
{
    // The GameObject exists and is active, and the renderer is enabled.
    bool (*isActive)(void* renderer) = nullptr;
    AABB (*worldBounds)(void* renderer) = nullptr;
    // The renderer's slot in the manager (-1 when not registered).
    int32_t* (*slot)(void* renderer) = nullptr;
    // Adds the renderer's references; false (no mesh) keeps the ones it has.
    bool (*collectTextures)(void* renderer, TextureStreamingReferenceBuilder& builder) = nullptr;
    // Every renderer in the renderer scene, for the first activation.
    void (*collectSceneRenderers)(std::vector<void*>& out) = nullptr;
    // One record per camera of the render manager's lists.
    void (*collectCameras)(dynamic_array<TextureStreamingCamera>& out) = nullptr;
    // The renderer of an instance ID, or null.
    void* (*resolve)(InstanceID renderer) = nullptr;
};

// How the manager asks a texture for a level and learns that it arrived. The default reads the
// streamed data through Texture2D::BeginStreamedLevelRead and counts a level as loaded once the
// texture's upload has finished.
struct TextureStreamingTextureOps
{
    bool (*requestMip)(Texture2D& texture, int mip) = nullptr;
    bool (*isMipLoaded)(Texture2D& texture, int mip) = nullptr;
};

struct TextureStreamingStats
{
    int64_t nonStreamedMemory = 0;
    int64_t budget = 0;
    int64_t currentMemory = 0;
    int64_t desiredMemory = 0;
    int64_t fullResolutionMemory = 0;
};

class TextureStreamingManager
{
public:
    TextureStreamingManager();
    ~TextureStreamingManager();
    TextureStreamingManager(const TextureStreamingManager&) = delete;
    TextureStreamingManager& operator=(const TextureStreamingManager&) = delete;

    void Update();

    // From the quality settings.
    void SetActive(bool active);
    void SetMemoryBudget(float megabytes);
    void SetRenderersPerFrame(int count);

    void AddTexture(Texture2D& texture);
    bool RemoveTexture(Texture2D& texture);
    void AddRenderer(void* renderer);
    bool RemoveRenderer(void* renderer);
    // A renderer's own material changed a texture: its list is rebuilt at its next refresh.
    void OnMaterialTextureChanged(InstanceID ownerRenderer);
    // A camera that renders this frame; the list empties at the end of every update.
    void AddCamera(const TextureStreamingCamera& camera) { m_Cameras.push_back(camera); }

    // Queries of Texture2D.
    int GetDesiredMip(const Texture2D& texture) const;
    int GetLoadedMip(const Texture2D& texture) const;
    int GetForcedMip(const Texture2D& texture) const;
    void SetForcedMip(const Texture2D& texture, int mip);
    int GetMaximumReduction() const;
    bool IsSupported() const;
    bool IsRunning() const;

    const TextureStreamingStats& GetStats() const { return m_Stats; }
    int32_t GetInFlightCount() const { return m_InFlight; }
    uint64_t GetIssuedRequestCount() const { return m_IssuedRequests; }
    // The shared snapshot and the results (tests and statistics).
    const TextureStreamingTable& GetTable() const { return *m_Table; }
    TextureStreamingTable& GetSharedTable() { return *m_Table; }
    const TextureStreamingResultTable& GetResults() const { return *m_Results; }
    void SetPaused(bool paused) { m_Paused = paused; }
    void SetForceReduction(bool force) { m_ForceReduction = force; }
    void SetAllowAllCameras(bool allow) { m_AllowAllCameras = allow; }
    // Waits for the running job, if any.
    void WaitForJob();

    struct JobData
    {
        int32_t slice = 0;
        dynamic_array<TextureStreamingCamera> cameras{kMemTextureStreaming};
        int64_t budget = 0;
        int64_t nonStreamedMemory = 0;
        uint8_t maximumReduction = 0;
        uint8_t minimumMip = 0;
        bool forceReduction = false;
        TextureStreamingTable* table = nullptr;
        TextureStreamingResultTable* results = nullptr;
        dynamic_array<uint32_t> sortKeys{kMemTextureStreaming};
        int64_t currentMemory = 0, desiredMemory = 0, fullResolutionMemory = 0, keptMemory = 0;
    };
    // The estimation over one snapshot; runs as a job.
    static void RunJob(JobData* data);

private:
    friend class TextureStreamingReferenceBuilder;
    struct Settings
    {
        int maximumLevelReduction;
        int maxFileIORequests;
        bool addAllCameras;
    };
    Settings GetSettings() const;
    TextureStreamingTable& EditTable();
    int32_t FindStreamedRecord(const Texture* texture) const;
    void ApplyActivation();
    void Reset();
    void RecountRequests();
    void ApplyActions(int actionCount);
    void RefreshRendererSlice();
    void UpdateRendererActiveBits(int32_t record, bool forceRefresh);
    void RebuildRendererTextures(int32_t record);
    bool PrepareJob();
    void RequestMipSkipForAll();

    bool m_Initialized = false;
    bool m_Active = false;
    bool m_Paused = false;
    bool m_AllowAllCameras = true;
    bool m_ForceReduction = false;
    bool m_NeedsReset = false;
    bool m_Dirty = false;
    bool m_JobScheduled = false;
    int64_t m_Budget = 0;
    int32_t m_RenderersPerFrame = 512;
    int32_t m_InFlight = 0;
    uint64_t m_IssuedRequests = 0;
    int32_t m_SliceCounter = 0;
    TextureStreamingStats m_Stats;
    dynamic_array<TextureStreamingCamera> m_Cameras{kMemTextureStreaming};
    TextureStreamingTable* m_Table;
    TextureStreamingResultTable* m_Results;
    std::vector<Texture2D*> m_Textures;   // by record index, null for free records
    int32_t m_TextureCount = 0;
    std::vector<Texture2D*> m_NonStreamed;
    std::vector<int64_t> m_NonStreamedSizes; // as added: the pixel record may be dropped after registration
    std::vector<void*> m_Renderers;       // by renderer record index
    std::vector<uint8_t> m_DesiredMips;   // by record index
    std::vector<uint8_t> m_KeptMips;
    JobData m_Job;
    JobFence m_JobFence;
};

void SetTextureStreamingRendererAccess(const TextureStreamingRendererAccess& access);
void SetTextureStreamingTextureOps(const TextureStreamingTextureOps* ops);

// The one manager: made by the texture start-up, destroyed at shut-down.
TextureStreamingManager* GetTextureStreamingManager();
void CreateTextureStreamingManager();
void DestroyTextureStreamingManager();
// Makes the manager and hands it the player loop's per-frame step and the quality settings'
// streaming settings.
void InstallTextureStreaming();
