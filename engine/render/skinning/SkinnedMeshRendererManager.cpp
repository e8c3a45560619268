#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include "engine/core/hash/HashFunctions.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/objects/TransformValues.h"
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
constexpr int kMaxUpdateJobs = 16;

SkinnedMeshRenderer* SkinnedRendererAt(const TransformAccess& access)
{
    Transform* transform = access.hierarchy != nullptr ? access.hierarchy->m_Transforms[access.index] : nullptr;
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

// A new cache may name a root not loaded yet; one going away never loads it back.
Transform* TransformOfGameObject(InstanceID id, bool load)
{
    GameObject* gameObject = dynamic_cast<GameObject*>(FindRegisteredObject(id));
    if (gameObject == nullptr && load)
        gameObject = dynamic_cast<GameObject*>(LoadObjectByInstanceID(id));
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

uint32_t BucketOf(InstanceID root)
{
    return core::HashInteger32(uint32_t(root)) % 1024u;
}

AABB TransformBox(const Vector3f& centre, const Vector3f& extent, const Matrix4x4f& matrix)
{
    Vector3f out;
    for (int row = 0; row < 3; ++row)
        out[row] = std::fabs(matrix.Get(row, 0)) * extent.x + std::fabs(matrix.Get(row, 1)) * extent.y + std::fabs(matrix.Get(row, 2)) * extent.z;
    return AABB(matrix.MultiplyPoint3(centre), out);
}

// A cache's matrices: up to 31 on the stack, more from the given temporary allocator.
class ScratchMatrices
{
public:
    ScratchMatrices(size_t count, MemLabelId label) : m_Heap(label)
    {
        if (count > kOnStack)
        {
            m_Heap.resize_uninitialized(count);
            m_Data = m_Heap.data();
        }
    }
    Matrix4x4f* data() { return m_Data; }

private:
    static constexpr size_t kOnStack = 31;
    Matrix4x4f m_Local[kOnStack];
    dynamic_array<Matrix4x4f> m_Heap;
    Matrix4x4f* m_Data = m_Local;
};

bool HasBoneWeights(const Mesh* mesh)
{
    return mesh != nullptr && mesh->GetSharedMeshData().HasBoneIndices();
}

// One pass of kind 2. Renderers refreshed by the pass's jobs are marked in `refreshed` so the
// pending ones left over are refreshed once in FinishUpdate; renderers without a usable cache are
// gathered for the component's own update on the main thread.
struct SkinnedUpdateContext : RendererUpdateContext
{
    std::mutex slowLock;
    dynamic_array<SkinnedMeshRenderer*> slow{kMemTempAlloc};
    std::unique_ptr<std::atomic<uint32_t>[]> refreshed;
    int32_t indexCapacity = 0;
    bool hasPending = false;
};

void MarkPendingSkinnedRenderers()
{
    if (s_SkinnedManager != nullptr)
        s_SkinnedManager->MarkPendingRenderers();
}
} // namespace

struct SkinnedMeshRendererManager::PendingGroup
{
    SkinnedMeshRenderer* const* renderers = nullptr;
    BoneCache* const* caches = nullptr;
    size_t count = 0;
    AABB* sceneBounds = nullptr;
    int32_t frame = -1;
};

namespace
{
SkinnedMeshRenderer* const kNoRenderer = nullptr;
const int32_t kNoNext = -1;
} // namespace

SkinnedMeshRendererManager::SkinnedMeshRendererManager()
{
    m_Slots.RegisterArray(&m_Renderers, &kNoRenderer, &kNoRenderer);
    static SkinnedMeshRendererManager::BoneCache* const kNoCache = nullptr;
    m_Slots.RegisterArray(&m_Caches, &kNoCache, &kNoCache);
    m_Slots.RegisterArray(&m_NextInBucket, &kNoNext, &kNoNext);
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    m_Slots.UnregisterArray(&m_Renderers);
    m_Slots.UnregisterArray(&m_Caches);
    m_Slots.UnregisterArray(&m_NextInBucket);
}

void SkinnedMeshRendererManager::Initialize()
{
    if (s_SkinnedManager != nullptr)
        return;
    s_SkinnedManager = new SkinnedMeshRendererManager();
    std::fill(std::begin(s_SkinnedManager->m_Buckets), std::end(s_SkinnedManager->m_Buckets), -1);
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = CreateUpdateContext;
    callbacks.makeOne = CreateSingleUpdateContext;
    callbacks.finish = FinishUpdate;
    callbacks.update = TransformChangedJob;
    GetRendererUpdateManager().RegisterKind(kRendererSkinnedMesh, callbacks);
    GetRendererUpdateManager().SetHook(kRendererSkinnedMesh, MarkPendingSkinnedRenderers);
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    s_SkinnedManager->m_RendererSystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRenderer",
                                                                 kHierarchyChangeReallocated, OnRendererHierarchyChanged);
    s_SkinnedManager->m_RootSystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRoot", 15,
                                                             OnRootHierarchyChanged);
}

