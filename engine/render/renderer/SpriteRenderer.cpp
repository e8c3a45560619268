#include "engine/render/renderer/SpriteRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/TransformValues.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/sprites/SpriteColliderOutline.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteBatching.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(SpriteRenderer, "SpriteRenderer", "", 212, kTypeConcrete, SpriteRenderer::InitializeClass, nullptr,
                                     SpriteRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(SpriteRenderer)

namespace
{
SpriteRendererSpriteResolver s_SpriteResolver = nullptr;
SpriteRendererNodeCallbacks s_NodeCallbacks;
// The 2D colliders define the tiling message; it is looked up by name so this module does not
// need theirs.
const MessageId* s_TilingMessage = nullptr;

dynamic_array<SpriteRendererRenderData*>& GetSlicedRenderDataList()
{
    static dynamic_array<SpriteRendererRenderData*> list(kMemSprites);
    return list;
}

// Compare values 4 less-or-equal, 5 greater; every operation keeps.
GfxStencilState MakeMaskStencilState(uint8_t compare)
{
    GfxStencilState state;
    state.enabled = 1;
    state.readMask = 0xFF;
    state.writeMask = 0;
    state.front[0] = compare;
    state.back[0] = compare;
    for (int i = 1; i < 4; ++i)
        state.front[i] = state.back[i] = 0;
    return state;
}

const GfxStencilState s_MaskStencilStates[3] = {GfxStencilState(), MakeMaskStencilState(4), MakeMaskStencilState(5)};
// The device states made from them while a graphics device exists, and that device.
const DeviceStencilState* s_DeviceMaskStencilStates[3] = {};
const GfxDevice* s_MaskStencilDevice = nullptr;

void CreateMaskStencilStatesOnGraphicsInit()
{
    SpriteRenderer::CreateMaskStencilStates();
}

void ReleaseMaskStencilStatesOnGraphicsShutdown()
{
    SpriteRenderer::ReleaseMaskStencilStates();
}

void UpdateSpriteTransforms(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Matrix4x4f matrix = CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
        uint32_t type = access.hierarchy->GetWorldTransformType(access.index) & ~uint32_t(kTransformTypeOddNegativeScale);
        ApplyRendererTransform(context, *renderer, matrix, type);
    }
}

const MessageId* FindMessage(const char* name)
{
    for (const MessageId* message : GetMessageList())
        if (std::strcmp(message->GetName(), name) == 0)
            return message;
    return nullptr;
}

// What a RectTransform reset on the renderer's GameObject sizes itself to.
bool QuerySpriteRendererSize(GameObject& gameObject, SpriteRendererSize& out)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return false;
    const SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(renderer->GetSprite());
    out.hasSprite = sprite != nullptr;
    if (sprite == nullptr)
        return true;
    out.pixelSize = sprite->GetRectSize();
    out.pixelsPerUnit = sprite->GetPixelsPerUnit();
    const AABB bounds = sprite->GetBounds(false, false);
    const Vector3f min = bounds.GetCenter() - bounds.GetExtent();
    out.boundsMin = Vector2f(min.x, min.y);
    return true;
}
} // namespace

void SetSpriteRendererSpriteResolver(SpriteRendererSpriteResolver resolver)
{
    s_SpriteResolver = resolver;
}

SpriteRendererSpriteResolver GetSpriteRendererSpriteResolver()
{
    return s_SpriteResolver;
}

SpriteRendererSpriteSource* ResolveSpriteRendererSprite(InstanceID sprite)
{
    return sprite != 0 && s_SpriteResolver != nullptr ? s_SpriteResolver(sprite) : nullptr;
}

void SetSpriteRendererNodeCallbacks(const SpriteRendererNodeCallbacks& callbacks)
{
    s_NodeCallbacks = callbacks;
}

void ReleaseSpriteRenderNodeData(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    auto* data = static_cast<SpriteRenderNodeData*>(queue.nodes[nodeIndex].drawData);
    if (data == nullptr)
        return;
    if (data->mesh != nullptr)
        SharedGfxData::Release(data->mesh);
    if (data->gpuData != nullptr)
        MeshGPUData::Release(data->gpuData);
    data->mesh = nullptr;
    data->gpuData = nullptr;
}

