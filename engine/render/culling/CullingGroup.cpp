#include "engine/render/culling/CullingGroup.h"
#include <algorithm>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"

namespace
{
CullingGroupManager* s_CullingGroupManager = nullptr;

// Without scripting, the managed CullingGroup or a managed group, nothing runs; an exception in the
// script's handler is logged by the call and the other groups still get theirs.
void SendEventsToScript(CullingGroup& group, const CullingGroupStateChange* events, int32_t count)
{
    System::Object* managed = group.GetManagedObject();
    if (managed == nullptr)
        return;
    ManagedMethod* sendEvents = GetCoreModuleLookupTable()[kCore_CullingGroup_SendEvents].method;
    if (sendEvents == nullptr)
        return;
    ManagedMethodCall call(sendEvents);
    call.AddObject(managed);
    call.AddIntPtr(const_cast<CullingGroupStateChange*>(events));
    call.AddInt(count);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

enum CullingGroupMode
{
    kGroupNoTest = 0,
    kGroupVisibility = 1,
    kGroupDistanceBands = 2,
    kGroupBandsAndVisibility = 3,
};

struct CullingGroupJob
{
    CullingGroup* group;
    const float* spheres;
    int32_t sphereCount;
    int32_t mode;
    Vector3f referencePoint;
    const float* bandDistances;
    int32_t bandCount;
    bool clearBeyondBands;
    uint8_t* states;
};

struct CullingGroupPiece
{
    int32_t groupJob;
    int32_t first;
    int32_t count;
};

constexpr int32_t kMaxCullingGroupJobs = 16;

// One temporary-job block: this header, then the group records, the pieces and the first piece
// of every job; freed by the combine step.
struct CullingGroupJobData
{
    const SceneCullingParameters* parameters;
    CullingGroupJob* groups;
    int32_t groupCount;
    CullingGroupPiece* pieces;   // room for jobs + groups
    int32_t pieceCount;
    int32_t* jobFirstPiece;      // one more entry than jobs
    int32_t jobCount;
};

CullingGroupJobData* AllocateCullingGroupJobData(size_t maxGroups)
{
    const size_t maxPieces = kMaxCullingGroupJobs + maxGroups;
    const size_t bytes = sizeof(CullingGroupJobData) + maxGroups * sizeof(CullingGroupJob) + maxPieces * sizeof(CullingGroupPiece) +
                         (kMaxCullingGroupJobs + 1) * sizeof(int32_t);
    auto* block = static_cast<uint8_t*>(REDER_MALLOC(kMemTempJobAlloc, bytes));
    auto* data = new (block) CullingGroupJobData();
    data->groups = reinterpret_cast<CullingGroupJob*>(block + sizeof(CullingGroupJobData));
    data->pieces = reinterpret_cast<CullingGroupPiece*>(data->groups + maxGroups);
    data->jobFirstPiece = reinterpret_cast<int32_t*>(data->pieces + maxPieces);
    return data;
}

uint8_t CullingGroupBandIndex(const float* sphere, const Vector3f& reference, const float* bands, int32_t bandCount)
{
    const float dx = sphere[0] - reference.x, dy = sphere[1] - reference.y, dz = sphere[2] - reference.z;
    const float distanceSq = dx * dx + dy * dy + dz * dz;
    uint8_t band = 0;
    for (int32_t k = 0; k < bandCount; ++k)
    {
        const float reach = sphere[3] + bands[k];
        if (distanceSq > reach * reach)
            ++band;
    }
    return band;
}

void CullGroupPiece(const SceneCullingParameters& parameters, const CullingGroupJob& job, int32_t first, int32_t count)
{
    const int32_t end = first + count;
    if (job.mode == kGroupNoTest)
    {
        for (int32_t i = first; i < end; ++i)
            job.states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
    if (job.mode == kGroupDistanceBands || job.mode == kGroupBandsAndVisibility)
    {
        for (int32_t i = first; i < end; ++i)
            job.states[i] = CullingGroupBandIndex(job.spheres + 4 * i, job.referencePoint, job.bandDistances, job.bandCount);
    }
    if (job.mode == kGroupVisibility || job.mode == kGroupBandsAndVisibility)
        CullSpheresByPlanes(parameters, job.spheres, first, end, job.states, kCullingGroupVisibleBit, true);
    // Without bands every sphere lies beyond them: a group that wants visibility alone sets keep-visible.
    if (job.clearBeyondBands)
    {
        for (int32_t i = first; i < end; ++i)
        {
            if ((job.states[i] & ~kCullingGroupVisibleBit) >= job.bandCount)
                job.states[i] &= uint8_t(~kCullingGroupVisibleBit);
        }
    }
}

bool IsLiveTargetCamera(InstanceID id)
{
    return id != 0 && ObjectCast<Camera>(ResolveInstanceID(id)) != nullptr;
}

} // namespace

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
    m_ManagedObject.Release();
}

void CullingGroup::SetManagedObject(System::Object* managed)
{
    m_ManagedObject.Release();
    m_ManagedObject.AcquireWeak(managed);
}

System::Object* CullingGroup::GetManagedObject() const
{
    return GetManagedObjectOfHandle(m_ManagedObject);
}

void CullingGroup::SetEnabled(bool enabled)
{
    if (s_CullingGroupManager == nullptr || enabled == IsEnabled())
        return;
    std::vector<CullingGroup*>& groups = s_CullingGroupManager->m_Groups;
    if (enabled)
    {
        m_ListIndex = int32_t(groups.size());
        groups.push_back(this);
        return;
    }
    CullingGroup* last = groups.back();
    groups[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    groups.pop_back();
    m_ListIndex = -1;
}

void CullingGroup::SetSpheres(const float* spheres, int32_t count)
{
    m_Spheres = spheres;
    m_SphereCount = std::max(count, 0);
    m_States.assign(size_t(m_SphereCount), 0);
    m_PreviousStates.assign(size_t(m_SphereCount), 0);
}

void CullingGroup::SetBandDistances(const float* distances, int32_t count)
{
    m_BandDistances.assign(distances, distances + std::max(count, 0));
}

void CullingGroup::InvokeSendEvents(const CullingGroupStateChange* events, int32_t count)
{
    if (s_CullingGroupManager != nullptr && s_CullingGroupManager->m_SendEvents != nullptr)
        s_CullingGroupManager->m_SendEvents(*this, events, count);
}

void CullingGroup::FinalizerFailure(CullingGroup* group)
{
    DebugStringToFile("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.", "",
                      70, kError);
    if (s_CullingGroupManager == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_CullingGroupManager->m_FinalizedMutex);
    s_CullingGroupManager->m_Finalized.push_back(group);
}

void CullingGroup::Dispose(CullingGroup* group)
{
    if (s_CullingGroupManager == nullptr || group->m_SendingDepth == 0)
    {
        delete group;
        return;
    }
    // Its events are being sent, perhaps further out than this handler: it leaves the list now
    // and goes once no sending refers to it.
    group->m_Disposed = true;
    group->SetEnabled(false);
    std::lock_guard<std::mutex> lock(s_CullingGroupManager->m_FinalizedMutex);
    s_CullingGroupManager->m_Finalized.push_back(group);
}

CullingGroupManager::~CullingGroupManager()
{
    DestroyFinalizedGroups();
    for (CullingGroup* group : m_Groups)
        group->m_ListIndex = -1;
}

void CullingGroupManager::DestroyFinalizedGroups()
{
    std::vector<CullingGroup*> finalized;
    {
        std::lock_guard<std::mutex> lock(m_FinalizedMutex);
        finalized.swap(m_Finalized);
        // A cull nested in a handler leaves the groups whose events are still being sent.
        auto sending = std::stable_partition(finalized.begin(), finalized.end(), [](CullingGroup* group) { return group->m_SendingDepth == 0; });
        m_Finalized.assign(sending, finalized.end());
        finalized.erase(sending, finalized.end());
    }
    for (CullingGroup* group : finalized)
        delete group;
}

void CullingGroupManager::CullAndSendEvents(const SceneCullingParameters& parameters, InstanceID cameraID, const JobFence& dependsOn)
{
    DestroyFinalizedGroups();
    if (m_Groups.empty())
        return;
    ScheduleCulling(parameters, cameraID, dependsOn);
    // Scripts may register or unregister groups while handling events: the size is read each time.
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        if (m_Groups[g]->m_TargetCamera == cameraID)
            SendEvents(*m_Groups[g]);
    }
}

void CullingGroupManager::ScheduleCulling(const SceneCullingParameters& parameters, InstanceID cameraID, const JobFence& dependsOn)
{
    CullingGroupJobData* data = AllocateCullingGroupJobData(m_Groups.size());
    data->parameters = &parameters;
    int64_t total = 0;
    for (CullingGroup* group : m_Groups)
    {
        const bool hasBands = !group->m_BandDistances.empty();
        int32_t mode;
        if (IsLiveTargetCamera(group->m_TargetCamera))
        {
            if (group->m_TargetCamera != cameraID)
                continue;
            mode = hasBands ? kGroupBandsAndVisibility : kGroupVisibility;
        }
        else
            mode = hasBands ? kGroupDistanceBands : kGroupNoTest;
        Vector3f reference = group->m_ReferencePoint;
        if (Transform* transform = ObjectCast<Transform>(ResolveInstanceID(group->m_ReferenceTransform)))
            reference = transform->GetPosition();
        data->groups[data->groupCount++] = {group,
                                            group->m_Spheres,
                                            group->m_SphereCount,
                                            mode,
                                            reference,
                                            group->m_BandDistances.data(),
                                            int32_t(group->m_BandDistances.size()),
                                            !group->m_KeepVisibleBeyondBands,
                                            group->m_States.data()};
        total += group->m_SphereCount;
    }
    if (total == 0)
    {
        CullingJobCleanup(data);
        return;
    }

    const int workers = GetJobQueueWorkerCount();
    int64_t jobs = 1;
    if (workers > 0)
        jobs = std::min<int64_t>({2 * int64_t(workers) + 2, (total + 255) / 256, kMaxCullingGroupJobs});
    const int64_t perJob = (total + jobs - 1) / jobs;
    // Cut the groups' sphere ranges into pieces that fill each job up to its share.
    int64_t room = perJob;
    data->jobFirstPiece[0] = 0;
    for (int32_t g = 0; g < data->groupCount; ++g)
    {
        int32_t first = 0;
        const int32_t count = data->groups[g].sphereCount;
        while (first < count)
        {
            const int32_t take = int32_t(std::min<int64_t>(room, count - first));
            data->pieces[data->pieceCount++] = {g, first, take};
            first += take;
            room -= take;
            if (room == 0)
            {
                data->jobFirstPiece[++data->jobCount] = data->pieceCount;
                room = perJob;
            }
        }
    }
    if (data->jobFirstPiece[data->jobCount] != data->pieceCount)
        data->jobFirstPiece[++data->jobCount] = data->pieceCount;

    if (GetJobQueue() == nullptr)
    {
        // Without a job system (tools, tests) the pieces and the clean-up run here.
        for (int32_t job = 0; job < data->jobCount; ++job)
            CullingJob(data, uint32_t(job));
        CullingJobCleanup(data);
        return;
    }
    JobFence fence;
    ScheduleJobForEachDepends(fence, CullingJob, data, uint32_t(data->jobCount), dependsOn, CullingJobCleanup);
    SyncFence(fence);
}

void CullingGroupManager::CullingJob(void* userData, uint32_t index)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    for (int32_t p = data.jobFirstPiece[index]; p < data.jobFirstPiece[index + 1]; ++p)
    {
        const CullingGroupPiece& piece = data.pieces[p];
        CullGroupPiece(*data.parameters, data.groups[piece.groupJob], piece.first, piece.count);
    }
}

