#include "engine/render/renderer/SpriteRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/TransformValues.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(SpriteRenderer, "SpriteRenderer", "", 212, kTypeConcrete, SpriteRenderer::InitializeClass, nullptr,
                                     SpriteRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(SpriteRenderer)

static_assert(offsetof(SpriteRendererNodeData, flipX) == 16 && offsetof(SpriteRendererNodeData, flipY) == 17,
              "the batching code reads the colour and flips at the front");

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

void GenerateSlicedSpriteMesh(void* userData)
{
    SlicedSpriteGenerationParameters& parameters = *static_cast<SlicedSpriteGenerationParameters*>(userData);
    SpriteRendererRenderData* target = parameters.target;
    if (target == nullptr || parameters.sprite == nullptr)
        return;
    int32_t quads = 9;
    if (parameters.drawMode == kSpriteDrawModeTiled)
    {
        Vector2f tile = parameters.sprite->GetWorldSize();
        auto along = [](float size, float tileSize) { return tileSize > 0.0f ? std::max(1, int32_t(std::ceil(std::fabs(size) / tileSize))) : 1; };
        quads = along(parameters.size.x, tile.x) * along(parameters.size.y, tile.y);
    }
    target->subMeshCount = 1;
    target->vertexCount = quads * 4;
    target->indexCount = quads * 6;
    target->geometryID = uint64_t(reinterpret_cast<uintptr_t>(target));
}
} // namespace

void SetSpriteRendererSpriteResolver(SpriteRendererSpriteResolver resolver)
{
    s_SpriteResolver = resolver;
}

SpriteRendererSpriteSource* ResolveSpriteRendererSprite(InstanceID sprite)
{
    return sprite != 0 && s_SpriteResolver != nullptr ? s_SpriteResolver(sprite) : nullptr;
}

bool PrepareSlicedSpriteGeneration(SpriteRendererRenderData& target, const Vector2f& size, int32_t drawMode, bool adaptive,
                                   SpriteRendererSpriteSource* sprite, float threshold, SlicedSpriteGenerationParameters& parameters)
{
    if (sprite == nullptr)
        return false;
    parameters.target = &target;
    parameters.size = size;
    parameters.drawMode = drawMode;
    parameters.adaptive = adaptive;
    parameters.adaptiveThreshold = threshold;
    parameters.sprite = sprite;
    return true;
}

void ScheduleSlicedSpriteGeneration(JobFence& fence, SlicedSpriteGenerationParameters& parameters)
{
    ScheduleJob(fence, GenerateSlicedSpriteMesh, &parameters);
}

void SetSpriteRendererNodeCallbacks(const SpriteRendererNodeCallbacks& callbacks)
{
    s_NodeCallbacks = callbacks;
}

SpriteRenderer::SpriteRenderer(MemLabelId label) : Renderer(label, kRendererSprite)
{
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
}

void SpriteRenderer::InitializeClass()
{
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeDefaultRendererUpdateContext;
    callbacks.makeOne = MakeDefaultRendererUpdateContextForOne;
    callbacks.finish = FinishDefaultRendererUpdateContext;
    callbacks.update = UpdateSpriteTransforms;
    GetRendererUpdateManager().RegisterKind(kRendererSprite, callbacks);
    s_TilingMessage = FindMessage("OnSpriteTilingPropertyChange");
}

void SpriteRenderer::CleanupClass()
{
    GetRendererUpdateManager().UnregisterKind(kRendererSprite);
    s_TilingMessage = nullptr;
}

const GfxStencilState& SpriteRenderer::GetMaskInteractionStencilState(int32_t interaction)
{
    return s_MaskStencilStates[interaction >= 0 && interaction < 3 ? interaction : 0];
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
        m_SlicedRenderData->texture = sprite->GetRenderData().texture;
        m_SlicedRenderData->alphaTexture = sprite->GetRenderData().alphaTexture;
        // A job still holding the old parameters must finish before they are rewritten.
        SyncFence(m_GenerationFence);
        m_GenerationParameters.target = nullptr;
        m_GenerationPending = PrepareSlicedSpriteGeneration(*m_SlicedRenderData, m_Size, m_DrawMode, m_SpriteTileMode == 1, sprite,
                                                            m_AdaptiveModeThreshold, m_GenerationParameters);
        m_SlicedRenderData->ReleaseDeviceBuffers();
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
        if (m_SlicedRenderData->HoldsGeometry())
            ReplaceSlicedRenderData();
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

void SpriteRenderer::PrepareRenderData()
{
    if (m_CachedSprite == nullptr)
        return;
    if (m_DrawMode == kSpriteDrawModeSimple)
    {
        m_CachedSprite->PrepareRenderData();
        return;
    }
    if (m_GenerationPending)
        SyncFence(m_GenerationFence);
    if (m_GenerationPending || m_SlicedRenderData->markedForUpload)
        m_SlicedRenderData->Upload();
    m_GenerationPending = false;
}

bool SpriteRenderer::IsRenderDataReady()
{
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->IsRenderDataReady();
    if (m_GenerationPending && m_GenerationFence.group == nullptr)
        ScheduleSlicedSpriteGeneration(m_GenerationFence, m_GenerationParameters);
    return m_SlicedRenderData->hasDeviceBuffers && !m_SlicedRenderData->markedForUpload;
}

SpriteRendererRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        SyncFence(m_GenerationFence);
        if (m_SlicedRenderData->subMeshCount == 1 && m_SlicedRenderData->indexCount > 0)
            return m_SlicedRenderData;
    }
    return &m_CachedSprite->GetRenderData();
}

uint32_t SpriteRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (GetMaterialCount() >= 2)
    {
        core::string message = FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                            "SpriteRenderer's material list.",
                                            GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        return ~0u;
    }
    UpdateSpriteBinding(true);
    if (m_CachedSprite == nullptr)
        return ~0u;
    if (m_GenerationPending && m_DrawMode != kSpriteDrawModeSimple)
        ScheduleSlicedSpriteGeneration(m_GenerationFence, m_GenerationParameters);
    PrepareRenderData();
    SpriteRendererRenderData* data = GetRenderData();
    if (data == nullptr || data->subMeshCount != 1 || data->vertexCount == 0 || data->indexCount == 0)
        return ~0u;

    uint32_t index = Renderer::FillRenderNode(queue, context);
    RenderNode& node = queue.nodes[index];
    ClearNodeProbes(node);
    node.lightProbeReference = -1;
    auto* nodeData = static_cast<SpriteRendererNodeData*>(context.allocator->Reserve(int32_t(sizeof(SpriteRendererNodeData))));
    nodeData->color[0] = m_Color.r;
    nodeData->color[1] = m_Color.g;
    nodeData->color[2] = m_Color.b;
    nodeData->color[3] = m_Color.a;
    nodeData->flipX = m_FlipX ? 1 : 0;
    nodeData->flipY = m_FlipY ? 1 : 0;
    nodeData->maskInteraction = m_MaskInteraction;
    nodeData->renderData = data;
    nodeData->externalVertexBuffer = nullptr;
    node.drawData = nodeData;
    node.drawCallback = s_NodeCallbacks.draw;
    node.drawBatchCallback = s_NodeCallbacks.drawBatch;
    node.cleanupCallback = s_NodeCallbacks.cleanup;
    return index;
}
