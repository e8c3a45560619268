#include "engine/render/renderer/RendererUpdateManager.h"
#include <cmath>
#include "engine/core/memory/Memory.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"

namespace
{
const char* const kRendererKindNames[kRendererKindCount] = {
    "Unknown",      "MeshRenderer",           "SkinnedMeshRenderer", "SpriteRenderer", "TilemapRenderer",
    "TrailRenderer", "LineRenderer",          "ParticleSystemRenderer", "BillboardRenderer", "VFXRenderer",
    "SpriteMask",   "SpriteShapeRenderer",    "IntermediateRenderer", "QuadTreeBatchedNodeRenderer",
};

constexpr uint32_t kAllTransformChanges = 15;

uint64_t SystemBit(int32_t system)
{
    return system < 0 ? 0 : uint64_t(1) << system;
}
} // namespace

const char* GetRendererKindName(uint32_t kind)
{
    return kind < kRendererKindCount ? kRendererKindNames[kind] : kRendererKindNames[0];
}

RendererUpdateContext* MakeDefaultRendererUpdateContext(RendererScene* scene, MemLabelId label)
{
    RendererUpdateContext* context = REDER_NEW(RendererUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    return context;
}

RendererUpdateContext* MakeDefaultRendererUpdateContextForOne(RendererScene* scene, Renderer&, MemLabelId label)
{
    return MakeDefaultRendererUpdateContext(scene, label);
}

void FinishDefaultRendererUpdateContext(RendererUpdateContext* context, MemLabelId label)
{
    REDER_DELETE(context, label);
}

void ApplyRendererTransform(RendererUpdateContext& context, Renderer& renderer, const Matrix4x4f& matrix, uint32_t transformType)
{
    BaseRendererData& data = renderer.GetRenderDataInternal();
    data.transformType = transformType;
    if (context.frame != renderer.GetLastMatrixFrame())
    {
        // Several updates in one frame keep the matrix of the frame before.
        data.previousMatrix = renderer.GetLastMatrixFrame() == -1 ? matrix : data.worldMatrix;
        data.previousMatrixFrame = uint32_t(context.frame);
        renderer.SetLastMatrixFrame(context.frame);
    }
    data.worldMatrix = matrix;

    const Vector3f& centre = data.localBounds.GetCenter();
    const Vector3f& extent = data.localBounds.GetExtent();
    Vector3f worldCentre = matrix.MultiplyPoint3(centre);
    Vector3f worldExtent;
    for (int axis = 0; axis < 3; ++axis)
        worldExtent[axis] = std::fabs(matrix.Get(axis, 0)) * extent.x + std::fabs(matrix.Get(axis, 1)) * extent.y +
                            std::fabs(matrix.Get(axis, 2)) * extent.z;
    data.worldBounds = AABB(worldCentre, worldExtent);
    int32_t slot = renderer.GetSceneSlot();
    if (slot != -1 && context.sceneBounds != nullptr)
        context.sceneBounds[slot] = data.worldBounds;
}

RendererUpdateManager::RendererUpdateManager() = default;

RendererUpdateManager::~RendererUpdateManager()
{
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
        UnregisterKind(kind);
}

void RendererUpdateManager::RegisterKind(uint32_t kind, const RendererUpdateCallbacksOfKind& callbacks, uint64_t extraInterest)
{
    Kind& entry = m_Kinds[kind];
    if (entry.systemID != -1)
        return;
    entry.callbacks = callbacks;
    entry.systemID = GetTransformChangeDispatch().RegisterSystem(GetRendererKindName(kind), kAllTransformChanges);
    entry.interestMask = extraInterest | SystemBit(entry.systemID);
    m_CombinedMask |= SystemBit(entry.systemID);
}

void RendererUpdateManager::UnregisterKind(uint32_t kind)
{
    Kind& entry = m_Kinds[kind];
    if (entry.systemID == -1)
        return;
    m_CombinedMask &= ~SystemBit(entry.systemID);
    GetTransformChangeDispatch().UnregisterSystem(entry.systemID);
    entry = Kind();
}

void RendererUpdateManager::RunHooks()
{
    for (Kind& entry : m_Kinds)
        if (entry.hook != nullptr)
            entry.hook();
}

void RendererUpdateManager::RegisterRenderer(Renderer& renderer)
{
    const Kind& entry = m_Kinds[renderer.GetRendererKind()];
    Transform* transform = renderer.GetGameObject().GetTransform();
    if (entry.systemID == -1 || transform == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, entry.systemID, true);
    MarkDirty(*transform);
}

void RendererUpdateManager::UnregisterRenderer(Renderer& renderer)
{
    const Kind& entry = m_Kinds[renderer.GetRendererKind()];
    GameObject* gameObject = renderer.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (entry.systemID == -1 || transform == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, entry.systemID, false);
}

void RendererUpdateManager::MarkDirty(Transform& transform)
{
    TransformAccess access = transform.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    access.hierarchy->MarkChanges(access.index, m_CombinedMask, 0);
    GetTransformChangeDispatch().OfferHierarchy(*access.hierarchy);
}

void RendererUpdateManager::UpdateChunk(void* userData, int, const TransformAccess* accesses, const uint64_t* masks, uint32_t count)
{
    RendererUpdateManager& manager = *static_cast<RendererUpdateManager*>(userData);
    TransformAccess selected[32];
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
    {
        RendererUpdateContext* context = manager.m_Contexts[kind];
        if (context == nullptr)
            continue;
        uint32_t selectedCount = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            if ((masks[i] & context->systemMask) == 0)
                continue;
            selected[selectedCount++] = accesses[i];
            if (selectedCount == 32)
            {
                manager.m_Kinds[kind].callbacks.update(*context, selected, selectedCount);
                selectedCount = 0;
            }
        }
        if (selectedCount != 0)
            manager.m_Kinds[kind].callbacks.update(*context, selected, selectedCount);
    }
}

