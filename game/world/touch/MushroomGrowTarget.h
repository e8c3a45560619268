// MushroomGrowTarget: the touch target that grows mushroom pieces on the level's surfaces along a
// line the player draws. It turns a line into a place, an aim and a body (FindGrowSpot), keeps
// pooled pieces per prefab and spawns them; its subclasses decide when to grow.
#pragma once
#include "api/core/math/Color.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/level/ModeComponent.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/states/WalkArgs.h"

class GestureListener;

// The hero's answer to a walk request (2 = handled).
class WalkRequestHandler final : public DelegateOf<WalkRequestHandler, int32_t(WalkArgs)>
{
    REDER_CLASS(WalkRequestHandler, System::MulticastDelegate);
};

// A cast's collider and the body it stands for; heavy or kinematic bodies count as none.
struct hitInfo
{
    Ref<RederEngine::Rigidbody2D> rb;
    bool invalid;
    Ref<RederEngine::Collider2D> collider;

    void Set(Ref<RederEngine::Collider2D> hit);
    // 2 when a is invalid or both stand for the same body, else 0.
    static int32_t Same(const hitInfo& a, const hitInfo& b);
};
REDER_VALUE_TYPE(hitInfo);

// Where a piece grows: its place, the point it grows towards and the body it grows on.
struct growMushrommParams
{
    static constexpr int32_t kNothing = 0;
    static constexpr int32_t kSolid = 1;
    static constexpr int32_t kEdge = 2;
    static constexpr int32_t kCleared = 3;

    RederEngine::Vector2 point;
    RederEngine::Vector2 aim;
    Ref<RederEngine::Rigidbody2D> rb;
    RederEngine::Vector2 surfacePoint;
    int32_t quickDown;
    int32_t state;
    RederEngine::Vector2 normal;

    bool IsSolid() const { return state == kSolid; }
    bool IsEdge() const { return state == kEdge; }
    void SetSolid(bool on);
};
REDER_VALUE_TYPE(growMushrommParams);

class MushroomGrowTarget : public ModeComponent, public IPieceOwner
{
    REDER_CLASS(MushroomGrowTarget, ModeComponent);
    static constexpr int32_t kTouchPriority = 10;
    static constexpr int32_t kHitCapacity = 20;
    static constexpr int32_t kPathCapacity = 10;
    static constexpr float kPathStep = 0.4f;
    // Beyond any line a finger can draw on a screen; a line past it (or not a number) is not walked.
    static constexpr float kMaxPathSteps = 100000.0f;
    // Layers 0, 7, 14, 16, 19: what pieces grow on.
    static constexpr int32_t kGrowthMask = 606337;
    // Layers 0 and 19.
    static constexpr int32_t kSolidMask = 0x80001;
    static constexpr float kHeaviestBody = 10.0f;
    static constexpr float kTangentDot = 0.55f;
    static constexpr float kBackDot = -0.35f;
    // sqrt(1 - 0.55^2) as a float: keeps the surface direction a unit vector.
    static constexpr float surfaceTangentFactor = 0.8351647f;

    void ctor();
    virtual void Awake();
    void OnDestroy();
    // The control the director installed: the grow target that woke last and is still alive.
    static Ref<MushroomGrowTarget> get_Current();

    virtual bool get_ControlsVisible() { return controlsVisible; }
    virtual void set_ControlsVisible(bool value) { controlsVisible = value; }
    virtual bool get_InputEnabled() { return inputEnabled; }
    virtual void set_InputEnabled(bool value) { inputEnabled = value; }
    virtual bool get_Enabled() { return get_enabled(); }
    virtual void set_Enabled(bool value) { set_enabled(value); }
    bool IsReady() { return get_InputEnabled() && get_Enabled(); }
    void SetInputEnabled(bool enabled) override { set_InputEnabled(enabled); }
    // A recorded swipe grows its piece again, on the body under its start.
    void ReplayGesture(Ref<System::Object>, int32_t, RederEngine::Vector2 start, RederEngine::Vector2 offset) override { SpawnAt(this, nullptr, start, offset); }
    virtual void OnControlTaken() {}
    virtual void OnControlReturned() {}
    Ref<MushroomGrowTarget> get_Self() { return this; }

    Ref<MushroomPiece> Spawn(Ref<RederEngine::Rigidbody2D> body, RederEngine::Vector2 point, RederEngine::Vector2 aim, RederEngine::Vector2 normal);
    static Ref<MushroomPiece> SpawnAt(Ref<MushroomGrowTarget> target, Ref<RederEngine::Rigidbody2D> body, RederEngine::Vector2 point, RederEngine::Vector2 offset);
    // The asset registry's piece.
    Ref<MushroomPiece> get_PiecePrefab();
    Ref<MushroomPiece> Get(Ref<MushroomPiece> prefab);
    void Release(Ref<MushroomPiece> piece);
    void PieceFinished(Ref<MushroomPiece> piece) override { Release(piece); }
    void Prewarm(int32_t count, Ref<MushroomPiece> prefab);

    growMushrommParams FindGrowSpot(int32_t layerMask, growMushrommParams in, RederEngine::Vector2 reference, RederEngine::Vector2 lineStart, RederEngine::Vector2 lineEnd);
    static hitInfo CastHitInfo(int32_t layerMask, RederEngine::Vector2 from, RederEngine::Vector2 to);
    // 1 a hit on solid ground of the body, 2 another hit of the body, 0 none.
    int32_t FindBodyHit(Ref<RederEngine::Rigidbody2D> body, int32_t layerMask, RederEngine::Vector2 origin, RederEngine::Vector2 direction, RederEngine::RaycastHit2D& hit);
    int32_t CastAll(int32_t layerMask, RederEngine::Vector2 origin, RederEngine::Vector2 direction, float distance);
    static RederEngine::Vector2 SurfaceDirection(RederEngine::Vector2 travel, RederEngine::Vector2 normal);
    // Lower is better; a point behind the reference counts three times its distance back.
    static float Score(RederEngine::Vector2 reference, RederEngine::Vector2 lineEnd, RederEngine::Vector2 point);

    bool HasMode(int32_t bits) { return (get_ModeFlags() & bits) != 0; }
    void SetModeFlag(int32_t bits, bool on) { set_ModeFlags(on ? (get_ModeFlags() | bits) : (get_ModeFlags() & ~bits)); }
    virtual int32_t get_ModeFlags() { return modeFlags; }
    virtual void set_ModeFlags(int32_t value) { modeFlags = value; }
    bool GestureListenerPresent();
    Ref<GestureListener> get_Listener();

    struct Statics
    {
        Ref<MushroomGrowTarget> current;
    };

    Ref<System::ActionOf<MushroomPiece>> pieceSpawned;
    Ref<WalkRequestHandler> walkRequestHandler;
    Ref<System::Object> gestureListener;
    Ref<System::Collections::Generic::Dictionary<MushroomPiece, System::Collections::Generic::List<MushroomPiece>>> pool;
    bool inputEnabled;
    bool controlsVisible;
    RederEngine::Color tint;
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> path;
    int32_t modeFlags;
    Ref<System::Array<RederEngine::RaycastHit2D>> hitBuffer;

private:
    Ref<System::Collections::Generic::List<MushroomPiece>> StackOf(const Ref<MushroomPiece>& prefab, int32_t capacity);
    Ref<MushroomPiece> NewPooledPiece(const Ref<MushroomPiece>& prefab);
};
