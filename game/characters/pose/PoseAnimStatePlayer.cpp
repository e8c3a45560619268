#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<IPoseAnimator> PoseAnimStatePlayer::get_PoseTarget()
{
    if (!RederEngine::Object::OperatorBool(poseTarget))
        return nullptr;
    Ref<IPoseAnimator> player = Cast<IPoseAnimator>(poseTarget);
    if (!player)
        ThrowNew<System::InvalidCastException>();
    return player;
}

Ref<IPoseTimeline> PoseAnimStatePlayer::get_Timeline()
{
    Ref<IPoseTimeline> timeline = Cast<IPoseTimeline>(poseTarget);
    if (!timeline)
        ThrowNew<System::InvalidCastException>();
    return timeline;
}

void PoseAnimStatePlayer::set_PoseTarget(Ref<System::Object> value)
{
    if (value && !Cast<RederEngine::Object>(value))
        ThrowNew<System::InvalidCastException>();
    poseTarget = Cast<RederEngine::Object>(value);
}

Ref<System::String> PoseAnimStatePlayer::GetStateName(int32_t index)
{
    if (!animStates || index < 0 || index >= animStates->get_Length() || !(*animStates)[index]->name)
        return Str("(no state)");
    return (*animStates)[index]->name;
}

void PoseAnimStatePlayer::LogIfNamed(Ref<RederEngine::Object> object, Ref<System::String> message)
{
    if (object->get_name()->Contains(Str(kPoseTraceMarker)))
        RederEngine::Debug::Log(message);
}

bool PoseAnimStatePlayer::ShouldSkipCrossFade(bool newStateFlag)
{
    const int32_t frame = RederEngine::Time::get_frameCount();
    if (currentIndex >= 0 && animStates && currentIndex < animStates->get_Length() && (*animStates)[currentIndex]->noCrossFade)
        crossFadeBlockedUntil = frame + 1;
    return newStateFlag || frame <= crossFadeBlockedUntil;
}

Ref<PosePlayEntry> PoseAnimStatePlayer::PlayRange(int32_t range, int32_t mode, float speed, bool blend)
{
    Ref<IPoseAnimator> player = get_PoseTarget();
    if (blend)
        player->PlayBlended(range, mode, kCrossFade);
    else
        player->Play(range, mode);
    Ref<PosePlayEntry> entry = player->get_CurrentEntry();
    entry->range->speed = speed;
    return entry;
}

Ref<PosePlayEntry> PoseAnimStatePlayer::PlayVariantAt(int32_t state, int32_t variant)
{
    Ref<WeightedPicker> picker = (*animStates)[state];
    Ref<WeightedEntry> entry = (*picker->entries)[variant];
    const bool skip = ShouldSkipCrossFade(picker->noCrossFade);
    return PlayRange(entry->value, get_PoseTarget()->GetRange(entry->value)->mode, entry->speed, !skip);
}

void PoseAnimStatePlayer::PlayVariant(Ref<WeightedPicker> state, Ref<WeightedEntry> variant, bool loop)
{
    const int32_t rangeMode = get_PoseTarget()->GetRange(variant->value)->mode;
    int32_t mode = loop ? 1 : 0;
    if (PlayModes::IsSteppedVariant(mode, rangeMode))
        mode = rangeMode;
    PlayRange(variant->value, mode, variant->speed, !ShouldSkipCrossFade(state->noCrossFade));
}

int32_t PoseAnimStatePlayer::StartState(int32_t index, bool resume)
{
    Ref<WeightedPicker> state = (*animStates)[index];
    const int32_t kind = state->mode;
    switch (kind)
    {
    case 1:
    case 3:
        PlayVariant(state, state->PickWeighted(), false);
        return index;
    case 2:
        PlayVariant(state, state->Choose(), true);
        return index;
    case 4:
        if (resume)
            return index;
        [[fallthrough]];
    case 5:
    {
        Ref<IPoseAnimator> player = get_PoseTarget();
        player->Stop();
        for (int32_t i = 0; i < state->entries->get_Length(); ++i)
            player->Enqueue((*state->entries)[i]->value)->range->speed = (*state->entries)[i]->speed;
        return index;
    }
    case 6:
        return PlayStateVariant(index)->get_RedirectIndex();
    default:
        PlayVariant(state, state->Choose(), false);
        return index;
    }
}

Ref<WeightedEntry> PoseAnimStatePlayer::PlayStateVariant(int32_t index)
{
    return PlayStateVariant(index, !ShouldSkipCrossFade((*animStates)[index]->noCrossFade));
}

Ref<WeightedEntry> PoseAnimStatePlayer::PlayStateVariant(int32_t index, bool blend)
{
    Ref<WeightedPicker> state = (*animStates)[index];
    Ref<WeightedEntry> variant = IsSequenceKind(state->mode) ? (*state->entries)[0] : state->PickUniform();
    PlayAnimation(variant->value, blend, variant->speed);
    return variant;
}

