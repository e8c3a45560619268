// The renderer of a mesh deformed by bones and blend shapes: its mesh, bones, root bone, weights and
// local bounds, the binding to an animator when it has no explicit bones, the skinning of its
// private vertex buffer on the CPU or the GPU, and the node that draws that buffer in place of the
// mesh's first stream.
#pragma once
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/skinning/SkinMatricesRequest.h"

class Mesh;
class GfxDevice;
class JobBatchDispatcher;
class SharedGfxData;
class SkinnedMeshRenderer;
struct SkinDeformInfo;
struct SkinPoseData;
struct SkinPoseBuffer;

// What the animation module answers for renderers bound to an animator; installed at its start-up.
// Until then no renderer finds an animator.
class ISkinnedMeshAnimation
{
public:
    virtual ~ISkinnedMeshAnimation() = default;
    // The animator on the GameObject or its nearest ancestor, with the GameObject holding it; null for none.
    virtual void* FindAnimator(GameObject& gameObject, GameObject*& animatorObject) = 0;
    virtual bool GetSkeletonIndex(void* animator, uint32_t hash, uint16_t& index) = 0;
    virtual bool GetSkeletonIndices(void* animator, const uint32_t* hashes, int count, uint16_t* out) = 0;
    // The fence of the animator's own jobs of this frame; skin matrices are computed after them.
    virtual JobFence GetAnimatorFence(void* animator) = 0;
    // The skin-matrix job over the animator's pose was scheduled: the animator waits for it
    // before it changes that pose.
    virtual void SetAnimatorFence(void*, const JobFence&) {}
    // The skinning callback, run as a job.
    virtual void AnimatorSkinningJob(const SkinMatricesRequest& request) = 0;
    // The renderer hears the animator's change events through OnAnimatorEvent.
    virtual void RegisterEvents(void* animator, SkinnedMeshRenderer& renderer) = 0;
    virtual void UnregisterEvents(void* animator, SkinnedMeshRenderer& renderer) = 0;
};
// Null removes the module.
void SetSkinnedMeshAnimation(ISkinnedMeshAnimation* animation);

class SkinnedMeshRenderer : public Renderer
{
    REDER_DECLARE_CLASS(SkinnedMeshRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit SkinnedMeshRenderer(MemLabelId label);
    ~SkinnedMeshRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void OnAddedToScene() override;
    void OnRemovedFromScene() override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;

    Mesh* GetMesh() const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetMesh(Mesh* mesh);
    void UpdateCachedMesh();
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(Transform* root);
    Transform* GetActualRootBone() const;
    int GetQuality() const { return m_Quality; }
    // Bones per vertex shape the renderer's transform type: a cached one is rebuilt.
    void SetQuality(int quality);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool on);
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    void SetSkinnedMotionVectors(bool on) { m_SkinnedMotionVectors = on; }
    const AABB& GetStoredLocalAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    void SetLocalAABB(const AABB& bounds);

    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float value);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBonesPerVertex() const;
    int GetActiveBlendShapeCount() const;
    int GetBindposeCount() const;

    void BindToAnimator();
    void ClearAnimatorBinding();
    // Event 3 (the animator's skeleton is going away) drops the binding.
    void OnAnimatorEvent(int event);
    bool IsBoundToAnimator() const { return m_Animator != nullptr; }
    // Bound with a bone for every bind pose: the animation module can write this renderer's matrices.
    bool HasAnimatorSkinning() const { return m_Animator != nullptr && !m_AnimatorBoneIndices.empty(); }
    GameObject* GetAnimatorGameObject() const { return m_AnimatorObject.Resolve(); }
    // The request through which the animation module writes the bound bones' world matrices (its
    // out left null); false without a binding.
    bool GetAnimatorSkinningJob(SkinMatricesRequest& job) const;
    // Runs a request on the calling thread after the animator's own jobs; false without the module.
    static bool RunAnimatorSkinningJob(const SkinMatricesRequest& job);

    // World matrix, transform type and bounds of the renderer, from the root bone.
    void UpdateTransformInfo();

    // Skinning.
    bool CanUseGPUSkinning() const;
    // Animator-bound renderers get their matrices from a job (into the batch when one is given)
    // whose fence comes back in fence; others are computed at once and leave it untouched.
    bool ComputeSkinMatrices(JobFence& fence, Matrix4x4f* out, int count, JobBatchDispatcher* batch = nullptr);
    // The bound animator's bone world matrices, waited for (binding first when there is none yet).
    bool ComputeAnimatorBoneWorldMatrices(Matrix4x4f* out, int count);
    SkinDeformInfo* PrepareSkinInfo(JobBatchDispatcher* batch = nullptr);
    // The same with the skin matrices made at once on this thread from the given root frame; the
    // caller runs DeformSkinnedMesh itself (emitting particles from the skinned surface).
    SkinDeformInfo* PrepareSkinInfoNow(const Matrix4x4f& rootWorldToLocal);
    void EnsureSkinnedVertexBuffer(uint32_t usage);
    bool SkinOnGPU(SkinPoseData* block, bool last);
    // Uploads the block into the compute or the device pose buffer (made on first use); false drops the block.
    bool UploadSkinPose(GfxDevice& device, SkinPoseData* block, bool compute);
    bool Skin();
    static void SkinAll(SkinnedMeshRenderer* const* renderers, int count);
    GfxBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedBuffer; }
    GfxBuffer* GetPreviousSkinnedVertexBuffer() const { return m_PreviousSkinnedBuffer; }
    void SwapSkinnedVertexBuffers();
    int32_t GetGeometryJob() const { return m_GeometryJob; }
    bool NeedsSkin() const { return m_NeedsSkin; }

    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }

    void OnDidModifyMesh(const MessageData& data);
    void OnDidModifyMeshDelete(const MessageData& data);

    static void InitializeClass();
    static void CleanupClass();

