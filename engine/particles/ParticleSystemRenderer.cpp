#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/ShapeMeshGeometrySource.h"
#include "engine/particles/ParticleLightInstances.h"
#include "engine/particles/ShapeModule.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransformValues.h"
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/particles/ParticleDeviceGeometryPool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/particles/modules/UVModule.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/lines/TriangleStrips.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(ParticleSystemRenderer, "ParticleSystemRenderer", "", 199, kTypeConcrete,
                                     ParticleSystemRenderer::InitializeClass, nullptr, ParticleSystemRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(ParticleSystemRenderer)

namespace
{
// Renderer flag bits a particle renderer starts without: shadows cast and received, both probe kinds.
constexpr uint32_t kParticleClearedRendererFlags =
    uint32_t(kRendererCastShadowsMask) | uint32_t(kRendererReceiveShadows) | uint32_t(kRendererReflectionProbeUsageMask) |
    uint32_t(kRendererLightProbeUsageMask);

constexpr int kTopologyStrip = 1;
// The shader capability bit of compute buffers.
constexpr uint32_t kComputeBufferShaderCap = 1u << 14;
constexpr int kTexCoordChannel0 = 4;

ParticleRendererVisibility ParticleRendererVisibilityOf(GameObject& gameObject)
{
    const ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return kParticleRendererNone;
    if (!renderer->IsInScene())
        return kParticleRendererOutOfScene;
    return renderer->IsVisible() ? kParticleRendererSeen : kParticleRendererUnseen;
}

void SetParticleRendererVisible(GameObject& gameObject, bool visible)
{
    if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
        renderer->SetVisibleFlag(visible);
}

void RefreshParticleRendererGeometry(GameObject& gameObject)
{
    if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
        renderer->MarkTransformDirty();
}

void MatchParticleTrailMaterials(GameObject& gameObject, bool trails)
{
    ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return;
    const int count = renderer->GetMaterialCount();
    if (trails && count <= 1)
        renderer->SetMaterialCount(2);
    else if (!trails && count == 2)
        renderer->SetMaterialCount(1);
}

bool ParticleRendererDrawMode(GameObject& gameObject, int32_t& renderMode, float& velocityScale, float& lengthScale, uint32_t& noiseStreams)
{
    ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return false;
    renderMode = int32_t(renderer->m_RenderMode);
    velocityScale = renderer->m_VelocityScale;
    lengthScale = renderer->m_LengthScale;
    // The simulation keeps noise arrays only for streams that show them: the layout must be current.
    renderer->UpdateVertexStreamLayout(false);
    const ParticleVertexStreamLayout& layout = renderer->GetVertexStreamLayout();
    noiseStreams = (layout.accumulatedNoise ? kParticleRendererNoiseAccumulated : 0u) | (layout.frameNoise ? kParticleRendererNoiseFrame : 0u);
    return true;
}

void UpdateParticleRendererTransforms(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        const Matrix4x4f matrix = CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
        const uint32_t type = access.hierarchy->GetWorldTransformType(access.index) & ~uint32_t(kTransformTypeOddNegativeScale);
        renderer->UpdateBounds(context, matrix, type);
    }
}

void UpdateParticleRenderers()
{
    GetRendererUpdateManager().UpdateKind(GetRendererScene(), kRendererParticleSystem);
}

// What the texture sheet's sprite list needs of a sprite: its texture and its rectangle on it.
bool ResolveParticleSprite(int32_t instanceID, ParticleSpriteFrame& frame)
{
    Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(instanceID));
    if (sprite == nullptr)
        return false;
    const SpriteRenderData& data = sprite->GetSpriteRenderData();
    if (Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(data.texture)))
    {
        frame.texture = texture;
        frame.textureID = texture->GetTextureID();
        frame.textureWidth = float(texture->GetDataWidth());
        frame.textureHeight = float(texture->GetDataHeight());
    }
    const float scale = data.downscaleMultiplier;
    frame.x = data.textureRect.x * scale;
    frame.y = data.textureRect.y * scale;
    frame.width = data.textureRect.width * scale;
    frame.height = data.textureRect.height * scale;
    frame.pivot = sprite->GetPivot();
    return true;
}
} // namespace

ParticleRandomState ParticleRandomState::FromSeed(uint32_t seed)
{
    ParticleRandomState state;
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
    return state;
}

