// An escort task from two elements of one class: a source (mode 0) places a companion that
// follows the first character to touch it with a springy lag and flies back when that character
// is hurt; a goal (mode 1) takes the companion, finishing the source and counting a delivery.
#pragma once
#include "api/core/math/Vector2.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class AnimStatePlayer;
class Character;
class FollowerElement;
class HealthChangedHandler;
class HealthMeter;

class FollowerCompanion final : public TriggerRelay
{
    REDER_CLASS(FollowerCompanion, TriggerRelay);
    static constexpr float kDamping = 0.1f;

    void ctor();
    bool IsFollowing();
    void Follow(Ref<Character> character);
    void StopFollowing();
    void Vanish();
    void Update();

    RederEngine::Vector2 maxOffset;
    float stiffness;
    Ref<RederEngine::Transform> body;
    Ref<FollowerElement> owner;
    Ref<Character> followed;
    RederEngine::Vector2 target;
    RederEngine::Vector2 velocity;
    uint32_t startSound;
    uint32_t stopSound;
    uint32_t vanishSound;
};

class FollowerElement final : public PointElement
{
    REDER_CLASS(FollowerElement, PointElement);
    static constexpr int32_t kSource = 0;
    static constexpr int32_t kGoal = 1;
    static constexpr int32_t kCompanionLayer = 11;
    static constexpr int32_t kGoalLayer = 16;
    static constexpr float kReturnSpeed = 20.0f;

    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // The companion or goal visual from the asset registry; none when the registry has none.
    Ref<RederEngine::Component> Create(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> CreateTransform(Ref<RederEngine::Transform> parent);
    void ApplyTo(Ref<RederEngine::Transform> transform);
    Ref<System::Object> GetState();
    void SetState(Ref<System::Object> value);
    void Contact(Ref<RederEngine::Collider2D> collider);
    void Finish();
    void Reach(bool live);
    void OnHealthChanged(Ref<HealthMeter> meter, float previous);
    void OnReturned();

    Ref<RederEngine::Component> created;
    Ref<AnimStatePlayer> goalVisual;
    Ref<FollowerCompanion> companion;
    int32_t mode;
    bool finished;
    Ref<LevelRuntime> levelRuntime;
    bool returning;

private:
    void Unsubscribe();
    Ref<HealthChangedHandler> HealthHandler();
};
