// Level pieces that hang on ropes or snap: the target-holding base, the rope hanger that places an
// anchor on a target and hangs a generated rope from it, and the snap trap that kills the hero.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class AnimStatePlayer;
class Rope;
namespace RederEngine
{
class Collider2D;
}

// One target transform; the own transform when none is set. A component's own object cannot be
// its target.
class TargetReference : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TargetReference, RederEngine::MonoBehaviour);
    Ref<RederEngine::Transform> get_Target() { return target; }
    void set_Target(Ref<RederEngine::Transform> value);
    RederEngine::Vector3 get_LocalPosition() { return target->get_localPosition(); }
    void set_LocalPosition(RederEngine::Vector3 value) { target->set_localPosition(value); }
    void EnsureTarget();

    Ref<RederEngine::Transform> target;
};

// The anchor prefab's part: where the rope hangs and in which style.
class RopeHangAnchor final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeHangAnchor, RederEngine::MonoBehaviour);
    int32_t ropeStyle;
    RederEngine::Vector2 ropeAttach;
    Ref<RederEngine::Transform> anchorTransform;
    int32_t busy;
    Ref<System::Object> link;
};

class RopeHangerElement final : public PointElement
{
    REDER_CLASS(RopeHangerElement, PointElement);
    static constexpr int32_t kAnchorLayer = 12;
    static constexpr int32_t kRopeLayer = 14;
    static constexpr const char* kRopeName = "hanging rope";
    static constexpr float kLinkLimit = 1.3f;

    void ctor() { ropeLength = 6.0f; }
    // A whole number of segments, at least one, filling the length.
    static float FitSegmentLength(float length, float segment);
    void HangOn(Ref<TargetReference> reference);
    Ref<RederEngine::Transform> SpawnAnchor(Ref<RederEngine::Transform> parent);
    void PlaceAtPoint(Ref<RederEngine::Transform> transform);

    RederEngine::Vector2 anchorOffset;
    Ref<RopeHangAnchor> anchorPrefab;
    float ropeLength;
    Ref<Rope> hungRope;
};

class SnapTrap final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SnapTrap, RederEngine::MonoBehaviour);
    static constexpr int32_t kHeroLayer = 1;
    static constexpr float kRemoveDelay = 0.4f;

    void Refresh();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);

    Ref<AnimStatePlayer> animStates;
    bool sprung;
    Ref<Rope> rope;
};
