#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/objects/MessageHandler.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/batching/ComputeSkinning.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/DeviceSkinning.h"
#include "engine/render/skinning/MeshSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include "engine/render/skinning/SkinningDispatch.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(SkinnedMeshRenderer, "SkinnedMeshRenderer", "", 137, kTypeConcrete, SkinnedMeshRenderer::InitializeClass,
                                     nullptr, SkinnedMeshRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(SkinnedMeshRenderer)

namespace
{
ISkinnedMeshAnimation* s_Animation = nullptr;

void AnimatorMatricesJob(void* data)
{
    SkinMatricesRequest* request = static_cast<SkinMatricesRequest*>(data);
    if (s_Animation != nullptr)
        s_Animation->AnimatorSkinningJob(*request);
    SharedGfxData::Release(request->sharedMesh);
    REDER_DELETE(request, kMemTempJobAlloc);
}

// A skinned node's draw data: the mesh's geometry with the skinned buffer as stream 0, and the
// previous frame's skinned buffer as the extra stream of the motion-vector draw.
struct SkinnedNodeDrawData
{
    MeshRenderingData rendering;
};

// The sub-mesh is prepared as a mesh node's is (the pass's channels, the clamped sub-mesh), and the
// renderer's property blocks go to the device with the draw.
void DrawSkinnedNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex, bool withPrevious)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const SkinnedNodeDrawData* data = static_cast<const SkinnedNodeDrawData*>(node.drawData);
    GfxDevice* device = GetGfxDevice();
    if (data == nullptr || device == nullptr)
        return;
    MeshBuffers buffers;
    MeshDrawRange range;
    if (!data->rendering.GetDrawBuffers(buffers, channelMask, subsetIndex, range))
        return;
    // The draw range's buffers carry the previous frame's stream; only the motion-vector draw keeps it.
    if (!withPrevious)
        data->rendering.GetBuffers(buffers, channelMask, false, false);
    device->SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
    ApplyRenderNodeProperties(*device, node, subsetIndex);
    DrawMeshBuffers(*device, buffers, range);
}

void DrawSkinnedNodePlain(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex)
{
    DrawSkinnedNode(queue, nodeIndex, channelMask, subsetIndex, false);
}

void DrawSkinnedNodeMotionVectors(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex)
{
    DrawSkinnedNode(queue, nodeIndex, channelMask, subsetIndex, true);
}

void ReleaseSkinnedNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    SkinnedNodeDrawData* data = static_cast<SkinnedNodeDrawData*>(queue.nodes[nodeIndex].drawData);
    if (data == nullptr)
        return;
    data->~SkinnedNodeDrawData();
    queue.nodes[nodeIndex].drawData = nullptr;
}

AABB TransformBounds(const AABB& bounds, const Matrix4x4f& matrix)
{
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
        extent[row] = std::fabs(matrix.Get(row, 0)) * bounds.m_Extent.x + std::fabs(matrix.Get(row, 1)) * bounds.m_Extent.y +
                      std::fabs(matrix.Get(row, 2)) * bounds.m_Extent.z;
    return AABB(matrix.MultiplyPoint3(bounds.m_Center), extent);
}

bool IsMeshSkinned(const Mesh* mesh)
{
    return mesh == nullptr || mesh->GetSharedMeshData().HasBoneIndices();
}

// A buffer's compute identifier goes back to the device with it.
void DeleteBufferAndID(GfxDevice& device, GfxBuffer*& buffer)
{
    if (buffer == nullptr)
        return;
    const ComputeBufferID id = buffer->desc.bufferID;
    device.DeleteBuffer(buffer);
    if (id != 0)
        device.FreeComputeBufferID(id);
    buffer = nullptr;
}

void UpdateAllSkinnedMeshesStep()
{
    if (GetGfxDevice() != nullptr)
        SkinnedMeshRendererManager::Get().UpdateAll();
}

void InstallUpdateAllSkinnedMeshesStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/UpdateAllSkinnedMeshes") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}
} // namespace

void SetSkinnedMeshAnimation(ISkinnedMeshAnimation* animation)
{
    s_Animation = animation;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label)
    : Renderer(label, kRendererSkinnedMesh), m_Bones(kMemRenderer), m_AnimatorBoneIndices(kMemRenderer)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    SyncFence(m_SkinMatrixFence);
    // The manager must never keep a pointer to a renderer that is gone.
    if (m_ManagerIndex != -1)
        SkinnedMeshRendererManager::Get().RemoveRenderer(*this);
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageMethod<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnDidModifyMesh>(kOnDidModifyMesh);
    RegisterMessageMethod<SkinnedMeshRenderer, &SkinnedMeshRenderer::OnDidModifyMeshDelete>(kOnDidModifyMeshDelete);
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    SkinnedMeshRendererManager::Initialize();
    InstallUpdateAllSkinnedMeshesStep(UpdateAllSkinnedMeshesStep);
}