SpriteRenderer::SpriteRenderer(MemLabelId label) : Renderer(label, kRendererSprite)
{
    m_SlicedMesh = REDER_NEW(SpriteRenderData, kMemSprites)();
    m_SlicedRenderData = REDER_NEW(SpriteRendererRenderData, kMemSprites)();
    RegisterSlicedRenderData(m_SlicedRenderData);
}

SpriteRenderer::~SpriteRenderer()
{
    SyncFence(m_GenerationFence);
    if (m_SlicedRenderData != nullptr)
    {
        UnregisterSlicedRenderData(m_SlicedRenderData);
        REDER_DELETE(m_SlicedRenderData, kMemSprites);
    }
    REDER_DELETE(m_SlicedMesh, kMemSprites);
}

void SpriteRenderer::InitializeClass()
{
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeDefaultRendererUpdateContext;
    callbacks.makeOne = MakeDefaultRendererUpdateContextForOne;
    callbacks.finish = FinishDefaultRendererUpdateContext;
    callbacks.update = UpdateSpriteTransforms;
    GetRendererUpdateManager().RegisterKind(kRendererSprite, callbacks);
    RegisterRenderNodeCallbacks(kRendererSprite, &FillRenderNodesOfKind<kRendererSprite, &PrepareSpriteRenderNodes, false>,
                                &FillRenderNodesOfKind<kRendererSprite, &PrepareSpriteRenderNodesThreaded, true>);
    s_TilingMessage = FindMessage("OnSpriteTilingPropertyChange");
    GetColliderTilingHooks() = {&GenerateTiledColliderPaths, &GenerateTiledColliderBox, &GetLocalRendererBounds, &QueryColliderTilingProperty,
                               &QueryColliderSpritePaths};
    SetSpriteRendererSizeQuery(&QuerySpriteRendererSize);
    GetGlobalCallbacks().graphicsInitialized.RegisterCallback(CreateMaskStencilStatesOnGraphicsInit);
    GetGlobalCallbacks().graphicsShutdown.RegisterCallback(ReleaseMaskStencilStatesOnGraphicsShutdown);
    // A device made before the class was registered has started already.
    CreateMaskStencilStates();
}

void SpriteRenderer::CleanupClass()
{
    GetGlobalCallbacks().graphicsShutdown.UnregisterCallback(ReleaseMaskStencilStatesOnGraphicsShutdown);
    GetGlobalCallbacks().graphicsInitialized.UnregisterCallback(CreateMaskStencilStatesOnGraphicsInit);
    ReleaseMaskStencilStates();
    GetRendererUpdateManager().UnregisterKind(kRendererSprite);
    RegisterRenderNodeCallbacks(kRendererSprite, nullptr, nullptr);
    s_TilingMessage = nullptr;
    GetColliderTilingHooks() = {};
    SetSpriteRendererSizeQuery(nullptr);
}

const GfxStencilState& SpriteRenderer::GetMaskInteractionStencilState(int32_t interaction)
{
    return s_MaskStencilStates[interaction >= 0 && interaction < 3 ? interaction : 0];
}

void SpriteRenderer::CreateMaskStencilStates()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    s_MaskStencilDevice = device;
    for (int32_t interaction = 0; interaction < 3; ++interaction)
        s_DeviceMaskStencilStates[interaction] = device->CreateStencilState(s_MaskStencilStates[interaction]);
}

void SpriteRenderer::ReleaseMaskStencilStates()
{
    s_MaskStencilDevice = nullptr;
    for (const DeviceStencilState*& state : s_DeviceMaskStencilStates)
        state = nullptr;
}

const DeviceStencilState* SpriteRenderer::GetMaskStencilState(const GfxDevice& device, int32_t interaction)
{
    if (&device != s_MaskStencilDevice || interaction < 0 || interaction > 2)
        return nullptr;
    return s_DeviceMaskStencilStates[interaction];
}

