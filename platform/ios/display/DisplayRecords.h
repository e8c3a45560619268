// The engine's list of displays as the platform hooks see it: a record per display handle whose
// rendering size is asked of the display manager the first time the display is asked for after
// the list changed.
#pragma once
#include <cstdint>

struct DisplayRecord
{
    void* handle = nullptr;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    bool fetched = false;
};

// The display manager's answer for a display (RederDisplayManager_DisplayRenderingResolution).
using DisplayRenderingResolutionQuery = void (*)(void* handle, int32_t* width, int32_t* height);
void SetDisplayRenderingResolutionQuery(DisplayRenderingResolutionQuery query);

// A new list: every record is asked again on its next use. count is at most kMaxDisplays.
inline constexpr int32_t kMaxDisplays = 8;
void UpdateDisplayList(void* const* handles, int32_t count);
// Null for an index outside the list or a slot whose display has gone; the host is not asked then.
DisplayRecord* GetDisplayRecord(int32_t index);
bool IsMainDisplay(int32_t index);
// The rendering size of the display at an index of the list, through its record; false, the
// outputs untouched, where the list holds no display.
bool HostDisplayRenderingSize(int32_t index, int32_t* width, int32_t* height);
// No multi-display mouse on the phone: both outputs 0, answer 0.
int RederDisplayManager_RelativeMouseAt(float x, float y, float* relativeX, float* relativeY);