void SkinnedMeshRenderer::CleanupClass()
{
    InstallUpdateAllSkinnedMeshesStep(nullptr);
    SkinnedMeshRendererManager::Cleanup();
}

void SkinnedMeshRenderer::SyncGeometryJob()
{
    if (m_GeometryJob == -1)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->EndGeometryJob(&m_GeometryJob);
    m_GeometryJob = -1;
}

void SkinnedMeshRenderer::DeleteBuffers()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (m_GPUSkinPoseBuffer != nullptr)
        device->DeleteSkinPoseBuffer(m_GPUSkinPoseBuffer);
    m_GPUSkinPoseBuffer = nullptr;
    SyncGeometryJob();
    DeleteMeshGPUCopies();
    for (GfxBuffer** buffer : {&m_ComputeSkinPoseBuffer, &m_SkinnedBuffer, &m_PreviousSkinnedBuffer})
        DeleteBufferAndID(*device, *buffer);
}

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    if (m_LinkedMesh != nullptr)
        m_LinkedMesh->RemoveObjectUser(this);
    m_LinkedMesh = nullptr;
    m_CachedMesh = nullptr;
    ClearAnimatorBinding();
    DeleteBuffers();
    Renderer::CleanupBeforeDestroy();
    SkinnedMeshRendererManager::Get().RemoveRenderer(*this);
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateCachedMesh();
    SkinnedMeshRendererManager::Get().OnAwake(*this);
    if (GfxDevice* device = GetGfxDevice())
        DeleteBufferAndID(*device, m_PreviousSkinnedBuffer);
}

void SkinnedMeshRenderer::ResetToDefaults()
{
    Renderer::ResetToDefaults();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    m_DirtyAABB = false;
    m_AABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
}

void SkinnedMeshRenderer::Deactivate(DeactivateMode mode)
{
    Renderer::Deactivate(mode);
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    m_NeedsSkin = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        MarkTransformDirty();
    SkinnedMeshRendererManager::Get().SetVisible(*this, true);
}

void SkinnedMeshRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    SkinnedMeshRendererManager::Get().SetVisible(*this, false);
}

void SkinnedMeshRenderer::OnAddedToScene()
{
    Renderer::OnAddedToScene();
    SkinnedMeshRendererManager::Get().AddRenderer(*this);
}

void SkinnedMeshRenderer::OnRemovedFromScene()
{
    Renderer::OnRemovedFromScene();
    SkinnedMeshRendererManager::Get().RemoveRenderer(*this);
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh || mesh != m_LinkedMesh)
    {
        m_CachedMesh = mesh;
        DeleteMeshGPUCopies();
        MarkTransformDirty();
        if (m_LinkedMesh != nullptr)
            m_LinkedMesh->RemoveObjectUser(this);
        m_LinkedMesh = mesh;
        if (mesh != nullptr)
            mesh->AddObjectUser(this);
    }
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::OnDidModifyMesh(const MessageData&)
{
    DeleteMeshGPUCopies();
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
}

void SkinnedMeshRenderer::OnDidModifyMeshDelete(const MessageData&)
{
    // Jobs may still read the mesh's blend shapes and bind poses.
    SyncFence(m_SkinMatrixFence);
    SyncGeometryJob();
    if (m_LinkedMesh != nullptr)
        m_LinkedMesh->RemoveObjectUser(this);
    m_LinkedMesh = nullptr;
    m_CachedMesh = nullptr;
    DeleteMeshGPUCopies();
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
    m_Bones = bones;
    if (!m_Bones.empty())
        ClearAnimatorBinding();
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root);
    SkinnedMeshRendererManager::Get().InvalidateAndRefresh(*this);
}

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return GetTransformForRendering();
}

void SkinnedMeshRenderer::SetQuality(int quality)
{
    m_Quality = quality;
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool on)
{
    m_UpdateWhenOffscreen = on;
    SkinnedMeshRendererManager::Get().SetUpdateWhenOffscreen(*this, on);
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& bounds)
{
    m_AABB = bounds;
    m_DirtyAABB = false;
    SkinnedMeshRendererManager::Get().SetLocalAABB(*this, bounds);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    Mesh* mesh = m_CachedMesh;
    return GetBlendShapeWeightAt(m_BlendShapeWeights, index, mesh != nullptr ? int(mesh->GetBlendShapeData().channels.size()) : 0);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value)
{
    Mesh* mesh = m_CachedMesh;
    SetBlendShapeWeightAt(m_BlendShapeWeights, index, value, mesh != nullptr ? int(mesh->GetBlendShapeData().channels.size()) : 0,
                          GetInstanceID());
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    const Mesh* mesh = m_CachedMesh;
    const int dimension = mesh != nullptr ? int(mesh->GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelBoneIndices).dimension) : 0;
    return BonesPerVertexFor(m_Quality, SkinnedMeshRendererManager::Get().GetQualityBlendWeights(), dimension);
}

int SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    if (m_CachedMesh == nullptr)
        return 0;
    return CountActiveBlendShapes(m_BlendShapeWeights.data(), m_BlendShapeWeights.size(), &m_CachedMesh->GetBlendShapeData());
}

int SkinnedMeshRenderer::GetBindposeCount() const
{
    return m_CachedMesh != nullptr ? int(m_CachedMesh->GetBindPoses().size()) : 0;
}

void SkinnedMeshRenderer::BindToAnimator()
{
    ClearAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->m_BoneNameHashes.size() != mesh->GetBindPoses().size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    if (s_Animation == nullptr)
        return;
    GameObject* animatorObject = nullptr;
    void* animator = s_Animation->FindAnimator(GetGameObject(), animatorObject);
    if (animator == nullptr)
        return;
    m_Animator = animator;
    m_AnimatorObject = PPtr<GameObject>(animatorObject);
    SyncFence(m_SkinMatrixFence);
    if (animatorObject == &GetGameObject())
    {
        m_AnimatorOwnIndex = 0;
    }
    else
    {
        uint32_t hash = mesh->m_RootBoneNameHash;
        Transform* animatorTransform = animatorObject != nullptr ? animatorObject->GetTransform() : nullptr;
        if (hash == 0 && animatorTransform != nullptr)
        {
            const core::string path = Transform::CalculateTransformPath(*GetGameObject().GetTransform(), animatorTransform);
            hash = ComputeCrc32(path.data(), path.size());
        }
        if (hash == 0 || !s_Animation->GetSkeletonIndex(animator, hash, m_AnimatorOwnIndex))
            return;
    }
    m_AnimatorBoneIndices.resize_uninitialized(mesh->m_BoneNameHashes.size());
    if (!s_Animation->GetSkeletonIndices(animator, mesh->m_BoneNameHashes.data(), int(m_AnimatorBoneIndices.size()), m_AnimatorBoneIndices.data()))
        m_AnimatorBoneIndices.clear();
    s_Animation->RegisterEvents(animator, *this);
}

void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    if (m_Animator == nullptr)
        return;
    if (s_Animation != nullptr)
        s_Animation->UnregisterEvents(m_Animator, *this);
    SyncFence(m_SkinMatrixFence);
    m_AnimatorBoneIndices.clear();
    m_Animator = nullptr;
    m_AnimatorObject = PPtr<GameObject>();
    SkinnedMeshRendererManager::Get().InvalidateCache(*this);
}

void SkinnedMeshRenderer::OnAnimatorEvent(int event)
{
    if (event == 3)
        ClearAnimatorBinding();
}

bool SkinnedMeshRenderer::ComputeBoneBounds(const Matrix4x4f* boneWorld, int count, const Matrix4x4f* premultiply, AABB& out)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || !mesh->BoneIndicesFitBoneCount(count))
        return false;
    const dynamic_array<MinMaxBox>& boxes = mesh->GetCachedBoneBounds();
    if (premultiply == nullptr)
        return ComputeSkinnedBounds(boxes.data(), boxes.size(), boneWorld, size_t(count), out);
    dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
    matrices.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        matrices[size_t(i)] = *premultiply * boneWorld[i];
    return ComputeSkinnedBounds(boxes.data(), boxes.size(), matrices.data(), size_t(count), out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    root->GetPositionAndRotation(position, rotation);
    TransformAccess access = root->GetTransformAccess();
    const uint32_t rootType = access.hierarchy->GetWorldTransformType(access.index);
    const bool skinned = IsMeshSkinned(m_CachedMesh);
    Matrix4x4f rotationPosition;
    rotationPosition.SetTR(position, rotation);
    const Matrix4x4f full = root->GetLocalToWorldMatrix();
    BaseRendererData& data = m_Data;
    if (skinned)
    {
        data.worldMatrix = rotationPosition;
        data.transformType = rootType & 4u;
    }
    else if (rootType == 0)
    {
        data.worldMatrix = rotationPosition;
        data.transformType = 0;
    }
    else
    {
        data.worldMatrix = full;
        data.transformType = rootType;
    }
    if (GetBonesPerVertex() != 1)
        data.transformType |= 2u;

    const int bones = GetBindposeCount();
    if (m_UpdateWhenOffscreen && skinned && bones > 0)
    {
        dynamic_array<Matrix4x4f> world(kMemTempAlloc);
        world.resize_uninitialized(size_t(bones));
        AABB bounds;
        if (SkinnedMeshRendererManager::Get().CalculateBoneWorldMatrices(*this, world.data(), bones) &&
            ComputeBoneBounds(world.data(), bones, nullptr, bounds))
        {
            Matrix4x4f inverse;
            inverse.SetTRInverse(position, rotation);
            data.worldBounds = bounds;
            data.localBounds = TransformBounds(bounds, inverse);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            AABB bounds;
            dynamic_array<Matrix4x4f> world(kMemTempAlloc);
            world.resize_uninitialized(size_t(bones));
            const Matrix4x4f worldToLocal = root->GetWorldToLocalMatrix();
            if (bones > 0 && SkinnedMeshRendererManager::Get().CalculateBoneWorldMatrices(*this, world.data(), bones) &&
                ComputeBoneBounds(world.data(), bones, &worldToLocal, bounds))
            {
                m_AABB = bounds;
                m_DirtyAABB = false;
                SkinnedMeshRendererManager::Get().SetLocalAABB(*this, m_AABB);
            }
            else
            {
                m_AABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            }
        }
        else
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
            SkinnedMeshRendererManager::Get().SetLocalAABB(*this, m_AABB);
        }
    }
    data.localBounds = m_AABB;
    data.worldBounds = TransformBounds(m_AABB, rootType == 0 ? rotationPosition : full);
    if (skinned && rootType != 0)
    {
        Matrix4x4f inverse;
        inverse.SetTRInverse(position, rotation);
        data.localBounds = TransformBounds(m_AABB, inverse * full);
    }
}

