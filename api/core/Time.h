// RederEngine.Time: the engine's clocks as scripts read them. Every member is the time manager's
// internal call of the same name; the class keeps no state.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Time final : public System::Object
{
    REDER_CLASS(Time, System::Object);

    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedUnscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_maximumParticleDeltaTime();
    static float get_timeScale();
    // A negative scale is refused by the engine with a logged error; the old scale stays.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static int32_t get_renderedFrameCount();
    static float get_realtimeSinceStartup();
};
} // namespace RederEngine