Ref<WeightedEntry> PoseAnimStatePlayer::CrossFadeToState(int32_t index, float seconds)
{
    Ref<WeightedPicker> state = (*animStates)[index];
    Ref<WeightedEntry> variant = IsSequenceKind(state->mode) ? (*state->entries)[0] : state->PickUniform();
    Ref<IPoseAnimator> player = get_PoseTarget();
    player->PlayBlended(variant->value, seconds);
    player->get_CurrentEntry()->range->speed = variant->speed;
    return variant;
}

void PoseAnimStatePlayer::PlayAnimation(int32_t animation, bool blend, float speed)
{
    Ref<IPoseAnimator> player = get_PoseTarget();
    if (blend)
        player->PlayBlended(animation, kCrossFade);
    else
        player->Play(animation);
    player->get_CurrentEntry()->range->speed = speed;
}

float PoseAnimStatePlayer::GetCurrentDuration(Ref<IPoseAnimator> player)
{
    Ref<PosePlayEntry> entry = player->get_CurrentEntry();
    if (!entry)
        return 0.0f;
    return entry->range->get_Length() / (static_cast<float>(PoseMeshRenderer::kFrameRate) * entry->range->speed);
}

float PoseAnimStatePlayer::GetCurrentBaseDuration(Ref<IPoseAnimator> player)
{
    Ref<PosePlayEntry> entry = player->get_CurrentEntry();
    return entry ? entry->range->get_Length() / static_cast<float>(PoseMeshRenderer::kFrameRate) : 0.0f;
}

float PoseAnimStatePlayer::GetCurrentSpeed(Ref<IPoseAnimator> player)
{
    Ref<PosePlayEntry> entry = player->get_CurrentEntry();
    return entry ? entry->range->speed : 1.0f;
}

void PoseAnimStatePlayer::set_Speed(float value)
{
    if (Ref<PosePlayEntry> entry = get_PoseTarget()->get_CurrentEntry())
        entry->range->speed = value;
}

Ref<System::Object> PoseAnimStatePlayer::get_CurrentAnimationName()
{
    Ref<PosePlayEntry> entry = get_PoseTarget()->get_CurrentEntry();
    return entry ? Ref<System::Object>(entry->range->name) : nullptr;
}

float PoseAnimStatePlayer::GetStateLength(int32_t index)
{
    Ref<WeightedEntry> first = (*(*animStates)[index]->entries)[0];
    return get_PoseTarget()->GetRange(first->value)->get_Length() / (static_cast<float>(PoseMeshRenderer::kFrameRate) * first->speed);
}

float PoseAnimStatePlayer::get_NormalizedTime()
{
    Ref<PosePlayEntry> entry = get_PoseTarget()->get_CurrentEntry();
    if (!entry)
        ThrowNew<System::InvalidOperationException>(Str("nothing plays"));
    return get_Timeline()->get_Time() / (entry->range->get_Length() - kLengthOffset);
}

void PoseAnimStatePlayer::set_NormalizedTime(float value)
{
    Ref<PosePlayEntry> entry = get_PoseTarget()->get_CurrentEntry();
    if (!entry)
        ThrowNew<System::InvalidOperationException>(Str("nothing plays"));
    get_Timeline()->set_Time((entry->range->get_Length() - kLengthOffset) * value);
}

void PoseAnimStatePlayer::Restart()
{
    if (currentIndex < 0)
        return;
    const int32_t old = currentIndex;
    currentIndex = -1;
    PlayState(old, false);
}

void PoseAnimStatePlayer::OnBecameVisible()
{
    if (!leftView)
        return;
    leftView = false;
    // A player not bound yet has nothing to restart.
    if (get_PoseTarget() && animStates && currentIndex < animStates->get_Length())
        Restart();
}

void PoseAnimStatePlayer::OnEnable()
{
    // A player not bound yet (still being set up) has nothing to resume.
    if (get_PoseTarget() && animStates && currentIndex < animStates->get_Length())
        Resume();
}

void PoseAnimStatePlayer::Resume()
{
    Ref<IPoseAnimator> player = get_PoseTarget();
    if (player->get_CurrentEntry() || currentIndex < 0)
        return;
    Ref<WeightedPicker> state = (*animStates)[currentIndex];
    if (!state->get_IsSilent())
        StartState(currentIndex, true);
}

REDER_CLASS_BEGIN(PoseAnimStatePlayer, "", "PoseAnimStatePlayer")
    REDER_FIELD(poseTarget);
    REDER_FIELD(crossFadeBlockedUntil);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_PoseTarget);
    REDER_METHOD(set_PoseTarget);
    REDER_METHOD(GetStateName);
    REDER_METHOD(PlayVariantAt);
    REDER_METHOD(ShouldSkipCrossFade);
    REDER_METHOD(LogIfNamed);
    REDER_METHOD(Restart);
    REDER_METHOD(Resume);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
REDER_CLASS_END()