void CullingGroupManager::CullingJobCleanup(void* userData)
{
    static_cast<CullingGroupJobData*>(userData)->~CullingGroupJobData();
    REDER_FREE(kMemTempJobAlloc, userData);
}

void CullingGroupManager::SendEvents(CullingGroup& group)
{
    const int32_t count = group.m_SphereCount;
    std::vector<CullingGroupStateChange> events;
    events.reserve(size_t(count));
    ++group.m_SendingDepth;
    // First the spheres that became visible, then every other change; a group disposed by a
    // handler (its own, or one of a camera rendered from it) gets no more.
    for (int batch = 0; batch < 2 && !group.m_Disposed; ++batch)
    {
        events.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            const uint8_t state = group.m_States[size_t(i)];
            uint8_t& previous = group.m_PreviousStates[size_t(i)];
            if (state == previous || (batch == 0 && (state & kCullingGroupVisibleBit) == 0))
                continue;
            events.push_back({i, previous, state, {0, 0}});
            previous = state;
        }
        group.InvokeSendEvents(events.data(), int32_t(events.size()));
    }
    --group.m_SendingDepth;
}

CullingGroupManager* GetCullingGroupManager()
{
    return s_CullingGroupManager;
}

void CreateCullingGroupManager()
{
    if (s_CullingGroupManager != nullptr)
        return;
    s_CullingGroupManager = new CullingGroupManager();
    s_CullingGroupManager->SetSendEventsFunction(SendEventsToScript);
}

void DestroyCullingGroupManager()
{
    if (s_CullingGroupManager == nullptr)
        return;
    delete s_CullingGroupManager;
    s_CullingGroupManager = nullptr;
}

namespace
{
RuntimeInitializeAndCleanup s_CullingGroupManagerLifetime([](void*) { CreateCullingGroupManager(); }, [](void*) { DestroyCullingGroupManager(); });
}