bool SkinnedMeshRenderer::CanUseGPUSkinning() const
{
    const Mesh* mesh = m_CachedMesh;
    const bool skinnable = mesh != nullptr && !mesh->GetBindPoses().empty() && mesh->GetSharedMeshData().HasBoneIndices() && mesh->HasVertexData();
    return ::CanUseGPUSkinning(GetActiveBlendShapeCount(), GetGraphicsCaps().gpuSkinningCaps, skinnable);
}

bool SkinnedMeshRenderer::ScheduleAnimatorMatrices(JobFence& fence, Matrix4x4f* out, int count, bool withBindPoses, JobBatchDispatcher* batch)
{
    if (m_Animator == nullptr)
        BindToAnimator();
    if (m_Animator == nullptr || m_AnimatorBoneIndices.empty() || s_Animation == nullptr)
        return false;
    if ((reinterpret_cast<uintptr_t>(out) & 15u) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    SkinMatricesRequest* request = REDER_NEW(SkinMatricesRequest, kMemTempJobAlloc)();
    request->animator = m_Animator;
    request->boneIndices = m_AnimatorBoneIndices.data();
    request->ownIndex = m_AnimatorOwnIndex;
    // The binding's bone count bounds what the module may write.
    request->count = std::min(count, int(m_AnimatorBoneIndices.size()));
    if (withBindPoses && m_CachedMesh != nullptr)
    {
        SharedMeshGeometry* shared = m_CachedMesh->AcquireSharedMeshData();
        request->sharedMesh = shared;
        request->bindPoses = shared->m_BindPoses.data();
    }
    request->outputKind = request->bindPoses != nullptr ? 0 : 1;
    request->out = out;
    const JobFence animatorJobs = s_Animation->GetAnimatorFence(m_Animator);
    if (batch != nullptr)
        batch->ScheduleJobDepends(m_SkinMatrixFence, AnimatorMatricesJob, request, animatorJobs);
    else
        ScheduleJobDepends(m_SkinMatrixFence, AnimatorMatricesJob, request, animatorJobs);
    s_Animation->SetAnimatorFence(m_Animator, m_SkinMatrixFence);
    fence = m_SkinMatrixFence;
    return true;
}

bool SkinnedMeshRenderer::GetAnimatorSkinningJob(SkinMatricesRequest& job) const
{
    if (!HasAnimatorSkinning())
        return false;
    job = SkinMatricesRequest();
    job.animator = m_Animator;
    job.boneIndices = m_AnimatorBoneIndices.data();
    job.ownIndex = m_AnimatorOwnIndex;
    job.count = int32_t(m_AnimatorBoneIndices.size());
    job.outputKind = 1;
    return true;
}

bool SkinnedMeshRenderer::RunAnimatorSkinningJob(const SkinMatricesRequest& job)
{
    if (s_Animation == nullptr || job.animator == nullptr)
        return false;
    JobFence animatorJobs = s_Animation->GetAnimatorFence(job.animator);
    SyncFence(animatorJobs);
    s_Animation->AnimatorSkinningJob(job);
    return true;
}

bool SkinnedMeshRenderer::ComputeAnimatorBoneWorldMatrices(Matrix4x4f* out, int count)
{
    JobFence fence;
    if (!ScheduleAnimatorMatrices(fence, out, count, false, nullptr))
        return false;
    SyncFence(fence);
    return true;
}

bool SkinnedMeshRenderer::ComputeSkinMatrices(JobFence& fence, Matrix4x4f* out, int count, JobBatchDispatcher* batch)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    if (m_Bones.empty() && !mesh->GetBindPoses().empty())
        return ScheduleAnimatorMatrices(fence, out, count, true, batch);
    Transform* root = GetActualRootBone();
    if (root == nullptr)
        return false;
    const Matrix4x4f rootInverse = root->GetWorldToLocalMatrixNoScale();
    return SkinnedMeshRendererManager::Get().CalculateSkinMatrices(*this, rootInverse, mesh->GetBindPoses().data(), out, count);
}

