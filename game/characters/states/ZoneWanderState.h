#pragma once
#include "api/core/math/Rect.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/CharacterState.h"

// One thing a wandering creature does: kind 0 walks back and decides again in 0.2 s, 1 walks by
// `amount` (the decision time stays), 4 walks back for `amount` s, 5 stands for 0.2 s, any other
// kind walks ahead for `amount` s.
class ActionRecord final : public System::Object
{
    REDER_CLASS(ActionRecord, System::Object);
    static constexpr const char* kSeparator = " ";
    Ref<System::String> ToString() override;

    int32_t kind;
    float amount;
};

// What a state does with a numbered action of a wander decision.
class IWanderActionTarget
{
    REDER_INTERFACE(IWanderActionTarget);
    virtual void RunAction(int32_t index, Ref<System::Object> value) = 0;
};

// Where the creature's target may stand (relative to the creature, x ahead along its facing), and
// what follows when it stands there: a state to change to (negative action) or an action of the
// target state.
class WanderZone final : public System::Object
{
    REDER_CLASS(WanderZone, System::Object);
    void ctor() { weight = 1.0f; }
    bool Contains(RederEngine::Vector2 point) const;

    RederEngine::Rect area;
    Ref<CharacterState> target;
    float weight;
    int32_t action;
};

class ZoneWanderState final : public CharacterState, public IWanderActionTarget
{
    REDER_CLASS(ZoneWanderState, CharacterState);
    static constexpr float kShortDecision = 0.2f;

    void ctor();
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    // Nothing before the decision time or without a live target.
    void Decide();
    // Walks along x, ahead of the creature's facing.
    void Walk(float x);
    void RunAction(int32_t index, Ref<System::Object> value) override;
    float get_Tuning() const { return tuning; }
    void set_Tuning(float value) { tuning = value; }

    Ref<System::Array<WanderZone>> zones;
    Ref<System::Collections::Generic::List<WanderZone>> candidates;
    Ref<System::Collections::Generic::List<float>> cumulativeWeights;
    float nextDecision;
    float tuning;
    Ref<System::Array<ActionRecord>> actions;

private:
    RederEngine::Vector2 TargetOffsetAhead();
};
