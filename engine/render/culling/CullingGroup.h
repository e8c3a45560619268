// Culling groups: script-owned arrays of bounding spheres whose visibility and distance band are
// computed per culled camera in jobs; the group bound to that camera then gets its state changes.
// Main thread, apart from the sphere jobs (which write only their own state bytes) and the
// finaliser report.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/ManagedObjectHandle.h"
#include "engine/objects/Object.h"

struct SceneCullingParameters;
namespace System { class Object; }

// State byte: bit 7 visible, bits 0-6 distance band.
inline constexpr uint8_t kCullingGroupVisibleBit = 0x80;

struct CullingGroupStateChange
{
    int32_t index;
    uint8_t previousState;
    uint8_t newState;
    uint8_t filler[2];
};
static_assert(sizeof(CullingGroupStateChange) == 8, "the managed side reads 8-byte entries");

class CullingGroup
{
public:
    CullingGroup() = default;
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Registers with or unregisters from the manager; nothing when the state already matches.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_ListIndex >= 0; }

    // The spheres are the caller's (x, y, z, radius each) and must outlive their use here; state
    // bytes are kept per sphere and start at 0.
    void SetSpheres(const float* spheres, int32_t count);
    void SetBandDistances(const float* distances, int32_t count);
    void SetTargetCamera(InstanceID camera) { m_TargetCamera = camera; }
    InstanceID GetTargetCamera() const { return m_TargetCamera; }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(InstanceID transform) { m_ReferenceTransform = transform; }
    void SetKeepVisibleBeyondBands(bool keep) { m_KeepVisibleBeyondBands = keep; }

    const uint8_t* GetStates() const { return m_States.data(); }
    int32_t GetSphereCount() const { return m_SphereCount; }

    // The managed group whose handler gets the events; held weakly, so that a group the script
    // drops without Dispose is still finalised and reported.
    void SetManagedObject(System::Object* managed);
    System::Object* GetManagedObject() const;

    // Hands a batch of changes to the script ("SendEvents" of the managed CullingGroup).
    void InvokeSendEvents(const CullingGroupStateChange* events, int32_t count);

    // A managed group finalised without Dispose: logged here and destroyed by the next cull on
    // the main thread, since the main thread may be walking the group list right now.
    static void FinalizerFailure(CullingGroup* group);
    // The script's Dispose: deleted at once, unless the group's events are being sent (by this
    // cull or one further out); then it leaves the list, its sending stops and it goes with the
    // finalised ones once no sending refers to it.
    static void Dispose(CullingGroup* group);

private:
    friend class CullingGroupManager;

    ManagedObjectHandle m_ManagedObject;
    int32_t m_ListIndex = -1;
    InstanceID m_TargetCamera = 0;
    const float* m_Spheres = nullptr;
    int32_t m_SphereCount = 0;
    std::vector<uint8_t> m_States;
    std::vector<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint = Vector3f(0, 0, 0);
    InstanceID m_ReferenceTransform = 0;
    std::vector<float> m_BandDistances;
    bool m_KeepVisibleBeyondBands = false;
    // SendEvents calls under way for this group (nested camera renders from a handler add more).
    int32_t m_SendingDepth = 0;
    bool m_Disposed = false;
};

// What a batch of events goes to: the managed "SendEvents" from the manager's creation on.
typedef void (*CullingGroupSendEventsFunction)(CullingGroup& group, const CullingGroupStateChange* events, int32_t count);

class CullingGroupManager
{
public:
    CullingGroupManager() = default;
    // Groups still registered are left unregistered; groups reported by the finaliser are deleted.
    ~CullingGroupManager();
    // Called by every camera cull once its culling parameters are ready: computes the spheres of
    // the taking-part groups in jobs, waits, then sends the events of the groups bound to this camera.
    void CullAndSendEvents(const SceneCullingParameters& parameters, InstanceID cameraID, const JobFence& dependsOn);

    void SetSendEventsFunction(CullingGroupSendEventsFunction function) { m_SendEvents = function; }
    const std::vector<CullingGroup*>& GetGroups() const { return m_Groups; }

private:
    friend class CullingGroup;
    void DestroyFinalizedGroups();
    // The groups taking part in this camera's cull, their spheres computed in jobs; returns once done.
    void ScheduleCulling(const SceneCullingParameters& parameters, InstanceID cameraID, const JobFence& dependsOn);
    void SendEvents(CullingGroup& group);
    static void CullingJob(void* userData, uint32_t index);
    // The combine step: frees the job data.
    static void CullingJobCleanup(void* userData);

    std::vector<CullingGroup*> m_Groups;
    CullingGroupSendEventsFunction m_SendEvents = nullptr;
    std::mutex m_FinalizedMutex;
    std::vector<CullingGroup*> m_Finalized;
};

// Lives from engine start-up to shut-down (the unit's run-time initialisation); null outside.
CullingGroupManager* GetCullingGroupManager();
void CreateCullingGroupManager();
void DestroyCullingGroupManager();