SkinDeformInfo* SkinnedMeshRenderer::PrepareSkinInfo(JobBatchDispatcher* batch)
{
    return PrepareSkinInfoWith(nullptr, batch);
}

SkinDeformInfo* SkinnedMeshRenderer::PrepareSkinInfoNow(const Matrix4x4f& rootWorldToLocal)
{
    return PrepareSkinInfoWith(&rootWorldToLocal, nullptr);
}

SkinDeformInfo* SkinnedMeshRenderer::PrepareSkinInfoWith(const Matrix4x4f* rootWorldToLocal, JobBatchDispatcher* batch)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return nullptr;
    SharedMeshGeometry& shared = mesh->GetSharedMeshData();
    const int bones = int(shared.m_BindPoses.size());
    MeshSkinInputs inputs;
    inputs.shared = &shared;
    inputs.blendShapes = &mesh->GetBlendShapeData();
    inputs.boneIndicesFit = bones == 0 || mesh->BoneIndicesFitBoneCount(bones);
    inputs.bonesPerVertex = GetBonesPerVertex();
    inputs.blendShapeWeights = m_BlendShapeWeights.data();
    inputs.activeBlendShapes = GetActiveBlendShapeCount();
    inputs.blendWeightMin = SkinnedMeshRendererManager::Get().GetBlendWeightMin();
    inputs.blendWeightMax = SkinnedMeshRendererManager::Get().GetBlendWeightMax();
    inputs.reportTo = GetInstanceID();
    // The matrices go straight into the record; an animator's job writes them under its fence,
    // which the deform waits for.
    inputs.matricesFilledLater = true;
    SkinDeformInfo* info = PrepareMeshSkinInfo(inputs);
    if (info == nullptr)
        return nullptr;
    // The skin matrices follow the record on cache lines of their own.
    if ((reinterpret_cast<uintptr_t>(info) & 63u) != 0)
        ErrorString("cachedPose should be cache line aligned");
    // The deform reads the geometry from a job: a mesh that changes meanwhile copies it first.
    info->sharedMesh = mesh->AcquireSharedMeshData();
    if (info->boneCount == 0)
        return info;
    const bool computed = rootWorldToLocal != nullptr
                              ? SkinnedMeshRendererManager::Get().CalculateSkinMatrices(*this, *rootWorldToLocal, shared.m_BindPoses.data(),
                                                                                       info->matrices, info->boneCount)
                              : ComputeSkinMatrices(info->fence, info->matrices, info->boneCount, batch);
    if (!computed)
    {
        SkinDeformInfo::Release(info);
        return nullptr;
    }
    return info;
}

void SkinnedMeshRenderer::EnsureSkinnedVertexBuffer(uint32_t usage)
{
    GfxDevice* device = GetGfxDevice();
    Mesh* mesh = m_CachedMesh;
    if (device == nullptr || mesh == nullptr)
        return;
    SyncGeometryJob();
    const VertexData& vertices = mesh->GetSharedMeshData().m_VertexData;
    const int32_t caps = GetGraphicsCaps().gpuSkinningCaps;
    GfxBufferDesc desc = DescribeSkinnedVertexBuffer(vertices.GetVertexCount(), vertices.GetStream(0).stride, usage,
                                                     (caps & kGPUSkinningComputeWritesVertexBuffers) != 0, int32_t(device->GetRenderer()),
                                                     (caps & kGPUSkinningGLStreamingBuffers) != 0);
    if (m_SkinnedBuffer != nullptr)
    {
        GfxBufferDesc current = m_SkinnedBuffer->desc;
        desc.bufferID = current.bufferID;
        if (current.size == desc.size && current.stride == desc.stride && current.target == desc.target && current.usage == desc.usage)
            return;
        device->DeleteBuffer(m_SkinnedBuffer);
        m_SkinnedBuffer = nullptr;
    }
    if ((desc.target & kGfxBufferTargetStructured) != 0 && desc.bufferID == 0)
        desc.bufferID = device->CreateComputeBufferID();
    m_SkinnedBuffer = device->CreateBuffer(desc);
    if (m_SkinnedBuffer != nullptr)
        device->InitBuffer(m_SkinnedBuffer, nullptr, 0);
}