void SkinnedMeshRendererManager::Cleanup()
{
    if (s_SkinnedManager == nullptr)
        return;
    for (int32_t i = 0; i < s_SkinnedManager->m_Slots.GetCount(); ++i)
        s_SkinnedManager->DestroyCache(i);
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

int32_t SkinnedMeshRendererManager::IndexOf(const SkinnedMeshRenderer& renderer) const
{
    const int32_t index = renderer.GetManagerIndex();
    return index >= 0 && index < m_Slots.GetCount() && m_Renderers[size_t(index)] == &renderer ? index : -1;
}

void SkinnedMeshRendererManager::RecomputeNeedsUpdate(int32_t index)
{
    const bool rootBone = !m_Renderers[size_t(index)]->GetRootBone().IsNull();
    m_NeedsUpdate.Set(index, rootBone || m_UpdateOffscreen.Get(index) || m_Visible.Get(index));
}

void SkinnedMeshRendererManager::AddRenderer(SkinnedMeshRenderer& renderer)
{
    if (IndexOf(renderer) != -1)
        return;
    const int32_t index = m_Slots.Allocate();
    if (index == -1)
        return;
    m_Renderers[size_t(index)] = &renderer;
    renderer.SetManagerIndex(index);
    ++m_RegisteredCount;
    m_CacheInvalid.Set(index, true);
    m_UpdateOffscreen.Set(index, renderer.GetUpdateWhenOffscreen());
    // Visibility starts clear: leaving the scene made the renderer invisible, and the next
    // became-visible call sets it.
    m_Visible.Set(index, false);
    RecomputeNeedsUpdate(index);
}

void SkinnedMeshRendererManager::RemoveRenderer(SkinnedMeshRenderer& renderer)
{
    const int32_t index = IndexOf(renderer);
    if (index == -1)
        return;
    DestroyCache(index);
    // Clears the slot's bits, renderer and bucket link.
    m_Slots.Free(index);
    --m_RegisteredCount;
    renderer.SetManagerIndex(-1);
}

void SkinnedMeshRendererManager::Invalidate(int32_t index)
{
    m_CacheInvalid.Set(index, true);
    DestroyCache(index);
}

void SkinnedMeshRendererManager::InvalidateCache(SkinnedMeshRenderer& renderer)
{
    const int32_t index = IndexOf(renderer);
    if (index != -1)
        Invalidate(index);
}

void SkinnedMeshRendererManager::InvalidateAndRefresh(SkinnedMeshRenderer& renderer)
{
    const int32_t index = IndexOf(renderer);
    if (index == -1)
        return;
    Invalidate(index);
    RecomputeNeedsUpdate(index);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    const int32_t index = IndexOf(renderer);
    if (index == -1)
        return;
    m_Visible.Set(index, visible);
    RecomputeNeedsUpdate(index);
}

void SkinnedMeshRendererManager::OnAwake(SkinnedMeshRenderer& renderer)
{
    const int32_t index = IndexOf(renderer);
    if (index == -1)
        return;
    Invalidate(index);
    m_UpdateOffscreen.Set(index, renderer.GetUpdateWhenOffscreen());
    RecomputeNeedsUpdate(index);
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on)
{
    const int32_t index = IndexOf(renderer);
    if (index == -1)
        return;
    // Offscreen bounds need the bone boxes checked when the cache is built.
    Invalidate(index);
    m_UpdateOffscreen.Set(index, on);
    RecomputeNeedsUpdate(index);
}

void SkinnedMeshRendererManager::SetLocalAABB(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    const int32_t index = IndexOf(renderer);
    if (index != -1 && !m_CacheInvalid.Get(index) && m_Caches[size_t(index)] != nullptr)
        m_Caches[size_t(index)]->localBounds = bounds;
}

bool SkinnedMeshRendererManager::IsSet(const SlotFlagSet& bits, const SkinnedMeshRenderer& renderer) const
{
    const int32_t index = IndexOf(renderer);
    return index != -1 && bits.Get(index);
}

bool SkinnedMeshRendererManager::HasCache(const SkinnedMeshRenderer& renderer) const
{
    const int32_t index = IndexOf(renderer);
    return index != -1 && m_Caches[size_t(index)] != nullptr;
}

void SkinnedMeshRendererManager::MarkPendingRenderers()
{
    if (m_NeedsUpdate.GetCount() == 0)
        return;
    for (size_t w = 0; w < m_NeedsUpdate.GetWordCount(); ++w)
        for (uint32_t bits = m_NeedsUpdate.GetWords()[w]; bits != 0; bits &= bits - 1)
            m_UpdatePending.Set(int32_t(w * 32 + size_t(__builtin_ctz(bits))), true);
}

void SkinnedMeshRendererManager::SetLegacyClampBlendShapeWeights(bool clamp)
{
    const float infinity = std::numeric_limits<float>::infinity();
    m_BlendShapeWeightRange[0] = clamp ? 0.0f : -infinity;
    m_BlendShapeWeightRange[1] = clamp ? 1.0f : infinity;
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
    if (m_CacheInvalid.GetCount() == 0)
        return;
    for (int32_t i = 0; i < m_Slots.GetCount(); ++i)
        if (m_CacheInvalid.Get(i))
            TryBuildCache(i);
}

void SkinnedMeshRendererManager::TryBuildCache(int32_t index)
{
    SkinnedMeshRenderer& renderer = *m_Renderers[size_t(index)];
    // The box must first be recomputed by the renderer itself.
    if (renderer.IsAABBDirty())
        return;
    const Mesh* mesh = renderer.GetCachedMesh();
    const bool animatorDriven = renderer.GetBones().empty() && mesh != nullptr && !mesh->GetBindPoses().empty();
    BoneCache* cache = animatorDriven ? BuildAnimatorCache(renderer) : BuildBoneCache(renderer);
    if (cache == nullptr)
        return;
    InsertCache(index, cache);
    m_CacheInvalid.Set(index, false);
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
    const int boneCount = int(bones.size());
    bool boneBounds = false;
    if (renderer.GetUpdateWhenOffscreen())
    {
        if (mesh == nullptr)
            return nullptr;
        if (HasBoneWeights(mesh))
        {
            if (!mesh->BoneIndicesFitBoneCount(boneCount) || mesh->GetCachedBoneBounds().size() != size_t(boneCount))
                return nullptr;
            boneBounds = true;
        }
    }

    BoneCache* cache = REDER_NEW(BoneCache, kMemRenderer)();
    InitCacheHeader(*cache, renderer, ownAccess, rootAccess, hierarchy->m_Transforms[cacheRoot]->GetGameObject().GetInstanceID());
    cache->boneBounds = boneBounds;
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
    if (boneBounds)
    {
        const dynamic_array<MinMaxBox>& boxes = mesh->GetCachedBoneBounds();
        for (int j = 0; j < boneCount; ++j)
        {
            const MinMaxBox& box = boxes[size_t(j)];
            // A bone that no vertex follows has the empty box.
            if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z)
                continue;
            cache->boxes.push_back({cache->boneMap[size_t(j)], AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f)});
        }
    }
    return cache;
}

