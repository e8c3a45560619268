#include "engine/core/profiler/ProfilerMarker.h"
#include <atomic>
#include "engine/core/profiler/ProfilerCategory.h"

namespace
{
// Constant-initialised, so markers of any unit may link in during static initialisation.
std::atomic<ProfilerMarker*> s_FirstMarker{nullptr};
}

ProfilerManager* GetProfilerManager()
{
    return nullptr;
}

ProfilerMarker::ProfilerMarker(uint16_t category_, const char* name_, uint16_t flags_)
    : reserved0(nullptr), markerID(-1), flags(flags_), category(category_), name(name_), reserved1(nullptr), next(nullptr)
{
    ProfilerMarker* head = s_FirstMarker.load(std::memory_order_relaxed);
    do
        next = head;
    while (!s_FirstMarker.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

ProfilerMarker* GetFirstProfilerMarker()
{
    return s_FirstMarker.load(std::memory_order_acquire);
}

ProfilerMarker gFrameTimeMarker(kProfilerInternal, "FrameTime", 8);
ProfilerMarker gCollectGlobalStatsMarker(kProfilerOverhead, "Profiler.CollectGlobalStats", 8);
ProfilerMarker gCollectAudioStatsMarker(kProfilerOverhead, "Profiler.CollectAudioStats", 8);
ProfilerMarker gCollectGPUSamplesMarker(kProfilerOverhead, "CollectGPUSamples", 8);