GfxBuffer* SkinnedMeshRenderer::EnsureSkinDataBuffer(int bonesPerVertex, bool compute)
{
    GfxDevice* device = GetGfxDevice();
    Mesh* mesh = m_CachedMesh;
    if (device == nullptr || mesh == nullptr)
        return nullptr;
    const uint32_t stride = bonesPerVertex == 1 ? 4u : bonesPerVertex == 2 ? 16u : 32u;
    const uint32_t target = kGfxBufferTargetVertex | (compute ? uint32_t(kGfxBufferTargetStructured) : 0u);
    const uint32_t size = mesh->GetVertexCount() * stride;
    if (m_SkinDataBuffer != nullptr && m_SkinDataBuffer->desc.stride == stride && m_SkinDataBuffer->desc.target == target &&
        m_SkinDataBuffer->desc.size == size)
        return m_SkinDataBuffer;
    if (m_SkinDataBuffer != nullptr)
        device->DeleteBuffer(m_SkinDataBuffer);
    m_SkinDataBuffer = nullptr;
    const void* weights = mesh->GetSharedMeshData().GetSkinWeights(bonesPerVertex);
    if (weights == nullptr || size == 0)
        return nullptr;
    GfxBufferDesc desc;
    desc.size = size;
    desc.stride = stride;
    desc.target = target;
    desc.usage = 0;
    if (compute)
        desc.bufferID = device->CreateComputeBufferID();
    m_SkinDataBuffer = device->CreateBuffer(desc);
    if (m_SkinDataBuffer != nullptr)
        device->InitBuffer(m_SkinDataBuffer, weights, 0);
    return m_SkinDataBuffer;
}

GfxBuffer* SkinnedMeshRenderer::EnsureBlendShapeVertexBuffer()
{
    GfxDevice* device = GetGfxDevice();
    Mesh* mesh = m_CachedMesh;
    if (device == nullptr || mesh == nullptr)
        return nullptr;
    if (m_BlendShapeVertexBuffer != nullptr)
        return m_BlendShapeVertexBuffer;
    const dynamic_array<BlendShapeVertex>& deltas = mesh->GetBlendShapeData().vertices;
    if (deltas.empty())
        return nullptr;
    GfxBufferDesc desc;
    desc.size = uint32_t(deltas.size() * sizeof(BlendShapeVertex));
    desc.stride = sizeof(BlendShapeVertex);
    desc.target = kGfxBufferTargetStructured;
    desc.usage = 0;
    desc.bufferID = device->CreateComputeBufferID();
    m_BlendShapeVertexBuffer = device->CreateBuffer(desc);
    if (m_BlendShapeVertexBuffer != nullptr)
        device->InitBuffer(m_BlendShapeVertexBuffer, deltas.data(), 0);
    return m_BlendShapeVertexBuffer;
}

void SkinnedMeshRenderer::DeleteMeshGPUCopies()
{
    GfxDevice* device = GetGfxDevice();
    for (GfxBuffer** buffer : {&m_SkinDataBuffer, &m_BlendShapeVertexBuffer})
    {
        if (device != nullptr)
            DeleteBufferAndID(*device, *buffer);
        *buffer = nullptr;
    }
}

bool SkinnedMeshRenderer::UploadSkinPose(GfxDevice& device, SkinPoseData* block, bool compute)
{
    return compute ? UploadComputeSkinPose(device, m_ComputeSkinPoseBuffer, block) : UploadGPUSkinPose(device, m_GPUSkinPoseBuffer, block);
}

