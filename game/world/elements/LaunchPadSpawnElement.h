// Makes a launch pad at level start.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/elements/LaunchPad.h"

class LaunchPad;

// Makes its pad at level start under its target (outputs 2: the added kinematic body, 3: the
// launch point); input 1 switches the pad off, any other on. Kind launches fire output 0, ordinary
// ones output 1, with the body.
class LaunchPadSpawnElement final : public AttachedElement
{
    REDER_CLASS(LaunchPadSpawnElement, AttachedElement);
    void ctor();
    void StartInSpace(Ref<LevelSpace> space) override { SpawnFor(space); }
    void SpawnFor(Ref<LevelSpace> space);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void OnLaunched(bool kindLaunch, Ref<RederEngine::Rigidbody2D> body);
    void PlaceAt(Ref<RederEngine::Transform> transform);
    Ref<RederEngine::Transform> SpawnTransform(Ref<RederEngine::Transform> parent);
    // Mode 2 only: the registered object's body, a kinematic one added when it has none.
    static Ref<RederEngine::Rigidbody2D> GetOrAddKinematicBody(Ref<RederEngine::Object> object, int32_t mode);

    Ref<LaunchPad> padPrefab;
    Ref<LaunchPad> spawnedPad;
    float padKindSpeed;
    bool addKinematicBody;

private:
    Ref<LaunchPad> MakePad(Ref<RederEngine::Transform> parent);
};
