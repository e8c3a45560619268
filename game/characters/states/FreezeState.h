// FreezeState: pushed onto the characters a freezing hazard strikes. Each victim of a suitable kind
// stops in its pose for the period and then walks on as it walked, or stands. The state lives on
// the hazard; the victims hold it as their current state while frozen.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/CharacterState.h"

class FreezeState;

// A frozen victim and the signed walk velocity it had (NaN when it was not walking).
struct chrinfo
{
    Ref<Character> chr;
    float walkVelocity;

    static chrinfo Capture(Ref<Character> character);
    void Restore(Ref<FreezeState> state);
};
REDER_VALUE_TYPE(chrinfo);

class FreezeState final : public CharacterState
{
    REDER_CLASS(FreezeState, CharacterState);

    void ctor();
    void Start() override {}
    bool TryStart() override { return false; }
    bool UpdateState() override { return get_enabled(); }
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    void Begin();
    bool TryFreeze(Ref<Character> victim);
    void Update();

    int32_t victimKind;
    float endTime;
    int32_t imposedPriority;
    int32_t priority;
    Ref<System::Collections::Generic::List<chrinfo>> frozen;
    float duration;
};
