// The per-frame side of skinned mesh renderers: which ones are registered, visible or updated
// offscreen, a compact copy of the hierarchy part their bones need (the bone cache), their bone
// world matrices and skin matrices, the refresh of their transform data through the renderer
// update manager, and the frame step that skins them all.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/Object.h"

class SkinnedMeshRenderer;
struct TransformAccess;
struct TransformHierarchy;

class SkinnedMeshRendererManager
{
public:
    // Makes the manager, registers renderer kind 2 and its pre-update hook with the renderer update
    // manager and the two hierarchy-change systems; Destroy undoes all of it.
    static void Initialize();
    static void Destroy();
    static SkinnedMeshRendererManager& Get();

    void Add(SkinnedMeshRenderer& renderer);
    void Remove(SkinnedMeshRenderer& renderer);
    // Drops the renderer's bone cache: mesh, bones, binding or hierarchy changed.
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    void OnAwake(SkinnedMeshRenderer& renderer);
    void OnRootBoneChanged(SkinnedMeshRenderer& renderer);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on);
    void SetLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);

    // Explicit bones (an unresolved one is identity, through the cache when there is one) or the
    // animator's; false when none resolves or there are fewer than count.
    bool GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count);
    // rootWorldToLocal × bone world × bind pose (bind poses null: without them).
    bool ComputeSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
                             int count);

    // The frame step "UpdateAllSkinnedMeshes": the clamp range from the player settings, then the
    // visible and offscreen-updated renderers skinned.
    void UpdateAll();
    // The renderer update manager's pre-update hook: renderers that must be refreshed this frame
    // even when their own transform did not move (visible, offscreen-updated or with a root bone).
    void MarkPendingRenderers();
    // Builds the missing bone caches; a renderer whose bounds are still dirty waits for them.
    void BuildDirtyCaches();

    void SetLegacyClampBlendShapeWeights(bool clamp) { m_ClampWeights = clamp; }
    float GetBlendWeightMin() const;
    float GetBlendWeightMax() const;
    // Bones per vertex for renderers on automatic quality: the current quality level's, else the
    // value set here (4 until a quality level is known).
    void SetQualityBlendWeights(int bones) { m_QualityBlendWeights = bones; }
    int GetQualityBlendWeights() const;

    int GetRendererCount() const { return int(m_Records.size()); }
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    bool NeedsUpdate(const SkinnedMeshRenderer& renderer) const;
    bool IsUpdatePending(const SkinnedMeshRenderer& renderer) const;
    bool HasCache(const SkinnedMeshRenderer& renderer) const;
    void ClearUpdatePending(SkinnedMeshRenderer& renderer);
    // The renderers still pending, cleared.
    void TakePendingRenderers(dynamic_array<SkinnedMeshRenderer*>& out);

    // Hierarchy-change systems: the renderer's own entries moved, or something changed under a root.
    static void OnRendererHierarchyChanged(const TransformAccess* accesses, uint32_t count);
    static void OnRootHierarchyChanged(const TransformAccess* accesses, uint32_t count);

private:
    // The transforms a renderer's bones need, parents before children; entry 0 is a virtual root.
    struct BoneCache
    {
        TransformHierarchy* hierarchy = nullptr;
        InstanceID rootID = 0;   // the cache root's GameObject: the lowest common ancestor of root bone and bones
        int32_t rootEntry = -1;
        int32_t rendererEntry = -1;
        bool hasBones = false;
        dynamic_array<int32_t> parents{kMemRenderer};   // cache index of the parent, 0 for the virtual root
        dynamic_array<int32_t> entries{kMemRenderer};   // hierarchy entry of each cached transform (-1 for 0)
        dynamic_array<int32_t> boneMap{kMemRenderer};   // cache index of each bone, 0 for a missing bone
        AABB localBounds;
    };
    struct Record
    {
        SkinnedMeshRenderer* renderer = nullptr;
        BoneCache* cache = nullptr;
        bool cacheInvalid = true;
        bool visible = false;
        bool updateWhenOffscreen = false;
        bool hasRootBone = false;
        bool updatePending = false;
    };
    Record* Find(const SkinnedMeshRenderer& renderer);
    const Record* Find(const SkinnedMeshRenderer& renderer) const;
    void TryBuildCache(Record& record);
    BoneCache* BuildBoneCache(SkinnedMeshRenderer& renderer);
    void InsertCache(Record& record, BoneCache* cache);
    void DestroyCache(Record& record);
    void Invalidate(Record& record);
    // M[0] = base, M[i] = M[parent(i)] × the entry's local TRS.
    static void ComposeCache(const BoneCache& cache, const Matrix4x4f& base, dynamic_array<Matrix4x4f>& out);

    dynamic_array<Record> m_Records;
    bool m_ClampWeights = true;   // [0, 1] until the first frame step reads the player setting
    int m_QualityBlendWeights = 4;
    int32_t m_RendererSystem = -1;
    int32_t m_RootSystem = -1;
};
