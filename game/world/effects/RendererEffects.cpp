#include "game/world/effects/RendererEffects.h"

#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Object;

void TrailEffect::Start()
{
    trailTime = trail->get_time();
    trail->set_enabled(false);
}

void TrailEffect::Play()
{
    EndFade();
    trail->set_time(trailTime);
    trail->set_enabled(true);
}

void TrailEffect::Stop()
{
    EndFade();
    fade = ActionManager::CreateTimedAction(ProgressCallback::Bind(Ref<TrailEffect>(this), &TrailEffect::OnFadeStep), trailTime);
    fade->add_Completed(ActionEventHandler::Bind(Ref<TrailEffect>(this), &TrailEffect::OnFadeDone));
}

void TrailEffect::EndFade()
{
    if (!fade)
        return;
    fade->Stop();
    fade = nullptr;
}

void TrailEffect::OnFadeStep(float progress)
{
    if (Object::OperatorBool(trail))
        trail->set_time((1.0f - progress) * trailTime);
    else
        EndFade();
}

void TrailEffect::OnFadeDone(Ref<System::Object>, Ref<ActionEventArgs>)
{
    fade = nullptr;
    if (Object::OperatorBool(trail))
        trail->set_enabled(false);
}

void RandomSpinEffect::Awake()
{
    if (!Object::OperatorBool(target))
        target = get_transform();
}

void RandomSpinEffect::Play()
{
    const float angle = RederEngine::Random::Range(minAngle, maxAngle);
    target->set_localRotation(GameUtils::RotationZ(angle * 0.017453292f));
}

REDER_CLASS_BEGIN(TrailEffect, "", "TrailEffect")
    REDER_FIELD(trail);
    REDER_FIELD(fade);
    REDER_FIELD(trailTime);
    REDER_METHOD(Start);
    REDER_METHOD(EndFade);
    REDER_METHOD(OnFadeStep);
    REDER_METHOD(OnFadeDone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomSpinEffect, "", "RandomSpinEffect")
    REDER_FIELD(target);
    REDER_FIELD(minAngle);
    REDER_FIELD(maxAngle);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VisibilityEffect, "", "VisibilityEffect")
    REDER_FIELD(visual);
REDER_CLASS_END()
