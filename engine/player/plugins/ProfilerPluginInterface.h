// The profiler interface of native plug-ins: category, marker, frame and thread callbacks. Every
// operation answers 0 for success and -1 for failure.
#pragma once
#include <cstdint>
#include "engine/player/plugins/PluginInterfaceRegistry.h"

inline constexpr PluginInterfaceGUID kProfilerPluginInterfaceGUID = {0x572FDB38CE3C4B1Full, 0xA6071A9A7C4F52D8ull};

struct ProfilerCategoryDesc
{
    uint16_t id;
    uint16_t flags; // always 0
    uint32_t color;
    const char* name;
};

struct ProfilerThreadDesc
{
    uint64_t threadID;
    const char* groupName;
    const char* name;
};

struct ProfilerMarker;

typedef void (*ProfilerCategoryCallback)(const ProfilerCategoryDesc* category, void* userData);
typedef void (*ProfilerMarkerCreateCallback)(const ProfilerMarker* marker, void* userData);
typedef void (*ProfilerMarkerEventCallback)(const ProfilerMarker* marker, uint16_t eventType, uint16_t dataCount, const void* data,
                                            void* userData);
typedef void (*ProfilerFrameCallback)(void* userData);
typedef void (*ProfilerThreadCallback)(const ProfilerThreadDesc* thread, void* userData);

struct ProfilerPluginInterface
{
    int32_t (*AddCategoryCallback)(ProfilerCategoryCallback callback, void* userData);
    int32_t (*RemoveCategoryCallback)(ProfilerCategoryCallback callback, void* userData);
    int32_t (*AddMarkerCreateCallback)(ProfilerMarkerCreateCallback callback, void* userData);
    int32_t (*RemoveMarkerCreateCallback)(ProfilerMarkerCreateCallback callback, void* userData);
    int32_t (*AddMarkerEventCallback)(const ProfilerMarker* marker, ProfilerMarkerEventCallback callback, void* userData);
    // A null marker removes the callback from every marker; user data 0 matches any.
    int32_t (*RemoveMarkerEventCallback)(const ProfilerMarker* marker, ProfilerMarkerEventCallback callback, void* userData);
    int32_t (*AddFrameCallback)(ProfilerFrameCallback callback, void* userData);
    int32_t (*RemoveFrameCallback)(ProfilerFrameCallback callback, void* userData);
    int32_t (*AddThreadCallback)(ProfilerThreadCallback callback, void* userData);
    int32_t (*RemoveThreadCallback)(ProfilerThreadCallback callback, void* userData);
};

ProfilerPluginInterface& GetProfilerPluginInterface();
// Run-time initialisation: puts the table in the registry.
void InitializeProfilerPluginInterface();