void RendererUpdateManager::Update(RendererScene& scene, uint64_t kindMask)
{
    uint64_t systems = 0;
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
    {
        Kind& entry = m_Kinds[kind];
        if (entry.systemID == -1 || (kindMask & (uint64_t(1) << kind)) == 0)
            continue;
        RendererUpdateContext* context = entry.callbacks.makeAll(&scene, kMemTempJobAlloc);
        context->frame = m_Frame;
        context->systemMask = SystemBit(entry.systemID);
        m_Contexts[kind] = context;
        systems |= context->systemMask;
    }
    if (systems != 0)
        GetTransformChangeDispatch().GatherChanged(systems, UpdateChunk, this, nullptr);
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
    {
        if (m_Contexts[kind] == nullptr)
            continue;
        m_Kinds[kind].callbacks.finish(m_Contexts[kind], kMemTempJobAlloc);
        m_Contexts[kind] = nullptr;
    }
}

void RendererUpdateManager::UpdateAll(RendererScene& scene)
{
    Update(scene, ~uint64_t(0));
}

void RendererUpdateManager::UpdateKind(RendererScene& scene, uint32_t kind)
{
    Update(scene, uint64_t(1) << kind);
}

void RendererUpdateManager::UpdateRenderer(Renderer& renderer, RendererScene& scene)
{
    Kind& entry = m_Kinds[renderer.GetRendererKind()];
    GameObject* gameObject = renderer.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (entry.systemID == -1 || transform == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    uint64_t bit = SystemBit(entry.systemID);
    uint64_t& changed = access.hierarchy->m_ChangedMasks[access.index];
    bool interested = (access.hierarchy->m_InterestMasks[access.index] & bit) != 0;
    if (interested && (changed & bit) == 0)
        return;
    changed &= ~bit;
    RendererUpdateContext* context = entry.callbacks.makeOne(renderer.IsInScene() ? &scene : nullptr, renderer, kMemTempAlloc);
    if (!renderer.IsInScene())
        context->sceneBounds = nullptr;
    context->frame = m_Frame;
    context->systemMask = bit;
    entry.callbacks.update(*context, &access, 1);
    entry.callbacks.finish(context, kMemTempAlloc);
}

RendererUpdateManager& GetRendererUpdateManager()
{
    static RendererUpdateManager manager;
    return manager;
}
