// Named sections that engine code measures. Markers are static objects; each links itself into one
// global list. The profiler manager that would hand out marker IDs is optional and the player
// creates none, so markers keep ID -1.
#pragma once
#include <cstdint>

class ProfilerManager;
// Null: the player runs without a profiler manager.
ProfilerManager* GetProfilerManager();

struct ProfilerMarker
{
    ProfilerMarker(uint16_t category, const char* name, uint16_t flags);
    ProfilerMarker(const ProfilerMarker&) = delete;
    ProfilerMarker& operator=(const ProfilerMarker&) = delete;

    void* reserved0;
    int32_t markerID; // -1 until registered
    uint16_t flags;
    uint16_t category;
    const char* name; // kept by pointer
    void* reserved1;
    ProfilerMarker* next;
};

// The most recently constructed marker; follow next for the others.
ProfilerMarker* GetFirstProfilerMarker();

// Markers of the frame statistics.
extern ProfilerMarker gFrameTimeMarker;           // "FrameTime"
extern ProfilerMarker gCollectGlobalStatsMarker;  // "Profiler.CollectGlobalStats"
extern ProfilerMarker gCollectAudioStatsMarker;   // "Profiler.CollectAudioStats"
extern ProfilerMarker gCollectGPUSamplesMarker;   // "CollectGPUSamples"