void SpriteRenderer::RegisterSlicedRenderData(SpriteRendererRenderData* record)
{
    if (IsSlicedRenderDataRegistered(record))
    {
        WarningString("Attempt to insert 9Slice RenderData twice");
        return;
    }
    GetSlicedRenderDataList().push_back(record);
}

void SpriteRenderer::UnregisterSlicedRenderData(SpriteRendererRenderData* record)
{
    dynamic_array<SpriteRendererRenderData*>& list = GetSlicedRenderDataList();
    auto found = std::find(list.begin(), list.end(), record);
    if (found != list.end())
        list.erase(found);
}

bool SpriteRenderer::IsSlicedRenderDataRegistered(const SpriteRendererRenderData* record)
{
    const dynamic_array<SpriteRendererRenderData*>& list = GetSlicedRenderDataList();
    return std::find(list.begin(), list.end(), record) != list.end();
}

void SpriteRenderer::CleanupBeforeDestroy()
{
    if (m_CachedSprite != nullptr)
        m_CachedSprite->RemoveUser(*this);
    m_CachedSprite = nullptr;
    Super::CleanupBeforeDestroy();
    // The generation job may still read the parameters: wait before the record goes.
    SyncFence(m_GenerationFence);
    if (m_SlicedRenderData != nullptr)
    {
        UnregisterSlicedRenderData(m_SlicedRenderData);
        REDER_DELETE(m_SlicedRenderData, kMemSprites);
        m_SlicedRenderData = nullptr;
    }
    REDER_DELETE(m_SlicedMesh, kMemSprites);
    m_SlicedMesh = nullptr;
}

void SpriteRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateMaterialProperties();
    UpdateSpriteBinding(true);
    if ((mode & 7) != 0)
    {
        m_PreviousDrawMode = m_DrawMode;
        SyncFence(m_GenerationFence);
    }
    else
    {
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = m_CachedSprite->GetWorldSize();
        int32_t previous = m_PreviousDrawMode;
        m_PreviousDrawMode = m_DrawMode;
        SyncFence(m_GenerationFence);
        if (previous != m_DrawMode)
            KeepVisualSize();
    }
    UpdateRenderData();
}

void SpriteRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    SetMaterialCount(1);
}

void SpriteRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_DrawMode = 0;
    m_PreviousDrawMode = 0;
    m_SpriteTileMode = 0;
    m_AdaptiveModeThreshold = 0.5f;
    m_Size = Vector2f(1.0f, 1.0f);
    m_MaskInteraction = 0;
    SetMaterialCount(1);
    SetMaterial(GetDefaultSpriteMaterial(0), 0);
    SetDrawMode(kSpriteDrawModeSimple);
    if (SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID))
        m_Size = sprite->GetWorldSize();
    m_SpriteSortPoint = 0;
}

void SpriteRenderer::OnSpriteDestroyed()
{
    m_CachedSprite = nullptr;
}

void SpriteRenderer::RefreshSprite()
{
    UpdateMaterialProperties();
    UpdateSpriteBinding(true);
    UpdateRenderData();
}

void SpriteRenderer::UpdateSpriteBinding(bool updateBounds)
{
    SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    if (sprite == m_CachedSprite)
        return;
    if (m_CachedSprite != nullptr)
        m_CachedSprite->RemoveUser(*this);
    m_CachedSprite = sprite;
    if (updateBounds)
    {
        m_Data.localBounds = GetSpriteBounds(m_DrawMode);
        MarkTransformDirty();
    }
    if (sprite != nullptr)
        sprite->AddUser(*this);
}

void SpriteRenderer::SetSprite(InstanceID sprite)
{
    if (sprite == m_Sprite.instanceID)
        return;
    SpriteRendererSpriteSource* previous = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    SpriteRendererSpriteSource* next = ResolveSpriteRendererSprite(sprite);
    if (previous == nullptr && next != nullptr)
        m_Size = next->GetWorldSize();
    m_Sprite.instanceID = sprite;
    RefreshSprite();
}

