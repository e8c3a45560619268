#include "engine/objects/TransformChangeDispatch.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformTypeInterest.h"

namespace
{
TransformChangeDispatch* s_Dispatch = nullptr;

RuntimeInitializeAndCleanup s_DispatchNode([](void*) { s_Dispatch = REDER_NEW(TransformChangeDispatch, kMemDefault)(); },
                                           [](void*) {
                                               REDER_DELETE(s_Dispatch, kMemDefault);
                                               s_Dispatch = nullptr;
                                           },
                                           -2);

uint64_t Bit(int32_t system)
{
    return uint64_t(1) << system;
}

constexpr uint32_t kReportChunkSize = 32;

struct GatherState
{
    uint64_t systemMask;
    uint64_t deprecatedSystems;
    TransformHierarchy** queue;
    TransformChangeDispatch::ChunkCallback chunkCallback;
    void* userData;
    ParallelForRange ranges[kMaxParallelForJobs];
    int64_t kept[kMaxParallelForJobs];
};

struct GatherJobArguments
{
    GatherState* state;
    int jobIndex;
};

// Walks one range of queued blocks, reports the changed entries in chunks and packs the blocks
// that keep pending bits to the front of the range.
void GatherJob(void* userData)
{
    const GatherJobArguments& arguments = *static_cast<GatherJobArguments*>(userData);
    GatherState& state = *arguments.state;
    const ParallelForRange& range = state.ranges[arguments.jobIndex];
    TransformAccess accesses[kReportChunkSize];
    uint64_t masks[kReportChunkSize];
    uint32_t buffered = 0;
    int64_t kept = 0;
    for (int64_t b = range.first; b < range.first + range.count; ++b)
    {
        TransformHierarchy* hierarchy = state.queue[b];
        uint64_t combined = hierarchy->m_CombinedChanged & ~state.deprecatedSystems;
        if ((combined & state.systemMask) != 0)
        {
            int32_t entry = 0;
            for (uint32_t i = 0; i < hierarchy->m_SubtreeSizes[0]; ++i, entry = hierarchy->m_Next[entry])
            {
                uint64_t changed = hierarchy->m_ChangedMasks[entry];
                if ((changed & state.systemMask) == 0)
                    continue;
                hierarchy->m_ChangedMasks[entry] = changed & ~state.systemMask;
                accesses[buffered] = TransformAccess{hierarchy, uint32_t(entry)};
                masks[buffered] = changed & state.systemMask;
                if (++buffered == kReportChunkSize)
                {
                    state.chunkCallback(state.userData, arguments.jobIndex, accesses, masks, buffered);
                    buffered = 0;
                }
            }
            combined &= ~state.systemMask;
            hierarchy->m_CombinedChanged = combined;
        }
        if (combined != 0)
            state.queue[range.first + kept++] = hierarchy;
        else
            hierarchy->m_QueueIndex = -1;
    }
    if (buffered != 0)
        state.chunkCallback(state.userData, arguments.jobIndex, accesses, masks, buffered);
    state.kept[arguments.jobIndex] = kept;
}

// Each job keeps its own reports; they are joined in job order, so the output follows the queue
// and not the workers' timing. Reports past the bound are dropped.
struct CollectState
{
    dynamic_array<TransformAccess> accesses[kMaxParallelForJobs];
    dynamic_array<uint64_t> masks[kMaxParallelForJobs];

    uint32_t Join(dynamic_array<TransformAccess>& outAccesses, dynamic_array<uint64_t>* outMasks, size_t bound) const
    {
        size_t at = 0;
        for (int job = 0; job < kMaxParallelForJobs && at < bound; ++job)
        {
            const size_t fitting = std::min(accesses[job].size(), bound - at);
            if (fitting == 0)
                continue;
            std::memcpy(outAccesses.data() + at, accesses[job].data(), sizeof(TransformAccess) * fitting);
            if (outMasks != nullptr)
                std::memcpy(outMasks->data() + at, masks[job].data(), sizeof(uint64_t) * fitting);
            at += fitting;
        }
        outAccesses.resize_uninitialized(at);
        if (outMasks != nullptr)
            outMasks->resize_uninitialized(at);
        return uint32_t(at);
    }
};

void CollectChunk(void* userData, int job, const TransformAccess* accesses, const uint64_t* masks, uint32_t count)
{
    CollectState& state = *static_cast<CollectState*>(userData);
    state.accesses[job].insert(state.accesses[job].end(), accesses, accesses + count);
    state.masks[job].insert(state.masks[job].end(), masks, masks + count);
}

void CountChunk(void* userData, int, const TransformAccess*, const uint64_t*, uint32_t)
{
    static_cast<std::atomic<uint32_t>*>(userData)->fetch_add(1);
}
} // namespace

