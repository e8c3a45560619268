#include "game/presentation/results/TimeResultEntry.h"

#include <cmath>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/values/GoalTracker.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/results/ResultsWindow.h"
#include "packages/ui-toolkit/core/Text.h"
#include "engine/scripting/runtime/ManagedStreams.h"

using RederEngine::Object;
using RederEngine::Vector3;
using IntList = System::Collections::Generic::List<int32_t>;

namespace
{
bool Alive(const Ref<Object>& object)
{
    return Object::OperatorBool(object);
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
void IconSetResultEntry::Awake()
{
    iconScale = (*icons)[0]->get_transform()->get_localScale();
}

void IconSetResultEntry::SetData(Ref<GoalResult> result)
{
    ResultEntry::SetData(result);
    for (int32_t i = 0; i < icons->get_Length(); ++i)
        if (Alive((*icons)[i]))
            (*icons)[i]->set_enabled(false);
    runValue = result->current;
    Ref<IntList>& scratch = StaticsOf<IconSetResultEntry>().scratch;
    if (!scratch)
        scratch = New<IntList>();
    LevelRunState::BitsToIndices(result->previous, scratch);
    for (int32_t k = 0; k < scratch->get_Count(); ++k)
    {
        const int32_t i = (*scratch)[k];
        if (i >= icons->get_Length() || !Alive((*icons)[i]))
            continue;
        Ref<RederEngine::UI::Graphic> icon = (*icons)[i];
        icon->set_enabled(true);
        SetAlpha(icon, 1.0f);
        icon->get_transform()->set_localScale(iconScale);
    }
}

void IconSetResultEntry::Play(Ref<ResultsWindow> window)
{
    Ref<IntList> order = New<IntList>();
    Ref<IntList> bits = New<IntList>();
    LevelRunState::BitsToIndices(runValue, bits);
    for (int32_t k = 0; k < bits->get_Count(); ++k)
    {
        const int32_t i = (*bits)[k];
        if (i < icons->get_Length() && Alive((*icons)[i]) && !(*icons)[i]->get_enabled())
            order->Add(i);
    }
    Reveal(window, order, 0);
}

void IconSetResultEntry::Reveal(const Ref<ResultsWindow>& window, const Ref<IntList>& order, int32_t at)
{
    if (at >= order->get_Count())
        return;
    const int32_t i = (*order)[at];
    ResultsWindow::PostSound(this, soundReveal);
    if (effects && i < effects->get_Length())
    {
        Ref<RederEngine::Behaviour> restarted = (*effects)[i];
        window->AddTimer(nullptr, System::Action::FromLambda([restarted] { Restart(restarted); }), effectDelay);
    }
    Ref<RederEngine::UI::Graphic> icon = (*icons)[i];
    SetAlpha(icon, 0.0f);
    icon->set_enabled(true);
    Ref<IconSetResultEntry> self = this;
    Ref<RederEngine::Animation> player = iconAnimations && i < iconAnimations->get_Length() ? (*iconAnimations)[i] : nullptr;
    window->PlayClipThen(player, revealClip, System::Action::FromLambda([self, window, order, at] { self->Reveal(window, order, at + 1); }));
}

void IconSetResultEntry::StopEffects()
{
    for (int32_t i = 0; effects && i < effects->get_Length(); ++i)
        SetEnabled((*effects)[i], false);
}

void TimeResultEntry::SetData(Ref<GoalResult> result)
{
    ResultEntry::SetData(result);
    SetEnabled(effect, false);
    SetText(bestText, Hud::FormatTime(result->previous));
    SetAlpha(bestText, 1.0f);
    improved = result->changed;
    SetText(countText, Hud::FormatTime(0.0f));
    runValue = result->current;
    if (Alive(flyText) && Alive(countText))
    {
        flyText->SetText(countText->GetText());
        flyText->set_enabled(false);
    }
    if (Alive(icon))
        icon->set_enabled(result->wasPassed);
    SetAlpha(icon, 1.0f);
    achievedNow = result->passed;
    SetText(targetText, Hud::FormatTime(result->target));
}

void TimeResultEntry::Play(Ref<ResultsWindow> window)
{
    if (achievedNow)
    {
        if (Alive(icon) && icon->get_enabled())
            window->PlayClipThen(clipPlayer, againClip, nullptr);
        else
        {
            SetAlpha(icon, 0.0f);
            if (Alive(icon))
                icon->set_enabled(true);
            window->PlayClipThen(clipPlayer, newClip, nullptr);
            Ref<RederEngine::Behaviour> restarted = effect;
            window->AddTimer(nullptr, System::Action::FromLambda([restarted] {
                                 if (Alive(restarted))
                                     Restart(restarted);
                             }),
                             effectDelay);
            ResultsWindow::PostSound(this, soundAchieved);
        }
    }
    ResultsWindow::PostSound(this, soundStart);
    Ref<TimeResultEntry> self = this;
    window->AddTimer(System::ActionOf<float>::FromLambda([self](float f) { SetText(self->countText, Hud::FormatTime(self->runValue * f)); }),
                     System::Action::FromLambda([self, window] {
                         ResultsWindow::PostSound(self, self->soundEnd);
                         if (self->improved)
                             Fly(window, self->countText, self->bestText, self->flyText);
                     }),
                     kCountSeconds);
}

REDER_CLASS_BEGIN(IconSetResultEntry, "", "IconSetResultEntry")
    REDER_STATICS();
    REDER_STATIC_FIELD(scratch);
    REDER_FIELD(icons);
    REDER_FIELD(iconAnimations);
    REDER_FIELD(revealClip);
    REDER_FIELD(soundReveal);
    REDER_FIELD(effects);
    REDER_FIELD(effectDelay);
    REDER_FIELD(iconScale);
    REDER_FIELD(runValue);
    REDER_METHOD(Awake);
    REDER_METHOD(StopEffects);
REDER_CLASS_END()
REDER_CLASS_BEGIN(TimeResultEntry, "", "TimeResultEntry")
    REDER_FIELD(icon);
    REDER_FIELD(flyText);
    REDER_FIELD(bestText);
    REDER_FIELD(countText);
    REDER_FIELD(effectDelay);
    REDER_FIELD(targetText);
    REDER_FIELD(soundAchieved);
    REDER_FIELD(soundStart);
    REDER_FIELD(soundEnd);
    REDER_FIELD(clipPlayer);
    REDER_FIELD(newClip);
    REDER_FIELD(againClip);
    REDER_FIELD(effect);
    REDER_FIELD(improved);
    REDER_FIELD(runValue);
    REDER_FIELD(achievedNow);
REDER_CLASS_END()
