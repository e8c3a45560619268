#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include <limits>
#include <mutex>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"

namespace
{
SkinnedMeshRendererManager* s_SkinnedManager = nullptr;

SkinnedMeshRenderer* SkinnedRendererAt(const TransformAccess& access)
{
    Transform* transform = access.hierarchy != nullptr ? access.hierarchy->m_Transforms[access.index] : nullptr;
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Transform* TransformOfGameObject(InstanceID id)
{
    GameObject* gameObject = dynamic_cast<GameObject*>(FindRegisteredObject(id));
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

void SetInterest(Transform* transform, int32_t system, bool interested)
{
    if (transform == nullptr || system == -1)
        return;
    TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, system, interested);
}

// Moved renderers are gathered by the jobs and refreshed on the main thread: their bounds read other
// hierarchies' bones and fill the mesh's lazily built bone boxes. A pass over every renderer also
// refreshes the pending ones that did not move.
struct SkinnedUpdateContext : RendererUpdateContext
{
    std::mutex lock;
    dynamic_array<SkinnedMeshRenderer*> moved{kMemTempAlloc};
    bool takesPending = false;
};

RendererUpdateContext* MakeSkinnedContext(RendererScene* scene, MemLabelId label)
{
    SkinnedMeshRendererManager::Get().BuildDirtyCaches();
    SkinnedUpdateContext* context = REDER_NEW(SkinnedUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    context->takesPending = true;
    return context;
}

RendererUpdateContext* MakeSkinnedContextForOne(RendererScene* scene, Renderer&, MemLabelId label)
{
    SkinnedUpdateContext* context = REDER_NEW(SkinnedUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    return context;
}

void GatherMovedSkinned(RendererUpdateContext& baseContext, const TransformAccess* accesses, uint32_t count)
{
    SkinnedUpdateContext& context = static_cast<SkinnedUpdateContext&>(baseContext);
    for (uint32_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer* renderer = SkinnedRendererAt(accesses[i]);
        if (renderer == nullptr)
            continue;
        std::lock_guard<std::mutex> guard(context.lock);
        context.moved.push_back(renderer);
    }
}

// The renderer's matrix and bounds; at a new frame the previous matrix is kept and, with motion
// vectors, last frame's skinned vertices become the previous buffer.
void RefreshRenderer(RendererUpdateContext& context, SkinnedMeshRenderer& renderer)
{
    BaseRendererData& data = renderer.GetRenderDataInternal();
    const Matrix4x4f previous = data.worldMatrix;
    renderer.UpdateTransformInfo();
    const Matrix4x4f current = data.worldMatrix;
    data.worldMatrix = previous;
    if (context.frame != renderer.GetLastMatrixFrame() && renderer.GetSkinnedMotionVectors())
        renderer.SwapSkinnedVertexBuffers();
    ApplyRendererTransform(context, renderer, current, data.transformType);
    SkinnedMeshRendererManager::Get().ClearUpdatePending(renderer);
}

void FinishSkinnedContext(RendererUpdateContext* baseContext, MemLabelId label)
{
    SkinnedUpdateContext* context = static_cast<SkinnedUpdateContext*>(baseContext);
    for (SkinnedMeshRenderer* renderer : context->moved)
        RefreshRenderer(*context, *renderer);
    if (context->takesPending)
    {
        dynamic_array<SkinnedMeshRenderer*> pending(kMemTempAlloc);
        SkinnedMeshRendererManager::Get().TakePendingRenderers(pending);
        for (SkinnedMeshRenderer* renderer : pending)
            RefreshRenderer(*context, *renderer);
    }
    REDER_DELETE(context, label);
}

void MarkPendingSkinnedRenderers()
{
    if (s_SkinnedManager != nullptr)
        s_SkinnedManager->MarkPendingRenderers();
}
} // namespace

void SkinnedMeshRendererManager::Initialize()
{
    if (s_SkinnedManager != nullptr)
        return;
    s_SkinnedManager = new SkinnedMeshRendererManager();
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeSkinnedContext;
    callbacks.makeOne = MakeSkinnedContextForOne;
    callbacks.finish = FinishSkinnedContext;
    callbacks.update = GatherMovedSkinned;
    GetRendererUpdateManager().RegisterKind(kRendererSkinnedMesh, callbacks);
    GetRendererUpdateManager().SetHook(kRendererSkinnedMesh, MarkPendingSkinnedRenderers);
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    s_SkinnedManager->m_RendererSystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRenderer",
                                                                 kHierarchyChangeReallocated, OnRendererHierarchyChanged);
    s_SkinnedManager->m_RootSystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRoot", 15,
                                                             OnRootHierarchyChanged);
}

void SkinnedMeshRendererManager::Destroy()
{
    if (s_SkinnedManager == nullptr)
        return;
    for (Record& record : s_SkinnedManager->m_Records)
        s_SkinnedManager->DestroyCache(record);
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    dispatch.UnregisterSystem(s_SkinnedManager->m_RendererSystem);
    dispatch.UnregisterSystem(s_SkinnedManager->m_RootSystem);
    GetRendererUpdateManager().SetHook(kRendererSkinnedMesh, nullptr);
    GetRendererUpdateManager().UnregisterKind(kRendererSkinnedMesh);
    delete s_SkinnedManager;
    s_SkinnedManager = nullptr;
}

SkinnedMeshRendererManager& SkinnedMeshRendererManager::Get()
{
    Initialize();
    return *s_SkinnedManager;
}

SkinnedMeshRendererManager::Record* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer)
{
    const int32_t index = renderer.GetManagerIndex();
    return index >= 0 && size_t(index) < m_Records.size() && m_Records[size_t(index)].renderer == &renderer ? &m_Records[size_t(index)] : nullptr;
}

