#include "engine/render/renderer/Renderer.h"
#include <algorithm>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/containers/HashMap.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererSorting.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/sprites/SortingGroupManager.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPropertySheet.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Renderer, "Renderer", "", 25, kTypeAbstract, Renderer::InitializeClass, nullptr, Renderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Renderer)

MessageId kOnBecameVisible("OnBecameVisible", kMessageSendToScripts);
MessageId kOnBecameInvisible("OnBecameInvisible", kMessageSendToScripts);
MessageId kOnWillRenderObject("OnWillRenderObject", kMessageSendToScripts | kMessageSkipDisabledScripts | kMessageInComponentMask);

namespace
{
// By ID: shut-down and scene clean-up may destroy it before the class cleans up.
InstanceID s_IdentityGameObject = 0;
int32_t s_ParentHierarchySystem = -1;
RendererStreamingHooks s_StreamingHooks;

// Renderers in the scene per GameObject: the hierarchy interest goes with the last of them.
core::hash_map<InstanceID, int32_t>& GetRenderersPerGameObject()
{
    static core::hash_map<InstanceID, int32_t> counts;
    return counts;
}

void SetParentHierarchyInterest(GameObject& gameObject, bool interested)
{
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr || s_ParentHierarchySystem == -1)
        return;
    TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_ParentHierarchySystem, interested);
}

// Sorting-group membership is assigned again for renderers whose parents changed.
void OnParentHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Renderer* renderer = ObjectCast<Renderer>(gameObject->GetComponentPairAtIndex(c).component);
            if (renderer == nullptr)
                continue;
            for (int entry = 0; entry < renderer->GetSortingGroupSlotCount(); ++entry)
                renderer->SetSortingGroupID(kNoSortingGroup, entry);
        }
    }
}
} // namespace

void SetRendererStreamingHooks(const RendererStreamingHooks& hooks)
{
    s_StreamingHooks = hooks;
}

Renderer::Renderer(MemLabelId label, uint32_t kind)
    : Reder::Component(label), BaseRenderer(kind), m_Materials(kMemRenderer), m_PerMaterialBlocks(kMemRenderer)
{
}

Renderer::~Renderer()
{
    for (ShaderPropertySheet* sheet : m_PerMaterialBlocks)
        if (sheet != nullptr)
            sheet->Release();
}

namespace
{
void WriteSceneMask(const Transform& transform, uint64_t mask)
{
    const Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>();
    if (renderer != nullptr && renderer->GetSceneSlot() != -1)
        GetRendererScene().GetNode(renderer->GetSceneSlot())->sceneMask = mask;
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        WriteSceneMask(transform.GetChild(i), mask);
}
} // namespace

void Renderer::GameObjectChangedScene(GameObject& gameObject, Scene* /*newScene*/)
{
    if (const Transform* transform = gameObject.GetTransform())
        WriteSceneMask(*transform, gameObject.GetSceneCullingMask());
}

void Renderer::InitializeClass()
{
    RegisterMessageMethod<Renderer, &Renderer::OnLayersChanged>(kOnLayersChanged);
    GetGlobalCallbacks().gameObjectChangedScene.RegisterCallback(&Renderer::GameObjectChangedScene);
    s_ParentHierarchySystem =
        GetTransformHierarchyChangeDispatch().RegisterSystem("Renderer::kSystemParentHierarchy", kHierarchyChangeParent, OnParentHierarchyChanged);
}

void Renderer::CleanupClass()
{
    GetGlobalCallbacks().gameObjectChangedScene.UnregisterCallback(&Renderer::GameObjectChangedScene);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentHierarchySystem);
    if (Object* identity = FindRegisteredObject(s_IdentityGameObject))
        DestroyObjectHighLevel(identity);
    s_IdentityGameObject = 0;
    GetRenderersPerGameObject().clear();
}

int32_t Renderer::GetParentHierarchySystem()
{
    return s_ParentHierarchySystem;
}

Transform* Renderer::GetIdentityTransform()
{
    // Made on first use: class start-up runs before objects can be created.
    GameObject* identity = ObjectCast<GameObject>(FindRegisteredObject(s_IdentityGameObject));
    if (identity == nullptr)
    {
        identity = CreateGameObjectWithHideFlags("InternalIdentityTransform", true, 125, {"Transform"});
        s_IdentityGameObject = identity != nullptr ? identity->GetInstanceID() : 0;
    }
    return identity != nullptr ? identity->GetTransform() : nullptr;
}