uint32_t ParticleRandomState::Next()
{
    uint32_t t = x ^ (x << 11);
    t ^= t >> 8;
    x = y;
    y = z;
    z = w;
    w = t ^ w ^ (w >> 19);
    return w;
}

int RandomRangeInt(ParticleRandomState& state, int a, int b)
{
    if (a == b)
        return a;
    const uint32_t w = state.Next();
    if (a < b)
        return int(uint32_t(a) + w % (uint32_t(b) - uint32_t(a)));
    return int(uint32_t(a) - w % (uint32_t(a) - uint32_t(b)));
}

void ConvertVertexStreamMask(uint32_t mask, uint8_t (&streams)[kVertexStreamListBytes])
{
    static const uint8_t kBitStreams[14][3] = {{0}, {1}, {2}, {3}, {4, 5}, {5, 8, 9}, {10, 11}, {14, 12}, {16, 15}, {19, 31}, {21, 22}, {34}, {38}, {25, 27}};
    static const uint8_t kBitStreamCounts[14] = {1, 1, 1, 1, 2, 3, 2, 2, 2, 2, 2, 1, 1, 2};
    int n = 0;
    for (int bit = 0; bit < 14; ++bit)
    {
        if ((mask & (1u << bit)) == 0)
            continue;
        for (int i = 0; i < kBitStreamCounts[bit]; ++i)
            streams[n++] = kBitStreams[bit][i];
    }
    streams[n] = kVertexStreamEnd;
}

void ConvertStripToTriangles(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& out)
{
    out.clear();
    AppendStripAsTriangles(strip, count, out);
}

namespace
{
AABB TransformBox(const Matrix4x4f& matrix, const Vector3f& centre, const Vector3f& extent)
{
    Vector3f out;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = std::fabs(matrix.Get(axis, 0)) * extent.x + std::fabs(matrix.Get(axis, 1)) * extent.y + std::fabs(matrix.Get(axis, 2)) * extent.z;
    return AABB(matrix.MultiplyPoint3(centre), out);
}
} // namespace

ParticleRendererBounds ComputeParticleRendererBounds(const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& centre,
                                                     const Vector3f& extent, bool worldSimulation, bool viewAligned, const Vector3f& systemScale)
{
    ParticleRendererBounds bounds;
    if (worldSimulation)
    {
        bounds.world = AABB(centre, extent);
        bounds.local = TransformBox(worldToLocal, centre, extent);
        return bounds;
    }
    bounds.local = AABB(centre, extent);
    Matrix4x4f matrix = localToWorld;
    if (viewAligned)
    {
        const float largest = std::max(systemScale.x, std::max(systemScale.y, systemScale.z));
        for (int column = 0; column < 3; ++column)
        {
            if (!(systemScale[column] > 1e-9f))
                continue;
            const float widen = largest / systemScale[column];
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, column) *= widen;
        }
    }
    bounds.world = TransformBox(matrix, centre, extent);
    return bounds;
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label)
    : Renderer(label, kRendererParticleSystem),
      m_StripIndices{dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label)}
{
    const float inf = std::numeric_limits<float>::infinity();
    m_MeshBoundsMin = Vector3f(inf, inf, inf);
    m_MeshBoundsMax = Vector3f(-inf, -inf, -inf);
    ResetSettings();
    m_Data.rendererData.m_RendererFlags &= ~kParticleClearedRendererFlags;
}

void ParticleSystemRenderer::ResetSettings()
{
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_ShadowBias = 0.0f;
    m_RenderAlignment = kParticleAlignView;
    m_Pivot = Vector3f(0.0f, 0.0f, 0.0f);
    m_Flip = Vector3f(0.0f, 0.0f, 0.0f);
    m_UseCustomVertexStreams = false;
    m_EnableGPUInstancing = true;
    m_ApplyActiveColorSpace = true;
    m_AllowRoll = true;
    std::memset(m_VertexStreams, 0, sizeof(m_VertexStreams));
    const uint8_t builtIn[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Normal, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, kVertexStreamEnd};
    std::memcpy(m_VertexStreams, builtIn, sizeof(builtIn));
    m_MaskInteraction = 0;
    m_Layout = ParticleVertexStreamLayout();
    m_RenderData.trailLightingData = false;
    const float inf = std::numeric_limits<float>::infinity();
    m_MeshBoundsMin = Vector3f(inf, inf, inf);
    m_MeshBoundsMax = Vector3f(-inf, -inf, -inf);
    ReleaseCachedMeshes();
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
}