const SkinnedMeshRendererManager::Record* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer) const
{
    return const_cast<SkinnedMeshRendererManager*>(this)->Find(renderer);
}

void SkinnedMeshRendererManager::Add(SkinnedMeshRenderer& renderer)
{
    if (Find(renderer) != nullptr)
        return;
    Record record;
    record.renderer = &renderer;
    record.updateWhenOffscreen = renderer.GetUpdateWhenOffscreen();
    record.hasRootBone = !renderer.GetRootBone().IsNull();
    record.visible = renderer.IsVisible();
    renderer.SetManagerIndex(int32_t(m_Records.size()));
    m_Records.push_back(record);
}

void SkinnedMeshRendererManager::Remove(SkinnedMeshRenderer& renderer)
{
    Record* record = Find(renderer);
    if (record == nullptr)
        return;
    DestroyCache(*record);
    const size_t index = size_t(renderer.GetManagerIndex());
    // The last record takes the freed slot.
    m_Records[index] = m_Records.back();
    m_Records.pop_back();
    if (index < m_Records.size())
        m_Records[index].renderer->SetManagerIndex(int32_t(index));
    renderer.SetManagerIndex(-1);
}

void SkinnedMeshRendererManager::Invalidate(Record& record)
{
    record.cacheInvalid = true;
    DestroyCache(record);
}

void SkinnedMeshRendererManager::MarkDirty(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
        Invalidate(*record);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    if (Record* record = Find(renderer))
        record->visible = visible;
}

void SkinnedMeshRendererManager::OnAwake(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
    {
        Invalidate(*record);
        record->updateWhenOffscreen = renderer.GetUpdateWhenOffscreen();
    }
}

void SkinnedMeshRendererManager::OnRootBoneChanged(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
    {
        Invalidate(*record);
        record->hasRootBone = !renderer.GetRootBone().IsNull();
    }
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on)
{
    if (Record* record = Find(renderer))
    {
        record->updateWhenOffscreen = on;
        // Offscreen bounds need the bone boxes checked when the cache is built.
        Invalidate(*record);
    }
}