SkinnedMeshRendererManager::BoneCache* SkinnedMeshRendererManager::BuildAnimatorCache(SkinnedMeshRenderer& renderer)
{
    // Binding is the renderer's own business (it binds when it first skins); until then it has no cache.
    GameObject* animatorObject = renderer.GetAnimatorGameObject();
    Transform* animator = animatorObject != nullptr ? animatorObject->GetTransform() : nullptr;
    Transform* own = renderer.GetGameObject().GetTransform();
    Transform* rootBone = renderer.GetActualRootBone();
    if (!renderer.HasAnimatorSkinning() || animator == nullptr || own == nullptr || rootBone == nullptr)
        return nullptr;
    const TransformAccess ownAccess = own->GetTransformAccess();
    const TransformAccess rootAccess = rootBone->GetTransformAccess();
    TransformHierarchy* hierarchy = ownAccess.hierarchy;
    if (hierarchy == nullptr || animator->GetTransformAccess().hierarchy != hierarchy || rootAccess.hierarchy != hierarchy)
        return nullptr;
    // Renderers updated offscreen take their bounds from per-bone boxes, one per bind pose.
    Mesh* mesh = renderer.GetCachedMesh();
    const int boneCount = mesh != nullptr ? int(mesh->GetBindPoses().size()) : 0;
    const bool boneBounds = renderer.GetUpdateWhenOffscreen() && mesh != nullptr && HasBoneWeights(mesh);
    if (renderer.GetUpdateWhenOffscreen() &&
        (mesh == nullptr || (boneBounds && (!mesh->BoneIndicesFitBoneCount(boneCount) || mesh->GetCachedBoneBounds().size() != size_t(boneCount)))))
        return nullptr;
    SkinMatricesRequest job;
    if (!renderer.GetAnimatorSkinningJob(job))
        return nullptr;

    BoneCache* cache = REDER_NEW(BoneCache, kMemRenderer)();
    InitCacheHeader(*cache, renderer, ownAccess, rootAccess, rootBone->GetGameObject().GetInstanceID());
    cache->animatorDriven = true;
    cache->animatorJob = job;
    cache->boneBounds = boneBounds;
    if (boneBounds)
    {
        // Entry 0 is the virtual root; bone j is entry j + 1, written by the animation module.
        cache->entries.resize_initialized(size_t(boneCount) + 1, -1);
        const dynamic_array<MinMaxBox>& boxes = mesh->GetCachedBoneBounds();
        for (int j = 0; j < boneCount; ++j)
        {
            const MinMaxBox& box = boxes[size_t(j)];
            if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z)
                continue;
            cache->boxes.push_back({j + 1, AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f)});
        }
    }
    return cache;
}

