#include "game/presentation/worldmap/SlidingPanel.h"

#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/TimerService.h"

namespace RE = RederEngine;

void SlidingPanel::ctor()
{
    slideSeconds = 0.3f;
    timers = New<TimerService>();
}

void SlidingPanel::Update()
{
    timers->Update(RE::Time::get_unscaledDeltaTime());
}

bool SlidingPanel::get_IsSliding()
{
    return slide && !slide->get_IsDone();
}

Ref<RE::RectTransform> SlidingPanel::Rect()
{
    return RE::Object::OperatorBool(rect) ? rect : get_gameObject()->GetComponent<RE::RectTransform>();
}

void SlidingPanel::Prepare()
{
    if (mode == kHiddenMode)
    {
        shown = false;
        get_gameObject()->SetActive(false);
        return;
    }
    get_gameObject()->SetActive(true);
    if (Ref<RE::RectTransform> target = Rect())
        target->set_anchoredPosition(hiddenPosition);
    shown = true;
    SlideTo(shownPosition, false);
}

void SlidingPanel::Close()
{
    if (!shown)
        return;
    shown = false;
    SlideTo(hiddenPosition, true);
}

// From wherever the panel stands, so a close during the slide-in turns it back.
void SlidingPanel::SlideTo(RE::Vector2 target, bool deactivateAtEnd)
{
    if (slide)
        slide->Stop();
    Ref<RE::RectTransform> moved = Rect();
    Ref<RE::GameObject> object = get_gameObject();
    Ref<System::Action> done = deactivateAtEnd ? System::Action::FromLambda([object] { object->SetActive(false); }) : nullptr;
    if (!moved)
    {
        slide = nullptr;
        if (done)
            done->Invoke();
        return;
    }
    const RE::Vector2 from = moved->get_anchoredPosition();
    Ref<System::ActionOf<float>> step = System::ActionOf<float>::FromLambda([moved, from, target](float t) { moved->set_anchoredPosition(RE::Vector2::LerpClamped(from, target, t)); });
    slide = timers->Add(slideSeconds, step, done);
}

REDER_CLASS_BEGIN(SlidingPanel, "", "SlidingPanel")
    REDER_FIELD(rect);
    REDER_FIELD(mode);
    REDER_FIELD(hiddenPosition);
    REDER_FIELD(shownPosition);
    REDER_FIELD(slideSeconds);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(slide, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(Prepare);
    REDER_METHOD(Close);
    REDER_METHOD(get_IsShown);
    REDER_METHOD(get_IsSliding);
REDER_CLASS_END()
