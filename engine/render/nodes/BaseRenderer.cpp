#include "engine/render/nodes/BaseRenderer.h"
#include <new>
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
RenderNodeCustomProperties MakeCustomPropertiesEntry(ShaderPropertySheet* sheet)
{
    RenderNodeCustomProperties entry;
    if (sheet == nullptr)
        return entry;
    sheet->AddRef();
    entry.pointer = sheet;
    entry.hashWord = sheet->GetValuesHash() << 1;
    entry.layoutHash = sheet->GetLayoutHash();
    return entry;
}

RenderNodeMaterial* ReserveNodeMaterials(PagedBuffer& allocator, int count)
{
    return static_cast<RenderNodeMaterial*>(allocator.Reserve(int32_t(sizeof(RenderNodeMaterial)) * count));
}

// An empty slot draws with the empty-slot material (the error shader), made at graphics start;
// nothing is created here, so the threaded fill stays off the object registry.
RenderNodeMaterial DefaultNodeMaterial()
{
    Material* material = Material::GetEmptySlotMaterial();
    SharedMaterialData* data = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
    return RenderNodeMaterial{data, -1};
}

// The job form never builds: several jobs would build the one empty-slot material at once.
RenderNodeMaterial DefaultNodeMaterialThreaded()
{
    Material* material = Material::GetEmptySlotMaterial();
    SharedMaterialData* data = material != nullptr ? material->TryAcquireSharedMaterialData() : nullptr;
    return RenderNodeMaterial{data, -1};
}

RendererUpdateCallbacks s_RendererUpdateCallbacks[kRendererKindCount];
} // namespace

RendererUpdateCallbacks& GetRendererUpdateCallbacks(uint32_t kind)
{
    return s_RendererUpdateCallbacks[kind % kRendererKindCount];
}

BaseRenderer::BaseRenderer(uint32_t kind)
{
    // Bits 19-31 of a fresh block are zero: nothing else is there to keep.
    m_Data.rendererData.m_RendererFlags = (kind & kRendererKindMask) | kRendererDefaultFlags;
}

BaseRenderer::~BaseRenderer()
{
    if (m_BlockProperties != nullptr)
        m_BlockProperties->Release();
}

void BaseRenderer::SetCustomProperties(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->AddRef();
    if (m_BlockProperties != nullptr)
        m_BlockProperties->Release();
    m_BlockProperties = sheet;
}

uint32_t BaseRenderer::GetSortingGroupID(int) const
{
    return m_Data.rendererData.m_SortingGroupKey >> 12;
}

void BaseRenderer::SetSortingGroupID(uint32_t id, int)
{
    uint32_t& word = m_Data.rendererData.m_SortingGroupKey;
    word = (word & 0xFFFu) | (id << 12);
}

void BaseRenderer::SetSortingGroupOrder(uint32_t order)
{
    uint32_t& word = m_Data.rendererData.m_SortingGroupKey;
    word = (word & ~0xFFFu) | (order & 0xFFFu);
}

uint64_t BaseRenderer::GetSortingWord() const
{
    return uint64_t(m_Data.rendererData.m_SortKey) | uint64_t(m_Data.rendererData.m_SortingGroupKey) << 32;
}

void BaseRenderer::SetSortingWord(uint64_t value)
{
    m_Data.rendererData.m_SortKey = uint32_t(value);
    m_Data.rendererData.m_SortingGroupKey = uint32_t(value >> 32);
}

void BaseRenderer::InitRenderNode(const BaseRenderer& renderer, RenderNode& node, float lodFade)
{
    node.materialCount = 0;
    node.materials = nullptr;
    node.afterProxyVolumeIndex = 0;
    node.meshDataWord = 0;
    node.kindByte = 0;
    node.lodMask = 0;
    node.geometryID = 0;
    node.callbackKind[0] = 0;
    node.callbackKind[1] = 0;
    node.lightProbeProxyVolumeIndex = 0xFFFF;
    node.reflectionProbeIndex = -1;
    node.reflectionProbeImportance = -1;
    node.lightProbeReference = -1;
    node.customProperties = RenderNodeCustomProperties();
    node.drawData = nullptr;
    node.drawCallback = nullptr;
    node.drawBatchCallback = nullptr;
    node.cleanupCallback = nullptr;

    const BaseRendererData& data = renderer.m_Data;
    node.worldMatrix = data.worldMatrix;
    node.previousMatrix = data.previousMatrix;
    node.worldBounds = data.worldBounds;
    node.localBounds = data.localBounds;
    node.transformType = data.transformType;
    node.previousMatrixFrame = data.previousMatrixFrame;
    node.rendererData = data.rendererData;
    node.afterRendererData = 0;
    node.lodFade = lodFade;
    node.layer = renderer.GetLayer();
    node.renderer = const_cast<BaseRenderer*>(&renderer);
    // Batching groups statically batched nodes by this key; the instance ID is the owner's to set.
    node.staticBatchID = renderer.GetStaticBatchMeshID();
    node.rendererInstanceID = 0;
}

