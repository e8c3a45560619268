#include "engine/player/CursorState.h"

CursorState& GetCursorState()
{
    static CursorState s_State;
    return s_State;
}

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    CursorState& state = GetCursorState();
    if (texture == nullptr)
        return;
    state.defaultCursor = CursorRecord{0, texture->GetInstanceID(), hotspotX, hotspotY};
    state.currentCursor = state.defaultCursor;
    state.changed = true;
}
