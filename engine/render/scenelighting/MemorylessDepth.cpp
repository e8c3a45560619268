#include "engine/render/scenelighting/MemorylessDepth.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/player/PlayerSettings.h"

namespace
{
bool s_FlagExists = false;
uint8_t s_AutoFlag = 1;

void ResetFlagAfterSceneUnload(int32_t)
{
    s_AutoFlag = 1;
}

int32_t PlayerMemorylessMode()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->framebufferDepthMemorylessMode : kMemorylessDepthNever;
}
} // namespace

void InitializeMemorylessDepthAutoFlag()
{
    s_AutoFlag = 1;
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

uint8_t GetMemorylessDepthAutoFlag()
{
    return s_AutoFlag;
}

void SetMemorylessDepthAutoFlag(uint8_t value)
{
    s_AutoFlag = value;
}

bool UseMemorylessDepth(int32_t mode)
{
    return mode == kMemorylessDepthAlways || (mode == kMemorylessDepthAutomatic && s_AutoFlag != 0);
}

bool UseMemorylessDepth()
{
    return UseMemorylessDepth(PlayerMemorylessMode());
}

bool IsMemorylessDepthForced()
{
    return PlayerMemorylessMode() == kMemorylessDepthAlways;
}
