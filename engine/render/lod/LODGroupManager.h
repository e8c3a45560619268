// Level-of-detail selection. Each group record lists per LOD a distance threshold and a fade
// parameter; for every camera the manager picks the LOD (or the two LODs of a cross-fade) of each
// group and a fade value that weighs the finer of the two. Record 0 is reserved: renderers outside
// any group carry index 0 and mask 0. No group component exists, so records are fed directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"

class Transform;

inline constexpr int kMaximumLODLevels = 8;

// Fade parameters of a LOD: 0, a positive float band width, or one of these markers.
inline constexpr uint32_t kLODFadeSpeedTree = 0x80000000u;
inline constexpr uint32_t kLODFadeAnimated = 0x80000001u;
inline constexpr uint32_t kLODFadeAnimatedFromFiner = 0x80000003u;

struct LODGroupLOD
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<int32_t> rendererIDs;
    dynamic_array<uint32_t> rendererKinds; // RendererType of each renderer, same order
};

class Renderer;

// A group as the manager reads it, with the renderers that name it as their owner.
struct LODGroup
{
    int32_t instanceID = 0;
    Transform* transform = nullptr;       // the group's own; its moves update the record
    Vector3f localReferencePoint{0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    int32_t fadeMode = 0; // 0 none, 1 cross-fade, 2 speed-tree
    bool animateCrossFading = false;
    bool lastLODIsBillboard = false;
    dynamic_array<LODGroupLOD> lods;
    uint32_t recordIndex = 0; // 0: not in the manager
    dynamic_array<Renderer*> owners;

    // The group's record index and the LODs listing the renderer (bit i for LOD i).
    void GetIndexAndMask(int32_t rendererID, uint32_t& index, uint8_t& mask) const;
    void RemoveRenderer(Renderer* renderer);
};

struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float worldSize = 0.0f;
    float largestThreshold = 0.0f;
    uint32_t lodCount = 0;
    float thresholds[kMaximumLODLevels] = {};
    uint32_t fade[kMaximumLODLevels] = {};
    const LODGroup* group = nullptr;
    uint8_t forcedLODMask = 0;
};

struct LODCameraParameters
{
    bool orthographic = false;
    Vector3f position;
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
};

// Per camera, one mask byte and one fade value per group record; element 0 is always 0.
struct LODCameraResults
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    size_t count = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();

    // Appends a zero record and returns its index (what a group component would do on enable).
    uint32_t AddGroupRecord();
    LODGroupRecord& GetRecord(uint32_t index) { return m_Records[index]; }
    size_t GetRecordCount() const { return m_Records.size(); }
    void UpdateGroupRecord(uint32_t index, const LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Makes the group's transform update the record (what a group component does when enabled);
    // the next UpdateGroups fills it. Stop before the transform or the group goes away.
    void WatchGroupTransform(uint32_t index, const LODGroup& group);
    void StopWatchingGroupTransform(uint32_t index);
    // Applies the watched transforms' changes: position or rotation moves the reference point,
    // scale also the world size and with it the thresholds.
    void UpdateGroups();

    LODCameraResults ComputeCameraLODs(int32_t cameraID, const LODCameraParameters& camera, float deltaTime);
    void PurgeCameraRecords();
    void RemoveCamera(int32_t cameraID);
    size_t GetCameraRecordCount() const { return m_Cameras.size(); }

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetCrossFadeDuration(float seconds) { m_CrossFadeDuration = seconds; }
    // Which of the cameras' per-manager result sets is this manager's.
    int32_t GetManagerIndex() const { return m_ManagerIndex; }

private:
    friend void CreateLODGroupManager();
    struct CameraRecord
    {
        int32_t cameraID = 0;
        double lastComputation = 0.0;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
    };

    struct WatchedGroup
    {
        uint32_t record;
        const LODGroup* group;
    };
    CameraRecord& FindOrCreateCamera(int32_t cameraID);
    void SelectLOD(const LODGroupRecord& record, float distance, float fadeStep, uint8_t& mask, float& fade) const;

    dynamic_array<LODGroupRecord> m_Records;
    dynamic_array<CameraRecord*> m_Cameras;
    dynamic_array<WatchedGroup> m_Watched;
    int32_t m_ManagerIndex = 0;
    int32_t m_PositionRotationSystem = -1;
    int32_t m_ScaleSystem = -1;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;
};

// The fade value a renderer draws with, from its LOD mask and the camera's mask and fade for its group.
float ComputeLODFade(uint8_t rendererMask, uint8_t cameraMask, float fade);

LODGroupManager& GetLODGroupManager();
// Null before start-up and after shut-down.
LODGroupManager* FindLODGroupManager();
void CreateLODGroupManager();
void DestroyLODGroupManager();
// The number of manager indices handed out: cameras keep that many LOD result sets.
uint32_t GetLODGroupManagerCount();
