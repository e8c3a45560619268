// AnimStatePlayer: animation asked for by state number. It owns the numbered states and which one
// is current; a subclass plays them on one concrete animation system.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/wiring/IInputReceiver.h"

// One alternative of an animation state: an animation of the target (value), its speed and its
// cumulative weight.
class IPoseAnimator;
class WeightedEntry final : public System::Object
{
    REDER_CLASS(WeightedEntry, System::Object);
    void ctor()
    {
        speed = 1.0f;
        weight = 1.0f;
    }
    // The pose player reads the weight as a state to redirect to.
    int32_t get_RedirectIndex() const { return static_cast<int32_t>(weight + 0.1f); }

    int32_t value;
    float speed;
    float weight;
};

// A numbered animation state: its alternatives and how one is picked.
class WeightedPicker final : public System::Object
{
    REDER_CLASS(WeightedPicker, System::Object);
    // Modes 4 and 5 take the first entry, 1 and 3 pick by weight, the others uniformly.
    Ref<WeightedEntry> Choose();
    Ref<WeightedEntry> PickWeighted();
    Ref<WeightedEntry> PickUniform();
    // A copy of the weights; 1, 2, 3 ... when the last weight is below 0.00001.
    void BuildThresholds();
    bool get_IsSilent() const { return entries.Get() == nullptr || entries->get_Length() == 0; }

    int32_t mode;
    Ref<System::Array<WeightedEntry>> entries;
    Ref<System::Array<float>> thresholds;
    Ref<System::String> name;
    bool noCrossFade; // entering or leaving this state switches at once
};

class AnimStatePlayer : public RederEngine::MonoBehaviour, public IInputReceiver
{
    REDER_CLASS(AnimStatePlayer, RederEngine::MonoBehaviour);

    static bool IsWeightedKind(int32_t kind) { return kind == 1 || kind == 3; }
    static bool IsSequenceKind(int32_t kind) { return kind == 4 || kind == 5; }

    // Subclass-only hooks.
    virtual void BindTarget() {}
    virtual void ReleaseTarget() {}
    // Starts the state; the index that becomes current (a subclass may redirect).
    virtual int32_t StartState(int32_t index, bool resume) = 0;
    virtual void StopState() = 0;
    virtual float get_StateLength() = 0;
    // Plays a variant of the state at once without changing currentIndex.
    virtual Ref<WeightedEntry> PlayStateVariant(int32_t index) = 0;
    virtual Ref<WeightedEntry> PlayStateVariant(int32_t index, bool blend) = 0;
    // A variant of the state blended in over `seconds`; a player without timed blends blends its own way.
    virtual Ref<WeightedEntry> CrossFadeToState(int32_t index, float seconds)
    {
        (void)seconds;
        return PlayStateVariant(index, true);
    }
    virtual void PlayAnimation(int32_t animation, bool blend, float speed) = 0;
    virtual float get_Speed() = 0;
    virtual void set_Speed(float value) = 0;
    virtual Ref<System::Object> get_CurrentAnimationName() = 0;
    virtual int32_t get_CurrentAnimation() = 0;
    virtual void PlayAnimation(int32_t animation) = 0;
    virtual float GetStateLength(int32_t index) = 0;
    virtual RederEngine::Color get_Color() = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual float get_NormalizedTime() = 0;
    virtual void set_NormalizedTime(float value) = 0;

    void ctor() {}
    Ref<RederEngine::Component> get_Target() { return animTarget; }
    // The same target as the pose animator it is; null for none, an invalid cast for another kind.
    Ref<IPoseAnimator> get_AnimatedTarget();
    // Only a live component of the player's own object.
    void set_Target(Ref<RederEngine::Component> target);
    void Play(int32_t index) { PlayState(index, false); }
    void PlayState(int32_t index, bool force);
    Ref<WeightedPicker> GetCurrentState() { return (*animStates)[currentIndex]; }
    int32_t get_CurrentIndex() const { return currentIndex; }
    void set_CurrentIndex(int32_t value) { currentIndex = value; }
    // 1: a variant of the rounded state, answering its length; 2: the length; others: play it.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<RederEngine::Component> animTarget;
    Ref<System::Array<WeightedPicker>> animStates;
    int32_t currentIndex;
};