void SpriteRenderer::SetDrawMode(int32_t mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    if (mode != kSpriteDrawModeSimple && sprite != nullptr && (sprite->GetRenderData().settingsRaw & kSpriteMeshNotFullRect) != 0)
        WarningStringObject("Sprite Tiling might not appear correctly because the Sprite used is not generated with Full Rect. To fix this, change "
                            "the Mesh Type in the Sprite's import setting to Full Rect",
                            GetInstanceID());
    KeepVisualSize();
    UpdateRenderData();
}

void SpriteRenderer::SetSize(const Vector2f& size)
{
    m_Size = size;
    UpdateRenderData();
}

void SpriteRenderer::SetFlip(bool flipX, bool flipY)
{
    m_FlipX = flipX;
    m_FlipY = flipY;
    UpdateRenderData();
}

void SpriteRenderer::SetMaskInteraction(int32_t interaction)
{
    m_MaskInteraction = interaction;
    UpdateMaterialProperties();
}

void SpriteRenderer::SetTileMode(int32_t mode, float adaptiveThreshold)
{
    m_SpriteTileMode = mode;
    m_AdaptiveModeThreshold = adaptiveThreshold;
    UpdateRenderData();
}

AABB SpriteRenderer::GetSpriteBounds(int32_t drawMode) const
{
    SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    if (sprite == nullptr)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (drawMode == kSpriteDrawModeSimple)
        return sprite->GetBounds(m_FlipX, m_FlipY);
    Vector2f pivot = sprite->GetPivot();
    float minimum[2], maximum[2];
    const bool flips[2] = {m_FlipX, m_FlipY};
    for (int axis = 0; axis < 2; ++axis)
    {
        float sign = flips[axis] ? -1.0f : 1.0f;
        float size = m_Size[axis];
        float a = -sign * pivot[axis] * size;
        float b = sign * size * (1.0f - pivot[axis]);
        minimum[axis] = std::min(a, b);
        maximum[axis] = std::max(a, b);
    }
    Vector3f centre((minimum[0] + maximum[0]) * 0.5f, (minimum[1] + maximum[1]) * 0.5f, 0.0f);
    Vector3f extent((maximum[0] - minimum[0]) * 0.5f, (maximum[1] - minimum[1]) * 0.5f, 0.1f);
    return AABB(centre, extent);
}

void SpriteRenderer::UpdateMaterialProperties()
{
    SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetOrCreatePropertyBlockSheet();
    sheet.ReserveProperties(3);
    Texture* texture = ObjectCast<Texture>(ResolveInstanceID(sprite->GetRenderData().texture));
    sheet.SetTexture(GetShaderPropertyID("_MainTex"), texture != nullptr ? int32_t(texture->GetTextureID()) : 0, 2, 0);
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr)
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    sheet.SetVector(GetShaderPropertyID("_MainTex_TexelSize"), texelSize);
    sheet.SetFloat(GetShaderPropertyID("_MaskInteractionEnabled"), m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // Set by the sprite drawing; made known here.
    GetShaderPropertyID("_AlphaTex");
    GetShaderPropertyID("_EnableExternalAlpha");
    sheet.ComputeHash();
}

void SpriteRenderer::ReplaceSlicedRenderData()
{
    SyncFence(m_GenerationFence);
    m_GenerationPending = false;
    UnregisterSlicedRenderData(m_SlicedRenderData);
    REDER_DELETE(m_SlicedRenderData, kMemSprites);
    m_SlicedRenderData = REDER_NEW(SpriteRendererRenderData, kMemSprites)();
    RegisterSlicedRenderData(m_SlicedRenderData);
    // Nodes still drawing the old mesh keep their references to it.
    REDER_DELETE(m_SlicedMesh, kMemSprites);
    m_SlicedMesh = REDER_NEW(SpriteRenderData, kMemSprites)();
}

