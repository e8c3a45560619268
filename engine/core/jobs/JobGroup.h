// Records shared by the job queue, the batch dispatcher and the background queue. Not for users.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/threads/AtomicNode.h"
#include "engine/core/threads/VersionedPointer.h"

// A job, a wake-up marker of a waiting thread, or a free node. Its first word is the next
// pointer, so it travels through the lock-free stacks as an AtomicNode.
struct alignas(16) JobNode
{
    JobNode* next;
    union
    {
        JobFunction plain;
        JobForEachFunction withIndex;
    } function;
    void* userData;
    uint32_t flagsAndIndex;
    JobGroup* group;
    // Its group's scheduled version + 2, fixed when the group is allocated: a popped job needs no
    // read of the group's (shared, contended) version word.
    uint64_t completionVersion;
};
static_assert(sizeof(JobNode) == 48, "the completion version fills the alignment padding");

inline constexpr uint32_t kJobIndexMask = 0x1FFFFFFFu;
inline constexpr uint32_t kJobCallWithIndex = 1u << 29;
// A for-each job that claims iterations from its group until none is left: a for-each group has
// at most one such job per thread that can run it, not one per iteration, so an iteration costs
// one atomic increment instead of a node through the shared stacks. The group starts with two;
// each job adds one more as it starts while iterations are left and the limit allows, so the
// jobs double while there is work for them and a loop of tiny iterations ends with the few
// threads it needed instead of waiting for every worker to come and find nothing.
inline constexpr uint32_t kJobClaimsIterations = 1u << 30;
inline constexpr uint32_t kFirstClaimingJobs = 2;
// The dependency to check is entry `index` of the group's dependency array.
inline constexpr uint32_t kJobIsDependencyJob = 1u << 31;

// Bit 31 of a group's remaining count: the group is still referenced by a queue of groups to
// release (or a batch about to be queued), so only that reference may free it.
inline constexpr uint32_t kJobGroupOwnerFlag = 0x80000000u;

// Version states for a group scheduled at version T (even): T scheduled, T + 1 released,
// T + 2 complete. Versions only grow, so old fences stay done.
struct alignas(16) JobGroup
{
    VersionedPointer jobs; // before release its jobs; after release the nodes waiting for it
    std::atomic<uint32_t> remaining; // unfinished jobs, + 1 while a combine is pending, + owner flag
    JobNode* lastJob;
    JobFunction combineFunction;
    void* combineUserData;
    AtomicNode* listNode; // carries the group through the free stack and the release queue; data[0] = group
    JobFence* dependencies; // combining groups: one fence per dependency job
    JobFence dependency;
    int32_t dependencyCount;
    // For-each groups: the next unclaimed iteration and the iteration count; the claiming jobs
    // made so far and how many it may have.
    std::atomic<uint32_t> nextIteration;
    uint32_t iterationCount;
    std::atomic<uint32_t> claimingJobs;
    uint32_t claimingJobLimit;
};

// A thread holding a stale head of a lock-free stack may still read the next word of a node that
// was popped and reused meanwhile (its versioned swap then fails and drops what it read), so that
// word is only ever written atomically.
inline void SetJobNext(JobNode* node, JobNode* next) { __atomic_store_n(&node->next, next, __ATOMIC_RELAXED); }

inline AtomicNode* AsAtomicNode(JobNode* node) { return reinterpret_cast<AtomicNode*>(node); }
inline JobNode* AsJobNode(AtomicNode* node) { return reinterpret_cast<JobNode*>(node); }
// The low 32 bits of a group version, the part a fence keeps.
inline uint32_t FenceVersion(uint64_t version) { return uint32_t(version); }