int Renderer::GetRendererCountInScene(const GameObject& gameObject)
{
    auto& counts = GetRenderersPerGameObject();
    auto found = counts.find(gameObject.GetInstanceID());
    return found == counts.end() ? 0 : found->second;
}

void Renderer::CleanupBeforeDestroy()
{
    // Out of the scene before the object goes, whatever its state.
    if (IsInScene())
        RemoveFromScene();
    else
        GetRendererScene().CancelPendingAddition(*this);
    SetOwnerLODGroup(nullptr);
    Super::CleanupBeforeDestroy();
}

void Renderer::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateSceneRegistration();
    SyncProbeAnchor();
    UpdateSortingKey();
    if (IsInScene())
        WriteEntryFlags();
    TrimPerMaterialBlocks();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    uint16_t& count = m_Data.rendererData.staticBatchSubMeshCount;
    count = uint16_t(std::min<int>(count, GetMaterialCount()));
}

void Renderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    SetMaterialCount(1);
}

void Renderer::SupportedMessageMaskChanged(uint32_t)
{
    if (IsInScene())
        WriteEntryFlags();
}

void Renderer::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    if (IsInScene())
        RemoveFromScene();
    else
        GetRendererScene().CancelPendingAddition(*this);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    UpdateSceneRegistration();
}

void Renderer::SetVisibleFlag(bool allowed)
{
    m_RenderingAllowed = allowed ? 1 : 0;
    UpdateSceneRegistration();
}

bool Renderer::ShouldBeInScene() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled != 0 && m_RenderingAllowed != 0 && gameObject != nullptr && gameObject->IsActive();
}

void Renderer::UpdateSceneRegistration()
{
    bool should = ShouldBeInScene();
    if (should && !IsInScene())
        AddToScene();
    else if (!should && IsInScene())
        RemoveFromScene();
    else if (!should)
        GetRendererScene().CancelPendingAddition(*this);
}

void Renderer::OnSceneQueueProcessed()
{
    UpdateSceneRegistration();
    UpdateSortingKey();
    if (IsInScene())
        WriteEntryFlags();
}

void Renderer::FillRenderNodeMaterialData(PagedBuffer& allocator, RenderNode& node, int sheetCount)
{
    ShaderPropertySheet* block = m_BlockProperties;
    if (m_PerMaterialBlocks.empty())
    {
        FillRenderNodeCustomProperties(&block, 1, allocator, node);
        return;
    }
    dynamic_array<ShaderPropertySheet*> sheets(kMemTempAlloc);
    sheets.resize_uninitialized(size_t(sheetCount));
    for (int i = 0; i < sheetCount; ++i)
    {
        ShaderPropertySheet* own = size_t(i) < m_PerMaterialBlocks.size() ? m_PerMaterialBlocks[size_t(i)] : nullptr;
        sheets[size_t(i)] = own != nullptr ? own : block;
    }
    FillRenderNodeCustomProperties(sheets.data(), sheetCount, allocator, node);
}

template<bool JobForm>
void Renderer::FillQueuedNode(RenderNode& node, PagedBuffer& allocator, const LightProbeContext* lightProbes, int sheetCount)
{
    // The queue's fill sets the LOD fade of nodes in a cross-fade.
    InitRenderNode(*this, node, 0.0f);
    node.rendererInstanceID = GetInstanceID();
    FillRenderNodeMaterialData(allocator, node, sheetCount);
    if (lightProbes != nullptr)
        SetupNodeProbes(m_RegisteredProbeAnchor.GetInstanceID(), m_LightProbeCellHint,
                        uint16_t(GetLightProbeProxyVolumeIndex(GetLightProbeProxyVolumeManager(), *this)), *lightProbes, node);
    if constexpr (JobForm)
        FillRenderNodeMaterialListThreaded(*this, allocator, node);
    else
        FillRenderNodeMaterialList(*this, allocator, node);
}
template void Renderer::FillQueuedNode<false>(RenderNode&, PagedBuffer&, const LightProbeContext*, int);
template void Renderer::FillQueuedNode<true>(RenderNode&, PagedBuffer&, const LightProbeContext*, int);