void SkinnedMeshRendererManager::SetLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    Record* record = Find(renderer);
    if (record != nullptr && !record->cacheInvalid && record->cache != nullptr)
        record->cache->localBounds = bounds;
}

bool SkinnedMeshRendererManager::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->cacheInvalid;
}

bool SkinnedMeshRendererManager::IsVisible(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->visible;
}

bool SkinnedMeshRendererManager::NeedsUpdate(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && (record->visible || record->updateWhenOffscreen || record->hasRootBone);
}

bool SkinnedMeshRendererManager::IsUpdatePending(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->updatePending;
}

bool SkinnedMeshRendererManager::HasCache(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->cache != nullptr;
}

void SkinnedMeshRendererManager::ClearUpdatePending(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
        record->updatePending = false;
}

void SkinnedMeshRendererManager::MarkPendingRenderers()
{
    for (Record& record : m_Records)
        if (record.visible || record.updateWhenOffscreen || record.hasRootBone)
            record.updatePending = true;
}

void SkinnedMeshRendererManager::TakePendingRenderers(dynamic_array<SkinnedMeshRenderer*>& out)
{
    for (Record& record : m_Records)
    {
        if (!record.updatePending)
            continue;
        record.updatePending = false;
        out.push_back(record.renderer);
    }
}

float SkinnedMeshRendererManager::GetBlendWeightMin() const
{
    return m_ClampWeights ? 0.0f : -std::numeric_limits<float>::infinity();
}

float SkinnedMeshRendererManager::GetBlendWeightMax() const
{
    return m_ClampWeights ? 1.0f : std::numeric_limits<float>::infinity();
}

int SkinnedMeshRendererManager::GetQualityBlendWeights() const
{
    const QualitySettings* quality = FindQualitySettings();
    if (quality != nullptr && quality->GetLevelCount() > 0)
        return quality->GetCurrent().blendWeights;
    return m_QualityBlendWeights;
}

void SkinnedMeshRendererManager::BuildDirtyCaches()
{
    for (Record& record : m_Records)
        if (record.cacheInvalid)
            TryBuildCache(record);
}

void SkinnedMeshRendererManager::TryBuildCache(Record& record)
{
    SkinnedMeshRenderer& renderer = *record.renderer;
    // The box must first be recomputed by the renderer itself.
    if (renderer.IsAABBDirty())
        return;
    const Mesh* mesh = renderer.GetCachedMesh();
    // Animator-driven renderers keep being updated by the renderer itself.
    if (renderer.GetBones().empty() && mesh != nullptr && !mesh->GetBindPoses().empty())
        return;
    BoneCache* cache = BuildBoneCache(renderer);
    if (cache == nullptr)
        return;
    InsertCache(record, cache);
    record.cacheInvalid = false;
}

