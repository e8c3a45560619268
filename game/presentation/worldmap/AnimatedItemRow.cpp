#include "game/presentation/worldmap/AnimatedItemRow.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "game/framework/utils/GameUtils.h"

namespace
{
// Equal within a millionth of the larger magnitude, or within a few float steps near zero.
bool NearlyEqual(float a, float b)
{
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
} // namespace

void AnimatedItemRow::Item::SetNormalized(float f)
{
    if (animState)
        animState->set_time(Length() * f);
}

void AnimatedItemRow::Item::BindClip(const Ref<System::String>& name)
{
    animState = instance->Play(name) ? instance->get_Item(name) : nullptr;
    if (animState)
        animState->set_speed(0.0f);
}

void AnimatedItemRow::ctor()
{
    count = 10;
    spacing = 1.0f;
    timers = New<TimerService>();
}

void AnimatedItemRow::set_Value(float f)
{
    if (NearlyEqual(f, value))
        return;
    value = f;
    if (state == kShown)
        Apply();
}

void AnimatedItemRow::Prepare()
{
    if (!items || items->get_Length() != count || !(*items)[0])
        Build();
}

void AnimatedItemRow::Build()
{
    // A row needs a first item to time its clips by.
    if (count < 1)
        ThrowNew<System::InvalidOperationException>(Str("AnimatedItemRow: count must be at least 1"));
    items = System::Array<Item>::New(count);
    GameUtils::DestroyChildren(parent);
    float x = -0.5f * spacing * static_cast<float>(count - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<RederEngine::Animation> made = Cast<RederEngine::Animation>(RederEngine::Object::Instantiate(prefab, parent, false));
        made->get_transform()->set_localPosition({x, 0.0f, 0.0f});
        x += spacing;
        made->get_gameObject()->SetActive(true);
        Ref<Item> item = New<Item>();
        item->instance = made;
        (*items)[i] = item;
    }
}

void AnimatedItemRow::Apply()
{
    Prepare();
    const float scaled = value * static_cast<float>(count);
    // Saturating: NaN shows nothing, and a value of 1 fills the last item too.
    const float floored = std::floor(scaled);
    const int32_t k = floored == floored ? static_cast<int32_t>(std::max(0.0f, std::min(floored, static_cast<float>(count - 1)))) : 0;
    for (int32_t i = 0; i < count; ++i)
        (*items)[i]->SetNormalized(i < k ? 1.0f : (i == k ? scaled - static_cast<float>(k) : 0.0f));
}

void AnimatedItemRow::SetItemsTime(float f)
{
    for (int32_t i = 0; i < items->get_Length(); ++i)
        (*items)[i]->SetNormalized(f);
}

void AnimatedItemRow::BindAll(const Ref<System::String>& clip)
{
    for (int32_t i = 0; i < items->get_Length(); ++i)
        (*items)[i]->BindClip(clip);
}

float AnimatedItemRow::FirstLength()
{
    return (*items)[0]->Length();
}

void AnimatedItemRow::Show(bool show, bool animate)
{
    Prepare();
    Ref<AnimatedItemRow> self = this;
    Ref<System::ActionOf<float>> scrub = System::ActionOf<float>::FromLambda([self](float t) { self->SetItemsTime(t); });
    if (show)
    {
        get_gameObject()->SetActive(true);
        timers->CompleteAll();
        if (!animate)
        {
            state = kShown;
            BindAll(valueClip);
            // The stored value, as the animated show ends with: set_Value skips a value it already
            // holds, so an empty row would stay empty.
            Apply();
            return;
        }
        BindAll(showClip);
        SetItemsTime(0.0f);
        state = kShowing;
        timers->Add(FirstLength(), scrub, System::Action::FromLambda([self] {
                        self->BindAll(self->valueClip);
                        self->Apply();
                        self->state = kShown;
                    }));
        return;
    }
    timers->CompleteAll();
    if (!animate || state != kShown)
    {
        state = kHidden;
        get_gameObject()->SetActive(false);
        return;
    }
    BindAll(hideClip);
    state = kHiding;
    timers->Add(FirstLength(), scrub, System::Action::FromLambda([self] {
                    self->state = kHidden;
                    self->get_gameObject()->SetActive(false);
                }));
}

void AnimatedItemRow::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
}

REDER_CLASS_BEGIN(AnimatedItemRow::Item, "", "Item")
    REDER_FIELD(instance);
    REDER_FIELD(animState);
    REDER_METHOD(Length);
    REDER_METHOD(SetNormalized);
    REDER_METHOD(BindClip);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatedItemRow, "", "AnimatedItemRow")
    REDER_NESTED(AnimatedItemRow::Item);
    REDER_FIELD(prefab);
    REDER_FIELD(showClip);
    REDER_FIELD(hideClip);
    REDER_FIELD(valueClip);
    REDER_FIELD(count);
    REDER_FIELD(spacing);
    REDER_FIELD(parent);
    REDER_FIELD(items);
    REDER_FIELD(timers);
    REDER_FIELD(state);
    REDER_FIELD(value);
    REDER_METHOD(get_State);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(Prepare);
    REDER_METHOD(Show);
    REDER_METHOD(Update);
REDER_CLASS_END()
