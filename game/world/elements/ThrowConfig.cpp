#include "game/world/elements/ThrowConfig.h"
#include "game/world/elements/ThrowPlaceElement.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/core/Character.h"
#include "game/framework/pools/PrefabPool.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector3;

void ThrowConfig::ctor()
{
    landingRadius = 1.0f;
    flightPrefab = kNoFlight;
    flightTime = 0.3f;
}

void ThrowConfig::Throw(Ref<ThrowResultHandler> onResult, Vector3 origin, Vector3 target)
{
    if (flightPrefab < 0 || !Object::OperatorBool(pool))
    {
        Land(onResult, target);
        return;
    }
    Ref<ThrowFlight> flight = New<ThrowFlight>();
    flight->config = this;
    flight->onResult = onResult;
    flight->origin = origin;
    flight->target = target;
    flight->effect = pool->Spawn(flightPrefab, nullptr, origin.x, origin.y, origin.z);
    flight->action = ActionManager::CreateTimedAction(ProgressCallback::Bind(flight, &ThrowFlight::OnStep), flightTime);
    flight->action->add_Completed(ActionEventHandler::Bind(flight, &ThrowFlight::OnArrived));
}

void ThrowFlight::OnStep(float t)
{
    if (!RederEngine::Object::OperatorBool(effect))
    {
        // Lost on the way: no landing is reported.
        action->Stop();
        return;
    }
    effect->get_transform()->set_localPosition({origin.x + (target.x - origin.x) * t, origin.y + (target.y - origin.y) * t, origin.z + (target.z - origin.z) * t});
}

void ThrowFlight::OnArrived(Ref<System::Object>, Ref<ActionEventArgs>)
{
    if (RederEngine::Object::OperatorBool(effect))
        effect->Stop();
    config->Land(onResult, target);
}

void ThrowConfig::Land(Ref<ThrowResultHandler> onResult, Vector3 target)
{
    if (!Object::OperatorBool(RederEngine::Physics2D::OverlapCircle({target.x, target.y}, landingRadius, kLandingLayers)))
        onResult->Invoke(true);
    if (Object::OperatorBool(pool))
        pool->Spawn(impactPrefab, nullptr, target.x, target.y, target.z);
    onResult->Invoke(false);
}

bool ThrowSlot::get_IsReady()
{
    // A ready time that is not a number is never ready.
    return readyTime <= Time::get_time();
}

bool ThrowSlot::TryThrow(Ref<Hero> hero, Ref<ThrowPlaceElement> element, Ref<ThrowConfig> config, Vector3 offset, float cooldown)
{
    if (state != kIdle || !get_IsReady())
        return false;
    const float facing = hero->get_Model()->get_localScale().x >= 0.0f ? 1.0f : -1.0f;
    const Vector3 origin = hero->get_Character()->GetFrontPoint();
    const Vector3 target{origin.x + facing * offset.x, origin.y + offset.y, origin.z + offset.z};
    state = kThrown;
    readyTime = Time::get_time() + cooldown;
    Ref<PlacementRequest> request = New<PlacementRequest>();
    request->slot = Ref<ThrowSlot>(this);
    request->spawner = element;
    request->hero = hero;
    if (!RederEngine::Object::OperatorBool(config))
    {
        request->OnReport(true, target);
        return true;
    }
    // Before the throw: a flight without an effect lands within the call.
    readyTime += config->flightTime;
    Ref<ShotRelay> relay = New<ShotRelay>();
    relay->report = request;
    relay->target = target;
    relay->slot = Ref<ThrowSlot>(this);
    config->Throw(ThrowResultHandler::Bind(relay, &ShotRelay::OnLaunchReport), origin, target);
    return true;
}

void ThrowSlot::Finish(int32_t value, float delay)
{
    if (state != kThrown)
        return;
    Ref<SlotReset> reset = New<SlotReset>();
    reset->slot = Ref<ThrowSlot>(this);
    reset->resetDelay = delay;
    reset->resetOutput = value;
    const float now = Time::get_time();
    if (readyTime <= now)
    {
        reset->Run();
        return;
    }
    state = kResetPending;
    WaitAction::CallAfter(System::Action::Bind(reset, &SlotReset::Run), readyTime - now);
}

REDER_CLASS_BEGIN(ThrowResultHandler, "", "ThrowResultHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowConfig, "", "ThrowConfig")
    REDER_FIELD(landingRadius);
    REDER_FIELD(pool);
    REDER_FIELD(impactPrefab);
    REDER_FIELD(flightPrefab);
    REDER_FIELD(flightTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Throw);
    REDER_METHOD(Land);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowFlight, "", "ThrowFlight")
    REDER_FIELD(config);
    REDER_FIELD(onResult);
    REDER_FIELD(effect);
    REDER_FIELD(action);
    REDER_FIELD(origin);
    REDER_FIELD(target);
    REDER_METHOD(OnStep);
    REDER_METHOD(OnArrived);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowSlot, "", "ThrowSlot")
    REDER_FIELD(instance);
    REDER_FIELD(state);
    REDER_FIELD(readyTime);
    REDER_METHOD(get_IsReady);
    REDER_METHOD(TryThrow);
    REDER_METHOD(Finish);
REDER_CLASS_END()
