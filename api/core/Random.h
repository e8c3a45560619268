// RederEngine.Random: numbers from the engine's one shared generator (every call advances it one
// step), and RederEngine.SystemClock: the local time and the Unix epoch.
#pragma once
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Random final : public System::Object
{
    REDER_CLASS(Random, System::Object);

    // f·min + (1 − f)·max with f in [0, 1]: max for f = 0, min for f = 1.
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    // From min inclusive towards max exclusive, either way round; min = max answers min without
    // a step.
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    // [0, 1], both ends included.
    static float get_value();
};

class SystemClock final : public System::Object
{
    REDER_CLASS(SystemClock, System::Object);

    struct Statics
    {
        System::DateTime s_Epoch; // 1970-01-01T00:00:00 UTC
        static void cctor(Statics& statics);
    };

    // On the host's clock, so a fixed-step run reads the same times every run.
    static System::DateTime get_now() { return System::DateTime::get_Now(); }
};
} // namespace RederEngine
