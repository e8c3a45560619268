// TimeScaleControl: arbitrates the engine's time scale between requesters, each owning one of 12
// slots. The highest priority present wins; among its requests the smallest scale. A requester
// withdraws by posting the neutral request {99, 0}.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"

// The game's slots, one per requester.
namespace TimeScaleSlots
{
constexpr int32_t kMenuPause = 0;      // the map menu's pause
constexpr int32_t kTutorialClock = 2;  // the tutorial panel's stopped clock
constexpr int32_t kGameSpeed = 3;      // the configuration's game speed
constexpr int32_t kPopup = 4;          // the posed sprite popup
constexpr int32_t kTransition = 5;     // the screen transition and the loading screen
constexpr int32_t kDeveloperClock = 6; // the developer overlay's game clock
constexpr int32_t kDialog = 7;         // the choice dialog
} // namespace TimeScaleSlots

struct TimeScaleSlot
{
    float scale;
    int32_t priority;
};
REDER_VALUE_TYPE(TimeScaleSlot);

class TimeScaleControl final : public System::Object
{
    REDER_CLASS(TimeScaleControl, System::Object);

    static constexpr int32_t kSlotCount = 12;
    // Larger than any scale the game asks for, so a released slot never lowers the result.
    static constexpr float kNeutralScale = 99.0f;

    struct Statics
    {
        Ref<TimeScaleControl> instance;
    };

    void ctor();
    static Ref<TimeScaleControl> get_Instance();
    static void Request(int32_t slot, int32_t priority, float scale) { get_Instance()->RequestSlot(slot, priority, scale); }
    // A slot outside 0 to 11 raises IndexOutOfRangeException before anything changes.
    void RequestSlot(int32_t slot, int32_t priority, float scale);
    // Rescans every slot; the caller hands the result to the engine.
    float Recompute();
    static void SetTimeScale(float scale);
    static void DumpToLog() { get_Instance()->DumpSlots(); }
    void DumpSlots();
    TimeScaleSlot GetSlot(int32_t slot) { return (*slots)[slot]; }

    int32_t currentPriority;
    Ref<System::Array<TimeScaleSlot>> slots;
};