bool SkinnedMeshRenderer::SkinOnGPU(SkinPoseData* block, bool last)
{
    GfxDevice* device = GetGfxDevice();
    Mesh* mesh = m_CachedMesh;
    if (device == nullptr || mesh == nullptr)
    {
        SkinPoseData::Release(block);
        return false;
    }
    const int32_t caps = GetGraphicsCaps().gpuSkinningCaps;
    const int blend = GetActiveBlendShapeCount();
    const SharedMeshGeometry& shared = mesh->GetSharedMeshData();
    const bool skinned = !shared.m_BindPoses.empty() && shared.HasBoneIndices() && mesh->HasVertexData();
    const bool compute = skinned && (caps & kGPUSkinningCompute) != 0;
    const bool computeWritesVertices = (caps & kGPUSkinningComputeWritesVertexBuffers) != 0;
    EnsureSkinnedVertexBuffer((compute ? kSkinnedBufferComputeSkinning : skinned ? kSkinnedBufferGPUSkinning : 0u) |
                              (blend > 0 ? kSkinnedBufferBlendShapes : 0u));
    if (block != nullptr)
    {
        if (!UploadSkinPose(*device, block, compute))
            return false;
    }
    if (m_SkinnedBuffer == nullptr)
        return false;
    mesh->CreateGPUBuffersIfDirty();
    const MeshGPUData* gpu = mesh->GetGPUData();
    if (gpu == nullptr || gpu->GetVertexBuffer(0).buffer == nullptr)
        return false;
    const VertexData& vertices = shared.m_VertexData;
    const int vertexCount = int(vertices.GetVertexCount());
    const uint32_t stride = vertices.GetStream(0).stride;
    const int bonesPerVertex = GetBonesPerVertex();
    const uint32_t channels = kDeviceSkinPositions | (vertices.HasChannel(kMeshChannelNormal) ? kDeviceSkinNormals : 0u) |
                              (vertices.HasChannel(kMeshChannelTangent) ? kDeviceSkinTangents : 0u);
    if (skinned && (compute || (caps & kGPUSkinningAttributes) == 0) && EnsureSkinDataBuffer(bonesPerVertex, compute) == nullptr)
        return false;
    if (skinned && !compute && m_GPUSkinPoseBuffer == nullptr)
        return false;

    GfxBuffer* source = gpu->GetVertexBuffer(0).buffer;
    // Pool buffers go back on every way out, early ones included.
    struct PooledTemporaries
    {
        GfxBuffer* buffers[2] = {};
        ~PooledTemporaries()
        {
            for (GfxBuffer* temporary : buffers)
                if (temporary != nullptr)
                    GetRenderBufferManager().GetBuffers().Release(temporary);
        }
    } pooled;
    GfxBuffer** temporaries = pooled.buffers;
    if (blend > 0)
    {
        GfxBuffer* shapes = EnsureBlendShapeVertexBuffer();
        if (shapes == nullptr)
            return false;
        RenderBufferManager::Buffers& pool = GetRenderBufferManager().GetBuffers();
        GfxBuffer* target = m_SkinnedBuffer;
        if (skinned || !computeWritesVertices)
            target = temporaries[0] = pool.GetTemporary(m_SkinnedBuffer->desc.size, computeWritesVertices ? 0x18u : 0x1Cu, stride);
        device->CopyBuffer(source, target);
        dynamic_array<BlendShapeFrameWeight> weights(kMemTempAlloc);
        const SkinnedMeshRendererManager& manager = SkinnedMeshRendererManager::Get();
        BlendShapes::CollectWeightedFrames(weights, mesh->GetBlendShapeData(), blend, m_BlendShapeWeights.data(), manager.GetBlendWeightMin(),
                                           manager.GetBlendWeightMax());
        for (const BlendShapeFrameWeight& weight : weights)
        {
            const MeshBlendShape& shape = mesh->GetBlendShapeData().shapes[size_t(weight.frame)];
            device->ApplyBlendShape(target, shapes, int(shape.firstVertex), int(shape.vertexCount), channels, weight.weight);
        }
        source = target;
        // Compute kernels that cannot write vertex buffers wrote a structured copy: bring it back.
        if (!computeWritesVertices)
        {
            GfxBuffer* copy = skinned ? (temporaries[1] = pool.GetTemporary(m_SkinnedBuffer->desc.size, 9u, stride)) : m_SkinnedBuffer;
            device->CopyBuffer(target, copy);
            source = copy;
        }
    }

    if (compute)
    {
        SkinSources sources;
        sources.vertices = source;
        sources.skin = m_SkinDataBuffer;
        device->SkinOnGPUWithCompute(sources, m_ComputeSkinPoseBuffer, m_SkinnedBuffer, vertexCount, bonesPerVertex, channels);
    }
    else if (skinned)
    {
        GfxBuffer* streams[kMaxVertexStreams] = {};
        uint32_t strides[kMaxVertexStreams] = {};
        ChannelInfo layout[kMeshChannelCount];
        int streamCount = 0;
        const bool packed = (caps & kGPUSkinningAttributes) == 0;
        // Packed skin data replaces the mesh's bone channels: only the streams of the skinned
        // channels are read from the mesh.
        uint32_t usedStreams = 0;
        for (int c : {kMeshChannelPosition, kMeshChannelNormal, kMeshChannelTangent})
            if (vertices.HasChannel(c))
                usedStreams |= 1u << vertices.GetChannel(c).stream;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            if (vertices.GetStream(s).stride == 0 || (packed && (usedStreams & (1u << s)) == 0))
                continue;
            streams[s] = s == 0 ? source : gpu->GetVertexBuffer(s).buffer;
            strides[s] = vertices.GetStream(s).stride;
            streamCount = s + 1;
        }
        for (int c = 0; c < kMeshChannelCount; ++c)
            layout[c] = vertices.GetChannel(c);
        if (packed)
        {
            // The device reads bones from the packed skin data: one more stream of 4, 16 or 32
            // bytes a vertex (index; two weights, two indices; four weights, four indices).
            if (streamCount >= kMaxVertexStreams)
                return false;
            const uint8_t extra = uint8_t(streamCount);
            streams[extra] = m_SkinDataBuffer;
            strides[extra] = m_SkinDataBuffer->desc.stride;
            streamCount = extra + 1;
            const uint8_t bones = uint8_t(bonesPerVertex == 1 ? 1 : bonesPerVertex == 2 ? 2 : 4);
            layout[kMeshChannelBoneWeights] = bones == 1 ? ChannelInfo{} : ChannelInfo{extra, 0, kVertexFmtFloat32, bones};
            layout[kMeshChannelBoneIndices] = ChannelInfo{extra, uint8_t(bones == 1 ? 0 : 4 * bones), kVertexFmtSInt32, bones};
        }
        DispatchDeviceSkinning(*device, streams, strides, streamCount, layout, m_GPUSkinPoseBuffer, vertexCount, bonesPerVertex, m_SkinnedBuffer,
                               channels, last);
    }
    return true;
}

