// A fraction shown as a centred row of animated items: with N items the first floor(f N) rest at
// the end of their clip, the next part way and the rest at the start. The row shows and hides
// with clips played on every item at once, on unscaled time.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "game/framework/timing/TimerService.h"

class AnimatedItemRow final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatedItemRow, RederEngine::MonoBehaviour);
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kShowing = 1;
    static constexpr int32_t kShown = 2;
    static constexpr int32_t kHiding = 3;

    class Item final : public System::Object
    {
        REDER_CLASS(Item, System::Object);
        float Length() { return animState ? animState->get_length() : 0.0f; }
        void SetNormalized(float f);
        // Plays the clip and holds its state still.
        void BindClip(const Ref<System::String>& name);

        Ref<RederEngine::Animation> instance;
        Ref<RederEngine::AnimationState> animState;
    };

    void ctor();
    int32_t get_State() { return state; }
    float get_Value() { return value; }
    void set_Value(float f);
    void Prepare();
    void Show(bool show, bool animate);
    void Update();
    void Apply();
    void SetItemsTime(float f);

    Ref<RederEngine::Animation> prefab;
    Ref<System::String> showClip;
    Ref<System::String> hideClip;
    Ref<System::String> valueClip;
    int32_t count;
    float spacing;
    Ref<RederEngine::Transform> parent;
    Ref<System::Array<Item>> items;
    Ref<TimerService> timers;
    int32_t state;
    float value;

private:
    void Build();
    void BindAll(const Ref<System::String>& clip);
    float FirstLength();
};