void BaseRenderer::FillRenderNodeCustomProperties(ShaderPropertySheet* const* sheets, int count, PagedBuffer& allocator, RenderNode& node)
{
    if (count <= 1)
    {
        node.customProperties = MakeCustomPropertiesEntry(count == 1 ? sheets[0] : nullptr);
        return;
    }
    auto* entries = static_cast<RenderNodeCustomProperties*>(allocator.Reserve(int32_t(sizeof(RenderNodeCustomProperties)) * count));
    for (int i = 0; i < count; ++i)
        new (&entries[i]) RenderNodeCustomProperties(MakeCustomPropertiesEntry(sheets[i]));
    node.customProperties.pointer = entries;
    node.customProperties.hashWord = 1;
    node.customProperties.layoutHash = uint32_t(count);
}

void BaseRenderer::FillRenderNodeMaterialList(const BaseRenderer& renderer, PagedBuffer& allocator, RenderNode& node)
{
    int count = renderer.GetMaterialCount();
    node.materialCount = count;
    if (count < 1)
    {
        node.materials = nullptr;
        return;
    }
    RenderNodeMaterial* materials = ReserveNodeMaterials(allocator, count);
    node.materials = materials;
    for (int i = 0; i < count; ++i)
    {
        Material* material = ObjectCast<Material>(ResolveInstanceID(renderer.GetMaterialID(i)));
        if (material != nullptr)
            materials[i] = RenderNodeMaterial{material->AcquireSharedMaterialData(), material->GetCustomRenderQueue()};
        else
            materials[i] = DefaultNodeMaterial();
    }
}

bool BaseRenderer::AreMaterialsReadyForThreadedFill(const BaseRenderer& renderer)
{
    int count = renderer.GetMaterialCount();
    for (int i = 0; i < count; ++i)
    {
        InstanceID id = renderer.GetMaterialID(i);
        if (id == 0)
        {
            // A shader going away leaves the empty-slot material to be built again, on this thread.
            const Material* emptySlot = Material::GetEmptySlotMaterial();
            if (emptySlot != nullptr && !emptySlot->IsSharedMaterialDataReady())
                return false;
            continue;
        }
        Material* material = ObjectCast<Material>(FindRegisteredObject(id));
        if (material == nullptr || !material->IsSharedMaterialDataReady())
            return false;
    }
    return true;
}

void BaseRenderer::FillRenderNodeMaterialListThreaded(const BaseRenderer& renderer, PagedBuffer& allocator, RenderNode& node)
{
    int count = renderer.GetMaterialCount();
    node.materialCount = count;
    if (count < 1)
    {
        node.materials = nullptr;
        return;
    }
    RenderNodeMaterial* materials = ReserveNodeMaterials(allocator, count);
    node.materials = materials;
    for (int i = 0; i < count; ++i)
    {
        Material* material = ObjectCast<Material>(FindRegisteredObject(renderer.GetMaterialID(i)));
        SharedMaterialData* data = material != nullptr ? material->TryAcquireSharedMaterialData() : nullptr;
        if (data != nullptr)
            materials[i] = RenderNodeMaterial{data, material->GetCustomRenderQueue()};
        else
            materials[i] = DefaultNodeMaterialThreaded();
    }
}

void BaseRenderer::SetupNodeProbes(InstanceID anchor, int32_t& tetrahedronHint, uint16_t lppvIndex, const LightProbeContext& context,
                                   RenderNode& node)
{
    Transform* anchorTransform = ObjectCast<Transform>(FindRegisteredObject(anchor));
    const ReflectionProbeAnchorManager* anchors = ReflectionProbeAnchorManager::Get();
    if (anchors != nullptr)
    {
        anchors->GetProbeBox(anchorTransform != nullptr ? anchor : 0, node.worldBounds, node.reflectionProbeBox, node.reflectionProbeIndex,
                             node.reflectionProbeImportance);
    }
    else
    {
        node.reflectionProbeBox = node.worldBounds;
        node.reflectionProbeIndex = -1;
        node.reflectionProbeImportance = -1;
    }
    node.lightProbeProxyVolumeIndex = lppvIndex;
    switch (node.GetLightProbeUsage())
    {
    case kLightProbeUsageOff:
        return;
    case kLightProbeUsageProxyVolume:
        if (lppvIndex != 0xFFFF)
            return;
        // A volume that is not there: blend probes instead.
        node.rendererData.m_RendererFlags = (node.rendererData.m_RendererFlags & ~kRendererLightProbeUsageMask) |
                                  (kLightProbeUsageBlendProbes << kRendererLightProbeUsageShift);
        break;
    case kLightProbeUsageCustomProvided:
        node.lightProbeReference = tetrahedronHint;
        return;
    default:
        break;
    }
    if (context.interpolate == nullptr)
        return;
    // The anchor's position as the anchor manager last cached it.
    Vector3f position = node.worldBounds.GetCenter();
    if (anchorTransform != nullptr)
        position = anchors != nullptr && ReflectionProbeAnchorManager::HasAnchor(anchor) ? anchors->GetAnchorPosition(anchor) : anchorTransform->GetPosition();
    context.interpolate(context, position, tetrahedronHint, node.lightProbeSH);
}

