// One numbered pickup in a level: at its point the spot creates a pickup object from the shared
// asset; when the hero touches it the level collects the number (once a run, and in later runs the
// pickup is not made again). HomingPickup is the pickup object's component: it relays the touch
// to its spot and can fly itself to a character.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/world/elements/PlacedPointElements.h"

class Character;

class HomingPickup final : public TriggerPairRelay
{
    REDER_CLASS(HomingPickup, TriggerPairRelay);
    static constexpr float kSpringDamping = 0.1f;
    static constexpr float kSpringFrequency = 0.8f;

    void ctor()
    {
        collectRadius = 0.5f;
        minFlightTime = 5.0f;
        startTime = -1.0f;
    }
    void PlaySound();
    void StartHoming(Ref<Character> character);
    void Update();

    uint32_t soundEventId;
    Ref<Character> target;
    RederEngine::Vector2 springVelocity;
    float collectRadius;
    float minFlightTime;
    float startTime;
    Ref<RederEngine::Rigidbody2D> body;
};

class PickupSpotElement final : public RotatedPointElement
{
    REDER_CLASS(PickupSpotElement, RotatedPointElement);
    static constexpr float kPickupDepth = -0.02f;

    void ctor()
    {
        RotatedPointElement::ctor();
        createOnStart = true;
    }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    // Stores the level, then runs the start step: the pickup when createOnStart, and the marker,
    // which is made on every start, also when the pickup was collected before.
    void StartInSpace(Ref<LevelSpace> level) override;
    Ref<RederEngine::GameObject> StartStep();
    // Any input makes the pickup again when it is missing and was never taken.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<HomingPickup> get_Pickup() { return pickup; }
    void EnsurePickup();
    void OnPickupTouched(Ref<RederEngine::Collider2D> collider);
    Ref<RederEngine::Transform> CreatePickupTransform(Ref<RederEngine::Transform> under);
    void AlignTransform(Ref<RederEngine::Transform> t);
    // The asset's copy under the parent (not keeping its world pose) at the element's point, on
    // the pickup layer.
    Ref<RederEngine::GameObject> SpawnAtElement(Ref<RederEngine::Transform> under, Ref<RederEngine::GameObject> asset, float zOffset);
    Ref<System::String> get_ClassText() override;

    Ref<RederEngine::Transform> parent;
    int32_t pickupNumber;
    bool taken;
    Ref<HomingPickup> pickup;
    bool createOnStart;
    Ref<LevelRuntime> space;
    float z;

private:
    Ref<RederEngine::Transform> ParentOrOwn();
};