void ParticleSystemRenderer::SetMaterial(InstanceID material, int index)
{
    Renderer::SetMaterial(material, index);
    if (index == 0)
        m_Layout.key = 0;
}

void ParticleSystemRenderer::ResetToDefaults()
{
    Renderer::ResetToDefaults();
    ResetSettings();
    m_Data.rendererData.m_RendererFlags &= ~kParticleClearedRendererFlags;
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateCachedMeshes();
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::SetVisibleFlag(bool allowed)
{
    GameObject* owner = GetGameObjectPtr();
    if (ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr)
        system->SetTransformInterest(allowed && owner->IsActive());
    if (allowed)
        MarkTransformDirty();
    Renderer::SetVisibleFlag(allowed);
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    GameObject* owner = GetGameObjectPtr();
    if (ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr)
        system->Uncull();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    GameObject* owner = GetGameObjectPtr();
    if (ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr)
        system->CheckCulling(!IsInScene());
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    static const int32_t s_MaskInteractionEnabled = GetShaderPropertyID("_MaskInteractionEnabled");
    ShaderPropertySheet& sheet = GetOrCreatePropertyBlockSheet();
    sheet.SetFloat(s_MaskInteractionEnabled, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    sheet.ComputeHash();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    ReleaseCachedMeshes();
    ReleaseInstanceBuffer();
    Renderer::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::ReleaseCachedMeshes()
{
    for (int i = 0; i < kMaxParticleMeshes; ++i)
    {
        if (m_CachedMeshes[i] != nullptr)
            m_CachedMeshes[i]->RemoveObjectUser(this);
        m_CachedMeshes[i] = nullptr;
        m_StripIndices[i].clear();
    }
    m_Layout.key = 0;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    if (!(m_MinParticleSize > 0.0f))
        m_MinParticleSize = 0.0f;
    if (!(m_MaxParticleSize >= m_MinParticleSize))
        m_MaxParticleSize = m_MinParticleSize;
    m_NormalDirection = std::clamp(std::isnan(m_NormalDirection) ? 0.0f : m_NormalDirection, 0.0f, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        m_Flip[axis] = std::clamp(std::isnan(m_Flip[axis]) ? 0.0f : m_Flip[axis], 0.0f, 1.0f);
}

void ParticleSystemRenderer::QueueUpdate()
{
    m_RenderData.particleCount = 0;
    Renderer::QueueUpdate();
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    const float inf = std::numeric_limits<float>::infinity();
    m_MeshBoundsMin = Vector3f(inf, inf, inf);
    m_MeshBoundsMax = Vector3f(-inf, -inf, -inf);
    ReleaseCachedMeshes();
    m_InvalidMeshReported = false;
    int usable = 0;
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        Mesh* mesh = m_Mesh[slot].Resolve();
        if (mesh == nullptr)
            continue;
        if (!mesh->m_IsReadable && !mesh->m_KeepVertices)
        {
            WarningStringObject(FormatString("No mesh data available for mesh %s on particle system %s. Make sure Read/Write Enabled is set in "
                                             "the importer to work on the particle system renderer",
                                             mesh->GetName(), GetName())
                                    .c_str(),
                                GetInstanceID());
            m_Mesh[slot] = PPtr<Mesh>();
            continue;
        }
        if (mesh->GetSubMeshCount() != 1)
        {
            ErrorStringObject("Particle system meshes will only work with exactly one (1) sub mesh", GetInstanceID());
            continue;
        }
        m_CachedMeshes[usable] = mesh;
        m_StripIndices[usable].clear();
        if (mesh->GetSubMesh(0).topology == kTopologyStrip)
        {
            dynamic_array<uint32_t> strip(kMemTempAlloc);
            mesh->GetIndices(0, false, strip);
            ConvertStripToTriangles(strip.data(), strip.size(), m_StripIndices[usable]);
        }
        const AABB& bounds = mesh->GetLocalAABB();
        m_MeshBoundsMin = Min(m_MeshBoundsMin, bounds.CalculateMin());
        m_MeshBoundsMax = Max(m_MeshBoundsMax, bounds.CalculateMax());
        mesh->AddObjectUser(this);
        ++usable;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const MessageData& data)
{
    const Mesh* deleted = static_cast<const Mesh*>(data.value);
    if (deleted == nullptr)
        return;
    if (m_CachedMeshes[0] == deleted)
        m_Layout.key = 0;
    // The other meshes stay, packed from the front as UpdateCachedMeshes leaves them.
    int kept = 0;
    for (int i = 0; i < kMaxParticleMeshes; ++i)
    {
        Mesh* mesh = m_CachedMeshes[i];
        m_CachedMeshes[i] = nullptr;
        if (mesh == nullptr || mesh == deleted)
        {
            m_StripIndices[i].clear();
            continue;
        }
        m_CachedMeshes[kept] = mesh;
        if (kept != i)
        {
            m_StripIndices[kept].swap(m_StripIndices[i]);
            m_StripIndices[i].clear();
        }
        ++kept;
    }
    const_cast<Mesh*>(deleted)->RemoveObjectUser(this);
}

namespace
{
const GfxDevice* s_MaskStencilDevice = nullptr;
const DeviceStencilState* s_MaskStencilStates[3] = {};

void OnParticleDeviceEvent(int32_t eventType)
{
    if (eventType == kGraphicsDeviceEventInitialize)
        ParticleSystemRenderer::CreateMaskStencilStates();
    else if (eventType == kGraphicsDeviceEventShutdown)
        ParticleSystemRenderer::ReleaseMaskStencilStates();
}
} // namespace

void ParticleSystemRenderer::CreateMaskStencilStates()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    s_MaskStencilDevice = device;
    for (int32_t interaction = 0; interaction < 3; ++interaction)
        s_MaskStencilStates[interaction] = CreateSpriteMaskStencilState(*device, interaction);
}

void ParticleSystemRenderer::ReleaseMaskStencilStates()
{
    s_MaskStencilDevice = nullptr;
    for (const DeviceStencilState*& state : s_MaskStencilStates)
        state = nullptr;
}

const DeviceStencilState* ParticleSystemRenderer::GetMaskStencilState(const GfxDevice& device, int32_t interaction)
{
    if (&device != s_MaskStencilDevice || interaction < 0 || interaction > 2)
        return nullptr;
    return s_MaskStencilStates[interaction];
}

void ParticleSystemRenderer::InitializeClass()
{
    GetDeviceEventCallbackList().RegisterDeviceEventEntry(OnParticleDeviceEvent, nullptr, nullptr);
    // A device made before the class was registered sent its initialise event already.
    CreateMaskStencilStates();
    RegisterRenderNodeCallbacks(kRendererParticleSystem, &FillRenderNodesOfKind<kRendererParticleSystem, &PrepareRenderNodes, false>,
                                &FillRenderNodesOfKind<kRendererParticleSystem, &PrepareRenderNodesDeferred, true>);
    RegisterMessageMethod<ParticleSystemRenderer, &ParticleSystemRenderer::OnMeshDeleted>(kOnDidModifyMeshDelete);
    // Initialising again must not prepare the geometry twice per view.
    RendererUpdateCallbacks& geometry = GetRendererUpdateCallbacks(kRendererParticleSystem);
    if (!geometry.IsRegistered(PrepareGeometry))
        geometry.RegisterCallback(PrepareGeometry);
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeDefaultRendererUpdateContext;
    callbacks.makeOne = MakeDefaultRendererUpdateContextForOne;
    callbacks.finish = FinishDefaultRendererUpdateContext;
    callbacks.update = UpdateParticleRendererTransforms;
    GetRendererUpdateManager().RegisterKind(kRendererParticleSystem, callbacks);
    SetParticleSpriteResolver(ResolveParticleSprite);
    ParticleRendererCalls rendererCalls;
    rendererCalls.visibility = ParticleRendererVisibilityOf;
    rendererCalls.setVisible = SetParticleRendererVisible;
    rendererCalls.refreshGeometry = RefreshParticleRendererGeometry;
    rendererCalls.matchTrailMaterials = MatchParticleTrailMaterials;
    rendererCalls.drawMode = ParticleRendererDrawMode;
    rendererCalls.updateRenderers = UpdateParticleRenderers;
    SetParticleRendererCalls(rendererCalls);
    InstallShapeMeshGeometrySource();
    InstallParticleLights();
}

void ParticleSystemRenderer::CleanupClass()
{
    GetDeviceEventCallbackList().UnregisterDeviceEventEntry(OnParticleDeviceEvent, nullptr);
    ReleaseMaskStencilStates();
    RegisterRenderNodeCallbacks(kRendererParticleSystem, nullptr, nullptr);
    GetRendererUpdateManager().UnregisterKind(kRendererParticleSystem);
    GetRendererUpdateCallbacks(kRendererParticleSystem).UnregisterCallback(PrepareGeometry);
    SetParticleSpriteResolver(nullptr);
    SetParticleRendererCalls(ParticleRendererCalls());
    SetShapeMeshSource(ShapeMeshSource());
    UninstallParticleLights();
    ReleaseParticleGeometryPool();
}

void ParticleSystemRenderer::UpdateBounds(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType)
{
    const GameObject* owner = GetGameObjectPtr();
    const ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr;
    const ParticleSystemState* state = system != nullptr ? &system->GetState() : nullptr;
    // No system, or no particles measured yet: a point at the transform.
    if (state == nullptr || !(state->boundsMin.x <= state->boundsMax.x))
    {
        SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        ApplyRendererTransform(context, *this, matrix, transformType);
        return;
    }
    const Vector3f centre = (state->boundsMin + state->boundsMax) * 0.5f;
    const Vector3f extent = (state->boundsMax - state->boundsMin) * 0.5f;
    Matrix4x4f worldToLocal;
    Matrix4x4f::InvertAffine(matrix, worldToLocal);
    const bool world = system->GetReadOnlyState().moveWithTransform == kSimulationSpaceWorld;
    const ParticleRendererBounds bounds =
        ComputeParticleRendererBounds(matrix, worldToLocal, centre, extent, world, m_RenderAlignment == kParticleAlignView, state->localScale);
    SetLocalAABB(bounds.local);
    ApplyRendererTransform(context, *this, matrix, transformType);
    GetRenderDataInternal().worldBounds = bounds.world;
    if (GetSceneSlot() != -1 && context.sceneBounds != nullptr)
        context.sceneBounds[GetSceneSlot()] = bounds.world;
}

int ParticleSystemRenderer::GetMeshCount() const
{
    int count = 0;
    for (const PPtr<Mesh>& reference : m_Mesh)
        if (reference.Resolve() != nullptr)
            ++count;
    return count;
}

int ParticleSystemRenderer::GetCachedMeshCount() const
{
    int count = 0;
    while (count < kMaxParticleMeshes && m_CachedMeshes[count] != nullptr)
        ++count;
    return count;
}

int ParticleSystemRenderer::PickMeshIndex(int meshCount, uint32_t particleSeed)
{
    return PickParticleMesh(meshCount, particleSeed);
}

bool ParticleSystemRenderer::CanUseProceduralInstancing() const
{
    // The instance records live in a compute buffer the shader's procedural variant reads.
    if (!m_EnableGPUInstancing || (GetGraphicsCaps().shaderCaps & kComputeBufferShaderCap) == 0 || !IsInstancingSupported() || GetMaterialCount() == 0)
        return false;
    const Material* material = ObjectCast<Material>(ResolveInstanceID(GetMaterialID(0)));
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return false;
    const ShaderLabSubShader* subShader = runtime->subShaders[size_t(runtime->activeSubShader)];
    if (subShader == nullptr)
        return false;
    for (const ShaderLabPass* pass : subShader->passes)
        if (pass != nullptr && pass->hasProceduralInstancingVariant)
            return true;
    return false;
}

void ParticleSystemRenderer::PrepareInstancedMeshData(ParticleMeshTable& table, const ParticleSystemParticles& particles, uint32_t count,
                                                      uint32_t viewFlags, const UVModule& uv, uint16_t& recordSize)
{
    if (table.meshCount == 1)
        table.records[0].instanceCount = count;
    else
        for (uint32_t p = 0; p < count; ++p)
            ++table.records[PickMeshIndex(table.meshCount, particles.randomSeed[p])].instanceCount;
    uint32_t stride = 0, record = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && m_Layout.streams[i] != kVertexStreamEnd; ++i)
    {
        const uint8_t stream = m_Layout.streams[i];
        if (stream > kVertexStreamEnd)
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(stream)).c_str());
        else if (stream == ParticleSystemVertexStream::Position)
            stride += 48;
        else if (stream == ParticleSystemVertexStream::Color)
            stride += 4;
        else if (stream != ParticleSystemVertexStream::Normal && stream != ParticleSystemVertexStream::Tangent && !(stream >= ParticleSystemVertexStream::UV && stream <= ParticleSystemVertexStream::UV4))
        {
            const uint32_t bytes = 4u * uint32_t(GetVertexStreamFloatCount(stream));
            stride += bytes;
            record += bytes;
        }
    }
    if (m_InstanceBuffer == nullptr || m_InstanceBuffer->GetCount() < count || m_InstanceBuffer->GetStride() != stride)
    {
        ReleaseInstanceBuffer();
        m_InstanceBuffer = REDER_NEW(ComputeBuffer, kMemParticles)(uint64_t((count + 31) & ~31u), stride, 0);
    }
    table.instanceStride = stride;
    recordSize = uint16_t(record);
    const Mesh* first = m_CachedMeshes[0];
    table.useMeshColors = first != nullptr && first->HasChannel(kMeshChannelColor);
    const bool sheet = uv.enabled && (viewFlags & kParticleViewSheetActive) != 0;
    const int tilesX = std::max(uv.tilesX, 1), tilesY = std::max(uv.tilesY, 1);
    table.uvShift[0] = sheet && m_Layout.texCoordStreamCount >= 1 && (uv.uvChannelMask & 1) != 0 ? 1.0f : 0.0f;
    table.uvShift[1] = sheet ? float(tilesX) : 1.0f;
    table.uvShift[2] = sheet ? 1.0f / float(tilesX) : 1.0f;
    table.uvShift[3] = sheet ? 1.0f / float(tilesY) : 1.0f;
}

