#include "engine/player/plugins/ProfilerPluginInterface.h"

namespace
{
constexpr int32_t kFailure = -1;

// Every operation first needs the profiler, and the player runs without one (GetProfilerManager
// answers null): each fails as the interface defines for an absent profiler.
int32_t AddCategoryCallback(ProfilerCategoryCallback, void*)
{
    return kFailure;
}
int32_t RemoveCategoryCallback(ProfilerCategoryCallback, void*)
{
    return kFailure;
}
int32_t AddMarkerCreateCallback(ProfilerMarkerCreateCallback, void*)
{
    return kFailure;
}
int32_t RemoveMarkerCreateCallback(ProfilerMarkerCreateCallback, void*)
{
    return kFailure;
}
int32_t AddMarkerEventCallback(const ProfilerMarker*, ProfilerMarkerEventCallback, void*)
{
    return kFailure;
}
int32_t RemoveMarkerEventCallback(const ProfilerMarker*, ProfilerMarkerEventCallback, void*)
{
    return kFailure;
}
int32_t AddFrameCallback(ProfilerFrameCallback, void*)
{
    return kFailure;
}
int32_t RemoveFrameCallback(ProfilerFrameCallback, void*)
{
    return kFailure;
}
int32_t AddThreadCallback(ProfilerThreadCallback, void*)
{
    return kFailure;
}
int32_t RemoveThreadCallback(ProfilerThreadCallback, void*)
{
    return kFailure;
}

ProfilerPluginInterface s_ProfilerInterface = {AddCategoryCallback,    RemoveCategoryCallback,    AddMarkerCreateCallback, RemoveMarkerCreateCallback,
                                       AddMarkerEventCallback, RemoveMarkerEventCallback, AddFrameCallback,        RemoveFrameCallback,
                                       AddThreadCallback,      RemoveThreadCallback};
} // namespace

ProfilerPluginInterface& GetProfilerPluginInterface()
{
    return s_ProfilerInterface;
}

void InitializeProfilerPluginInterface()
{
    GetPluginInterfaces().AddInterface(&kProfilerPluginInterfaceGUID, &s_ProfilerInterface);
}
