// Keeps every renderer's transform-dependent data current: world matrix, previous matrix, world
// bounds and transform type. Each renderer kind registers a transform-change system and four
// callbacks; moved renderers are updated before cameras and shadows read them, the changed
// transforms split into jobs by the change dispatch.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/render/nodes/RenderNode.h"

class Renderer;
class RendererScene;
class Transform;

// What every update context starts with; kinds may extend it. The maker fills the first member,
// the manager the frame and the kind's system bit.
struct RendererUpdateContext
{
    AABB* sceneBounds = nullptr; // null for a renderer that is not in the scene
    int32_t frame = -1;
    uint64_t systemMask = 0;
};

typedef RendererUpdateContext* (*RendererMakeAllContext)(RendererScene* scene, MemLabelId label);
typedef RendererUpdateContext* (*RendererMakeOneContext)(RendererScene* scene, Renderer& renderer, MemLabelId label);
typedef void (*RendererFinishContext)(RendererUpdateContext* context, MemLabelId label);
// May run on several job threads at once.
typedef void (*RendererUpdateTransforms)(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count);
typedef void (*RendererUpdateHook)();

struct RendererUpdateCallbacksOfKind
{
    RendererMakeAllContext makeAll = nullptr;
    RendererMakeOneContext makeOne = nullptr;
    RendererFinishContext finish = nullptr;
    RendererUpdateTransforms update = nullptr;
};

// The default context of the sprite, line and particle renderers: the scene's bounds array.
RendererUpdateContext* MakeDefaultRendererUpdateContext(RendererScene* scene, MemLabelId label);
RendererUpdateContext* MakeDefaultRendererUpdateContextForOne(RendererScene* scene, Renderer& renderer, MemLabelId label);
void FinishDefaultRendererUpdateContext(RendererUpdateContext* context, MemLabelId label);

// The world matrix and its previous frame's, world bounds from the local ones, and the scene slot.
void ApplyRendererTransform(RendererUpdateContext& context, Renderer& renderer, const Matrix4x4f& matrix, uint32_t transformType);

class RendererUpdateManager
{
public:
    RendererUpdateManager();
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    // Registers the kind's transform-change system, named after the kind.
    void RegisterKind(uint32_t kind, const RendererUpdateCallbacksOfKind& callbacks, uint64_t extraInterest = 0);
    void UnregisterKind(uint32_t kind);
    bool IsKindRegistered(uint32_t kind) const { return m_Kinds[kind].systemID != -1; }
    int32_t GetSystemID(uint32_t kind) const { return m_Kinds[kind].systemID; }
    void SetHook(uint32_t kind, RendererUpdateHook hook) { m_Kinds[kind].hook = hook; }
    void RunHooks();

    // A renderer entering or leaving the scene: its transform's interest in its kind's system.
    void RegisterRenderer(Renderer& renderer);
    void UnregisterRenderer(Renderer& renderer);
    // Marks the transform changed for every registered system it is interested in.
    void MarkDirty(Transform& transform);

    // Every moved renderer of every registered kind; cameras and shadows call it first.
    void UpdateAll(RendererScene& scene);
    void UpdateKind(RendererScene& scene, uint32_t kind);
    // Brings one renderer up to date at once (its getters call it).
    void UpdateRenderer(Renderer& renderer, RendererScene& scene);

    // The frame number contexts carry; a renderer keeps its previous matrix from another frame.
    int32_t GetFrame() const { return m_Frame; }
    void SetFrame(int32_t frame) { m_Frame = frame; }
    // Once per player frame, before the first camera; the kinds' pre-update hooks run with it.
    void AdvanceFrame()
    {
        ++m_Frame;
        RunHooks();
    }
    uint64_t GetCombinedMask() const { return m_CombinedMask; }

private:
    struct Kind
    {
        RendererUpdateCallbacksOfKind callbacks;
        RendererUpdateHook hook = nullptr;
        int32_t systemID = -1;
        uint64_t interestMask = 0;
    };
    void Update(RendererScene& scene, uint64_t kindMask);
    static void UpdateChunk(void* userData, int jobIndex, const TransformAccess* accesses, const uint64_t* masks, uint32_t count);

    Kind m_Kinds[kRendererKindCount];
    uint64_t m_CombinedMask = 0;
    int32_t m_Frame = 0;
    RendererUpdateContext* m_Contexts[kRendererKindCount] = {};
};

RendererUpdateManager& GetRendererUpdateManager();
// The type names that name the kinds' systems.
const char* GetRendererKindName(uint32_t kind);