void SkinnedMeshRendererManager::InitCacheHeader(BoneCache& cache, SkinnedMeshRenderer& renderer, const TransformAccess& own,
                                                 const TransformAccess& rootBone, InstanceID rootID)
{
    Mesh* mesh = renderer.GetCachedMesh();
    cache.keepScaleOut = mesh == nullptr || HasBoneWeights(mesh);
    cache.multiBoneSkinning = renderer.GetBonesPerVertex() != 1;
    cache.hierarchy = own.hierarchy;
    cache.rendererEntry = int32_t(own.index);
    cache.rootBoneEntry = int32_t(rootBone.index);
    cache.rootID = rootID;
    cache.localBounds = renderer.GetStoredLocalAABB();
}

bool SkinnedMeshRendererManager::HasOtherCacheOfRoot(int32_t index, InstanceID root) const
{
    for (int32_t other = m_Buckets[BucketOf(root)]; other != -1; other = m_NextInBucket[size_t(other)])
        if (other != index && m_Caches[size_t(other)] != nullptr && m_Caches[size_t(other)]->rootID == root)
            return true;
    return false;
}

void SkinnedMeshRendererManager::InsertCache(int32_t index, BoneCache* cache)
{
    m_Caches[size_t(index)] = cache;
    if (!HasOtherCacheOfRoot(index, cache->rootID))
        SetInterest(TransformOfGameObject(cache->rootID, true), m_RootSystem, true);
    SetInterest(m_Renderers[size_t(index)]->GetGameObject().GetTransform(), m_RendererSystem, true);
    // Jobs of a later pass walk the chains; they are only written between passes.
    const uint32_t bucket = BucketOf(cache->rootID);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_NextInBucket[size_t(index)] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void SkinnedMeshRendererManager::DestroyCache(int32_t index)
{
    BoneCache* cache = m_Caches[size_t(index)];
    if (cache == nullptr)
        return;
    const uint32_t bucket = BucketOf(cache->rootID);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int32_t* link = &m_Buckets[bucket]; *link != -1; link = &m_NextInBucket[size_t(*link)])
    {
        if (*link == index)
        {
            *link = m_NextInBucket[size_t(index)];
            break;
        }
    }
    m_NextInBucket[size_t(index)] = -1;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_Caches[size_t(index)] = nullptr;
    if (!HasOtherCacheOfRoot(index, cache->rootID))
        SetInterest(TransformOfGameObject(cache->rootID, false), m_RootSystem, false);
    if (GameObject* gameObject = m_Renderers[size_t(index)]->GetGameObjectPtr())
        SetInterest(gameObject->GetTransform(), m_RendererSystem, false);
    REDER_DELETE(cache, kMemRenderer);
}