void Renderer::WriteEntryFlags()
{
    SceneNode* node = GetRendererScene().GetNode(m_SceneSlot);
    if (node == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    int32_t message = kOnWillRenderObject.GetIndex();
    bool willRender = message >= 0 && message < 32 && (gameObject.GetSupportedMessageMask() & (1u << message)) != 0;
    node->flags = (node->flags & ~(kSceneNodeNeedsCullCallback | kSceneNodeCastShadowsMask)) |
                  (willRender ? kSceneNodeNeedsCullCallback : 0u) | (uint32_t(GetShadowCastingMode()) << kSceneNodeCastShadowsShift);
    node->occlusion = GetDynamicOccludee() ? 1 : 0;
    node->layer = uint32_t(GetLayer());
}

void Renderer::SetOwnerLODGroup(LODGroup* group)
{
    if (group == m_OwnerLODGroup)
        return;
    if (m_OwnerLODGroup != nullptr)
        m_OwnerLODGroup->RemoveRenderer(this);
    m_OwnerLODGroup = group;
    if (group != nullptr)
        group->owners.push_back(this);
    if (IsInScene())
        WriteLODData();
}

void Renderer::WriteLODData()
{
    uint32_t index = 0;
    uint8_t mask = 0;
    if (m_OwnerLODGroup != nullptr)
        m_OwnerLODGroup->GetIndexAndMask(GetInstanceID(), index, mask);
    SceneNode* node = GetRendererScene().GetNode(m_SceneSlot);
    node->flags = (node->flags & ~kSceneNodeLODGroupMask) | (index & kSceneNodeLODGroupMask);
    node->lodLevelMask = mask;
    // One LOD group manager: every group is in the first data set.
    node->lodDataIndex = 0;
}

void Renderer::AddToScene()
{
    RendererScene& scene = GetRendererScene();
    int32_t slot = scene.AddRenderer(*this);
    if (slot == -1)
        return;
    m_SceneSlot = slot;
    WriteEntryFlags();
    WriteLODData();
    if (s_StreamingHooks.add != nullptr)
        s_StreamingHooks.add(*this);
    m_LastMatrixFrame = -1;
    GetRendererUpdateManager().RegisterRenderer(*this);

    GameObject& gameObject = GetGameObject();
    int32_t& count = GetRenderersPerGameObject()[gameObject.GetInstanceID()];
    if (++count == 1)
        SetParentHierarchyInterest(gameObject, true);
    SyncProbeAnchor();

    OnAddedToScene();
    GetRendererScene().GetNode(m_SceneSlot)->sceneMask = gameObject.GetSceneCullingMask();
}

void Renderer::RemoveFromScene()
{
    if (s_StreamingHooks.remove != nullptr && m_StreamingSlot != -1)
        s_StreamingHooks.remove(*this);
    GetRendererUpdateManager().UnregisterRenderer(*this);

    int32_t slot = m_SceneSlot;
    bool wasVisible = (m_Data.rendererData.m_RendererFlags & kRendererCurrentlyVisible) != 0;
    GetRendererScene().RemoveRenderer(slot);
    m_SceneSlot = -1;
    SyncProbeAnchor();
    if (wasVisible && slot != -1)
        BecameInvisible();

    if (GameObject* gameObject = GetGameObjectPtr())
    {
        auto& counts = GetRenderersPerGameObject();
        auto found = counts.find(gameObject->GetInstanceID());
        if (found != counts.end() && --found->second <= 0)
        {
            SetParentHierarchyInterest(*gameObject, false);
            counts.erase(found);
        }
    }
    OnRemovedFromScene();
}

void Renderer::SetProbeAnchor(InstanceID anchor)
{
    m_ProbeAnchor = PPtr<Transform>::FromInstanceID(anchor);
    SyncProbeAnchor();
}

// Each renderer holds one reference on its anchor while it is in the scene, so the anchor's entry
// (and its tracked position) lives exactly as long as some drawn renderer uses it.
void Renderer::SyncProbeAnchor()
{
    const InstanceID wanted = IsInScene() ? m_ProbeAnchor.GetInstanceID() : 0;
    const InstanceID registered = m_RegisteredProbeAnchor.GetInstanceID();
    if (wanted == registered)
        return;
    ReflectionProbeAnchorManager* anchors = ReflectionProbeAnchorManager::Get();
    if (anchors != nullptr)
    {
        anchors->RemoveAnchor(registered);
        anchors->AddAnchor(wanted);
    }
    m_RegisteredProbeAnchor = PPtr<Transform>::FromInstanceID(anchors != nullptr ? wanted : 0);
}

void Renderer::BecameVisible()
{
    m_Data.rendererData.m_RendererFlags |= kRendererCurrentlyVisible;
    InvokeObjectEvent(this, kObjectEventRendererAdded);
    SendMessage(kOnBecameVisible);
}

void Renderer::BecameInvisible()
{
    m_Data.rendererData.m_RendererFlags &= ~kRendererCurrentlyVisible;
    SendMessage(kOnBecameInvisible);
    InvokeObjectEvent(this, kObjectEventRendererRemoved);
}

void Renderer::OnWillRenderObject()
{
    SendMessage(kOnWillRenderObject);
}

void Renderer::OnLayersChanged(const MessageData&)
{
    if (SceneNode* node = IsInScene() ? GetRendererScene().GetNode(m_SceneSlot) : nullptr)
        node->layer = uint32_t(GetLayer());
}

int Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

InstanceID Renderer::GetMaterialID(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? m_Materials[size_t(index)] : 0;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize_initialized(size_t(count), 0);
    TrimPerMaterialBlocks();
    uint16_t& subMeshCount = m_Data.rendererData.staticBatchSubMeshCount;
    subMeshCount = uint16_t(std::min<int>(subMeshCount, count));
    if (IsInScene())
        MarkTransformDirty();
}

void Renderer::SetMaterial(InstanceID material, int index)
{
    if (index >= 0 && index < GetMaterialCount())
        m_Materials[size_t(index)] = material;
}

Material* Renderer::GetInstantiatedMaterial(int index)
{
    if (index < 0)
        return nullptr;
    Material* copy = nullptr;
    if (index < GetMaterialCount())
    {
        Material* material = ObjectCast<Material>(ResolveInstanceID(m_Materials[size_t(index)]));
        if (material != nullptr && material->GetOwnerRenderer() == GetInstanceID())
            return material;
        copy = Material::GetInstantiatedMaterial(material, *this, true);
    }
    else
    {
        copy = Material::GetInstantiatedMaterial(nullptr, *this, true);
    }
    if (copy == nullptr)
        return nullptr;
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    SetMaterial(copy->GetInstanceID(), index);
    return copy;
}

void Renderer::TrimPerMaterialBlocks()
{
    size_t count = size_t(GetMaterialCount());
    if (m_PerMaterialBlocks.empty() || m_PerMaterialBlocks.size() == count)
        return;
    for (size_t i = count; i < m_PerMaterialBlocks.size(); ++i)
        if (m_PerMaterialBlocks[i] != nullptr)
            m_PerMaterialBlocks[i]->Release();
    m_PerMaterialBlocks.resize_initialized(count, nullptr);
}

void Renderer::SetPropertyBlock(ShaderPropertySheet* block)
{
    if (block == nullptr)
    {
        SetCustomProperties(nullptr);
        return;
    }
    uint32_t hash = block->ComputeHash();
    if (m_BlockProperties != nullptr && m_BlockProperties->GetValuesHash() == hash)
        return;
    ShaderPropertySheet* sheet = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader, *block);
    sheet->ComputeHash();
    SetCustomProperties(sheet);
    sheet->Release();
}