SkinnedMeshRendererManager::BoneCache* SkinnedMeshRendererManager::BuildBoneCache(SkinnedMeshRenderer& renderer)
{
    Transform* own = renderer.GetGameObject().GetTransform();
    Transform* rootBone = renderer.GetActualRootBone();
    if (own == nullptr || rootBone == nullptr)
        return nullptr;
    const TransformAccess ownAccess = own->GetTransformAccess();
    const TransformAccess rootAccess = rootBone->GetTransformAccess();
    TransformHierarchy* hierarchy = ownAccess.hierarchy;
    if (hierarchy == nullptr || rootAccess.hierarchy != hierarchy)
        return nullptr;

    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    dynamic_array<int32_t> boneEntries(kMemTempAlloc);
    boneEntries.resize_initialized(bones.size(), -1);
    int32_t cacheRoot = int32_t(rootAccess.index);
    auto isDescendant = [hierarchy](int32_t entry, int32_t ancestor) {
        for (; entry != -1; entry = hierarchy->m_ParentIndices[entry])
            if (entry == ancestor)
                return true;
        return false;
    };
    for (size_t j = 0; j < bones.size(); ++j)
    {
        Transform* bone = bones[j].Resolve();
        if (bone == nullptr)
            continue;
        const TransformAccess access = bone->GetTransformAccess();
        if (access.hierarchy != hierarchy)
            return nullptr;
        boneEntries[j] = int32_t(access.index);
        while (cacheRoot != -1 && !isDescendant(boneEntries[j], cacheRoot))
            cacheRoot = hierarchy->m_ParentIndices[cacheRoot];
    }
    if (cacheRoot == -1)
        return nullptr;

    Mesh* mesh = renderer.GetCachedMesh();
    if (renderer.GetUpdateWhenOffscreen())
    {
        if (mesh == nullptr)
            return nullptr;
        const int boneCount = int(bones.size());
        if (mesh->GetSharedMeshData().HasBoneIndices() &&
            (!mesh->BoneIndicesFitBoneCount(boneCount) || mesh->GetCachedBoneBounds().size() != size_t(boneCount)))
            return nullptr;
    }

    BoneCache* cache = REDER_NEW(BoneCache, kMemRenderer)();
    cache->hierarchy = hierarchy;
    cache->rendererEntry = int32_t(ownAccess.index);
    cache->rootEntry = cacheRoot;
    cache->rootID = hierarchy->m_Transforms[cacheRoot]->GetGameObject().GetInstanceID();
    cache->localBounds = renderer.GetStoredLocalAABB();
    cache->parents.push_back(-1);
    cache->entries.push_back(-1);
    // Each bone's chain up to the top, parents before children; entries seen before end the walk.
    dynamic_array<int32_t> cacheIndexOf(kMemTempAlloc);
    cacheIndexOf.resize_initialized(hierarchy->m_Capacity, -1);
    dynamic_array<int32_t> chain(kMemTempAlloc);
    for (int32_t entry : boneEntries)
    {
        chain.clear();
        for (int32_t walk = entry; walk != -1 && cacheIndexOf[size_t(walk)] == -1; walk = hierarchy->m_ParentIndices[walk])
            chain.push_back(walk);
        for (size_t k = chain.size(); k-- > 0;)
        {
            const int32_t parent = hierarchy->m_ParentIndices[chain[k]];
            cacheIndexOf[size_t(chain[k])] = int32_t(cache->entries.size());
            cache->parents.push_back(parent == -1 ? 0 : cacheIndexOf[size_t(parent)]);
            cache->entries.push_back(chain[k]);
        }
    }
    for (int32_t entry : boneEntries)
    {
        cache->boneMap.push_back(entry == -1 ? 0 : cacheIndexOf[size_t(entry)]);
        cache->hasBones |= entry != -1;
    }
    return cache;
}

void SkinnedMeshRendererManager::InsertCache(Record& record, BoneCache* cache)
{
    bool rootShared = false;
    for (const Record& other : m_Records)
        rootShared |= other.cache != nullptr && other.cache->rootID == cache->rootID;
    record.cache = cache;
    if (!rootShared)
        SetInterest(TransformOfGameObject(cache->rootID), m_RootSystem, true);
    SetInterest(record.renderer->GetGameObject().GetTransform(), m_RendererSystem, true);
}

void SkinnedMeshRendererManager::DestroyCache(Record& record)
{
    BoneCache* cache = record.cache;
    if (cache == nullptr)
        return;
    record.cache = nullptr;
    bool rootShared = false;
    for (const Record& other : m_Records)
        rootShared |= other.cache != nullptr && other.cache->rootID == cache->rootID;
    if (!rootShared)
        SetInterest(TransformOfGameObject(cache->rootID), m_RootSystem, false);
    if (GameObject* gameObject = record.renderer->GetGameObjectPtr())
        SetInterest(gameObject->GetTransform(), m_RendererSystem, false);
    REDER_DELETE(cache, kMemRenderer);
}

void SkinnedMeshRendererManager::OnRendererHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    if (s_SkinnedManager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (SkinnedMeshRenderer* renderer = SkinnedRendererAt(accesses[i]))
            s_SkinnedManager->MarkDirty(*renderer);
}