TransformChangeDispatch& GetTransformChangeDispatch()
{
    return *s_Dispatch;
}

TransformChangeDispatch::TransformChangeDispatch()
    : m_CombinedChanged(0), m_Queue(kMemDynamicArray), m_KindSystems{}, m_RegisteredSystems(0), m_TypeFilteredSystems(0),
      m_TypeInterest(kMemHashMap), m_DeprecatedSystems(0), m_LiveHierarchies(kMemDynamicArray)
{
}

int32_t TransformChangeDispatch::RegisterSystem(const char* name, uint32_t kinds)
{
    int32_t system = 0;
    while (system < kMaxTransformChangeSystems && (m_RegisteredSystems & Bit(system)) != 0)
        ++system;
    if (system == kMaxTransformChangeSystems)
    {
        ErrorString(FormatString("Only up to %d systems are supported in TransformChangeDispatch", kMaxTransformChangeSystems).c_str());
        return -1;
    }
    m_SystemNames[system] = name;
    m_RegisteredSystems |= Bit(system);
    for (int kind = 0; kind < kTransformChangeKindCount; ++kind)
        if ((kinds & (1u << kind)) != 0)
            m_KindSystems[kind] |= Bit(system);
    return system;
}

int32_t TransformChangeDispatch::RegisterSystemForTypes(const char* name, const TypeRecord* type, uint32_t kinds)
{
    int32_t system = RegisterSystem(name, kinds);
    if (system == -1)
        return -1;
    m_TypeFilteredSystems |= Bit(system);
    dynamic_array<const TypeRecord*> family(kMemTempAlloc);
    FindAllDerivedClasses(type, family, true);
    for (const TypeRecord* member : family)
        m_TypeInterest[member->runtimeTypeIndex] |= Bit(system);
    return system;
}

void TransformChangeDispatch::SetSystemDeprecated(int32_t system)
{
    m_DeprecatedSystems |= Bit(system);
}

void TransformChangeDispatch::UnregisterSystem(int32_t& id)
{
    if (id == -1)
        return;
    uint64_t bit = Bit(id);
    m_SystemNames[id].clear();
    m_RegisteredSystems &= ~bit;
    m_CombinedChanged &= ~bit;
    for (uint64_t& systems : m_KindSystems)
        systems &= ~bit;
    if ((m_TypeFilteredSystems & bit) != 0)
    {
        for (auto& entry : m_TypeInterest)
            entry.second &= ~bit;
        m_TypeFilteredSystems &= ~bit;
    }
    m_DeprecatedSystems &= ~bit;
    // A later system that reuses the id must start without this one's interest and changes.
    ClearSystemFromHierarchies(bit);
    id = -1;
}

void TransformChangeDispatch::ClearSystemFromHierarchies(uint64_t bit)
{
    for (TransformHierarchy* hierarchy : m_LiveHierarchies)
    {
        SyncFence(hierarchy->m_Fence);
        for (uint32_t i = 0; i < hierarchy->m_Capacity; ++i)
        {
            hierarchy->m_ChangedMasks[i] &= ~bit;
            hierarchy->m_InterestMasks[i] &= ~bit;
        }
        hierarchy->m_CombinedChanged &= ~bit;
        hierarchy->m_CombinedInterest &= ~bit;
        CopyKindMasks(*hierarchy);
    }
}

uint64_t TransformChangeDispatch::GetSystemsOfKinds(uint32_t kinds) const
{
    uint64_t systems = 0;
    for (int kind = 0; kind < kTransformChangeKindCount; ++kind)
        if ((kinds & (1u << kind)) != 0)
            systems |= m_KindSystems[kind];
    return systems;
}