void Renderer::GetPropertyBlock(ShaderPropertySheet& out) const
{
    if (m_BlockProperties == nullptr)
    {
        out.Clear(false);
        return;
    }
    out.CopyFrom(*m_BlockProperties);
}

ShaderPropertySheet& Renderer::GetOrCreatePropertyBlockSheet()
{
    if (m_BlockProperties == nullptr)
        m_BlockProperties = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    return *m_BlockProperties;
}

void Renderer::SetPropertyBlockForMaterial(ShaderPropertySheet* block, int index)
{
    if (index < 0 || index >= GetMaterialCount())
        return;
    if (m_PerMaterialBlocks.empty())
        m_PerMaterialBlocks.resize_initialized(size_t(GetMaterialCount()), nullptr);
    ShaderPropertySheet*& slot = m_PerMaterialBlocks[size_t(index)];
    if (slot != nullptr)
        slot->Release();
    slot = nullptr;
    if (block == nullptr)
        return;
    block->ComputeHash();
    slot = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader, *block);
    slot->ComputeHash();
}

void Renderer::SetSortingLayerID(int32_t id)
{
    TagManager& tags = GetTagManager();
    if (!tags.IsKnownSortingLayerID(uint32_t(id)))
    {
        ErrorStringObject("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).", GetInstanceID());
        return;
    }
    m_SortingLayer = int16_t(tags.GetSortingLayerValueFromUniqueID(uint32_t(id)));
    UpdateSortingKey();
}

