// How a throw flies and lands: its settings, one flight, a slot and the result event.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/hero/Hero.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TargetAction.h"
#include "game/session/wiring/LevelElement.h"

class PrefabPool;
class PooledEffect;
class ThrowPlaceElement;

class ThrowResultHandler final : public DelegateOf<ThrowResultHandler, void(bool)>
{
    REDER_CLASS(ThrowResultHandler, System::MulticastDelegate);
};

// How a throw flies and lands.
class ThrowConfig final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ThrowConfig, RederEngine::ScriptableObject);
    static constexpr int32_t kLandingLayers = 589953; // layers 0, 7, 16 and 19
    static constexpr int32_t kNoFlight = -1;

    void ctor();
    // onResult(true) when the spot is free, then always onResult(false).
    void Throw(Ref<ThrowResultHandler> onResult, RederEngine::Vector3 origin, RederEngine::Vector3 target);
    void Land(Ref<ThrowResultHandler> onResult, RederEngine::Vector3 target);

    float landingRadius;
    Ref<PrefabPool> pool;
    int32_t impactPrefab;
    int32_t flightPrefab;
    float flightTime;
};

// One flight in progress: the effect moved from the origin to the target, then the landing.
class ThrowFlight final : public System::Object
{
    REDER_CLASS(ThrowFlight, System::Object);
    void OnStep(float t);
    void OnArrived(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<ThrowConfig> config;
    Ref<ThrowResultHandler> onResult;
    Ref<PooledEffect> effect;
    Ref<CallbackAction> action;
    RederEngine::Vector3 origin;
    RederEngine::Vector3 target;
};

class ThrowSlot final : public System::Object
{
    REDER_CLASS(ThrowSlot, System::Object);
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kThrown = 5;
    static constexpr int32_t kResetPending = 6;

    bool get_IsReady();
    bool TryThrow(Ref<Hero> hero, Ref<ThrowPlaceElement> element, Ref<ThrowConfig> config, RederEngine::Vector3 offset, float cooldown);
    // A thrown slot goes back to idle once its ready time has come, firing the reset output.
    void Finish(int32_t value, float delay);

    Ref<LevelElement> instance;
    int32_t state;
    float readyTime;
};
