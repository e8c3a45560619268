// MushroomPiece: a piece grown on a body by a swipe, on physics layer 6. Two joints pin it to the
// body; its stem stretches after the anchor while the body moves, and it withers after 1.7 s, when
// stretched or squeezed too far, or when the body goes away, then goes back to its owner's pool.
// MushroomLaunchTarget lets a creature be thrown by a piece that has just grown under it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Joint2D.h"

class AnimStatePlayer;
class IPoseAnimator;
class Character;
class PoseRendererGroup;
class MushroomPiece;
class WeightedEntry;

// Whoever pools pieces: told when a piece has withered.
class IPieceOwner
{
    REDER_INTERFACE(IPieceOwner);
    virtual void PieceFinished(Ref<MushroomPiece> piece) = 0;
};

// The pool's entry for one piece: it refers back to the piece.
class PieceHandle final : public System::Object
{
    REDER_CLASS(PieceHandle, System::Object);
    Ref<MushroomPiece> piece;
};

class MushroomPiece final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MushroomPiece, RederEngine::MonoBehaviour);

    static constexpr int32_t kLauncherLayer = 6;
    static constexpr float kLifetime = 1.7f;
    static constexpr float kMaxStretch = 1.5f;
    static constexpr float kMinStretch = 0.5f;
    static constexpr int32_t kGrowing = 0;
    static constexpr int32_t kWithering = 1;
    // Piece tints: hidden pieces are clear.
    static constexpr RederEngine::Color kShownTint{0.5f, 0.5f, 0.5f, 0.5f};
    static constexpr RederEngine::Color kHiddenTint{0.0f, 0.0f, 0.0f, 0.0f};

    void ctor();
    static Ref<MushroomPiece> Create(Ref<MushroomPiece> prefab, Ref<System::Object> owner);
    void Init(Ref<MushroomPiece> prefab, Ref<System::Object> owner);
    // Grows the piece on the body from `from` towards `to`; the normal is a world vector.
    void Attach(Ref<RederEngine::Rigidbody2D> body, RederEngine::Vector3 from, RederEngine::Vector3 to, RederEngine::Vector2 normal);
    // Starts the wither; nothing while withering already.
    void Release();
    // Marks the piece as grown just now, on whatever it stands (pieces placed without a grow).
    void Fire();
    void Update();

    // The tint target's colour (its first renderer's); white without a tint target.
    RederEngine::Color GetTint();
    void SetTint(RederEngine::Color colour);
    RederEngine::Vector3 get_Direction() { return {direction.x, direction.y, 0.0f}; }
    // Seconds since the attach; infinity while withering.
    float get_Age();
    RederEngine::Vector3 get_WorldNormal();
    Ref<RederEngine::Rigidbody2D> get_Body();
    Ref<RederEngine::Transform> get_Visual();
    RederEngine::Vector3 get_TipPosition();
    float get_Bounciness() { return 1.0f; }
    Ref<RederEngine::Rigidbody2D> get_OwnBody();
    // The animation player's pose target; null without a pose player.
    Ref<IPoseAnimator> get_PoseTarget();
    // The grow (0), second-layer grow (1) or wither (2) clip of the chosen variant.
    Ref<WeightedEntry> AnimEntry(int32_t layer);

    // Null unless the body is alive, on the piece layer and carries a piece.
    static Ref<MushroomPiece> PieceFromBody(Ref<RederEngine::Rigidbody2D> body);
    static Ref<MushroomPiece> PieceFromCollider(Ref<RederEngine::Collider2D> collider);
    // The piece that is the parent of the collision's other object.
    static Ref<MushroomPiece> PieceFromCollision(Ref<RederEngine::Collision2D> collision);

    Ref<AnimStatePlayer> animPlayer;
    // The pose player of the visual's second animation layer; a piece without one shows one layer.
    Ref<RederEngine::Component> overlay;
    Ref<RederEngine::AnchoredJoint2D> joint;
    Ref<RederEngine::AnchoredJoint2D> secondJoint;
    Ref<PieceHandle> poolHandle;
    Ref<MushroomPiece> prefab;
    Ref<RederEngine::Collider2D> collider;
    // The renderers that carry the tint the grow target gives (GetTint, SetTint).
    Ref<PoseRendererGroup> tintTarget;
    Ref<RederEngine::Transform> stem;
    Ref<RederEngine::Transform> cap;
    Ref<System::Object> owner;
    // The unit growth direction (pieces grow in the plane).
    RederEngine::Vector2 direction;
    float time;
    RederEngine::Vector2 localNormal;
    int32_t variant;
    int32_t state;

private:
    void FollowAnchor();
    void PlayEntry(int32_t layer);
    void PlaySecondLayer();
};

// A creature that a freshly grown piece throws; the creature is removed 1.8 s later.
class MushroomLaunchTarget final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MushroomLaunchTarget, RederEngine::MonoBehaviour);
    // Only a piece younger than this launches.
    static constexpr float kFreshAge = 0.1f;
    static constexpr float kBounceHeightFactor = 1.0f;

    void ctor();
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void Launch(Ref<MushroomPiece> piece);
    void Update();
    bool get_IsLaunched() { return timer >= 0.0f; }
    Ref<RederEngine::Rigidbody2D> get_Body();

    Ref<MushroomPiece> lastPiece;
    Ref<Character> creature;
    float launchDuration;
    float timer;
};
