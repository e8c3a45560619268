// The small types every job user needs: the fence a caller waits on and the job function types.
#pragma once
#include <cstdint>

struct JobGroup;

// (group, version) of one scheduled group. It stays valid after the group's storage was reused:
// a group's version only grows, and a fence is done once the version moved past its use.
struct JobFence
{
    JobGroup* group = nullptr; // null: nothing to wait for
    int32_t version = 0;

    bool operator==(const JobFence& other) const { return group == other.group && version == other.version; }
};

typedef void (*JobFunction)(void* userData);
typedef void (*JobForEachFunction)(void* userData, uint32_t index);

// One job of ScheduleMultipleJobs.
struct JobFunctionAndData
{
    JobFunction function;
    void* userData;
};

enum JobScheduleFlags : int32_t
{
    kJobFlagNone = 0,
    // The scheduling thread releases the group before returning; without it a worker does.
    kJobFlagReleaseNow = 1 << 0,
    // A batch dispatcher without this flag makes groups without a given dependency depend on the
    // queue's completed fence, which means none.
    kJobFlagNoDefaultDependency = 1 << 1,
};
