// A row of collectible pieces, one per point: the hero collects a piece by touching it. Output 0
// reports each collection (the index), output 1 the last; pieces collected in an earlier visit
// still show, faded, and no longer count. Inputs animate the pieces out of a point (1 slides,
// 2 bursts, 3 pops them up one by one); any other input re-anchors the line on a transform.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/progress/IPersistentState.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelStateRegistry.h"

class CallbackAction;
class LevelRuntime;
class PooledPiece;

// A running animation of a line: its action and how many pieces it has brought out.
class LineAnimation final : public System::Object
{
    REDER_CLASS(LineAnimation, System::Object);
    Ref<CallbackAction> action;
    int32_t placed;
};

class CollectibleLineElement final : public TargetedElement, public IStatefulObject, public ICollectibleSet, public IPersistentState
{
    REDER_CLASS(CollectibleLineElement, TargetedElement);
    static constexpr int32_t kPieceLayer = 12;
    static constexpr float kEmitStep = 0.1f;
    static constexpr float kBurstFlight = 0.25f;
    static constexpr float kBurstStagger = 0.01f;
    static constexpr float kBurstReach = 1.5f;

    void ctor() { spawnInterval = 0.4f; }
    // The level start: empty slots, the reference resolved.
    void StartInLevel(Ref<LevelRuntime> level) override;
    void Start();
    void SpawnAllIfEnabled();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Places the piece of slot i unless it was collected in this run.
    bool SpawnPiece(int32_t index);
    void OnPieceTouched(int32_t index);
    Ref<System::Object> Collect(int32_t index);
    void EmitFrom(RederEngine::Vector3 point);
    void BurstFrom(RederEngine::Vector3 point);
    void AppearOneByOne();
    RederEngine::Vector3 SlotPosition(int32_t index);
    RederEngine::Vector3 get_Position() override;
    void set_Position(RederEngine::Vector3 value) override;
    // Another target element; the line keeps its place in the world.
    void ChangeTarget(Ref<ObjectOperationsElement> newTarget);
    void Recenter();

    int32_t get_ItemCount() override { return points ? points->get_Length() : 0; }
    // One bit per item in the level's record: set while the item was never collected.
    int32_t BitCount() override { return get_ItemCount(); }
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    Ref<System::Object> GetState() override;
    void SetState(Ref<System::Object> state) override;

    // The body element the line rides on, when any.
    Ref<ObjectOperationsElement> target;
    Ref<System::Array<RederEngine::Vector2>> points;
    RederEngine::Vector2 offset;
    Ref<RederEngine::Transform> reference;
    Ref<RederEngine::Rigidbody2D> referenceBody;
    float pieceDepth;
    float spawnInterval;
    Ref<System::Array<PooledPiece>> pieces;
    Ref<System::Array<bool>> collectedNow;
    Ref<System::Array<bool>> collectedBefore;
    int32_t remaining;
    Ref<LevelRuntime> runtime;
    bool started;

private:
    Ref<RederEngine::Transform> ResolveReference();
    void Reanchor(Ref<RederEngine::Transform> transform);
    void PlaceAt(int32_t index, RederEngine::Vector3 p);
    // The configuration's effect of that index.
    void SpawnEffect(int32_t effect, RederEngine::Vector3 at);
    void EmitStep(Ref<LineAnimation> animation, RederEngine::Vector3 point, float progress);
    void BurstStep(RederEngine::Vector3 point, float elapsed);
    void AppearDue(Ref<LineAnimation> animation, float elapsed);
};