int32_t Renderer::GetSortingLayerID() const
{
    return int32_t(GetTagManager().SortingLayerIDAtValue(m_SortingLayer));
}

void Renderer::SetSortingLayerValue(int16_t value)
{
    m_SortingLayer = value;
    UpdateSortingKey();
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

void Renderer::UpdateSortingKey()
{
    m_Data.rendererData.m_SortKey = MakeRendererSortKey(m_SortingLayer, m_SortingOrder);
    SortingGroupManager::Get().OnRendererSortingChanged(*this);
}

void Renderer::SetStaticBatchInfo(int firstSubMesh, int subMeshCount)
{
    m_Data.rendererData.staticBatchFirstSubMesh = uint16_t(firstSubMesh);
    m_Data.rendererData.staticBatchSubMeshCount = uint16_t(subMeshCount);
    MarkTransformDirty();
}

StaticBatchInfo Renderer::GetStaticBatchInfo() const
{
    return StaticBatchInfo{m_Data.rendererData.staticBatchFirstSubMesh, m_Data.rendererData.staticBatchSubMeshCount};
}

Transform* Renderer::GetTransformForRendering() const
{
    if (IsStaticBatched())
    {
        Transform* root = m_StaticBatchRoot.Resolve();
        return root != nullptr ? root : GetIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Matrix4x4f Renderer::GetRenderingMatrix() const
{
    Transform* transform = GetTransformForRendering();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

const AABB& Renderer::GetWorldAABB()
{
    GetRendererUpdateManager().UpdateRenderer(*this, GetRendererScene());
    return m_Data.worldBounds;
}

const AABB& Renderer::GetLocalAABB()
{
    GetRendererUpdateManager().UpdateRenderer(*this, GetRendererScene());
    return m_Data.localBounds;
}

void Renderer::GetRenderData(Matrix4x4f& outWorldMatrix, AABB& outLocalBounds)
{
    const BaseRendererData& data = GetUpdatedRenderData();
    outWorldMatrix = data.worldMatrix;
    outLocalBounds = data.localBounds;
}

// The object's own Transform even when statically batched (where rendering uses the batch's):
// the box sizes a collider on this object, which lives in the object's space.
void Renderer::GetTransformWorldToLocalMatrix(Matrix4x4f& outMatrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    outMatrix = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

bool GetLocalRendererBounds(GameObject& gameObject, AABB& outBounds)
{
    return GetRendererBoundsInTransformSpace(gameObject.QueryComponent<Renderer>(), outBounds);
}

const BaseRendererData& Renderer::GetUpdatedRenderData()
{
    GetRendererUpdateManager().UpdateRenderer(*this, GetRendererScene());
    return m_Data;
}

void Renderer::MarkTransformDirty()
{
    if (!IsInScene())
        return;
    if (Transform* transform = GetGameObject().GetTransform())
        GetRendererUpdateManager().MarkDirty(*transform);
}

void Renderer::SetShadowCastingMode(int mode)
{
    uint32_t& flags = m_Data.rendererData.m_RendererFlags;
    flags = (flags & ~kRendererCastShadowsMask) | ((uint32_t(mode) & 3u) << kRendererCastShadowsShift);
    if (IsInScene())
        WriteEntryFlags();
}

void Renderer::SetReceiveShadows(bool on)
{
    uint32_t& flags = m_Data.rendererData.m_RendererFlags;
    flags = on ? (flags | kRendererReceiveShadows) : (flags & ~kRendererReceiveShadows);
}

uint32_t Renderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    RenderNode& node = queue.nodes[context.nodeIndex];
    InitRenderNode(*this, node, context.lodFade);
    if (m_OwnerLODGroup != nullptr)
    {
        uint32_t group = 0;
        m_OwnerLODGroup->GetIndexAndMask(GetInstanceID(), group, node.lodMask);
    }
    node.rendererInstanceID = GetInstanceID();
    FillRenderNodeMaterialData(*context.allocator, node, GetMaterialCount());
    if (context.lightProbes != nullptr)
        SetupNodeProbes(m_RegisteredProbeAnchor.GetInstanceID(), m_LightProbeCellHint,
                        uint16_t(GetLightProbeProxyVolumeIndex(GetLightProbeProxyVolumeManager(), *this)), *context.lightProbes, node);
    FillRenderNodeMaterialList(*this, *context.allocator, node);
    return context.nodeIndex;
}
