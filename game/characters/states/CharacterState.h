// CharacterState: one behaviour of a character (a patrol, an attack, a hurt reaction, an ability),
// run by its Character: polled while the character is idle, updated every frame while current,
// entered and exited when the current state changes. Also the small generic states.
#pragma once
#include "game/characters/core/CharacterLink.h"

class CharacterState : public CharacterLink
{
    REDER_CLASS(CharacterState, CharacterLink);

    // Start-up: subscriptions, look-ups, switching off own per-frame work.
    virtual void Start() {}
    // Polled by the idle character; a state that wants to run prepares itself and answers true.
    virtual bool TryStart() = 0;
    // Once per frame while current; false makes the character drop it without Exit.
    virtual bool UpdateState() = 0;
    virtual void Exit() {}
    virtual void Enter() {}
    virtual bool TryActivate();
    virtual int32_t get_Priority() { return 0; }
    virtual void set_Priority(int32_t) {}
    virtual bool get_Enabled() { return true; }

    bool IsActive();
};

// Pushed with a priority; plays an animation state until its end (or until interrupted).
class AnimationPlayState final : public CharacterState
{
    REDER_CLASS(AnimationPlayState, CharacterState);

    bool TryStart() override { return false; }
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    // Bit 0 of flags loops until interrupted.
    bool PlayState(int32_t index, int32_t statePriority, int32_t flags);
    // As PlayState, with frame range `index` played on the pose player at `speed`; the character's
    // player must be a PoseAnimStatePlayer (an invalid cast after the state change otherwise).
    bool PlayPose(int32_t index, int32_t statePriority, int32_t flags, float speed);
    void SetEndTime(int32_t flags);
    float get_EndTime() const { return endTime; }
    void set_EndTime(float value) { endTime = value; }

    int32_t priority;
    float endTime;
};

// Holds the character: it interrupts by priority and then nothing is polled until a higher change
// wins or the state is ended.
class EmptyState final : public CharacterState
{
    REDER_CLASS(EmptyState, CharacterState);
    bool TryStart() override { return false; }
    bool UpdateState() override { return true; }
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    int32_t priority;
};
