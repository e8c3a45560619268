#include "game/world/contraptions/RopeEffectElement.h"

#include "game/characters/ropes/Rope.h"
#include "game/world/contraptions/RopeAttachmentElement.h"

#include <algorithm>
#include <cmath>
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "api/core/Transform.h"
#include "api/particles/ParticleSystem.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/context/GameContext.h"

using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
using SystemList = System::Collections::Generic::List<RederEngine::ParticleSystem>;

Ref<SystemList> SystemsOf(Ref<RederEngine::GameObject> instance)
{
    Ref<SystemList> systems = New<SystemList>();
    instance->GetComponentsInChildren(true, systems);
    return systems;
}

// The largest value the curve can give: its constant, the upper of two constants, else its scale.
float CurveMax(RederEngine::ParticleSystem::MinMaxCurve curve)
{
    return curve.get_mode() == 0 || curve.get_mode() == 3 ? std::max(curve.minConstant, curve.maxConstant) : curve.multiplier;
}
} // namespace

Ref<RopeEffectTiming> RopeEffectTiming::Prepare(Ref<RederEngine::GameObject> instance)
{
    Ref<RopeEffectTiming> timing = instance->GetComponent<RopeEffectTiming>();
    if (!RederEngine::Object::OperatorBool(timing))
    {
        timing = instance->AddComponent<RopeEffectTiming>();
        timing->Measure();
    }
    timing->Restart();
    return timing;
}

void RopeEffectTiming::Measure()
{
    lifetime = 0.0f;
    Ref<SystemList> systems = SystemsOf(get_gameObject());
    for (int32_t i = 0; i < systems->get_Count(); ++i)
    {
        RederEngine::ParticleSystem::MainModule main = systems->get_Item(i)->GetMainModule();
        const float last = main.get_loop() ? RederEngine::Mathf::Infinity
                                           : CurveMax(main.get_startDelay()) + main.get_duration() + CurveMax(main.get_startLifetime());
        lifetime = std::max(lifetime, last);
    }
}

void RopeEffectTiming::Restart()
{
    startTime = RederEngine::Time::get_time();
}

bool RopeEffectTiming::get_IsAlive()
{
    return RederEngine::Time::get_time() - startTime < lifetime;
}

void RopeEffectElement::ctor()
{
    RopeAttachmentElement::ctor();
    running = New<System::Collections::Generic::List<RunningRopeEffect>>(3);
}

Ref<System::Object> RopeEffectElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId != 200 && inputId != 201)
        return RopeAttachmentElement::OnInput(inputId, value);
    const bool show = inputId == 200;
    rope->get_gameObject()->SetActive(show);
    if (effects.Get() != nullptr)
        PlayEffect(show ? effects->showEffect : effects->hideEffect);
    return nullptr;
}

void RopeEffectElement::PlayEffect(Ref<RederEngine::GameObject> prefab)
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return;
    Ref<RederEngine::GameObject> instance = GameContext::get_Instance()->Spawn(prefab);
    Ref<RopeEffectTiming> timing = RopeEffectTiming::Prepare(instance);
    Ref<SystemList> systems = SystemsOf(instance);
    for (int32_t i = 0; i < systems->get_Count(); ++i)
        systems->get_Item(i)->GetShapeModule().set_skinnedMeshRenderer(rope->renderer);
    Ref<RunningRopeEffect> entry = New<RunningRopeEffect>();
    entry->instance = instance;
    entry->prefab = prefab;
    entry->timing = timing;
    running->Add(entry);
    set_enabled(true);
}

void RopeEffectElement::PruneEffects()
{
    if (running->get_Count() == 0)
    {
        set_enabled(false);
        return;
    }
    for (int32_t i = running->get_Count() - 1; i >= 0; --i)
    {
        Ref<RunningRopeEffect> entry = running->get_Item(i);
        if (!RederEngine::Object::OperatorBool(entry->instance))
        {
            running->RemoveAt(i);
            continue;
        }
        if (entry->timing->get_IsAlive())
            continue;
        Ref<SystemList> systems = SystemsOf(entry->instance);
        for (int32_t j = 0; j < systems->get_Count(); ++j)
            systems->get_Item(j)->GetShapeModule().set_skinnedMeshRenderer(nullptr);
        running->set_Item(i, running->get_Item(running->get_Count() - 1));
        running->RemoveAt(running->get_Count() - 1);
        GameContext::get_Instance()->Recycle(entry->prefab, entry->instance, kPooledEffects);
    }
}

REDER_CLASS_BEGIN(RopeEffects, "", "RopeEffects")
    REDER_FIELD(showEffect);
    REDER_FIELD(hideEffect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeEffectTiming, "", "RopeEffectTiming")
    REDER_FIELD(lifetime);
    REDER_FIELD(startTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(Measure);
    REDER_METHOD(Restart);
    REDER_METHOD(get_IsAlive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RunningRopeEffect, "", "RunningRopeEffect")
    REDER_FIELD(instance);
    REDER_FIELD(prefab);
    REDER_FIELD(timing);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeEffectElement, "", "RopeEffectElement")
    REDER_FIELD(effects);
    REDER_FIELD_ACCESS(running, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(PlayEffect);
    REDER_METHOD(PruneEffects);
    REDER_METHOD(Update);
REDER_CLASS_END()
