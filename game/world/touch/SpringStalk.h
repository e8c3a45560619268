// SpringStalk: a stalk grown in code for an owner on the piece layer (6), freely or on a body. Two
// spring joints hold its head, their distance and damping eased in; the head's first part follows
// the body it grew on, and the stalk withers when released or when that body leaves the allowed
// layers. SpringStalkHead is the head prefab: its pose-animated parts, collision polygon and glow.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"
#include "game/world/touch/IStalkOwner.h"

class IPoseAnimator;
class ModeComponent;
class SpringStalk;
class WaitAction;

// One animated part of the head; the pose target is null when the component is no pose player.
// `overlay` is the part's second-layer player (the pose players play one layer each).
class SpringStalkPart final : public System::Object
{
    REDER_CLASS(SpringStalkPart, System::Object);
    Ref<IPoseAnimator> get_Target();
    Ref<IPoseAnimator> get_Overlay();
    Ref<RederEngine::Transform> get_Transform();

    Ref<RederEngine::Component> component;
    Ref<RederEngine::Component> overlay;
};

class SpringStalkHead final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpringStalkHead, RederEngine::MonoBehaviour);
    static constexpr float kCrossFade = 0.15f;
    static constexpr float kWitherSpeed = 0.5f;
    static constexpr float kFlickerSeconds = 0.5f;

    void ctor();
    // Seconds the clip of part 1 lasts at `speed`; 0 (logged) without clips or two parts.
    float PlayClips(Ref<System::Array<int32_t>> ids, bool crossFade, float speed);
    float PlayGrow(float speed);
    float PlayWither();
    void SetTint(RederEngine::Color colour);
    void ClearShape();
    void ClearHeadShape() { ClearShape(); }
    void RestoreShape();
    void Flicker();
    float FirstPartTime();
    float Query() { return 0.0f; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void Reset();
    // The editor's outline of `bounds`, in the root's space.
    void OnDrawGizmos();

    // The collision path every attached stalk gets back.
    struct Statics
    {
        Ref<System::Array<RederEngine::Vector2>> defaultPath;
    };
    static Ref<System::Array<RederEngine::Vector2>> DefaultPath();

    Ref<RederEngine::Transform> root;
    Ref<System::Array<SpringStalkPart>> parts;
    Ref<System::Array<RederEngine::Collider2D>> colliders;
    RederEngine::Rect bounds;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::PolygonCollider2D> shape;
    float speedScale;
    Ref<System::Array<int32_t>> witherClips;
    Ref<System::Array<int32_t>> secondLayerClips;
    Ref<System::Array<int32_t>> growClips;
    int32_t variant;
    Ref<RederEngine::Behaviour> glow;
    Ref<WaitAction> pendingWait;

private:
    void SetShape(Ref<System::Array<RederEngine::Vector2>> points);
};

// Eases one spring setting of a stalk in: the growth distance (0) or the damping (1).
class StalkTween final : public TimedAction
{
    REDER_CLASS(StalkTween, TimedAction);
    static constexpr int32_t kDistance = 0;
    static constexpr int32_t kDamping = 1;

    void ctor(Ref<SpringStalk> owner, int32_t setting, float seconds, float length);
    // Stops itself once the stalk or its spring is gone.
    void Apply(float deltaTime, float progress) override;

    Ref<SpringStalk> stalk;
    int32_t kind;
    float growLength;
};

class SpringStalk final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpringStalk, RederEngine::MonoBehaviour);
    static constexpr int32_t kStalkLayer = 6;
    // Layers 0, 14 and 19: an attached stalk finishes once its body is elsewhere.
    static constexpr int32_t kAllowedLayers = 540673;
    static constexpr float kHeadLength = 1.2f;
    static constexpr float kHeadMass = 0.15f;
    static constexpr float kReleasedMass = 0.01f;
    static constexpr float kDamping = 0.72f;
    static constexpr float kGrowSpeed = 0.5f;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kDampingSeconds = 0.6f;
    static constexpr RederEngine::Color kShownTint{0.5f, 0.5f, 0.5f, 0.5f};
    static constexpr RederEngine::Color kHiddenTint{0.0f, 0.0f, 0.0f, 0.0f};

    static Ref<SpringStalk> Create(Ref<System::Object> owner, Ref<SpringStalkHead> prefab);
    void Init(Ref<System::Object> owner, Ref<SpringStalkHead> prefab);
    float SetDirection(RederEngine::Vector3 from, RederEngine::Vector3 to);
    void MarkDirection() { hasDirection = true; }
    void GrowFree(RederEngine::Vector3 from, RederEngine::Vector3 to);
    // A body that is not alive is logged and changes nothing.
    void Attach(Ref<RederEngine::Rigidbody2D> target, RederEngine::Vector3 from, RederEngine::Vector3 to, float value1, float value2);
    void Release();
    void ReleaseStalk() { Release(); }
    void StopAction();
    void RunAction(Ref<GameAction> next);
    bool IsActive() { return !released; }
    void NotifyFinished();
    void ParentHere(Ref<RederEngine::Component> item);
    void Update();

    // The director's mode component: the grow target the stalks answer to.
    static Ref<ModeComponent> get_ModeComponent();
    Ref<RederEngine::Rigidbody2D> get_HeadBody();
    RederEngine::Vector3 get_Direction() { return direction; }
    float get_SpeedScale();
    Ref<RederEngine::PolygonCollider2D> get_Shape();
    float Elapsed(float& started);
    RederEngine::Vector3 get_Position();
    RederEngine::Vector3 get_Tip();
    void SetHeadPoints(float x, float y);
    // Applies a tween's progress (StalkTween).
    void ApplyTween(int32_t kind, float progress, float length);

    float tension;
    Ref<RederEngine::Transform> self;
    Ref<SpringStalkHead> head;
    Ref<RederEngine::SpringJoint2D> springA;
    Ref<RederEngine::SpringJoint2D> springB;
    Ref<GameAction> action;
    bool released;
    bool attached;
    Ref<System::Object> owner;
    float growTime;
    Ref<RederEngine::Transform> attachedTransform;
    bool hasDirection;
    RederEngine::Vector3 direction;
    Ref<StalkHandle> handle;
    float attachValue1;
    float attachValue2;
    Ref<SpringStalkHead> prefab;
    bool free;

private:
    void StartDampingTween();
    void PlaceHead(float y);
    void Removed();
    void SetPartPosition(int32_t index, RederEngine::Vector2 point);
};