void SpriteRenderer::RefreshSlicedView()
{
    SpriteRendererRenderData& view = *m_SlicedRenderData;
    const SharedMeshGeometry* mesh = m_SlicedMesh->GetMesh();
    view.texture = m_SlicedMesh->texture;
    view.alphaTexture = m_SlicedMesh->alphaTexture;
    view.settingsRaw = m_SlicedMesh->settingsRaw;
    view.geometryID = uint64_t(reinterpret_cast<uintptr_t>(m_SlicedMesh));
    view.subMeshCount = mesh != nullptr ? int32_t(mesh->m_SubMeshes.size()) : 0;
    view.vertexCount = mesh != nullptr ? int32_t(mesh->GetVertexCount()) : 0;
    view.indexCount = mesh != nullptr ? int32_t(mesh->m_IndexBuffer.size() / 2) : 0;
    view.hasDeviceBuffers = m_SlicedMesh->GetGPUData() != nullptr && m_SlicedMesh->GetGPUData()->GetIndexBuffer() != nullptr;
    view.markedForUpload = m_SlicedMesh->gpuDirty;
    view.mesh = m_SlicedMesh->GetMesh();
    view.gpuData = m_SlicedMesh->GetGPUData();
}

void SpriteRenderer::UpdateRenderData()
{
    if (m_SlicedRenderData == nullptr)
        return;
    SpriteRendererSpriteSource* sprite = m_CachedSprite;
    bool usable = sprite != nullptr && (ResolveInstanceID(sprite->GetRenderData().texture) != nullptr ||
                                        (sprite->GetRenderData().settingsRaw & kSpriteUsableWithoutTexture) != 0);
    if (usable)
        m_WasSpriteAssigned = true;

    if (m_DrawMode != kSpriteDrawModeSimple && sprite != nullptr)
    {
        // A job still filling the mesh must finish before the mesh is set up again.
        SyncFence(m_GenerationFence);
        m_SlicedMesh->texture = sprite->GetRenderData().texture;
        m_SlicedMesh->alphaTexture = sprite->GetRenderData().alphaTexture;
        // Only real sprites have the cells and UVs a mesh is generated from.
        if (const Sprite* real = dynamic_cast<const Sprite*>(sprite))
            m_GenerationPending = SetupSlicedTiledMesh(*m_SlicedMesh, m_Size, m_DrawMode, m_SpriteTileMode == 1, *real, m_TilingJob, m_AdaptiveModeThreshold);
        else
            m_GenerationPending = false;
        // The job fills the mesh while the frame goes on; preparation waits for it.
        if (m_GenerationPending)
            ScheduleSlicedTiledMeshJob(m_GenerationFence, m_TilingJob);
        m_SlicedMesh->gpuDirty = true;
        RefreshSlicedView();
    }

    if (m_DrawMode == kSpriteDrawModeSimple || sprite != nullptr)
    {
        m_Data.localBounds = GetSpriteBounds(m_DrawMode);
        MarkTransformDirty();
        SpriteTilingMessage message;
        message.drawMode = m_DrawMode;
        if (sprite != nullptr)
        {
            float ppu = sprite->GetPixelsPerUnit();
            Vector4f border = sprite->GetBorder();
            message.border = ppu != 0.0f ? Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu) : Vector4f(0, 0, 0, 0);
            message.spriteSize = sprite->GetWorldSize();
            message.pivot = sprite->GetPivot();
            message.rendererSize = m_Size;
            message.adaptiveTiling = m_SpriteTileMode == 1;
            message.adaptiveThreshold = m_AdaptiveModeThreshold;
        }
        if (s_TilingMessage != nullptr)
        {
            MessageData data;
            data.value = &message;
            SendMessage(*s_TilingMessage, data);
        }
    }

    if (!usable)
    {
        m_WasSpriteAssigned = false;
        if (m_SlicedMesh->GetMesh() != nullptr && m_SlicedMesh->GetMesh()->GetVertexCount() != 0)
        {
            ReplaceSlicedRenderData();
            RefreshSlicedView();
        }
    }
}

