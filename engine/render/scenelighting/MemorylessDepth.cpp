#include "engine/render/scenelighting/MemorylessDepth.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/player/PlayerSettings.h"

namespace
{
bool s_FlagExists = false;

// The flag is the one the host's surface set-up reads and the Metal grab clears.
void ResetFlagAfterSceneUnload(int32_t)
{
    ResetAutomaticMemorylessDepth();
}

int32_t PlayerMemorylessMode()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->framebufferDepthMemorylessMode : kMemorylessDepthNever;
}
} // namespace

void InitializeMemorylessDepthAutoFlag()
{
    ResetAutomaticMemorylessDepth();
    if (!s_FlagExists)
        GetGlobalCallbacks().sceneUnloaded.RegisterCallback(&ResetFlagAfterSceneUnload);
    s_FlagExists = true;
}

void CleanupMemorylessDepthAutoFlag()
{
    if (s_FlagExists)
        GetGlobalCallbacks().sceneUnloaded.UnregisterCallback(&ResetFlagAfterSceneUnload);
    s_FlagExists = false;
}

namespace
{
RuntimeInitializeAndCleanup s_MemorylessDepthAutoFlagLifetime([](void*) { InitializeMemorylessDepthAutoFlag(); },
                                                               [](void*) { CleanupMemorylessDepthAutoFlag(); });
}

uint8_t GetMemorylessDepthAutoFlag()
{
    return GetAutomaticMemorylessDepth() ? 1 : 0;
}

void SetMemorylessDepthAutoFlag(uint8_t value)
{
    if (value != 0)
        ResetAutomaticMemorylessDepth();
    else
        ClearAutomaticMemorylessDepth();
}

bool UseMemorylessDepth(int32_t mode)
{
    return mode == kMemorylessDepthAlways || (mode == kMemorylessDepthAutomatic && GetAutomaticMemorylessDepth());
}

bool UseMemorylessDepth()
{
    return UseMemorylessDepth(PlayerMemorylessMode());
}

bool IsMemorylessDepthForced()
{
    return PlayerMemorylessMode() == kMemorylessDepthAlways;
}
