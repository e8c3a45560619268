// Places a trap piece and drives it through an endless cycle: a safe phase with its hazard off,
// then an armed phase with it on, the piece's animations stretched to fit the phase lengths.
#pragma once
#include "game/world/elements/PlacedPointElements.h"

class IPoseAnimator;
class PrefabPool;

// The component of a trap prefab: its hazard, visual and optional pooled extra object.
class TrapPiece final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TrapPiece, RederEngine::MonoBehaviour);
    void Start();
    void SetExtraEnabled(bool on);
    bool IsExtraEnabled();
    // The pose target as the pose animation interface; an invalid cast when it is none.
    Ref<IPoseAnimator> get_PoseTarget();

    Ref<RederEngine::Behaviour> liveBehaviour;
    Ref<RederEngine::Behaviour> hazardCollider;
    Ref<RederEngine::Transform> attachTransform;
    int32_t extraIndex;
    Ref<PrefabPool> extraPool;
    Ref<RederEngine::Behaviour> extra;
    // [0] safe phase, [1] armed phase, [2] a hold played before [0] when the safe phase is long.
    Ref<System::Array<int32_t>> animations;
    Ref<RederEngine::Object> poseTarget;
};

class TimedTrapElement final : public AttachedElement
{
    REDER_CLASS(TimedTrapElement, AttachedElement);
    static constexpr int32_t kPieceLayer = 15;
    // On layer 15 the hurt states take the piece as a damage source of this kind.
    static constexpr int32_t kHazardKind = 2;
    static constexpr float kFramesPerSecond = 60.0f;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Update();
    bool IsArmed() { return timer <= 0.0f; }
    Ref<TrapPiece> Create(Ref<RederEngine::Transform> parent);
    // A preview copy whose live behaviour is off; its attach transform, or null.
    Ref<RederEngine::Transform> CreatePreview(Ref<RederEngine::Transform> parent);
    void ApplyPose(Ref<RederEngine::Transform> transform);
    int32_t get_ClassNumber() override { return 2; }

    Ref<TrapPiece> piecePrefab;
    Ref<TrapPiece> piece;
    float armedTime;
    float safeTime;
    float timer;
    int32_t startMode;

private:
    void BeginSafe();
    void BeginArmed();
    // Plays the piece's animation i so that its frame range lasts the given seconds.
    void StartAnimation(int32_t i, float seconds, bool queued);
};