void SpriteRenderer::KeepVisualSize()
{
    SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(m_Sprite.instanceID);
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (sprite == nullptr || transform == nullptr)
        return;
    const AABB& current = m_Data.localBounds;
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(current.GetCenter()[axis]) || !std::isfinite(current.GetExtent()[axis]))
            return;
    Vector3f oldExtent = current.GetExtent();
    Vector3f newExtent = GetSpriteBounds(m_DrawMode).GetExtent();
    // A flat new extent would give an infinite scale: that axis keeps its scale.
    Vector3f scale = transform->GetLocalScale();
    if (newExtent.x != 0.0f)
        scale.x *= oldExtent.x / newExtent.x;
    if (newExtent.y != 0.0f)
        scale.y *= oldExtent.y / newExtent.y;
    transform->SetLocalScale(scale);
}

bool SpriteRenderer::PrepareRenderData()
{
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->PrepareRenderData();
    SyncFence(m_GenerationFence);
    m_GenerationPending = false;
    m_SlicedMesh->UploadGfxBuffers();
    RefreshSlicedView();
    return true;
}

bool SpriteRenderer::IsRenderDataReady() const
{
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->IsRenderDataReady();
    const MeshGPUData* buffers = m_SlicedMesh->GetGPUData();
    return !m_GenerationPending && !m_SlicedMesh->gpuDirty && buffers != nullptr && buffers->GetVertexBuffer(0).buffer != nullptr;
}

SpriteRendererRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode != kSpriteDrawModeSimple && !m_GenerationPending && m_SlicedRenderData->subMeshCount == 1 && m_SlicedRenderData->indexCount > 0)
        return m_SlicedRenderData;
    return &m_CachedSprite->GetRenderData();
}

AABB SpriteRenderer::CalculateSpriteNodeBounds() const
{
    if (m_CachedSprite == nullptr)
        return m_Data.localBounds;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->GetSymmetricBounds(m_FlipX, m_FlipY);
    return CenterSpriteBoundsOnPivot(GetSpriteBounds(m_DrawMode), m_CachedSprite->GetPivot(), m_FlipX, m_FlipY);
}

bool SpriteRenderer::FillSpriteNode(RenderNode& node, PagedBuffer& allocator, SpriteRendererRenderData& data)
{
    // Sprites take no light or reflection probes, whichever fill made the node.
    ClearNodeProbes(node);
    node.lightProbeReference = -1;
    if (m_SpriteSortPoint == 1)
    {
        const AABB local = CalculateSpriteNodeBounds();
        const Matrix4x4f& matrix = node.worldMatrix;
        const Vector3f& extent = local.GetExtent();
        Vector3f worldExtent;
        for (int axis = 0; axis < 3; ++axis)
            worldExtent[axis] = std::fabs(matrix.Get(axis, 0)) * extent.x + std::fabs(matrix.Get(axis, 1)) * extent.y +
                                std::fabs(matrix.Get(axis, 2)) * extent.z;
        node.worldBounds = AABB(matrix.MultiplyPoint3(local.GetCenter()), worldExtent);
    }
    auto* nodeData = static_cast<SpriteRenderNodeData*>(allocator.Reserve(int32_t(sizeof(SpriteRenderNodeData))));
    nodeData->gpuData = data.gpuData;
    nodeData->mesh = data.mesh;
    if (nodeData->gpuData != nullptr)
        nodeData->gpuData->AddRef();
    if (nodeData->mesh != nullptr)
        nodeData->mesh->AddRef();
    nodeData->color[0] = m_Color.r;
    nodeData->color[1] = m_Color.g;
    nodeData->color[2] = m_Color.b;
    nodeData->color[3] = m_Color.a;
    nodeData->flipX = m_FlipX ? 1 : 0;
    nodeData->flipY = m_FlipY ? 1 : 0;
    nodeData->maskInteraction = m_MaskInteraction;
    nodeData->deformBuffer = m_DeformBuffer;
    node.meshDataWord = m_CachedSprite->GetSpriteID();
    node.geometryID = m_CachedSprite->GetSpriteID();
    node.drawData = nodeData;
    node.cleanupCallback = ReleaseSpriteRenderNodeData;
    if (m_DeformBuffer != nullptr)
    {
        node.drawCallback = s_NodeCallbacks.drawDeformed;
        node.drawBatchCallback = nullptr;
        node.callbackKind[0] = 0;
    }
    else
    {
        node.drawCallback = s_NodeCallbacks.draw;
        SetSpriteNodeListDraw(node, s_NodeCallbacks.drawList);
    }
    return true;
}

