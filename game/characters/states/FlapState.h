// The flap in the air with its timed windows and event, and the hitbox attack base beside it.
#pragma once
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/states/AirControlState.h"

class AnimStatePlayer;

// One flap's window: the component is on from start for duration seconds.
class FlapPart final : public System::Object
{
    REDER_CLASS(FlapPart, System::Object);
    Ref<RederEngine::Behaviour> component;
    float start;
    float duration;
};

// The flap's index: the scene's listeners.
class FlapEvent final : public RederEngine::Events::RederEvent1<int32_t>
{
    REDER_CLASS(FlapEvent, RederEngine::Events::RederEvent1<int32_t>);
};

class FlapState final : public AirControlState
{
    REDER_CLASS(FlapState, AirControlState);

    void ctor();
    void Start() override;
    // While running, queues one more flap as long as parts remain.
    bool TryActivate() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    void StartFlap();

    int32_t flapPoseState;
    Ref<System::Array<FlapPart>> parts;
    int32_t extraFlaps;
    int32_t flapIndex;
    float flapLength;
    float elapsed;
    Ref<FlapEvent> onFlap;
    Ref<RederEngine::Events::RederEvent> onEnd;

private:
    void SwitchPart(bool on);
};

class HitboxAttackState : public AirControlState
{
    REDER_CLASS(HitboxAttackState, AirControlState);

    void ctor() { AirControlState::ctor(); }
    bool TryActivate() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    virtual void HitboxOn();
    void HitboxOff();
    Ref<AnimStatePlayer> get_AnimStatePlayer();
    Ref<FlapPart> get_Window();
    void set_Window(Ref<FlapPart> window);

    Ref<RederEngine::Behaviour> hitbox;
    int32_t attackAnimState;
    float hitboxStart;
    float hitboxDuration;
    float elapsed;
    float attackLength;
};
