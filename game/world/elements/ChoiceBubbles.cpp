#include "game/world/elements/ChoiceBubbles.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/context/GameContext.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchTarget.h"

Ref<ChoiceBubbles> ChoiceBubbles::Attach(Ref<RederEngine::Transform> owner, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease,
                                         Ref<System::Array<RederEngine::Transform>> items)
{
    Ref<ChoiceBubbles> self = owner->get_gameObject()->AddComponent<ChoiceBubbles>();
    self->onPress = onPress;
    self->onRelease = onRelease;
    self->bubbles = System::Array<TouchTarget>::New(items->get_Length());
    const int32_t order = GameContext::get_Instance()->get_GameplayOrder();
    for (int32_t i = 0; i < items->get_Length(); ++i)
    {
        Ref<RederEngine::GameObject> bubble = Cast<RederEngine::GameObject>(AssetRegistry::Spawn(kBubbleSlot));
        Ref<RederEngine::Transform> bubbleTransform = bubble->get_transform();
        self->baseScale = bubbleTransform->get_localScale().x;
        bubbleTransform->SetParent(owner, true);
        (*items)[i]->SetParent(bubbleTransform, true);
        (*items)[i]->set_localPosition({0.0f, 0.0f, -0.01f});
        Ref<TouchTarget> target = bubble->AddComponent<TouchTarget>();
        (*self->bubbles)[i] = target;
        target->cachedTransform = bubbleTransform;
        target->set_Order(order);
        target->Data = Box(i);
        target->add_Pressed(TouchEventHandler::FromLambda([self](Ref<System::Object>, Ref<TouchEventArgs> args) { self->OnBubblePressed(args); }));
        target->add_Released(TouchEventHandler::FromLambda([self](Ref<System::Object>, Ref<TouchEventArgs> args) { self->OnBubbleReleased(args); }));
    }
    self->SetBubblesActive(false);
    self->state = kHidden;
    self->idleMode = kOffWhenIdle;
    return self;
}

void ChoiceBubbles::Show()
{
    set_enabled(true);
    SetState(kShown);
    idleMode = kPulseWhenIdle;
}

void ChoiceBubbles::Hide()
{
    idleMode = kOffWhenIdle;
    SetState(kHidden);
    for (int32_t i = 0; i < bubbles->get_Length(); ++i)
        if ((*bubbles)[i]->state == TouchTarget::kPressed && onRelease.Get() != nullptr)
            onRelease->Invoke(i);
}

void ChoiceBubbles::SetBubblesActive(bool on)
{
    for (int32_t i = 0; i < bubbles->get_Length(); ++i)
        (*bubbles)[i]->get_gameObject()->SetActive(on);
}

void ChoiceBubbles::SetState(int32_t s)
{
    if (s == state)
        return;
    state = s;
    const float t = timer;
    timer = t < 0.0f ? kAnimationSeconds : kAnimationSeconds - t;
    if (t < 0.0f)
        SetBubblesActive(true);
}

void ChoiceBubbles::Layout(float p)
{
    const int32_t n = bubbles->get_Length();
    float x = -0.5f * kSpacing * static_cast<float>(n - 1);
    for (int32_t i = 0; i < n; ++i, x += kSpacing)
    {
        Ref<RederEngine::Transform> bubble = (*bubbles)[i]->get_transform();
        bubble->set_localPosition({x * p, kHeight * p, 0.0f});
        const float scale = p * baseScale;
        bubble->set_localScale({scale, scale, scale});
    }
}

void ChoiceBubbles::Pulse(float s)
{
    const float scale = s * baseScale;
    for (int32_t i = 0; i < bubbles->get_Length(); ++i)
        (*bubbles)[i]->get_transform()->set_localScale({scale, scale, scale});
}

void ChoiceBubbles::Update()
{
    const float t = timer;
    timer = t - RederEngine::Time::get_deltaTime();
    if (t >= 0.0f)
    {
        if (timer >= 0.0f)
            Layout(state == kHidden ? timer / kAnimationSeconds : 1.0f - timer / kAnimationSeconds);
        else if (state == kHidden)
            SetBubblesActive(false);
        else
            Layout(1.0f);
        return;
    }
    if (idleMode == kOffWhenIdle)
        set_enabled(false);
    else if (idleMode == kPulseWhenIdle)
        Pulse(1.0f + 0.1f * std::sin(2.6f * timer));
}

void ChoiceBubbles::OnBubblePressed(Ref<TouchEventArgs> args)
{
    if (onPress.Get() != nullptr)
        onPress->Invoke(Unbox<int32_t>(args->Data));
}

void ChoiceBubbles::OnBubbleReleased(Ref<TouchEventArgs> args)
{
    if (state == kHidden)
        return;
    if (onRelease.Get() != nullptr)
        onRelease->Invoke(Unbox<int32_t>(args->Data));
}

REDER_CLASS_BEGIN(ChoiceBubbles, "", "ChoiceBubbles")
    REDER_FIELD(bubbles);
    REDER_FIELD(state);
    REDER_FIELD(idleMode);
    REDER_FIELD(timer);
    REDER_FIELD(baseScale);
    REDER_FIELD(onRelease);
    REDER_FIELD(onPress);
    REDER_METHOD(Attach);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(SetBubblesActive);
    REDER_METHOD(SetState);
    REDER_METHOD(Layout);
    REDER_METHOD(Pulse);
    REDER_METHOD(Update);
REDER_CLASS_END()
