// The hero's throw onto a free spot: a hero arms the element by touching it, and its next action
// sends a flight effect from the hero's front to a point ahead (mirrored with the facing); a free
// landing spot makes one of the element's spawned instances fire its outputs with the landing
// point, the facing and the body the hero stands on. Instances are used in turn, each with its
// own cooldown and a delayed reset when the hero arms the element again.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/hero/Hero.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/elements/ThrowConfig.h"

class PrefabPool;
class PooledEffect;
class ThrowPlaceElement;

// One hero action's placement: the slot's instance gets the target, the facing and the ground body.
class PlacementRequest final : public System::Object
{
    REDER_CLASS(PlacementRequest, System::Object);
    void OnReport(bool placed, RederEngine::Vector3 target);
    float FacingAtReport();

    Ref<ThrowSlot> slot;
    Ref<ThrowPlaceElement> spawner;
    Ref<Hero> hero;
};

// One throw's result callback: passes each result on and frees the slot at the final false.
class ShotRelay final : public System::Object
{
    REDER_CLASS(ShotRelay, System::Object);
    void OnLaunchReport(bool placed);

    Ref<PlacementRequest> report;
    RederEngine::Vector3 target;
    Ref<ThrowSlot> slot;
};

// The delayed recall of a thrown slot's instance.
class SlotReset final : public System::Object
{
    REDER_CLASS(SlotReset, System::Object);
    void Run();

    Ref<ThrowSlot> slot;
    float resetDelay;
    int32_t resetOutput;
};

class ThrowPlaceElement final : public PointElement
{
    REDER_CLASS(ThrowPlaceElement, PointElement);
    static constexpr int32_t kArmInput = 0;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Setup(Ref<LevelRuntime> runtime);
    // Input 0 with the touching body arms the element, as the trigger relay does.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void OnTrigger(bool flag, Ref<RederEngine::Rigidbody2D> other);
    void OnHeroAction(Ref<Hero> acting);
    // The element's outputs by id, for the elements inside an instance (their owner link).
    Ref<System::Object> ForwardOutput(int32_t outputId, Ref<System::Object> value) { return FireOutput(outputId, value); }
    // Outputs of an instance by position; a negative position fires nothing.
    static void FireInstance(Ref<LevelElement> instance, int32_t position, Ref<System::Object> value);
    static Ref<RederEngine::Rigidbody2D> GroundBodyOf(Ref<Hero> acting);

    int32_t slotCount;
    float slotDelay;
    float cooldown;
    RederEngine::Vector3 offset;
    Ref<LevelElement> instancePrefab;
    int32_t positionOutput;
    int32_t finishOutput;
    int32_t readyOutput;
    int32_t facingOutput;
    int32_t heroValueOutput;
    Ref<ThrowConfig> config;
    Ref<System::Array<ThrowSlot>> slots;
    int32_t slotIndex;
    Ref<Hero> hero;
    Ref<HeroUseHandler> actionHandler;
};
