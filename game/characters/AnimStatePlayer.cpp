#include "game/characters/AnimStatePlayer.h"

#include "api/core/Random.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedException.h"

using RederEngine::Object;

Ref<AnimStateVariant> AnimState::ChooseVariant()
{
    const int32_t count = variants->get_Length();
    if (AnimStatePlayer::IsSequenceKind(kind))
        return (*variants)[0];
    if (!AnimStatePlayer::IsWeightedKind(kind))
        return (*variants)[RederEngine::Random::RandomRangeInt(0, count)];
    if (thresholds.Get() == nullptr || thresholds->get_Length() != count)
    {
        thresholds = System::Array<float>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*thresholds)[i] = (*variants)[i]->weight;
        if ((*thresholds)[count - 1] < 0.00001f)
            for (int32_t i = 0; i < count; ++i)
                (*thresholds)[i] = static_cast<float>(i + 1);
    }
    const float r = RederEngine::Random::Range(0.0f, (*thresholds)[count - 1]);
    // The first threshold above r.
    int32_t low = 0, high = count - 1;
    while (low < high)
    {
        const int32_t mid = (low + high) / 2;
        if ((*thresholds)[mid] > r)
            high = mid;
        else
            low = mid + 1;
    }
    return (*variants)[low];
}

void AnimStatePlayer::set_Target(Ref<RederEngine::Component> target)
{
    if (!Object::OperatorBool(target) || !Object::OperatorEquals(target->get_gameObject(), get_gameObject()))
        ThrowNew<System::ArgumentException>(Str("The animation target must be a live component of the player's own object."));
    animTarget = target;
}

void AnimStatePlayer::PlayState(int32_t index, bool force)
{
    if (index == currentIndex && !force)
        return;
    if (index >= 0)
    {
        Ref<AnimState> state = (*animStates)[index];
        if (!state->get_IsSilent())
        {
            currentIndex = StartState(index, false);
            return;
        }
    }
    StopState();
    currentIndex = index;
}

Ref<System::Object> AnimStatePlayer::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    const int32_t index = RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value));
    switch (inputId)
    {
    case 1:
        PlayStateVariant(index);
        return Box(get_StateLength());
    case 2:
        return Box(get_StateLength());
    default:
        PlayState(index, false);
        return nullptr;
    }
}

REDER_CLASS_BEGIN(AnimStateVariant, "", "AnimStateVariant")
    REDER_FIELD(animation);
    REDER_FIELD(speed);
    REDER_FIELD(weight);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_RedirectIndex);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimState, "", "AnimState")
    REDER_FIELD(kind);
    REDER_FIELD(variants);
    REDER_FIELD_ACCESS(thresholds, kFieldPrivate);
    REDER_METHOD(ChooseVariant);
    REDER_METHOD(get_IsSilent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimStatePlayer, "", "AnimStatePlayer")
    REDER_FIELD(animTarget);
    REDER_FIELD(animStates);
    REDER_FIELD(currentIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsWeightedKind);
    REDER_METHOD(IsSequenceKind);
    REDER_METHOD(BindTarget);
    REDER_METHOD(ReleaseTarget);
    REDER_METHOD(StartState);
    REDER_METHOD(StopState);
    REDER_METHOD(get_StateLength);
    REDER_METHOD_SIGNATURE(PlayStateVariant, Ref<AnimStateVariant>(int32_t));
    REDER_METHOD_SIGNATURE(PlayStateVariant, Ref<AnimStateVariant>(int32_t, bool));
    REDER_METHOD_SIGNATURE(PlayAnimation, void(int32_t, bool, float));
    REDER_METHOD(get_Speed);
    REDER_METHOD(set_Speed);
    REDER_METHOD(get_CurrentAnimationName);
    REDER_METHOD(get_CurrentAnimation);
    REDER_METHOD_SIGNATURE(PlayAnimation, void(int32_t));
    REDER_METHOD(GetStateLength);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_NormalizedTime);
    REDER_METHOD(set_NormalizedTime);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(Play);
    REDER_METHOD(PlayState);
    REDER_METHOD(GetCurrentState);
    REDER_METHOD(get_CurrentIndex);
    REDER_METHOD(set_CurrentIndex);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
