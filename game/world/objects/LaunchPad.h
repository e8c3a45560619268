// Launch pads: every dynamic body entering the pad's trigger is thrown along the launch point's up
// axis (a spring board, a geyser); bodies of one related object kind get their own speed, pad
// animation and effect. The launched object may refuse through ILaunchReceiver. The spawn element
// puts a pad from a prefab into the level and reports its launches.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/world/elements/PlacedPointElements.h"

class AnimStatePlayer;
class LaunchPad;
class PrefabPool;

// (kind launch, body) after each launch.
class PadLaunchHandler final : public DelegateOf<PadLaunchHandler, void(bool, Ref<RederEngine::Rigidbody2D>)>
{
    REDER_CLASS(PadLaunchHandler, System::MulticastDelegate);
};

class ILaunchReceiver
{
    REDER_INTERFACE(ILaunchReceiver);
    // False refuses the launch.
    virtual bool OnLaunch(Ref<LaunchPad> pad, bool kindLaunch, Ref<RederEngine::Collider2D> collider, float delay) = 0;
    virtual RederEngine::Vector3 get_Position() = 0;
    virtual void set_Position(RederEngine::Vector3 value) = 0;
};

// Forwards the receiver operations to another object's receiver.
class LaunchReceiverRelay final : public RederEngine::MonoBehaviour, public ILaunchReceiver
{
    REDER_CLASS(LaunchReceiverRelay, RederEngine::MonoBehaviour);
    bool OnLaunch(Ref<LaunchPad> pad, bool kindLaunch, Ref<RederEngine::Collider2D> collider, float delay) override;
    RederEngine::Vector3 get_Position() override;
    void set_Position(RederEngine::Vector3 value) override;

    Ref<RederEngine::Object> target;

private:
    Ref<ILaunchReceiver> Target() { return Cast<ILaunchReceiver>(target); }
};

class LaunchPad final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LaunchPad, RederEngine::MonoBehaviour);
    static constexpr float kCooldown = 0.3f;
    static constexpr float kHeight = 1.5f;

    void ctor() { reactionDelay = 0.2f; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    // Off also stamps the cool-down.
    void SetActive(bool on);
    void Prepare();
    float get_Height() { return kHeight; }
    // The height a body launched at v reaches.
    static float ApexHeight(float v);
    void DrawGizmos();

    float lastLaunch;
    Ref<AnimStatePlayer> padAnimator;
    int32_t launchAnimState;
    int32_t kindAnimState;
    float launchSpeed;
    float kindLaunchSpeed;
    float maxImpulse;
    int32_t launchKind;
    Ref<RederEngine::Transform> launchPoint;
    Ref<PadLaunchHandler> Launched;
    float reactionDelay;
    Ref<PrefabPool> launchEffects;
    int32_t launchEffectIndex;
};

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
