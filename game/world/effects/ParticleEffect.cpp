#include "game/world/effects/ParticleEffect.h"

#include <string>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Object;
using RederEngine::ParticleSystem;
using SystemList = System::Collections::Generic::List<ParticleSystem>;

void ParticleEffect::Collect()
{
    Ref<System::Array<ParticleSystem>> found = get_gameObject()->GetComponentsInChildren<ParticleSystem>(false);
    if (!Object::OperatorBool(mainSystem))
        mainSystem = GetComponent<ParticleSystem>();
    Ref<SystemList> group = New<SystemList>();
    if (Object::OperatorBool(mainSystem))
        group->Add(mainSystem);
    for (int32_t i = 0; i < found->get_Length(); ++i)
    {
        Ref<ParticleSystem> system = (*found)[i];
        // Objects with a particle effect of their own, this one's included, manage their systems.
        if (!Object::OperatorBool(system->GetComponent<ParticleEffect>()))
            group->Add(system);
    }
    systems = group->ToArray();
}

void ParticleEffect::EnsureCollected()
{
    if (!systems)
        Collect();
}

bool ParticleEffect::IsLooping()
{
    EnsureCollected();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if ((*systems)[i]->GetMainModule().get_loop())
            return true;
    return false;
}

void ParticleEffect::Play()
{
    EnsureCollected();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
    {
        Ref<ParticleSystem> system = (*systems)[i];
        if (prewarm)
        {
            system->Clear(false);
            system->Simulate(system->GetMainModule().get_duration(), false, true, true);
        }
        else
            system->Simulate(0.0f, false, true, true);
        system->get_emission().set_enabled(true);
        system->Play(false);
    }
}

void ParticleEffect::Stop()
{
    EnsureCollected();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
    {
        Ref<ParticleSystem> system = (*systems)[i];
        system->get_emission().set_enabled(false);
        system->Stop(false, RederEngine::ParticleSystemStopBehavior::kStopEmitting);
    }
}

void ParticleEffect::Pause()
{
    EnsureCollected();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        (*systems)[i]->Pause(false);
}

bool ParticleEffect::IsPlaying()
{
    EnsureCollected();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if ((*systems)[i]->IsAlive(false))
            return true;
    return false;
}

RederEngine::Color ParticleEffect::GetColor()
{
    EnsureCollected();
    if (!Object::OperatorBool(mainSystem))
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return mainSystem->GetMainModule().get_startColor().get_color();
}

void ParticleEffect::SetColor(RederEngine::Color color)
{
    if (!Object::OperatorBool(mainSystem))
        mainSystem = GetComponent<ParticleSystem>();
    if (Object::OperatorBool(mainSystem))
        mainSystem->GetMainModule().set_startColor(ParticleSystem::MinMaxGradient(color));
}

Ref<System::String> ParticleEffect::ToString()
{
    std::string text;
    auto describe = [&text](const Ref<ParticleSystem>& system) {
        const bool alive = Object::OperatorBool(system);
        text += (alive ? system->get_name()->ToUtf8() : std::string("none")) + (alive ? " alive; " : " gone; ");
    };
    if (!systems)
        describe(mainSystem);
    else
        for (int32_t i = 0; i < systems->get_Length(); ++i)
            describe((*systems)[i]);
    return Str(text.c_str());
}

bool ParticleEffect::IsSelfOrBelow(Ref<RederEngine::Transform> transform, Ref<RederEngine::Transform> root)
{
    for (Ref<RederEngine::Transform> at = transform; Object::OperatorBool(at); at = at->get_parent())
        if (Object::OperatorEquals(at, root))
            return true;
    return false;
}

int32_t RecolouringParticleEffect::get_ScratchLength()
{
    Ref<System::Array<ParticleSystem::Particle>> scratch = StaticsOf<RecolouringParticleEffect>().scratch;
    return CollectionUtil::LengthOrZero(scratch);
}

void RecolouringParticleEffect::SetColor(RederEngine::Color color)
{
    ParticleEffect::SetColor(color);
    if (!systems)
        return;
    const RederEngine::Color32 colour = RederEngine::Color32::FromColor(color);
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if (Object::OperatorBool((*systems)[i]))
            Recolour((*systems)[i], colour);
}

void RecolouringParticleEffect::Recolour(Ref<ParticleSystem> system, RederEngine::Color32 colour)
{
    Statics& statics = StaticsOf<RecolouringParticleEffect>();
    if (!statics.scratch)
        statics.scratch = System::Array<ParticleSystem::Particle>::New(64);
    const int32_t count = system->get_particleCount();
    while (statics.scratch->get_Length() < count)
        statics.scratch = System::Array<ParticleSystem::Particle>::New(statics.scratch->get_Length() * 2);
    Ref<System::Array<ParticleSystem::Particle>> particles = statics.scratch;
    system->GetParticles(particles, count);
    for (int32_t i = 0; i < count; ++i)
        (*particles)[i].startColor = colour;
    system->SetParticles(particles, count);
}

REDER_CLASS_BEGIN(ParticleEffect, "", "ParticleEffect")
    REDER_FIELD(mainSystem);
    REDER_FIELD(systems);
    REDER_FIELD(prewarm);
    REDER_METHOD(Collect);
    REDER_METHOD(EnsureCollected);
    REDER_METHOD(SetPlaying);
    REDER_METHOD(ToString);
    REDER_METHOD(IsSelfOrBelow);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecolouringParticleEffect, "", "RecolouringParticleEffect")
    REDER_STATICS();
    REDER_STATIC_FIELD(scratch);
    REDER_METHOD(get_ScratchLength);
    REDER_METHOD(Recolour);
REDER_CLASS_END()