void SkinnedMeshRendererManager::OnRootHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    if (s_SkinnedManager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy != nullptr ? accesses[i].hierarchy->m_Transforms[accesses[i].index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        const InstanceID root = gameObject->GetInstanceID();
        for (Record& record : s_SkinnedManager->m_Records)
            if (record.cache != nullptr && record.cache->rootID == root)
                s_SkinnedManager->Invalidate(record);
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*accesses[i].hierarchy, accesses[i].index, s_SkinnedManager->m_RootSystem, false);
    }
}

void SkinnedMeshRendererManager::ComposeCache(const BoneCache& cache, const Matrix4x4f& base, dynamic_array<Matrix4x4f>& out)
{
    out.resize_uninitialized(cache.entries.size());
    out[0] = base;
    for (size_t i = 1; i < cache.entries.size(); ++i)
    {
        const TransformTRS& local = cache.hierarchy->m_LocalTransforms[cache.entries[i]];
        Matrix4x4f trs;
        trs.SetTRS(local.position, local.rotation, local.scale);
        out[i] = out[size_t(cache.parents[i])] * trs;
    }
}

bool SkinnedMeshRendererManager::GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count)
{
    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    const Mesh* mesh = renderer.GetCachedMesh();
    if (bones.empty() && mesh != nullptr && !mesh->GetBindPoses().empty())
        return renderer.ComputeAnimatorBoneWorldMatrices(out, count);
    const Record* record = Find(renderer);
    if (record != nullptr && !record->cacheInvalid && record->cache != nullptr)
    {
        const BoneCache& cache = *record->cache;
        if (count <= 0 || cache.boneMap.size() < size_t(count))
            return false;
        SyncFence(cache.hierarchy->m_Fence);
        dynamic_array<Matrix4x4f> composed(kMemTempAlloc);
        Matrix4x4f identity;
        identity.SetIdentity();
        ComposeCache(cache, identity, composed);
        for (int j = 0; j < count; ++j)
            out[j] = composed[size_t(cache.boneMap[size_t(j)])];
        return cache.hasBones;
    }
    if (count <= 0 || bones.size() < size_t(count))
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = bones[size_t(i)].Resolve();
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
        {
            out[i].SetIdentity();
        }
    }
    return any;
}

bool SkinnedMeshRendererManager::ComputeSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses,
                                                     Matrix4x4f* out, int count)
{
    const Record* record = Find(renderer);
    if (record != nullptr && !record->cacheInvalid && record->cache != nullptr)
    {
        const BoneCache& cache = *record->cache;
        if (count <= 0 || cache.boneMap.size() < size_t(count))
            return false;
        SyncFence(cache.hierarchy->m_Fence);
        dynamic_array<Matrix4x4f> composed(kMemTempAlloc);
        ComposeCache(cache, rootWorldToLocal, composed);
        for (int j = 0; j < count; ++j)
        {
            const Matrix4x4f& bone = composed[size_t(cache.boneMap[size_t(j)])];
            out[j] = bindPoses != nullptr ? bone * bindPoses[j] : bone;
        }
        return cache.hasBones;
    }
    if (!GetBoneWorldMatrices(renderer, out, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const Matrix4x4f world = out[i];
        out[i] = bindPoses != nullptr ? rootWorldToLocal * world * bindPoses[i] : rootWorldToLocal * world;
    }
    return true;
}

void SkinnedMeshRendererManager::UpdateAll()
{
    const PlayerSettings* settings = FindPlayerSettings();
    m_ClampWeights = settings != nullptr && settings->legacyClampBlendShapeWeights;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    for (const Record& record : m_Records)
        if (record.visible || record.updateWhenOffscreen)
            renderers.push_back(record.renderer);
    if (!renderers.empty())
        SkinnedMeshRenderer::SkinAll(renderers.data(), int(renderers.size()));
}
