// The Linux GL host's present, for programs without an application controller of their own.
#include "engine/gfx/HostPresent.h"

// Surfaceless contexts have no window to swap: frames are read back, never shown.
void HostNotifyPresent(const RederFrameStats*)
{
}
