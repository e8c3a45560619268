// Whether the screen's depth buffer may live only in tile memory. In the automatic mode a flag
// decides: a back-buffer grab that would need the depth stored clears it, and the next scene
// unload sets it again.
#pragma once
#include <cstdint>

enum MemorylessDepthMode : int32_t
{
    kMemorylessDepthNever = 0,
    kMemorylessDepthAlways = 1,
    kMemorylessDepthAutomatic = 2,
};

// Creates the flag (1) and hooks it to scene unloads; the clean-up removes both.
void InitializeMemorylessDepthAutoFlag();
void CleanupMemorylessDepthAutoFlag();
uint8_t GetMemorylessDepthAutoFlag();
void SetMemorylessDepthAutoFlag(uint8_t value);

// mode: the player setting "framebufferDepthMemorylessMode".
bool UseMemorylessDepth(int32_t mode);
// The same for the loaded player settings (never without them).
bool UseMemorylessDepth();
bool IsMemorylessDepthForced();