void EndParticleInstancingJob(int32_t& fence)
{
    // A threaded device ends it on its render thread, in order with the draws queued after it.
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && fence != -1)
        device->EndGeometryJob(&fence);
    fence = -1;
}

void ParticleSystemRenderer::EndInstancingJob()
{
    EndParticleInstancingJob(m_RenderData.instancingFence);
}

void ParticleSystemRenderer::ReleaseInstanceBuffer()
{
    EndInstancingJob();
    if (m_InstanceBuffer == nullptr)
        return;
    // Jobs and draws still in flight may read the old records.
    if (GfxDevice* device = GetGfxDevice())
    {
        device->EndGraphicsJobs();
        device->WaitOnCPUFence(device->InsertCPUFence());
    }
    REDER_DELETE(m_InstanceBuffer, kMemParticles);
    m_InstanceBuffer = nullptr;
}

void ParticleSystemRenderer::UpdateVertexStreamLayout(bool force)
{
    if (m_Layout.key != 0 && !force)
        return;
    ParticleLayoutSettings settings;
    settings.customStreams = m_UseCustomVertexStreams ? m_VertexStreams : nullptr;
    settings.renderMode = m_RenderMode;
    settings.proceduralInstancing = CanUseProceduralInstancing();
    if (const Mesh* mesh = m_CachedMeshes[0])
    {
        settings.mesh.present = true;
        settings.mesh.normals = mesh->HasChannel(1);
        settings.mesh.tangents = mesh->HasChannel(2);
        for (int uv = 0; uv < 4; ++uv)
            if (mesh->HasChannel(kTexCoordChannel0 + uv))
                settings.mesh.texCoordCount = uv + 1;
    }
    m_Layout = BuildParticleVertexStreamLayout(settings);
    m_RenderData.vertexStride = m_Layout.vertexStride;
    m_VertexFormat = GetParticleVertexFormat(m_Layout);
}

MeshVertexFormat* GetParticleVertexFormat(const ParticleVertexStreamLayout& layout)
{
    ChannelInfoArray channels{};
    uint32_t offset = 0;
    for (int c = 0; c < kParticleVertexChannelCount; ++c)
    {
        const uint16_t descriptor = layout.channels[c];
        const uint8_t format = uint8_t(descriptor & 0xFF), dimension = uint8_t(descriptor >> 8);
        if (dimension == 0)
            continue;
        // Channel offsets are bytes: a longer vertex cannot be declared and is not drawn.
        if (offset > 255)
            return nullptr;
        channels[size_t(c)] = ChannelInfo{0, uint8_t(offset), format, dimension};
        offset += GetVertexFormatSize(format) * dimension;
    }
    return offset != 0 ? GetMeshVertexFormatManager().GetVertexFormat(channels) : nullptr;
}
