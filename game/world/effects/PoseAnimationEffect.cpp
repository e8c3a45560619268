#include "game/world/effects/PoseAnimationEffect.h"

#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/pose/FrameRange.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Object;

void PoseAnimationEffect::set_Target(Ref<System::Object> value)
{
    if (value && !Cast<Object>(value))
        ThrowNew<System::InvalidCastException>();
    target = Cast<Object>(value);
}

Ref<IPoseAnimator> PoseAnimationEffect::get_Animator()
{
    Ref<IPoseAnimator> animator = Object::OperatorBool(target) ? Cast<IPoseAnimator>(target) : nullptr;
    if (!animator)
        ThrowNew<System::NullReferenceException>();
    return animator;
}

Ref<RederEngine::Behaviour> PoseAnimationEffect::get_TargetBehaviour()
{
    Ref<RederEngine::Behaviour> behaviour = Object::OperatorBool(target) ? Cast<RederEngine::Behaviour>(target) : nullptr;
    if (!behaviour)
        ThrowNew<System::NullReferenceException>();
    return behaviour;
}

void PoseAnimationEffect::Awake()
{
    Ref<RederEngine::Component> component = Cast<RederEngine::Component>(target);
    if (Object::OperatorBool(component) && !Object::OperatorEquals(component->get_gameObject(), get_gameObject()))
        return;
    Ref<System::Array<RederEngine::MonoBehaviour>> behaviours = get_gameObject()->GetComponents<RederEngine::MonoBehaviour>();
    target = nullptr;
    for (int32_t i = 0; i < behaviours->get_Length() && !target; ++i)
        if (Cast<IPoseAnimator>((*behaviours)[i]))
            target = (*behaviours)[i];
}

void PoseAnimationEffect::Play()
{
    if (get_Animator()->get_CurrentEntry())
    {
        // Paused by this effect: carry on where it stopped.
        get_TargetBehaviour()->set_enabled(true);
        return;
    }
    if (delay <= 0.0f)
    {
        StartNow();
        return;
    }
    EndPending();
    Ref<PoseAnimationEffect> self(this);
    pending = WaitAction::CallAfter(System::Action::FromLambda([self] {
                                        if (Object::OperatorBool(self))
                                            self->StartNow();
                                    }),
                                    delay);
}

void PoseAnimationEffect::StartNow()
{
    pending = nullptr;
    Ref<IPoseAnimator> animator = get_Animator();
    if (mode == kPlayOne)
    {
        Ref<PosePlayEntry> state = animator->Play(PickIndex());
        if (state)
            state->range->speed = stateValue;
        return;
    }
    if (mode != kQueueAll || !indices)
        return;
    for (int32_t i = 0; i < indices->get_Length(); ++i)
    {
        Ref<PosePlayEntry> state = animator->Enqueue((*indices)[i]);
        if (state)
            state->range->speed = stateValue;
    }
}

int32_t PoseAnimationEffect::PickIndex()
{
    if (indices && indices->get_Length() > 0)
        return (*indices)[RederEngine::Random::Range(0, indices->get_Length())];
    return RederEngine::Random::Range(0, get_Animator()->get_RangeCount());
}

void PoseAnimationEffect::EndPending()
{
    if (!pending)
        return;
    pending->Stop();
    // A stopped wait never completes, so it must not keep the effect playing.
    pending = nullptr;
}

void PoseAnimationEffect::Stop()
{
    EndPending();
    get_Animator()->Stop();
}

void PoseAnimationEffect::Pause()
{
    if (pending)
        EndPending();
    else
        get_TargetBehaviour()->set_enabled(false);
}

bool PoseAnimationEffect::IsPlaying()
{
    if (pending)
        return true;
    return get_TargetBehaviour()->get_enabled() && get_Animator()->get_CurrentEntry();
}

bool PoseAnimationEffect::IsLooping()
{
    if (!indices)
        return false;
    Ref<IPoseAnimator> animator = get_Animator();
    for (int32_t i = 0; i < indices->get_Length(); ++i)
    {
        Ref<FrameRange> range = animator->GetRange((*indices)[i]);
        if (range && PlayModes::IsLoopingMode(range->mode))
            return true;
    }
    return false;
}

REDER_CLASS_BEGIN(PoseAnimationEffect, "", "PoseAnimationEffect")
    REDER_FIELD(target);
    REDER_FIELD(mode);
    REDER_FIELD(indices);
    REDER_FIELD(delay);
    REDER_FIELD(stateValue);
    REDER_FIELD(pending);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(set_Target);
    REDER_METHOD(get_Animator);
    REDER_METHOD(Awake);
    REDER_METHOD(StartNow);
    REDER_METHOD(PickIndex);
REDER_CLASS_END()
