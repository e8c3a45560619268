// "map/map events": the running level's events on numbered outputs. At level start it fires 0
// (itself), 1 (the checkpoint counter) and 2 or 3 by the control scheme; later 1 at each
// checkpoint (the counter + 1), 4 when the run fails, 6 when the level ends and 7 (the camera's
// local position) when it is torn down. The events reach it even while it is disabled.
#pragma once
#include "game/session/wiring/LevelElement.h"

class MapEventsElement final : public LevelElement
{
    REDER_CLASS(MapEventsElement, LevelElement);
    static constexpr int32_t kStayEnabled = 1;
    Ref<System::String> get_ClassText() override;
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    bool HasFlag(int32_t mask) { return (flags & mask) != 0; }

    Ref<LevelRuntime> level;
    int32_t flags;

private:
    void Subscribe();
};
