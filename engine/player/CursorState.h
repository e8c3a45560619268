// The cursor the player asks for: the default one from the player settings and the one in force,
// made on first use. The changed flag tells a platform that draws cursors to apply the current one.
#pragma once
#include <cstdint>
#include "engine/objects/Object.h"


struct CursorRecord
{
    int32_t kind = 0;
    InstanceID texture = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

struct CursorState
{
    CursorRecord defaultCursor;
    CursorRecord currentCursor;
    bool changed = false;
};

CursorState& GetCursorState();
// With a texture it becomes both the default and the current cursor; null only makes the state.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
