// The fixed list of profiler categories with their display colours.
#pragma once
#include <cstdint>

enum ProfilerCategory : uint16_t
{
    kProfilerRender = 0,
    kProfilerScripts,
    kProfilerManagedJobs,
    kProfilerVevovJobs,
    kProfilerGUI,
    kProfilerPhysics,
    kProfilerAnimation,
    kProfilerAI,
    kProfilerAudio,
    kProfilerVideo,
    kProfilerParticles,
    kProfilerGi,
    kProfilerNetwork,
    kProfilerLoading,
    kProfilerOther,
    kProfilerGC,
    kProfilerVSync,
    kProfilerOverhead,
    kProfilerPlayerLoop,
    kProfilerDirector,
    kProfilerVR,
    kProfilerNativeMem,
    kProfilerInternal,
    kProfilerFileIO,
    kProfilerUILayout,
    kProfilerUIRender,
    kProfilerVFX,
    kProfilerBuildInterface,
    kProfilerInput,
    kProfilerCategoryCount
};

struct ProfilerCategoryColor
{
    uint8_t r, g, b, a;
};

// No range check: index must be below kProfilerCategoryCount.
const char* GetProfilerCategoryName(uint16_t index);
ProfilerCategoryColor GetProfilerCategoryColor(uint16_t index);
// The same colour as one 0xRRGGBBAA value.
uint32_t GetProfilerCategoryColorValue(uint16_t index);
