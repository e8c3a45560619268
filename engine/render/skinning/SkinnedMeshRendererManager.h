// The per-frame side of skinned mesh renderers: which ones are registered, visible or updated
// offscreen, their bone world matrices and skin matrices, and the frame step that skins them all.
// Records hold only flags here; the cached transform hierarchy comes with the full manager.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"

class SkinnedMeshRenderer;

class SkinnedMeshRendererManager
{
public:
    static void Initialize();
    static void Destroy();
    static SkinnedMeshRendererManager& Get();

    void Add(SkinnedMeshRenderer& renderer);
    void Remove(SkinnedMeshRenderer& renderer);
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    void OnAwake(SkinnedMeshRenderer& renderer);
    void OnRootBoneChanged(SkinnedMeshRenderer& renderer);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on);
    void SetLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);

    // Explicit bones (an unresolved one is identity) or the animator's; false when none resolves
    // or there are fewer than count.
    bool GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count);
    // rootWorldToLocal × bone world × bind pose (bind poses null: without them).
    bool ComputeSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
                             int count);

    // The frame step "UpdateAllSkinnedMeshes": skins the visible and offscreen-updated renderers.
    void UpdateAll();
    // Bounds and motion-vector buffers of every registered renderer for a new frame.
    void UpdateTransforms(bool newFrame);

    void SetLegacyClampBlendShapeWeights(bool clamp) { m_ClampWeights = clamp; }
    float GetBlendWeightMin() const;
    float GetBlendWeightMax() const;
    // The quality level's bones per vertex for renderers on automatic quality.
    void SetQualityBlendWeights(int bones) { m_QualityBlendWeights = bones; }
    int GetQualityBlendWeights() const { return m_QualityBlendWeights; }

    int GetRendererCount() const { return int(m_Records.size()); }
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    bool NeedsUpdate(const SkinnedMeshRenderer& renderer) const;

private:
    struct Record
    {
        SkinnedMeshRenderer* renderer = nullptr;
        bool dirty = true;
        bool visible = false;
        bool updateWhenOffscreen = false;
        bool hasRootBone = false;
        AABB bounds;
    };
    Record* Find(const SkinnedMeshRenderer& renderer);
    const Record* Find(const SkinnedMeshRenderer& renderer) const;

    dynamic_array<Record> m_Records;
    bool m_ClampWeights = false;
    int m_QualityBlendWeights = 4;
};
