// Recolourable batched pieces: a colour handle remembers which vertex range of which combined mesh
// belongs to its piece; the combined mesh's DynamicColorMesh owns the colour array the handles
// write into; the batch root's ColorUpdateQueue uploads changed arrays at most once a frame, only
// for meshes on screen, and runs the timers of palette transitions.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/decoration/Placeable.h"

class DynamicColorMesh;

// A sprite piece's handle: its colour replaces the piece's vertex colours.
class BatchColorRange : public System::Object, public IPlaceable
{
    REDER_CLASS(BatchColorRange, System::Object);
    void ctor() {}
    void Prepare() override {}
    // A batched piece has no object of its own.
    Ref<RederEngine::Transform> get_Transform() override { return nullptr; }
    RederEngine::Color GetColor() override { return colour; }
    // Null reference before the batch is built (no owner yet).
    void SetColor(RederEngine::Color value) override;
    virtual void Apply();

    int32_t end;
    int32_t start;
    Ref<DynamicColorMesh> owner;
    RederEngine::Color colour;
};

// A tinted mesh piece's handle: its colour tints the piece's own vertex colours.
class BatchTintedColorRange final : public BatchColorRange
{
    REDER_CLASS(BatchTintedColorRange, BatchColorRange);
    void ctor() {}
    void Apply() override;

    Ref<System::Array<RederEngine::Color>> baseColors;
};

class ColorUpdateQueue;

class DynamicColorMesh final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DynamicColorMesh, RederEngine::MonoBehaviour);
    void Awake();
    // Every call queues the mesh again; the first queued entry of a frame applies it.
    void MarkDirty(Ref<BatchColorRange> handle);
    void Apply();
    void ApplyIfVisible();
    void ApplyPending();
    bool get_HasPending() const { return dirty && dirty->get_Count() > 0; }
    // Changes made off screen show as soon as the mesh comes into view.
    void OnBecameVisible() { ApplyPending(); }

    Ref<System::Array<RederEngine::Color>> colors;
    Ref<RederEngine::Mesh> mesh;
    Ref<ColorUpdateQueue> updateQueue;
    Ref<RederEngine::Renderer> renderer;
    Ref<System::Collections::Generic::HashSet<BatchColorRange>> dirty;
    int32_t uploads; // colour arrays assigned to the mesh
};

class ColorUpdateQueue final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorUpdateQueue, RederEngine::MonoBehaviour);
    void Awake();
    void Enqueue(Ref<DynamicColorMesh> mesh) { pending->Add(mesh); }
    // Timers first, so colours a transition step sets in this frame upload in this frame. A mesh
    // off screen stays queued (once) until it is visible.
    void Update();
    void Step(float deltaTime);

    Ref<System::Collections::Generic::List<DynamicColorMesh>> pending;
    Ref<TimerService> timers;
};
