#include "game/levels/pieces/EffectAnimationParts.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"

void ParticleEffectPart::FindSystems()
{
    if (!systems || systems->get_Length() == 0)
        systems = get_gameObject()->GetComponentsInChildren<RederEngine::ParticleSystem>(true);
}

bool ParticleEffectPart::IsLooping()
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if ((*systems)[i]->GetMainModule().get_loop())
            return true;
    return false;
}

void ParticleEffectPart::Play()
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        (*systems)[i]->Play(false);
}

void ParticleEffectPart::Stop()
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        (*systems)[i]->Stop(false);
}

void ParticleEffectPart::Pause()
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        (*systems)[i]->Pause(false);
}

bool ParticleEffectPart::IsPlaying()
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if ((*systems)[i]->IsAlive(false))
            return true;
    return false;
}

RederEngine::Color ParticleEffectPart::GetColor()
{
    FindSystems();
    if (systems->get_Length() == 0)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return (*systems)[0]->GetMainModule().get_startColor().get_color();
}

void ParticleEffectPart::SetColor(RederEngine::Color color)
{
    FindSystems();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        (*systems)[i]->GetMainModule().set_startColor(RederEngine::ParticleSystem::MinMaxGradient(color));
}

void AnimatorPart::Awake()
{
    FindAnimator();
    HashStateName();
}

void AnimatorPart::HashStateName()
{
    if (get_HasStateName())
        stateHash = RederEngine::Animator::StringToHash(stateName);
}

void AnimatorPart::FindAnimator()
{
    if (!RederEngine::Object::OperatorBool(animator))
        animator = GetComponent<RederEngine::Animator>();
}

void AnimatorPart::Play()
{
    if (!animator->get_enabled())
    {
        animator->set_enabled(true);
        return;
    }
    if (stateHash == -1)
        animator->SetTrigger(Str(kPlayTrigger));
    else
        animator->Play(stateHash, -1, 0.0f);
}

REDER_CLASS_BEGIN(ParticleEffectPart, "", "ParticleEffectPart")
    REDER_FIELD(systems);
    REDER_METHOD(FindSystems);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorPart, "", "AnimatorPart")
    REDER_FIELD(animator);
    REDER_FIELD(reportPlaying);
    REDER_FIELD(stateName);
    REDER_FIELD(stateHash);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(HashStateName);
    REDER_METHOD(FindAnimator);
    REDER_METHOD(get_HasStateName);
REDER_CLASS_END()
