// CheckpointElement: a place where the hero reappears after a failure. A touch of its visual or
// area, or any input, reports it to the level runtime, which makes it the respawn point; the director then activates it, and its
// visual plays the activation. Its activated flag is part of the run's snapshot. A checkpoint with a
// key keeps a record the director files in the run state under that key; a record that carries a
// token flies it into the HUD once the checkpoint is stored.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelStateRegistry.h"

class AnimStatePlayer;
class LevelRunState;
class LevelRuntime;

class CheckpointElement final : public TargetedElement, public IStatefulObject
{
    REDER_CLASS(CheckpointElement, TargetedElement);

    static constexpr int32_t kFirstActivationState = 1;
    static constexpr int32_t kActivatedState = 2;
    static constexpr int32_t kRepeatedActivationState = 3;
    static constexpr int32_t kVisualLayer = 12;
    // An outline this long makes a trigger area instead of the visual.
    static constexpr int32_t kOutlineAreaPoints = 20000;

    static constexpr int32_t kNoKey = -1;

    void ctor()
    {
        order = 10000;
        key = kNoKey;
        showToken = true;
    }
    // The level start: remembers the runtime, makes the visual under its world anchor, clears activated.
    void StartInLevel(Ref<LevelRuntime> levelRuntime) override;
    // The hero touched the visual or the area: the runtime makes this the respawn point.
    void OnTouched();
    // Shows the activated look; with the effect, the first or the repeated activation.
    void Activate(bool withEffect);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    RederEngine::Vector2 get_Point() { return point; }
    RederEngine::Vector3 get_Position() override;
    void set_Position(RederEngine::Vector3 value) override;
    // The snapshot state: the boxed activated flag. Only a boxed true on an inactive checkpoint acts.
    Ref<System::Object> GetState() override;
    void SetState(Ref<System::Object> state) override;
    // The record filed under key, made on first use; none without a key.
    Ref<LevelRunState> get_Record();
    static int32_t CompareOrder(Ref<CheckpointElement> a, Ref<CheckpointElement> b) { return a->order - b->order; }

    RederEngine::Vector2 point;
    // The body element whose space the point is in (the element's own space without one).
    Ref<ObjectOperationsElement> target;
    float depth;
    int32_t order;
    Ref<System::Array<RederEngine::Vector2>> outline;
    Ref<RederEngine::Component> visual;
    bool activated;
    Ref<AnimStatePlayer> animator;
    Ref<LevelRuntime> runtime;
    // The run state's table key of the record; kNoKey keeps none.
    int32_t key;
    // The record carries a token (its flag).
    bool token;
    // A stored token flies into the HUD.
    bool showToken;
    Ref<LevelRunState> record;
};