void SkinnedMeshRendererManager::OnRendererHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    if (s_SkinnedManager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (SkinnedMeshRenderer* renderer = SkinnedRendererAt(accesses[i]))
            s_SkinnedManager->InvalidateCache(*renderer);
}

void SkinnedMeshRendererManager::OnRootHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    SkinnedMeshRendererManager* manager = s_SkinnedManager;
    if (manager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy != nullptr ? accesses[i].hierarchy->m_Transforms[accesses[i].index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        const InstanceID root = gameObject->GetInstanceID();
        for (int32_t index = manager->m_Buckets[BucketOf(root)]; index != -1;)
        {
            const int32_t next = manager->m_NextInBucket[size_t(index)];
            if (manager->m_Caches[size_t(index)]->rootID == root)
                manager->Invalidate(index);
            index = next;
        }
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*accesses[i].hierarchy, accesses[i].index, manager->m_RootSystem, false);
    }
}

void SkinnedMeshRendererManager::ComposeCache(const BoneCache& cache, const Matrix4x4f& base, Matrix4x4f* out)
{
    out[0] = base;
    for (size_t i = 1; i < cache.entries.size(); ++i)
    {
        const TransformTRS& local = cache.hierarchy->m_LocalTransforms[cache.entries[i]];
        Matrix4x4f trs;
        trs.SetTRS(local.position, local.rotation, local.scale);
        out[i] = out[size_t(cache.parents[i])] * trs;
    }
}