private:
    void SyncGeometryJob();
    void DeleteBuffers();
    // The mesh's skin weights (4, 16 or 32 bytes a vertex) and blend-shape deltas as GPU buffers,
    // kept per renderer and rebuilt when the mesh changes.
    GfxBuffer* EnsureSkinDataBuffer(int bonesPerVertex, bool compute);
    GfxBuffer* EnsureBlendShapeVertexBuffer();
    void DeleteMeshGPUCopies();
    SkinDeformInfo* PrepareSkinInfoWith(const Matrix4x4f* rootWorldToLocal, JobBatchDispatcher* batch);
    // Schedules the animation module's skinning callback for the bound bones.
    bool ScheduleAnimatorMatrices(JobFence& fence, Matrix4x4f* out, int count, bool withBindPoses, JobBatchDispatcher* batch);
    bool ComputeBoneBounds(const Matrix4x4f* boneWorld, int count, const Matrix4x4f* premultiply, AABB& out);

    JobFence m_SkinMatrixFence;
    int32_t m_GeometryJob = -1;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<uint16_t> m_AnimatorBoneIndices;
    uint16_t m_AnimatorOwnIndex = 0;
    void* m_Animator = nullptr;
    PPtr<GameObject> m_AnimatorObject;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    bool m_NeedsSkin = false;
    GfxBuffer* m_SkinnedBuffer = nullptr;
    GfxBuffer* m_PreviousSkinnedBuffer = nullptr;
    SkinPoseBuffer* m_GPUSkinPoseBuffer = nullptr;
    GfxBuffer* m_ComputeSkinPoseBuffer = nullptr;
    GfxBuffer* m_SkinDataBuffer = nullptr;
    GfxBuffer* m_BlendShapeVertexBuffer = nullptr;
    Mesh* m_LinkedMesh = nullptr;
    int32_t m_ManagerIndex = -1;
};

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800000);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(m_SkinnedMotionVectors, "m_SkinnedMotionVectors");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    TransferArray(transfer, m_Bones, "m_Bones", 4, 1);
    transfer.Align();
    TransferArray(transfer, m_BlendShapeWeights, "m_BlendShapeWeights", 4);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
