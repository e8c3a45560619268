// CheckpointElement: a place where the hero reappears after a failure. A touch of its visual or
// area, or any input, reports it to the level runtime, which makes it the respawn point; the director then activates it, and its
// visual plays the activation. Its activated flag is part of the run's snapshot.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelStateRegistry.h"

class AnimStatePlayer;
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

    void ctor() { order = 10000; }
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
    // The visual's prefab, until the content loader names it.
    Ref<RederEngine::GameObject> visualPrefab;
};