void TransformChangeDispatch::CopyKindMasks(TransformHierarchy& hierarchy) const
{
    hierarchy.m_LocalChangeSystems = GetSystemsOfKinds(kTransformChangeLocal);
    hierarchy.m_PositionSystems = GetSystemsOfKinds(kTransformChangePosition);
    hierarchy.m_RotationSystems = GetSystemsOfKinds(kTransformChangeRotation);
    hierarchy.m_ScaleSystems = GetSystemsOfKinds(kTransformChangeScale);
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested)
{
    CopyKindMasks(hierarchy);
    uint64_t bit = Bit(system);
    if (interested)
    {
        hierarchy.m_InterestMasks[index] |= bit;
        hierarchy.m_CombinedInterest |= bit;
    }
    else
    {
        hierarchy.m_ChangedMasks[index] &= ~bit;
        hierarchy.m_InterestMasks[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system) const
{
    return (hierarchy.m_InterestMasks[index] & Bit(system)) != 0;
}

uint64_t TransformChangeDispatch::CalculateTypeInterest(const TransformHierarchy& hierarchy, uint32_t index) const
{
    return CollectTypeInterest<uint64_t>(*hierarchy.m_Transforms[index], m_TypeInterest);
}

void TransformChangeDispatch::InitializeInterest(TransformHierarchy& hierarchy, uint32_t index)
{
    // The block's kind masks may predate a system registered since; the new interest needs them.
    CopyKindMasks(hierarchy);
    uint64_t interest = (hierarchy.m_InterestMasks[index] & ~m_TypeFilteredSystems) | CalculateTypeInterest(hierarchy, index);
    hierarchy.m_InterestMasks[index] = interest;
    hierarchy.m_ChangedMasks[index] &= interest;
    hierarchy.m_CombinedInterest |= interest;
}

void TransformChangeDispatch::OnComponentAdded(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type)
{
    auto found = m_TypeInterest.find(type->runtimeTypeIndex);
    if (found == m_TypeInterest.end())
        return;
    CopyKindMasks(hierarchy);
    hierarchy.m_InterestMasks[index] |= found->second;
    hierarchy.m_CombinedInterest |= found->second;
}

void TransformChangeDispatch::OnComponentRemoved(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type)
{
    if (m_TypeInterest.find(type->runtimeTypeIndex) != m_TypeInterest.end())
        InitializeInterest(hierarchy, index);
}

void TransformChangeDispatch::OfferHierarchy(TransformHierarchy& hierarchy)
{
    m_CombinedChanged |= hierarchy.m_CombinedChanged;
    if (hierarchy.m_QueueIndex != -1 || (hierarchy.m_CombinedChanged & ~m_DeprecatedSystems) == 0)
        return;
    hierarchy.m_QueueIndex = int32_t(m_Queue.size());
    m_Queue.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveHierarchy(TransformHierarchy& hierarchy)
{
    int32_t at = hierarchy.m_QueueIndex;
    if (at == -1)
        return;
    TransformHierarchy* last = m_Queue.back();
    m_Queue[size_t(at)] = last;
    last->m_QueueIndex = at;
    m_Queue.pop_back();
    hierarchy.m_QueueIndex = -1;
}

void TransformChangeDispatch::AddLiveHierarchy(TransformHierarchy& hierarchy)
{
    hierarchy.m_LiveIndex = int32_t(m_LiveHierarchies.size());
    m_LiveHierarchies.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveLiveHierarchy(TransformHierarchy& hierarchy)
{
    TransformHierarchy* last = m_LiveHierarchies.back();
    m_LiveHierarchies[size_t(hierarchy.m_LiveIndex)] = last;
    last->m_LiveIndex = hierarchy.m_LiveIndex;
    m_LiveHierarchies.pop_back();
    hierarchy.m_LiveIndex = -1;
}

void TransformChangeDispatch::GatherChanged(uint64_t systemMask, ChunkCallback chunkCallback, void* userData, CompletionCallback completion)
{
    if ((m_CombinedChanged & systemMask) == 0 || m_Queue.empty())
    {
        if (completion != nullptr)
            completion(userData);
        return;
    }

    GatherState state;
    state.systemMask = systemMask;
    state.deprecatedSystems = m_DeprecatedSystems;
    state.queue = m_Queue.data();
    state.chunkCallback = chunkCallback;
    state.userData = userData;
    int rangeCount = SetupParallelForJobCount(state.ranges, int64_t(m_Queue.size()), 1);

    GatherJobArguments arguments[kMaxParallelForJobs];
    JobFence jobFences[kMaxParallelForJobs];
    JobQueue* queue = GetJobQueue();
    for (int r = 0; r < rangeCount; ++r)
    {
        arguments[r] = GatherJobArguments{&state, r};
        // The job runs after every job still writing one of its blocks.
        JobFence blockFences[kMaxParallelForJobs];
        int fenceCount = 0;
        const ParallelForRange& range = state.ranges[r];
        for (int64_t b = range.first; b < range.first + range.count; ++b)
        {
            JobFence& fence = m_Queue[size_t(b)]->m_Fence;
            if (fence.group != nullptr && (fenceCount == 0 || !(blockFences[fenceCount - 1] == fence)))
            {
                if (fenceCount == kMaxParallelForJobs)
                {
                    blockFences[0] = queue->CombineFences(blockFences, fenceCount);
                    fenceCount = 1;
                }
                blockFences[fenceCount++] = fence;
            }
            fence = JobFence();
        }
        if (queue == nullptr)
        {
            GatherJob(&arguments[r]);
            continue;
        }
        JobFence dependency = fenceCount == 0 ? JobFence() : fenceCount == 1 ? blockFences[0] : queue->CombineFences(blockFences, fenceCount);
        ScheduleJobDepends(jobFences[r], GatherJob, &arguments[r], dependency);
    }
    m_CombinedChanged &= ~systemMask;
    if (queue != nullptr)
        SyncFences(jobFences, rangeCount);

    // Blocks that keep pending bits close the gaps left in earlier ranges.
    size_t write = 0;
    for (int r = 0; r < rangeCount; ++r)
        for (int64_t k = 0; k < state.kept[r]; ++k)
        {
            TransformHierarchy* hierarchy = m_Queue[size_t(state.ranges[r].first + k)];
            hierarchy->m_QueueIndex = int32_t(write);
            m_Queue[write++] = hierarchy;
        }
    m_Queue.resize_uninitialized(write);
    if (completion != nullptr)
        completion(userData);
}

uint64_t TransformChangeDispatch::UpperBoundOfChanges(uint64_t systemMask)
{
    uint64_t bound = 0;
    for (TransformHierarchy* hierarchy : m_Queue)
    {
        if ((hierarchy->m_CombinedInterest & systemMask) == 0)
            continue;
        SyncFence(hierarchy->m_Fence);
        if ((hierarchy->m_CombinedChanged & systemMask) != 0)
            bound += hierarchy->m_SubtreeSizes[0];
    }
    return bound;
}

uint32_t TransformChangeDispatch::GetChangedTransforms(int32_t system, dynamic_array<TransformAccess>& out)
{
    uint64_t mask = Bit(system);
    out.resize_uninitialized(size_t(UpperBoundOfChanges(mask)));
    if (out.empty())
        return 0;
    CollectState state;
    GatherChanged(mask, CollectChunk, &state, nullptr);
    return state.Join(out, nullptr, out.size());
}

uint32_t TransformChangeDispatch::GetChangedTransformsAndMasks(uint64_t systemMask, dynamic_array<TransformAccess>& outAccesses,
                                                               dynamic_array<uint64_t>& outMasks)
{
    size_t bound = size_t(UpperBoundOfChanges(systemMask));
    outAccesses.resize_uninitialized(bound);
    outMasks.resize_uninitialized(bound);
    if (bound == 0)
        return 0;
    CollectState state;
    GatherChanged(systemMask, CollectChunk, &state, nullptr);
    return state.Join(outAccesses, &outMasks, bound);
}

bool TransformChangeDispatch::AnyChanged(uint64_t systemMask)
{
    std::atomic<uint32_t> calls{0};
    GatherChanged(systemMask, CountChunk, &calls, nullptr);
    return calls.load() != 0;
}

int32_t PartitionIntoBatches(const void* const* pointers, int32_t count, int32_t batchCount, TransformBatchRange* outRanges)
{
    int32_t start = 0;
    while (start < count && pointers[start] == nullptr)
        ++start;
    int32_t remaining = count - start;
    if (remaining <= 0)
        return 0;
    if (batchCount < 1)
        batchCount = 1;
    int32_t batchSize = (remaining + batchCount - 1) / batchCount;
    int32_t rangeCount = 0;
    while (start < count)
    {
        int32_t end = start + batchSize < count ? start + batchSize : count;
        // Entries of one block never straddle two ranges.
        while (end < count && pointers[end] == pointers[end - 1])
            ++end;
        outRanges[rangeCount].start = start;
        outRanges[rangeCount].length = end - start;
        ++rangeCount;
        start = end;
    }
    for (int32_t i = 0; i < rangeCount; ++i)
        if (outRanges[i].sharedCount != nullptr)
            *outRanges[i].sharedCount = rangeCount;
    return rangeCount;
}
