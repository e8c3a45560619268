// The per-frame side of skinned mesh renderers: which ones are registered, visible or updated
// offscreen, a compact copy of the hierarchy part their bones need (the bone cache), their bone
// world matrices and skin matrices, the refresh of their transform data through the renderer
// update manager, and the frame step that skins them all.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/memory/SlotTable.h"
#include "engine/objects/Object.h"
#include "engine/render/skinning/SkinMatricesRequest.h"

class Renderer;
class RendererScene;
class SkinnedMeshRenderer;
struct RendererUpdateContext;
struct TransformAccess;
struct TransformHierarchy;

class SkinnedMeshRendererManager
{
public:
    // Makes the manager, registers renderer kind 2 and its pre-update hook with the renderer update
    // manager and the two hierarchy-change systems; Cleanup undoes all of it.
    static void Initialize();
    static void Cleanup();
    static SkinnedMeshRendererManager& Get();

    // Joining the scene takes an index (a freed one first) whose cache starts invalid.
    void AddRenderer(SkinnedMeshRenderer& renderer);
    void RemoveRenderer(SkinnedMeshRenderer& renderer);
    // Drops the renderer's bone cache: mesh, bones, binding, quality or hierarchy changed.
    void InvalidateCache(SkinnedMeshRenderer& renderer);
    // The root bone was set: the cache goes and whether it needs a refresh every frame is recomputed.
    void InvalidateAndRefresh(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    void OnAwake(SkinnedMeshRenderer& renderer);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on);
    void SetLocalAABB(SkinnedMeshRenderer& renderer, const AABB& bounds);

    // Explicit bones (an unresolved one is identity, through the cache when there is one) or the
    // animator's; false when none resolves or there are fewer than count.
    bool CalculateBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count);
    // rootWorldToLocal × bone world × bind pose (bind poses null: without them).
    bool CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
                               int count);

    // The frame step "UpdateAllSkinnedMeshes": the clamp range from the player settings, then the
    // visible and offscreen-updated renderers skinned (and copied to out when given).
    void UpdateAll(dynamic_array<SkinnedMeshRenderer*>* out = nullptr);
    // The renderer update manager's pre-update hook: renderers that must be refreshed this frame
    // even when their own transform did not move (visible, offscreen-updated or with a root bone).
    void MarkPendingRenderers();
    // Builds the missing bone caches; a renderer whose bounds are still dirty waits for them.
    void BuildDirtyCaches();

    void SetLegacyClampBlendShapeWeights(bool clamp);
    float GetBlendWeightMin() const { return m_BlendShapeWeightRange[0]; }
    float GetBlendWeightMax() const { return m_BlendShapeWeightRange[1]; }
    // Bones per vertex for renderers on automatic quality: the current quality level's, else the
    // value set here (4 until a quality level is known).
    void SetQualityBlendWeights(int bones) { m_QualityBlendWeights = bones; }
    int GetQualityBlendWeights() const;

    int GetRendererCount() const { return m_RegisteredCount; }
    bool IsCacheInvalid(const SkinnedMeshRenderer& renderer) const { return IsSet(m_CacheInvalid, renderer); }
    bool IsVisible(const SkinnedMeshRenderer& renderer) const { return IsSet(m_Visible, renderer); }
    bool IsUpdatedOffscreen(const SkinnedMeshRenderer& renderer) const { return IsSet(m_UpdateOffscreen, renderer); }
    bool NeedsUpdate(const SkinnedMeshRenderer& renderer) const { return IsSet(m_NeedsUpdate, renderer); }
    bool IsUpdatePending(const SkinnedMeshRenderer& renderer) const { return IsSet(m_UpdatePending, renderer); }
    bool HasCache(const SkinnedMeshRenderer& renderer) const;
    int GetPendingCount() const { return m_UpdatePending.GetCount(); }

    // Hierarchy-change systems: the renderer's own entries moved, or something changed under a root.
    static void OnRendererHierarchyChanged(const TransformAccess* accesses, uint32_t count);
    static void OnRootHierarchyChanged(const TransformAccess* accesses, uint32_t count);

    // Renderer kind 2's functions for the renderer update manager.
    static RendererUpdateContext* CreateUpdateContext(RendererScene* scene, MemLabelId label);
    static RendererUpdateContext* CreateSingleUpdateContext(RendererScene* scene, Renderer& renderer, MemLabelId label);
    static void TransformChangedJob(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count);
    static void FinishUpdate(RendererUpdateContext* context, MemLabelId label);

