#include "game/presentation/results/CountResultEntry.h"

#include <cmath>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/TimedAction.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/progress/ProgressStore.h"
#include "game/presentation/results/ResultsWindow.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;
using RederEngine::Vector3;
using IntList = System::Collections::Generic::List<int32_t>;

namespace
{
bool Alive(const Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

int32_t RoundEven(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

void SetAlpha(const Ref<RederEngine::UI::Graphic>& graphic, float alpha)
{
    if (!Alive(graphic))
        return;
    RederEngine::Color colour = graphic->GetColor();
    colour.a = alpha;
    graphic->SetColor(colour);
}

void SetEnabled(const Ref<RederEngine::Behaviour>& behaviour, bool on)
{
    if (Alive(behaviour))
        behaviour->set_enabled(on);
}

void Restart(const Ref<RederEngine::Behaviour>& behaviour)
{
    SetEnabled(behaviour, false);
    SetEnabled(behaviour, true);
}

void SetText(const Ref<RederEngine::UI::Text>& text, const Ref<System::String>& value)
{
    if (Alive(text))
        text->SetText(value);
}

Ref<System::String> Decimal(int32_t value)
{
    return Str(std::to_string(value).c_str());
}

// The count's text flies onto the best text over half a second and becomes it; without a text to
// fly, the best text becomes it at once.
void Fly(const Ref<ResultsWindow>& window, const Ref<RederEngine::UI::Text>& from, const Ref<RederEngine::UI::Text>& to, const Ref<RederEngine::UI::Text>& fly)
{
    if (!Alive(from) || !Alive(to))
        return;
    if (!Alive(fly))
    {
        SetAlpha(to, 1.0f);
        to->SetText(from->GetText());
        return;
    }
    fly->SetText(from->GetText());
    Ref<RederEngine::Transform> a = from->get_transform(), b = to->get_transform(), f = fly->get_transform();
    const Vector3 p0 = a->get_localPosition(), p1 = b->get_localPosition();
    const Vector3 s0 = a->get_localScale(), s1 = b->get_localScale();
    const RederEngine::Color c0 = from->GetColor(), c1 = to->GetColor();
    f->set_localPosition(p0);
    f->set_localScale(s0);
    fly->SetColor(c0);
    fly->set_enabled(true);
    window->AddTimer(System::ActionOf<float>::FromLambda([fly, to, f, p0, p1, s0, s1, c0, c1](float x) {
                         fly->SetColor(RederEngine::Color::LerpUnclamped(c0, c1, x));
                         f->set_localPosition(p0 + (p1 - p0) * x);
                         f->set_localScale(s0 + (s1 - s0) * x);
                         SetAlpha(to, 1.0f - x);
                     }),
                     System::Action::FromLambda([from, to, fly] {
                         SetAlpha(to, 1.0f);
                         to->SetText(from->GetText());
                         fly->set_enabled(false);
                     }),
                     0.5f);
}
} // namespace

void ResultEntry::SetData(Ref<GoalResult> result)
{
    objective = result->goal;
}

RederEngine::Vector2 ResultEntry::GetAnchor(const Ref<ResultEntry>& entry)
{
    const Vector3 p = entry->get_transform()->TransformPoint({entry->anchorOffset.x, entry->anchorOffset.y, 0.0f});
    return {p.x, p.y};
}

void ResultEntry::OnTapped(Ref<ResultsWindow> window)
{
    window->ShowBubble(this);
}

void CountResultEntry::SetData(Ref<GoalResult> result)
{
    ResultEntry::SetData(result);
    SetEnabled(countEffect, false);
    SetEnabled(completeEffect, false);
    for (int32_t i = 0; completeObjects && i < completeObjects->get_Length(); ++i)
        if (Alive((*completeObjects)[i]))
            (*completeObjects)[i]->get_gameObject()->SetActive(true);
    if (Alive(completeMarker))
        completeMarker->get_gameObject()->SetActive(false);
    SetText(bestText, Decimal(RoundEven(result->previous)));
    SetAlpha(bestText, 1.0f);
    const int32_t total = RoundEven(result->target);
    SetText(thresholdText, Decimal(ProgressRecord::CollectThreshold(total)));
    improved = result->changed;
    SetText(countText, Str("0"));
    countTarget = RoundEven(result->current);
    if (Alive(flyText) && Alive(countText))
    {
        flyText->SetText(countText->GetText());
        flyText->set_enabled(false);
    }
    fractionTarget = ProgressRecord::CollectedFraction(total, RoundEven(improved ? result->current : result->previous));
    PlaceMarker(0.0f);
}

void CountResultEntry::PlaceMarker(float fraction)
{
    if (!Alive(marker))
        return;
    Ref<RederEngine::Transform> at = marker->get_transform();
    const Vector3 p = at->get_localPosition();
    at->set_localPosition({p.x, emptyHeight + (fullHeight - emptyHeight) * fraction, p.z});
}

void CountResultEntry::Play(Ref<ResultsWindow> window)
{
    Restart(countEffect);
    ResultsWindow::PostSound(this, soundStart);
    Ref<CountResultEntry> self = this;
    window->AddTimer(System::ActionOf<float>::FromLambda([self](float f) { self->PlaceMarker(self->fractionTarget * TimedAction::Ease(4, f)); }),
                     System::Action::FromLambda([self] {
                         SetEnabled(self->countEffect, false);
                         if (self->fractionTarget >= 0.99999f)
                         {
                             SetEnabled(self->completeEffect, true);
                             for (int32_t i = 0; self->completeObjects && i < self->completeObjects->get_Length(); ++i)
                                 if (Alive((*self->completeObjects)[i]))
                                     (*self->completeObjects)[i]->get_gameObject()->SetActive(false);
                             if (Alive(self->completeMarker))
                                 self->completeMarker->get_gameObject()->SetActive(true);
                         }
                         ResultsWindow::PostSound(self, self->soundEnd);
                     }),
                     kMarkerSeconds);
    window->AddTimer(System::ActionOf<float>::FromLambda([self](float f) { SetText(self->countText, Decimal(RoundEven(static_cast<float>(self->countTarget) * f))); }),
                     System::Action::FromLambda([self, window] {
                         if (self->improved)
                             Fly(window, self->countText, self->bestText, self->flyText);
                     }),
                     kCountSeconds);
}

void BadgeResultEntry::SetData(Ref<GoalResult> result)
{
    ResultEntry::SetData(result);
    SetEnabled(effect, false);
    SetAlpha(icon, 1.0f);
    if (Alive(icon))
        icon->set_enabled(result->wasPassed);
    achievedNow = result->passed;
}

void BadgeResultEntry::Play(Ref<ResultsWindow> window)
{
    if (!achievedNow)
        return;
    if (Alive(icon) && icon->get_enabled())
    {
        window->PlayClipThen(clipPlayer, againClip, nullptr);
        return;
    }
    SetAlpha(icon, 0.0f);
    if (Alive(icon))
        icon->set_enabled(true);
    window->PlayClipThen(clipPlayer, newClip, nullptr);
    if (Alive(effect))
    {
        Ref<RederEngine::Behaviour> restarted = effect;
        window->AddTimer(nullptr, System::Action::FromLambda([restarted] { Restart(restarted); }), effectDelay);
    }
    ResultsWindow::PostSound(this, soundNew);
}

REDER_CLASS_BEGIN(ResultEntry, "", "ResultEntry")
    REDER_FIELD(anchorOffset);
    REDER_FIELD(objective);
    REDER_METHOD(get_Kind);
    REDER_METHOD(Play);
    REDER_METHOD(SetData);
    REDER_METHOD(GetAnchor);
    REDER_METHOD(OnTapped);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CountResultEntry, "", "CountResultEntry")
    REDER_FIELD(bestText);
    REDER_FIELD(countText);
    REDER_FIELD(flyText);
    REDER_FIELD(thresholdText);
    REDER_FIELD(fullHeight);
    REDER_FIELD(emptyHeight);
    REDER_FIELD(marker);
    REDER_FIELD(improved);
    REDER_FIELD(fractionTarget);
    REDER_FIELD(countTarget);
    REDER_FIELD(completeObjects);
    REDER_FIELD(completeMarker);
    REDER_FIELD(soundStart);
    REDER_FIELD(soundEnd);
    REDER_FIELD(countEffect);
    REDER_FIELD(completeEffect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BadgeResultEntry, "", "BadgeResultEntry")
    REDER_FIELD(icon);
    REDER_FIELD(achievedNow);
    REDER_FIELD(effectDelay);
    REDER_FIELD(clipPlayer);
    REDER_FIELD(newClip);
    REDER_FIELD(againClip);
    REDER_FIELD(soundNew);
    REDER_FIELD(effect);
REDER_CLASS_END()