void BaseRenderer::ClearNodeProbes(RenderNode& node)
{
    node.rendererData.m_RendererFlags &= ~(0x1Fu << kRendererReflectionProbeUsageShift);
    node.lightProbeProxyVolumeIndex = 0xFFFF;
    node.reflectionProbeIndex = int16_t(-1);
}

RendererUpdateCameraData RendererUpdateCameraData::FromShadowView(const ShadowCullData& view, const Matrix4x4f& givenMatrix)
{
    RendererUpdateCameraData data;
    data.cameraType = 1;
    data.givenMatrix = givenMatrix;
    Matrix4x4f::InvertAffine(view.cameraToWorld, data.worldToView);
    data.cullingMatrix = view.cullingMatrix;
    if (!LookRotationToQuaternion(view.viewDirection, view.cameraToWorld.GetAxisY(), data.rotation))
        data.rotation = Quaternionf::identity();
    data.velocity = view.cameraVelocity;
    data.frustumWidthAtFar = view.farPlaneWidth;
    data.nearClip = view.cameraNear;
    data.farClip = view.cameraFar;
    data.orthographic = view.orthographic ? 1 : 0;
    data.isShadowView = 1;
    return data;
}

RendererUpdateCameraData RendererUpdateCameraData::FromCamera(Camera& camera, const Matrix4x4f& givenMatrix)
{
    RendererUpdateCameraData data;
    data.cameraType = uint32_t(camera.GetCameraType());
    data.givenMatrix = givenMatrix;
    data.worldToView = camera.GetWorldToCameraMatrix();
    data.cullingMatrix = camera.GetCullingMatrix();
    GameObject* gameObject = camera.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    data.rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    data.velocity = camera.GetVelocity();
    data.frustumWidthAtFar = camera.GetFrustumWidthAtFar();
    data.nearClip = camera.GetNear();
    data.farClip = camera.GetFar();
    data.orthographic = camera.GetOrthographic() ? 1 : 0;
    data.isShadowView = 0;
    return data;
}

void BaseRenderer::QueueUpdate()
{
    Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    RendererUpdateCameraData data = RendererUpdateCameraData::FromCamera(*camera, camera->GetWorldToCameraMatrix());
    BaseRenderer* self = this;
    GetRendererUpdateCallbacks(GetRendererKind()).InvokeCallbacks(&self, 1, data);
}

void InvokeRendererUpdateCallbacks(const VisibleRenderersByKind& visible, const RendererUpdateCameraData& cameraData)
{
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
        if (visible.counts[kind] > 0)
            s_RendererUpdateCallbacks[kind].InvokeCallbacks(visible.renderers[kind], visible.counts[kind], cameraData);
}

int GetNodeLightingMode(const NodeLightingContext& context, const RenderNode& node, bool allowProbesWithLightmaps)
{
    const RendererData& data = node.rendererData;
    if (data.lightmapIndexDynamic < 0xFFFE)
        return kNodeLightingBakedLightmap;
    uint32_t usage = node.GetLightProbeUsage();
    if (usage == kLightProbeUsageExplicitIndex)
        return kNodeLightingExplicitProbeIndex;
    bool probes = ((usage == kLightProbeUsageBlendProbes || usage == kLightProbeUsageProxyVolume) && context.hasLightProbeTetrahedra) ||
                  (usage == kLightProbeUsageCustomProvided && context.hasLightProbes);
    bool bakedLightmap = data.lightmapIndex < 0xFFFE;
    if (probes && allowProbesWithLightmaps && node.kindByte >= 2)
        return bakedLightmap ? kNodeLightingLightmapAndProbes : kNodeLightingProbes;
    if (bakedLightmap)
        return kNodeLightingBakedLightmap;
    return probes ? kNodeLightingProbes : kNodeLightingNone;
}