private:
    struct BoneBox
    {
        int32_t entry;   // cache index of the transform carrying the box
        AABB box;
    };
    // The transforms a renderer's bones need, parents before children; entry 0 is a virtual root.
    struct BoneCache
    {
        bool animatorDriven = false;     // bone matrices from the animation module: only the root is cached
        bool keepScaleOut = false;       // the renderer matrix drops the root bone's scale
        bool multiBoneSkinning = false;  // bones per vertex other than 1
        bool hasBones = false;
        bool boneBounds = false;         // world bounds from the per-bone boxes
        InstanceID rootID = 0;           // the cache root's GameObject: the lowest common ancestor of root bone and bones
        TransformHierarchy* hierarchy = nullptr;
        int32_t rendererEntry = -1;
        int32_t rootBoneEntry = -1;
        dynamic_array<int32_t> parents{kMemRenderer};   // cache index of the parent, 0 for the virtual root
        dynamic_array<int32_t> entries{kMemRenderer};   // hierarchy entry of each cached transform (-1 for 0)
        dynamic_array<int32_t> boneMap{kMemRenderer};   // cache index of each bone, 0 for a missing bone
        dynamic_array<BoneBox> boxes{kMemRenderer};
        AABB localBounds;
        SkinMatricesRequest animatorJob;   // animator-driven: writes the bones' world matrices
    };
    struct PendingGroup;

    SkinnedMeshRendererManager();
    ~SkinnedMeshRendererManager();

    int32_t IndexOf(const SkinnedMeshRenderer& renderer) const;
    bool IsSet(const SlotFlagSet& bits, const SkinnedMeshRenderer& renderer) const;
    void RecomputeNeedsUpdate(int32_t index);
    void TryBuildCache(int32_t index);
    BoneCache* BuildBoneCache(SkinnedMeshRenderer& renderer);
    BoneCache* BuildAnimatorCache(SkinnedMeshRenderer& renderer);
    // The flags, hierarchy entries, root and box copy both kinds of cache start with.
    static void InitCacheHeader(BoneCache& cache, SkinnedMeshRenderer& renderer, const TransformAccess& own, const TransformAccess& rootBone,
                                InstanceID rootID);
    void InsertCache(int32_t index, BoneCache* cache);
    void DestroyCache(int32_t index);
    void Invalidate(int32_t index);
    bool HasOtherCacheOfRoot(int32_t index, InstanceID root) const;

    static void UpdateRendererFromCache(const BoneCache& cache, SkinnedMeshRenderer& renderer, AABB* sceneBounds);
    static void UpdatePreviousMatrix(SkinnedMeshRenderer& renderer, int32_t frame, const Matrix4x4f& saved);
    static void UpdateRenderersSlow(SkinnedMeshRenderer* const* renderers, size_t count, AABB* sceneBounds, int32_t frame);
    void UpdatePendingRenderers(const dynamic_array<uint32_t>& bits, AABB* sceneBounds, int32_t frame);
    static void PendingUpdateJob(void* group);
    // M[0] = base, M[i] = M[parent(i)] × the entry's local TRS.
    static void ComposeCache(const BoneCache& cache, const Matrix4x4f& base, Matrix4x4f* out);

    static constexpr int kBucketCount = 1024;

    // One slot per registered renderer (a freed one first); the arrays and bit sets below are the
    // table's, sized to its capacity.
    SlotTable m_Slots;
    SkinnedMeshRenderer** m_Renderers = nullptr;
    BoneCache** m_Caches = nullptr;
    int32_t* m_NextInBucket = nullptr;
    int32_t m_Buckets[kBucketCount];
    SlotFlagSet m_CacheInvalid{m_Slots, false};
    SlotFlagSet m_Visible{m_Slots, false};
    SlotFlagSet m_UpdateOffscreen{m_Slots, false};
    SlotFlagSet m_NeedsUpdate{m_Slots, false};
    SlotFlagSet m_UpdatePending{m_Slots, false};
    int32_t m_RegisteredCount = 0;
    float m_BlendShapeWeightRange[2] = {0.0f, 1.0f};   // [0, 1] until the first frame step reads the player setting
    int m_QualityBlendWeights = 4;
    int32_t m_RendererSystem = -1;
    int32_t m_RootSystem = -1;
};
