// EdgeBrakeState: keeps a walking character from running off a ledge by accident. When both of
// two probes ahead find a drop, it faces the edge, cuts the speed relative to the ground to a
// fifth, takes the character and plays an edge animation; it then holds while grounded at a second
// priority, so the next movement command takes over again. The configuration's manual facing
// switches it off.
#pragma once
#include "game/characters/states/CharacterState.h"

class CharacterBody;

class EdgeBrakeState final : public CharacterState
{
    REDER_CLASS(EdgeBrakeState, CharacterState);
    static constexpr float kProbeAhead = 0.4f;
    static constexpr float kRecentSeconds = 0.2f;
    static constexpr float kDropDepth = 5.0f;

    // Engine message.
    void Update();
    bool TryStart() override { return false; }
    bool UpdateState() override;
    int32_t get_Priority() override { return get_IsRecent() ? holdPriority : priority; }
    void set_Priority(int32_t value) override { priority = value; }
    bool get_IsRecent();
    bool TryBrake(float dx);
    bool IsDrop(float x, float y, float dx);
    Ref<CharacterBody> get_CharacterBody();

    int32_t priority;
    int32_t holdPriority;
    float lastGroundedTime;
    int32_t edgeAnimState;
};