bool SkinnedMeshRenderer::Skin()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    if (IsGPUSkinningEnabled() && CanUseGPUSkinning())
    {
        SkinPoseData* block = nullptr;
        const int bones = GetBindposeCount();
        if (bones > 0)
        {
            block = SkinPoseData::Create(bones);
            if (!ComputeSkinMatrices(block->fence, block->matrices, bones))
            {
                SkinPoseData::Release(block);
                return false;
            }
        }
        return SkinOnGPU(block, true);
    }
    SkinDeformInfo* info = PrepareSkinInfo();
    if (info == nullptr)
        return false;
    EnsureSkinnedVertexBuffer(0);
    if (m_SkinnedBuffer == nullptr)
    {
        SkinDeformInfo::Release(info);
        return false;
    }
    ScheduleCPUSkinning(*device, &info, &m_SkinnedBuffer, &m_GeometryJob, 1);
    return true;
}

void SkinnedMeshRenderer::SkinAll(SkinnedMeshRenderer* const* renderers, int count)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count <= 0)
        return;
    const bool gpu = IsGPUSkinningEnabled();
    dynamic_array<SkinnedMeshRenderer*> gpuList(kMemTempAlloc), cpuList(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        (gpu && renderers[i]->CanUseGPUSkinning() ? gpuList : cpuList).push_back(renderers[i]);

    dynamic_array<SkinnedMeshRenderer*> kept(kMemTempAlloc);
    dynamic_array<SkinPoseData*> blocks(kMemTempAlloc);
    JobBatchDispatcher gpuBatch;
    for (SkinnedMeshRenderer* renderer : gpuList)
    {
        const int bones = renderer->GetBindposeCount();
        SkinPoseData* block = nullptr;
        if (bones > 0)
        {
            block = SkinPoseData::Create(bones);
            if (!renderer->ComputeSkinMatrices(block->fence, block->matrices, bones, &gpuBatch))
            {
                SkinPoseData::Release(block);
                continue;
            }
        }
        kept.push_back(renderer);
        blocks.push_back(block);
    }
    gpuBatch.KickJobs();
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i]->SkinOnGPU(blocks[i], i + 1 == kept.size());

    dynamic_array<SkinDeformInfo*> infos(kMemTempAlloc);
    dynamic_array<GfxBuffer*> buffers(kMemTempAlloc);
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    JobBatchDispatcher cpuBatch;
    for (SkinnedMeshRenderer* renderer : cpuList)
    {
        SkinDeformInfo* info = renderer->PrepareSkinInfo(&cpuBatch);
        if (info == nullptr)
            continue;
        renderer->EnsureSkinnedVertexBuffer(0);
        if (renderer->m_SkinnedBuffer == nullptr)
        {
            SkinDeformInfo::Release(info);
            continue;
        }
        infos.push_back(info);
        buffers.push_back(renderer->m_SkinnedBuffer);
        skinned.push_back(renderer);
    }
    cpuBatch.KickJobs();
    dynamic_array<int32_t> jobs(kMemTempAlloc);
    jobs.resize_initialized(infos.size(), -1);
    ScheduleCPUSkinning(*device, infos.data(), buffers.data(), jobs.data(), int(infos.size()));
    for (size_t i = 0; i < skinned.size(); ++i)
        skinned[i]->m_GeometryJob = jobs[i];
}

void SkinnedMeshRenderer::SwapSkinnedVertexBuffers()
{
    SyncGeometryJob();
    std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
}

uint32_t SkinnedMeshRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || !mesh->HasVertexData())
        return ~0u;
    if (mesh->HasPendingDeviceChanges())
        mesh->CreateGPUBuffersIfDirty();
    if (m_NeedsSkin || m_SkinnedBuffer == nullptr)
    {
        m_NeedsSkin = false;
        if (!Skin())
            return ~0u;
    }
    SyncGeometryJob();
    const uint32_t index = Renderer::FillRenderNode(queue, context);
    RenderNode& node = queue.nodes[index];
    node.geometryID = mesh->GetGeometryID();
    void* memory = context.allocator->Reserve(int32_t(sizeof(SkinnedNodeDrawData)));
    if (memory != nullptr)
        node.drawData = new (memory) SkinnedNodeDrawData{MeshRenderingData(*mesh, nullptr, m_SkinnedBuffer, m_PreviousSkinnedBuffer)};
    node.cleanupCallback = ReleaseSkinnedNode;
    node.drawCallback = DrawSkinnedNodePlain;
    node.drawBatchCallback = DrawSkinnedNodeMotionVectors;
    uint32_t& flags = node.rendererData.m_RendererFlags;
    flags = m_SkinnedMotionVectors ? (flags | kRendererHasLastPositionData) : (flags & ~kRendererHasLastPositionData);
    return index;
}
