// Launch pads: every dynamic body entering the pad's trigger is thrown along the launch point's up
// axis (a spring board, a geyser); bodies of one related object kind get their own speed, pad
// animation and effect. The launched object may refuse through ILaunchReceiver. The spawn element
// puts a pad from a prefab into the level and reports its launches.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "api/core/Transform.h"

class AnimStatePlayer;
class LaunchPad;
class PrefabPool;

// (kind launch, body) after each launch.
class LaunchHandler final : public DelegateOf<LaunchHandler, void(bool, Ref<RederEngine::Rigidbody2D>)>
{
    REDER_CLASS(LaunchHandler, System::MulticastDelegate);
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
    Ref<LaunchHandler> Launched;
    float reactionDelay;
    Ref<PrefabPool> launchEffects;
    int32_t launchEffectIndex;
};