void SkinnedMeshRendererManager::UpdateRendererFromCache(const BoneCache& cache, SkinnedMeshRenderer& renderer, AABB* sceneBounds)
{
    const TransformHierarchy& hierarchy = *cache.hierarchy;
    const uint32_t root = uint32_t(cache.rootBoneEntry);
    const Matrix4x4f full = CalculateLocalToWorldMatrix(hierarchy, root);
    const uint32_t rootType = hierarchy.GetWorldTransformType(root);
    BaseRendererData& data = renderer.GetRenderDataInternal();
    Matrix4x4f boxTransform = Matrix4x4f::identity;
    if (rootType != 0 && !cache.keepScaleOut)
    {
        data.worldMatrix = full;
        data.transformType = rootType;
    }
    else
    {
        Vector3f position;
        Quaternionf rotation;
        CalculateWorldPositionAndRotation(hierarchy, root, position, rotation);
        data.worldMatrix.SetTR(position, rotation);
        data.transformType = rootType & uint32_t(kTransformTypeOddNegativeScale);
        if (rootType != 0)
        {
            Matrix4x4f inverse;
            inverse.SetTRInverse(position, rotation);
            boxTransform = inverse * full;
        }
    }
    if (cache.multiBoneSkinning)
        data.transformType |= uint32_t(kTransformTypeNonUniformScale);

    if (cache.boneBounds && !cache.boxes.empty())
    {
        ScratchMatrices scratch(cache.entries.size(), kMemTempJobAlloc);
        Matrix4x4f* matrices = scratch.data();
        if (cache.animatorDriven)
        {
            matrices[0] = Matrix4x4f::identity;
            for (size_t i = 1; i < cache.entries.size(); ++i)
                matrices[i] = Matrix4x4f::identity;
            SkinMatricesRequest job = cache.animatorJob;
            job.count = std::min(job.count, int32_t(cache.entries.size()) - 1);
            job.out = matrices + 1;
            SkinnedMeshRenderer::RunAnimatorSkinningJob(job);
        }
        else
            ComposeCache(cache, Matrix4x4f::identity, matrices);
        Vector3f low(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
        Vector3f high = -low;
        for (const BoneBox& box : cache.boxes)
        {
            const AABB world = TransformBox(box.box.GetCenter(), box.box.GetExtent(), matrices[size_t(box.entry)]);
            for (int a = 0; a < 3; ++a)
            {
                low[a] = std::min(low[a], world.GetCenter()[a] - world.GetExtent()[a]);
                high[a] = std::max(high[a], world.GetCenter()[a] + world.GetExtent()[a]);
            }
        }
        data.worldBounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(data.worldMatrix, inverse);
        data.localBounds = TransformBox(data.worldBounds.GetCenter(), data.worldBounds.GetExtent(), inverse);
    }
    else
    {
        data.worldBounds = TransformBox(cache.localBounds.GetCenter(), cache.localBounds.GetExtent(), full);
        data.localBounds = TransformBox(cache.localBounds.GetCenter(), cache.localBounds.GetExtent(), boxTransform);
    }
    const int32_t slot = renderer.GetSceneSlot();
    if (slot != -1 && sceneBounds != nullptr)
        sceneBounds[slot] = data.worldBounds;
}

void SkinnedMeshRendererManager::UpdatePreviousMatrix(SkinnedMeshRenderer& renderer, int32_t frame, const Matrix4x4f& saved)
{
    if (frame == renderer.GetLastMatrixFrame())
        return;
    BaseRendererData& data = renderer.GetRenderDataInternal();
    data.previousMatrix = renderer.GetLastMatrixFrame() == -1 ? data.worldMatrix : saved;
    data.previousMatrixFrame = uint32_t(frame);
    // Last frame's skinned vertices become the previous ones for motion vectors.
    if (renderer.GetSkinnedMotionVectors())
        renderer.SwapSkinnedVertexBuffers();
    renderer.SetLastMatrixFrame(frame);
}

void SkinnedMeshRendererManager::UpdateRenderersSlow(SkinnedMeshRenderer* const* renderers, size_t count, AABB* sceneBounds, int32_t frame)
{
    for (size_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer& renderer = *renderers[i];
        BaseRendererData& data = renderer.GetRenderDataInternal();
        const Matrix4x4f saved = data.worldMatrix;
        renderer.UpdateTransformInfo();
        UpdatePreviousMatrix(renderer, frame, saved);
        const int32_t slot = renderer.GetSceneSlot();
        if (slot != -1 && sceneBounds != nullptr)
            sceneBounds[slot] = data.worldBounds;
    }
}

void SkinnedMeshRendererManager::PendingUpdateJob(void* userData)
{
    const PendingGroup& group = *static_cast<const PendingGroup*>(userData);
    for (size_t i = 0; i < group.count; ++i)
    {
        SkinnedMeshRenderer& renderer = *group.renderers[i];
        const Matrix4x4f saved = renderer.GetRenderDataInternal().worldMatrix;
        UpdateRendererFromCache(*group.caches[i], renderer, group.sceneBounds);
        UpdatePreviousMatrix(renderer, group.frame, saved);
    }
}

void SkinnedMeshRendererManager::UpdatePendingRenderers(const dynamic_array<uint32_t>& bits, AABB* sceneBounds, int32_t frame)
{
    dynamic_array<SkinnedMeshRenderer*> slow(kMemTempAlloc);
    dynamic_array<int32_t> cached(kMemTempAlloc);
    for (size_t w = 0; w < bits.size(); ++w)
    {
        for (uint32_t word = bits[w]; word != 0; word &= word - 1)
        {
            const int32_t index = int32_t(w * 32 + size_t(__builtin_ctz(word)));
            if (m_Renderers[size_t(index)] == nullptr)
                continue;
            if (m_CacheInvalid.Get(index) || m_Caches[size_t(index)] == nullptr)
                slow.push_back(m_Renderers[size_t(index)]);
            else
                cached.push_back(index);
        }
    }
    // Renderers of one hierarchy go to one job, so each job alone reads its hierarchies.
    std::stable_sort(cached.begin(), cached.end(),
                     [this](int32_t a, int32_t b) { return m_Caches[size_t(a)]->hierarchy < m_Caches[size_t(b)]->hierarchy; });
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<BoneCache*> caches(kMemTempAlloc);
    for (int32_t index : cached)
    {
        renderers.push_back(m_Renderers[size_t(index)]);
        caches.push_back(m_Caches[size_t(index)]);
    }

    PendingGroup groups[kMaxUpdateJobs];
    JobFence fences[kMaxUpdateJobs];
    int groupCount = 0;
    const size_t perGroup = (caches.size() + kMaxUpdateJobs - 1) / kMaxUpdateJobs;
    for (size_t begin = 0; begin < caches.size() && groupCount < kMaxUpdateJobs;)
    {
        size_t end = std::min(begin + perGroup, caches.size());
        while (end < caches.size() && caches[end]->hierarchy == caches[end - 1]->hierarchy)
            ++end;
        // The hierarchies' pending writers first.
        dynamic_array<JobFence> writers(kMemTempAlloc);
        for (size_t i = begin; i < end; ++i)
        {
            if (i > begin && caches[i]->hierarchy == caches[i - 1]->hierarchy)
                continue;
            if (caches[i]->hierarchy->m_Fence.group != nullptr)
                writers.push_back(caches[i]->hierarchy->m_Fence);
            caches[i]->hierarchy->m_Fence = JobFence();
        }
        JobFence dependency;
        if (writers.size() == 1)
            dependency = writers[0];
        else if (writers.size() > 1 && GetJobQueue() != nullptr)
            dependency = GetJobQueue()->CombineFences(writers.data(), int(writers.size()));
        else
            SyncFences(writers.data(), int(writers.size()));
        PendingGroup& group = groups[groupCount];
        group = {renderers.data() + begin, caches.data() + begin, end - begin, sceneBounds, frame};
        ScheduleJobDepends(fences[groupCount], PendingUpdateJob, &group, dependency);
        ++groupCount;
        begin = end;
    }
    UpdateRenderersSlow(slow.data(), slow.size(), sceneBounds, frame);
    SyncFences(fences, groupCount);
}

RendererUpdateContext* SkinnedMeshRendererManager::CreateUpdateContext(RendererScene* scene, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = Get();
    manager.BuildDirtyCaches();
    SkinnedUpdateContext* context = REDER_NEW(SkinnedUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    context->indexCapacity = manager.m_Slots.GetCapacity();
    context->hasPending = manager.m_UpdatePending.GetCount() > 0;
    if (context->hasPending)
    {
        const size_t words = manager.m_UpdatePending.GetWordCount();
        context->refreshed.reset(new std::atomic<uint32_t>[words]);
        for (size_t w = 0; w < words; ++w)
            context->refreshed[w].store(0u, std::memory_order_relaxed);
    }
    return context;
}

RendererUpdateContext* SkinnedMeshRendererManager::CreateSingleUpdateContext(RendererScene* scene, Renderer& renderer, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = Get();
    if (SkinnedMeshRenderer* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer))
    {
        const int32_t index = manager.IndexOf(*skinned);
        if (index != -1 && manager.m_CacheInvalid.Get(index))
            manager.TryBuildCache(index);
    }
    SkinnedUpdateContext* context = REDER_NEW(SkinnedUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    context->indexCapacity = manager.m_Slots.GetCapacity();
    return context;
}

void SkinnedMeshRendererManager::TransformChangedJob(RendererUpdateContext& baseContext, const TransformAccess* accesses, uint32_t count)
{
    SkinnedUpdateContext& context = static_cast<SkinnedUpdateContext&>(baseContext);
    const SkinnedMeshRendererManager& manager = *s_SkinnedManager;
    for (uint32_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer* renderer = SkinnedRendererAt(accesses[i]);
        if (renderer == nullptr)
            continue;
        const int32_t index = manager.IndexOf(*renderer);
        const BoneCache* cache = index != -1 && !manager.m_CacheInvalid.Get(index) ? manager.m_Caches[size_t(index)] : nullptr;
        if (cache == nullptr)
        {
            std::lock_guard<std::mutex> guard(context.slowLock);
            context.slow.push_back(renderer);
        }
        else
        {
            const Matrix4x4f saved = renderer->GetRenderDataInternal().worldMatrix;
            UpdateRendererFromCache(*cache, *renderer, context.sceneBounds);
            UpdatePreviousMatrix(*renderer, context.frame, saved);
        }
        // Refreshed this frame, cached or not: the pending pass leaves it alone.
        if (context.hasPending && index != -1 && index < context.indexCapacity)
            context.refreshed[size_t(index) >> 5].fetch_or(1u << (index & 31), std::memory_order_relaxed);
    }
}

void SkinnedMeshRendererManager::FinishUpdate(RendererUpdateContext* baseContext, MemLabelId label)
{
    SkinnedUpdateContext* context = static_cast<SkinnedUpdateContext*>(baseContext);
    SkinnedMeshRendererManager& manager = Get();
    UpdateRenderersSlow(context->slow.data(), context->slow.size(), context->sceneBounds, context->frame);
    if (context->hasPending)
    {
        dynamic_array<uint32_t> remaining(kMemTempAlloc);
        remaining.resize_initialized(manager.m_UpdatePending.GetWordCount(), 0u);
        for (size_t w = 0; w < remaining.size(); ++w)
        {
            const uint32_t refreshed = w * 32 < size_t(context->indexCapacity) ? context->refreshed[w].load(std::memory_order_relaxed) : 0u;
            remaining[w] = manager.m_UpdatePending.GetWords()[w] & ~refreshed;
        }
        manager.m_UpdatePending.Clear();
        manager.UpdatePendingRenderers(remaining, context->sceneBounds, context->frame);
    }
    REDER_DELETE(context, label);
}

bool SkinnedMeshRendererManager::CalculateBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count)
{
    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    const Mesh* mesh = renderer.GetCachedMesh();
    if (bones.empty() && mesh != nullptr && !mesh->GetBindPoses().empty())
        return renderer.ComputeAnimatorBoneWorldMatrices(out, count);
    const int32_t index = IndexOf(renderer);
    if (index != -1 && !m_CacheInvalid.Get(index) && m_Caches[size_t(index)] != nullptr)
    {
        const BoneCache& cache = *m_Caches[size_t(index)];
        if (count <= 0 || cache.boneMap.size() < size_t(count))
            return false;
        SyncFence(cache.hierarchy->m_Fence);
        ScratchMatrices scratch(cache.entries.size(), kMemTempAlloc);
        Matrix4x4f* composed = scratch.data();
        ComposeCache(cache, Matrix4x4f::identity, composed);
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

bool SkinnedMeshRendererManager::CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses,
                                                       Matrix4x4f* out, int count)
{
    const int32_t index = IndexOf(renderer);
    if (index != -1 && !m_CacheInvalid.Get(index) && m_Caches[size_t(index)] != nullptr && !m_Caches[size_t(index)]->animatorDriven)
    {
        const BoneCache& cache = *m_Caches[size_t(index)];
        if (count <= 0 || cache.boneMap.size() < size_t(count))
            return false;
        SyncFence(cache.hierarchy->m_Fence);
        ScratchMatrices scratch(cache.entries.size(), kMemTempAlloc);
        Matrix4x4f* composed = scratch.data();
        ComposeCache(cache, rootWorldToLocal, composed);
        for (int j = 0; j < count; ++j)
        {
            const Matrix4x4f& bone = composed[size_t(cache.boneMap[size_t(j)])];
            out[j] = bindPoses != nullptr ? bone * bindPoses[j] : bone;
        }
        return cache.hasBones;
    }
    if (!CalculateBoneWorldMatrices(renderer, out, count))
        return false;
    // The skin matrices are written in place over the bones' world matrices.
    if (bindPoses != nullptr)
        MultiplyMatrixArrayWithBase4x4f(&rootWorldToLocal, out, bindPoses, out, size_t(count));
    else
        for (int i = 0; i < count; ++i)
            MultiplyMatrices4x4f(&rootWorldToLocal, &out[i], &out[i]);
    return true;
}

void SkinnedMeshRendererManager::UpdateAll(dynamic_array<SkinnedMeshRenderer*>* out)
{
    const PlayerSettings* settings = FindPlayerSettings();
    SetLegacyClampBlendShapeWeights(settings != nullptr && settings->legacyClampBlendShapeWeights);
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    renderers.reserve(size_t(m_Visible.GetCount() + m_UpdateOffscreen.GetCount()));
    for (size_t w = 0; w < m_Visible.GetWordCount(); ++w)
        for (uint32_t word = m_Visible.GetWords()[w] | m_UpdateOffscreen.GetWords()[w]; word != 0; word &= word - 1)
            renderers.push_back(m_Renderers[w * 32 + size_t(__builtin_ctz(word))]);
    if (renderers.empty())
        return;
    SkinnedMeshRenderer::SkinAll(renderers.data(), int(renderers.size()));
    if (out != nullptr)
        out->assign(renderers.begin(), renderers.end());
}
