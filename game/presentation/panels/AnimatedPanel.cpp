#include "game/presentation/panels/AnimatedPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/animation/Animation.h"
#include "api/core/Time.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/interfaces/MapSession.h"

void AnimatedPanel::Update()
{
    timers->Update(RederEngine::Time::get_deltaTime());
}

void AnimatedPanel::SetShown(bool shown, bool, uint8_t panelStyle, bool animate, bool sounds)
{
    isShown = shown;
    style = panelStyle;
    animateOnShow = animate;
    playSounds = sounds;
    if (Ref<Spine::SkeletonAnimation> animation = GetSkeleton(); RederEngine::Object::OperatorBool(animation))
        animation->get_gameObject()->SetActive(shown);
    set_enabled(shown);
    if (shown && animateOnShow)
        PlayState(0.0f);
}

void AnimatedPanel::PlayState(float speed)
{
    if (!RederEngine::Object::OperatorBool(animator))
        return;
    animator->Play(stateName, -1, 0.0f);
    animator->set_speed(speed);
}

void AnimatedPanel::Close(const Ref<System::Action>& next, const Ref<MapSession>& owner)
{
    Ref<AnimatedPanel> self = this;
    Ref<System::Action> step = next;
    if (playSounds)
    {
        Ref<System::Action> behind = step;
        step = System::Action::FromLambda([self, owner, behind] {
            SoundEvents::Post(owner, static_cast<uint32_t>(owner->closeSound));
            self->OnClosing(behind);
        });
    }
    if (animateOnShow)
    {
        Ref<System::Action> behind = step;
        step = System::Action::FromLambda([self, owner, behind] {
            self->pendingAction = behind;
            SoundEvents::Post(owner, static_cast<uint32_t>(owner->openSound));
            self->PlayState(1.0f);
        });
    }
    step->Invoke();
}

void AnimatedPanel::OnAnimationEvent()
{
    if (pendingAction.Get() != nullptr)
        pendingAction->Invoke();
}

void AnimatedPanel::set_Locked(bool value)
{
    if (locked != value)
        locked = value;
}

void AnimatedPanel::ShowOnly(const Ref<GroupSwitch>& group, int32_t index)
{
    for (int32_t i = 0; i < group->items->get_Count(); ++i)
        (*group->items)[i]->SetActive(i == index);
}

void AnimatedPanel::CaptureValues(const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    const int32_t count = valueSource->get_Count();
    if (!values || values->get_Length() != count)
        values = System::Array<float>::New(count);
    const Ref<System::String> key = LevelAddressText(address);
    for (int32_t i = 0; i < count; ++i)
        store->TryGetStored(key, i, (*values)[i]);
}

bool AnimatedPanel::ValuesChanged(const Ref<ValueStore>& store, const Ref<LevelAddress>& address)
{
    if (!values)
        return true;
    const Ref<System::String> key = LevelAddressText(address);
    for (int32_t i = 0; i < values->get_Length(); ++i)
    {
        float now = 0.0f;
        store->TryGetStored(key, i, now);
        if (!SameValue((*values)[i], now))
            return true;
    }
    return false;
}

bool AnimatedPanel::SameValue(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(a - b) < tolerance;
}

void SkeletonPanel::Open(Ref<System::Action> onDone)
{
    Ref<Spine::SkeletonAnimation> animation = GetSkeleton();
    Ref<Spine::TrackEntry> track = RederEngine::Object::OperatorBool(animation) ? animation->GetCurrent(0) : nullptr;
    if (track.Get() != nullptr)
    {
        animation->Restart();
        track->set_TimeScale(kOpenSpeed);
        timers->Add(track->get_AnimationLength() / (animation->timeScale * track->get_TimeScale()), nullptr, onDone);
    }
    set_enabled(true);
}

void SkeletonPanel::SetShownAndTrack(bool shown, bool ignored, uint8_t panelStyle, bool animate, bool sounds)
{
    SetShown(shown, ignored, panelStyle, animate, sounds);
    Ref<Spine::SkeletonAnimation> animation = GetSkeleton();
    Ref<Spine::TrackEntry> track = RederEngine::Object::OperatorBool(animation) ? animation->GetCurrent(0) : nullptr;
    if (track.Get() != nullptr)
        track->set_Time(style != 0 && !sounds ? 1.0f : 0.0f);
}

REDER_CLASS_BEGIN(GroupSwitch, "", "GroupSwitch")
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatedPanel, "", "AnimatedPanel")
    REDER_FIELD(valueSource);
    REDER_FIELD(animator);
    REDER_FIELD(skeleton);
    REDER_FIELD(stateName);
    REDER_FIELD(animateOnShow);
    REDER_FIELD(playSounds);
    REDER_FIELD(style);
    REDER_FIELD(isShown);
    REDER_FIELD(values);
    REDER_FIELD(pendingAction);
    REDER_FIELD(timers);
    REDER_FIELD(locked);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetSkeleton);
    REDER_METHOD(OnClosing);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(SetShown);
    REDER_METHOD(Close);
    REDER_METHOD(OnAnimationEvent);
    REDER_METHOD(get_IsShown);
    REDER_METHOD(get_Style);
    REDER_METHOD(get_Locked);
    REDER_METHOD(set_Locked);
    REDER_METHOD(ShowOnly);
    REDER_METHOD(CaptureValues);
    REDER_METHOD(ValuesChanged);
    REDER_METHOD(SameValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SkeletonPanel, "", "SkeletonPanel")
    REDER_FIELD(linked);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Open);
    REDER_METHOD(SetShownAndTrack);
    REDER_METHOD(get_Linked);
REDER_CLASS_END()
