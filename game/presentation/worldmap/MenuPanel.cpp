#include "game/presentation/worldmap/MenuPanel.h"

#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/TimerService.h"

namespace RE = RederEngine;

namespace
{
// The clip's state, playing and held still for the timers to sample; none without the clip.
Ref<RE::AnimationState> ClipState(const Ref<RE::Animation>& animation, const Ref<System::String>& clip)
{
    if (!RE::Object::OperatorBool(animation) || clip.Get() == nullptr || !animation->Play(clip))
        return nullptr;
    Ref<RE::AnimationState> state = animation->get_Item(clip);
    if (state)
        state->set_speed(0.0f);
    return state;
}
} // namespace

void MenuPanel::ctor()
{
    state = kClosed;
    timers = New<TimerService>();
}

void MenuPanel::Update()
{
    timers->Update(RE::Time::get_unscaledDeltaTime());
}

void MenuPanel::Open(bool animated)
{
    if (state == kOpen || state == kOpenedAtOnce || state == kOpening)
        return;
    timers->CompleteAll();
    get_gameObject()->SetActive(true);
    if (!animated)
    {
        SampleEnd(openClip);
        state = kOpenedAtOnce;
        return;
    }
    state = kOpening;
    Ref<MenuPanel> self = this;
    PlayClip(openClip, System::Action::FromLambda([self] { self->state = kOpen; }));
}

void MenuPanel::Close(bool animated)
{
    if (animated && state == kOpen)
    {
        state = kClosing;
        Ref<MenuPanel> self = this;
        PlayClip(closeClip, System::Action::FromLambda([self] { self->Closed(); }));
        return;
    }
    timers->CompleteAll();
    if (state != kClosed)
        SampleEnd(closeClip);
    Closed();
}

void MenuPanel::PlayClip(const Ref<System::String>& clip, const Ref<System::Action>& then)
{
    Ref<RE::AnimationState> clipState = ClipState(animation, clip);
    const float length = clipState ? clipState->get_length() : 0.0f;
    if (length <= 0.0f)
    {
        SampleEnd(clip);
        then->Invoke();
        return;
    }
    clipState->set_time(0.0f);
    timers->Add(length, System::ActionOf<float>::FromLambda([clipState, length](float t) { clipState->set_time(length * t); }), then);
}

void MenuPanel::SampleEnd(const Ref<System::String>& clip)
{
    if (Ref<RE::AnimationState> clipState = ClipState(animation, clip))
        clipState->set_time(clipState->get_length());
}

void MenuPanel::Closed()
{
    state = kClosed;
    get_gameObject()->SetActive(false);
}

REDER_CLASS_BEGIN(MenuPanel, "", "MenuPanel")
    REDER_FIELD(animation);
    REDER_FIELD(openClip);
    REDER_FIELD(closeClip);
    REDER_FIELD(owner);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(Open);
    REDER_METHOD(Close);
    REDER_METHOD(get_State);
    REDER_METHOD(get_IsOpen);
REDER_CLASS_END()