void SetSpriteNodeListDraw(RenderNode& node, SpriteNodeListDrawCallback callback)
{
    node.drawBatchCallback = reinterpret_cast<RenderNodeDrawCallback>(reinterpret_cast<void (*)()>(callback));
    node.callbackKind[0] = callback != nullptr ? kSpriteNodeListCallbackKind : 0;
}

SpriteNodeListDrawCallback GetSpriteNodeListDraw(const RenderNode& node)
{
    return reinterpret_cast<SpriteNodeListDrawCallback>(reinterpret_cast<void (*)()>(node.drawBatchCallback));
}

namespace
{
// Step 3 of a fill: a mesh of one sub-mesh with indices and vertices, or nothing drawn.
bool IsDrawableSpriteData(const SpriteRendererRenderData& data, InstanceID sprite)
{
    if (data.subMeshCount != 1 || data.indexCount == 0)
    {
        WarningStringObject("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", sprite);
        return false;
    }
    return data.vertexCount != 0;
}
} // namespace

bool SpriteRenderer::WarnOfExtraMaterials() const
{
    if (GetMaterialCount() < 2)
        return false;
    core::string message = FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                        "SpriteRenderer's material list.",
                                        GetName());
    WarningStringObject(message.c_str(), GetInstanceID());
    return true;
}

uint32_t SpriteRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (WarnOfExtraMaterials())
        return ~0u;
    UpdateSpriteBinding(true);
    if (m_CachedSprite == nullptr || !PrepareRenderData())
        return ~0u;
    SpriteRendererRenderData* data = GetRenderData();
    if (data == nullptr || !IsDrawableSpriteData(*data, m_CachedSprite->GetSpriteInstanceID()))
        return ~0u;

    uint32_t index = Renderer::FillRenderNode(queue, context);
    FillSpriteNode(queue.nodes[index], *context.allocator, *data);
    return index;
}

template<bool JobForm>
uint32_t SpriteRenderer::FillQueue(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                   uint32_t outputIndex)
{
    consumed = 0;
    for (; consumed < count; ++consumed)
    {
        const SceneNode& entry = entries[consumed];
        if ((entry.flags & kSceneNodeDisabled) != 0)
            continue;
        if (entry.renderer == nullptr || entry.renderer->GetRendererKind() != kRendererSprite)
            break;
        SpriteRenderer& renderer = static_cast<SpriteRenderer&>(*entry.renderer);
        if (renderer.m_CachedSprite == nullptr)
            continue;
        if constexpr (JobForm)
        {
            // Readiness only: building the data and its buffers is the main thread's, and so is
            // the warning of a renderer with extra materials.
            if (renderer.GetMaterialCount() >= 2 || !renderer.IsRenderDataReady() || !AreMaterialsReadyForThreadedFill(renderer))
            {
                if (context.mainThreadFallback != nullptr)
                    context.mainThreadFallback->push_back(&renderer);
                continue;
            }
        }
        else if (renderer.WarnOfExtraMaterials() || !renderer.PrepareRenderData())
        {
            continue;
        }
        SpriteRendererRenderData* data = renderer.GetRenderData();
        if (data == nullptr || !IsDrawableSpriteData(*data, renderer.m_CachedSprite->GetSpriteInstanceID()))
            continue;

        RenderNode& node = context.queue->nodes[outputIndex];
        renderer.FillQueuedNode<JobForm>(node, *context.allocator, context.lightProbes, 1);
        renderer.FillSpriteNode(node, *context.allocator, *data);
        ++outputIndex;
    }
    return outputIndex;
}

uint32_t SpriteRenderer::PrepareSpriteRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                  uint32_t& consumed, uint32_t outputIndex)
{
    return FillQueue<false>(context, entries, count, consumed, outputIndex);
}

uint32_t SpriteRenderer::PrepareSpriteRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                          uint32_t& consumed, uint32_t outputIndex)
{
    return FillQueue<true>(context, entries, count, consumed, outputIndex);
}
