// A collectible or reward piece: a pose-drawn sprite on a 2D body, moved only through its body and
// pinned each physics step where it was last put. Pieces come from one shared pool; a reused piece
// keeps its renderer hidden for two steps so it never flashes at its old place.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/world/level/TouchRelay.h"

class AnimStatePlayer;
class PoseMeshRenderer;
namespace RederEngine
{
class MeshRenderer;
} // namespace RederEngine

// Owns the piece's body and, given a live carrier, keeps the body at its offset to it.
class PieceFollower final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PieceFollower, RederEngine::MonoBehaviour);
    Ref<RederEngine::Rigidbody2D> get_Body();
    // Without a live carrier: off, interpolation off, the body at rest.
    void SetCarrier(Ref<RederEngine::Rigidbody2D> carrier);
    void FixedUpdate();

    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Rigidbody2D> carrier;
    RederEngine::Vector2 offset;
};

class PooledPiece final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PooledPiece, RederEngine::MonoBehaviour);
    static constexpr float kLookGrey = 0.5f;
    static constexpr float kCollectedBeforeAlpha = 0.15f;
    static constexpr float kLookAlpha = 0.5f;

    Ref<RederEngine::Rigidbody2D> get_Body() { return follower->get_Body(); }
    RederEngine::Vector3 get_Position();
    void set_Position(float x, float y, float z);
    float get_Rotation() { return get_Body()->get_rotation(); }
    void set_Rotation(float degrees) { get_Body()->set_rotation(degrees); }
    RederEngine::RigidbodyInterpolation2D get_Interpolation() { return get_Body()->get_interpolation(); }
    void set_Interpolation(RederEngine::RigidbodyInterpolation2D mode) { get_Body()->set_interpolation(mode); }
    bool get_TouchEnabled() { return touch->get_enabled(); }
    void set_TouchEnabled(bool on) { touch->set_enabled(on); }
    // A piece collected in an earlier visit looks faded, unless every piece is to look the same.
    void SetLook(bool collectedBefore);
    Ref<RederEngine::Transform> get_Parent();
    // Re-parents the body's transform keeping the body where it is.
    void SetParent(Ref<RederEngine::Transform> parent);
    // Rides on a live carrier under the parent; else just goes under the fallback parent.
    void Attach(Ref<RederEngine::Transform> parent, Ref<RederEngine::Transform> fallbackParent, Ref<RederEngine::Rigidbody2D> carrierBody);
    Ref<RederEngine::Transform> get_RendererTransform();
    void SetTouchCallback(Ref<System::Action> callback) { touch->touched = callback; }
    static Ref<System::Collections::IEnumerator> CreateRevealRoutine(Ref<RederEngine::MeshRenderer> renderer);

    void Awake() { CaptureDepth(); }
    void CaptureDepth();
    void FixedUpdate() { RestorePosition(); }
    void RestorePosition();
    void OnEnable() { Reset(); }
    void OnDisable() { Detach(); }
    void Reset();
    void Detach();

    Ref<AnimStatePlayer> animPlayer;
    Ref<PieceFollower> follower;
    RederEngine::Vector2 storedPosition;
    Ref<TouchRelay> touch;
    float depthOffset;

private:
    Ref<PoseMeshRenderer> PoseTarget();
};

// The shared pool of pieces (at most 500 kept inactive), made from one piece template.
class PieceSupply final : public System::Object
{
    REDER_CLASS(PieceSupply, System::Object);
    static constexpr int32_t kKeptPieces = 500;
    struct Statics
    {
        // The content's shared piece, looked up again once it is gone.
        Ref<PooledPiece> prefab;
        Ref<ObjectRecycler> pool;
    };
    // The content's shared piece prefab; none when the content has none.
    static Ref<PooledPiece> get_Prefab();
    // A live prefab to take pieces from.
    static bool HasPrefab();
    // A piece of the template, its look reset.
    static Ref<PooledPiece> Take();
    static void Recycle(Ref<PooledPiece> piece);
    // Nothing without a prefab.
    static void Prewarm(int32_t count, Ref<RederEngine::Transform> parent);
};
