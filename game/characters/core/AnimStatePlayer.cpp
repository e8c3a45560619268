#include "game/characters/core/AnimStatePlayer.h"

#include "api/core/Random.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/GameObject.h"
#include "game/characters/pose/PoseMeshRenderer.h"

using RederEngine::Object;

Ref<WeightedEntry> WeightedPicker::Choose()
{
    return AnimStatePlayer::IsWeightedKind(mode) ? PickWeighted() : PickUniform();
}

Ref<WeightedEntry> WeightedPicker::PickUniform()
{
    if (AnimStatePlayer::IsSequenceKind(mode))
        return (*entries)[0];
    return (*entries)[RederEngine::Random::RandomRangeInt(0, entries->get_Length())];
}

void WeightedPicker::BuildThresholds()
{
    const int32_t count = entries->get_Length();
    thresholds = System::Array<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*thresholds)[i] = (*entries)[i]->weight;
    if (count > 0 && (*thresholds)[count - 1] < 0.00001f)
        for (int32_t i = 0; i < count; ++i)
            (*thresholds)[i] = static_cast<float>(i + 1);
}

Ref<WeightedEntry> WeightedPicker::PickWeighted()
{
    if (thresholds.Get() == nullptr || thresholds->get_Length() != entries->get_Length())
        BuildThresholds();
    const int32_t count = thresholds->get_Length();
    const float r = RederEngine::Random::Range(0.0f, (*thresholds)[count - 1]);
    // The first threshold above r; the last entry when r is at the very end.
    int32_t low = 0, high = count - 1;
    while (low < high)
    {
        const int32_t mid = (low + high) / 2;
        if ((*thresholds)[mid] > r)
            high = mid;
        else
            low = mid + 1;
    }
    return (*entries)[low];
}

void AnimStatePlayer::set_Target(Ref<RederEngine::Component> target)
{
    if (!Object::OperatorBool(target) || !Object::OperatorEquals(target->get_gameObject(), get_gameObject()))
        ThrowNew<System::ArgumentException>(Str("The animation target must be a live component of the player's own object."));
    animTarget = target;
}

Ref<IPoseAnimator> AnimStatePlayer::get_AnimatedTarget()
{
    if (!Object::OperatorBool(animTarget))
        return nullptr;
    return Cast<IPoseAnimator>(Ref<System::Object>(animTarget));
}

void AnimStatePlayer::PlayState(int32_t index, bool force)
{
    if (index == currentIndex && !force)
        return;
    if (index >= 0)
    {
        Ref<WeightedPicker> state = (*animStates)[index];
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

REDER_CLASS_BEGIN(WeightedEntry, "", "WeightedEntry")
    d.Flags(kTypeAttributeSerializable); // prefabs store their states
    REDER_FIELD(value);
    REDER_FIELD(speed);
    REDER_FIELD(weight);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_RedirectIndex);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WeightedPicker, "", "WeightedPicker")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(mode);
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(thresholds, kFieldPrivate);
    REDER_FIELD(name);
    REDER_FIELD(noCrossFade);
    REDER_METHOD(Choose);
    REDER_METHOD(PickWeighted);
    REDER_METHOD(PickUniform);
    REDER_METHOD(BuildThresholds);
    REDER_METHOD(get_IsSilent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimStatePlayer, "", "AnimStatePlayer")
    REDER_IMPLEMENTS(IInputReceiver);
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
    REDER_METHOD_SIGNATURE(PlayStateVariant, Ref<WeightedEntry>(int32_t));
    REDER_METHOD_SIGNATURE(PlayStateVariant, Ref<WeightedEntry>(int32_t, bool));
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
    REDER_METHOD(get_AnimatedTarget);
    REDER_METHOD(Play);
    REDER_METHOD(PlayState);
    REDER_METHOD(GetCurrentState);
    REDER_METHOD(get_CurrentIndex);
    REDER_METHOD(set_CurrentIndex);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
