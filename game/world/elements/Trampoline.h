// Trampolines: TrampolineElement places a trampoline from a prefab in the level; the copy's
// TrampolineTrigger launches the dynamic bodies that touch it along its launch frame's up axis,
// at a speed corrected for the gravity setting so that the launch height stays the same, and
// reports each bounce on the element's output position 1. A bounce receiver on the body that
// accepts the bounce is first set on the launch point, and output position 0 fires.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class TrampolineTrigger;

class TrampolineElement final : public TargetedElement
{
    REDER_CLASS(TrampolineElement, TargetedElement);
    void ctor();
    // Places the trampoline under the parent object's transform (or the override's) and gives it
    // its companion link.
    void Build(Ref<RederEngine::GameObject> parentObject);
    // At level start the runtime builds the trampoline under the element's own object.
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<TrampolineTrigger> Spawn(Ref<RederEngine::Transform> parent);
    // As Spawn, with the copy's trigger switched off; answers the copy's transform.
    Ref<RederEngine::Transform> SpawnDisabled(Ref<RederEngine::Transform> parent);
    float get_LaunchSpeed();
    // The parent override's transform while it is alive, else the element's own.
    Ref<RederEngine::Transform> get_ReferenceTransform();
    RederEngine::Vector3 get_Position() override;
    void set_Position(RederEngine::Vector3 value) override;
    RederEngine::Quaternion get_Rotation() override;
    void set_Rotation(RederEngine::Quaternion value) override;
    void PlaceAtPose(Ref<RederEngine::Transform> transform);

    RederEngine::Vector3 localPosition;
    RederEngine::Quaternion localRotation;
    float bounceSpeed;
    Ref<TrampolineTrigger> instance;
    Ref<TrampolineTrigger> prefab;
    float receiverValue;
    Ref<RederEngine::Component> parentOverride;
};

// The trampoline kit's companion on a placed trampoline: whoever meets the copy's object (a
// collider, a level query) finds its trigger and so its element through it.
class TrampolineLink final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TrampolineLink, RederEngine::MonoBehaviour);
    Ref<TrampolineTrigger> trampoline;
};

class TrampolineTrigger final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TrampolineTrigger, RederEngine::MonoBehaviour);
    static constexpr float kMinInterval = 0.25f;
    static constexpr int32_t kIgnoredLayer = 6;

    void ctor();
    void Start();
    void PlayEffect();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);

    Ref<PrefabPool> pool;
    int32_t effectIndex;
    float lastBounce;
    Ref<PooledEffect> effect;
    Ref<RederEngine::Transform> launchFrame;
    Ref<TrampolineElement> element;
};
