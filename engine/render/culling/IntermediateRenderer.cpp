#include "engine/render/culling/IntermediateRenderer.h"
#include <cmath>
#include <cstring>
#include <new>
#include "engine/core/geometry/AABBUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshIntermediateLink.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
bool IsFiniteBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

bool IsFiniteBounds(const AABB& bounds)
{
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    return IsFiniteBits(c.x) && IsFiniteBits(c.y) && IsFiniteBits(c.z) && IsFiniteBits(e.x) && IsFiniteBits(e.y) && IsFiniteBits(e.z);
}

const char* const kAddAfterCullingError =
    "Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, called "
    "Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in OnPreCull, for example.";
} // namespace

uint32_t ClassifyMatrixTransform(const Matrix4x4f& m, float tolerance)
{
    float lengths[3];
    for (int column = 0; column < 3; ++column)
    {
        float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
        lengths[column] = std::sqrt(x * x + y * y + z * z);
    }
    uint32_t type = 0;
    bool unit = std::fabs(lengths[0] - 1.0f) <= tolerance && std::fabs(lengths[1] - 1.0f) <= tolerance && std::fabs(lengths[2] - 1.0f) <= tolerance;
    if (!unit)
    {
        bool uniform = std::fabs(lengths[0] - lengths[1]) <= tolerance && std::fabs(lengths[0] - lengths[2]) <= tolerance;
        type = uniform ? 1u : 2u;
    }
    float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                        m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                        m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (determinant < 0.0f)
        type |= 4u;
    return type;
}

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID materialID, int layer, int castShadows,
                                      bool receiveShadows)
{
    m_Material = materialID;
    m_Layer = layer <= 31 && layer >= 0 ? layer : 0;
    uint32_t& flags = m_Data.rendererData.m_RendererFlags;
    flags &= ~(0x7Fu << 6);
    flags |= (uint32_t(castShadows) & 3u) << kRendererCastShadowsShift;
    if (receiveShadows)
        flags |= kRendererReceiveShadows;
    flags |= kRendererIsIntermediate;
    m_Data.worldMatrix = matrix;
    m_Data.transformType = ClassifyMatrixTransform(matrix, 1e-5f);
    if (IsFiniteBounds(localBounds))
    {
        m_Data.localBounds = localBounds;
        m_Data.worldBounds = TransformAABB(localBounds, matrix);
    }
    else
    {
        m_Data.localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        m_Data.worldBounds = m_Data.localBounds;
    }
}

uint32_t IntermediateRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    RenderNode& node = queue.nodes[context.nodeIndex];
    InitRenderNode(*this, node, context.lodFade);
    if (m_BlockProperties != nullptr)
    {
        m_BlockProperties->AddRef();
        node.customProperties.pointer = m_BlockProperties;
        node.customProperties.hashWord = m_BlockProperties->GetValuesHash() << 1;
        node.customProperties.layoutHash = m_BlockProperties->GetLayoutHash();
    }
    node.kindByte = 0;
    node.callbackKind[0] = 0;
    node.rendererData.m_RendererFlags &= ~(0x1Fu << kRendererReflectionProbeUsageShift);
    node.lightProbeProxyVolumeIndex = 0xFFFF;
    node.reflectionProbeIndex = -1;
    FillRenderNodeMaterialList(*this, *context.allocator, node);
    node.drawData = nullptr;
    node.drawCallback = nullptr;
    node.drawBatchCallback = nullptr;
    node.cleanupCallback = nullptr;
    node.callbackKind[1] = 0;
    return context.nodeIndex;
}

void IntermediateRenderer::SetPropertyBlock(ShaderPropertySheet& sheet)
{
    uint32_t hash = sheet.ComputeHash();
    if (m_BlockProperties != nullptr && m_BlockProperties->ComputeHash() == hash)
        return;
    ShaderPropertySheet* own = m_BlockProperties;
    if (own == nullptr)
    {
        own = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        SetCustomProperties(own);
        own->Release();
    }
    else if (own->GetRefCount() != 1)
    {
        // Shared with a node still being drawn: the queued draw keeps the old contents.
        own = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        SetCustomProperties(own);
        own->Release();
    }
    own->CopyFrom(sheet);
    own->ComputeHash();
}

void* IntermediateRenderer::operator new(size_t size)
{
    return NewWithLabel(size, kMemRenderer, alignof(std::max_align_t), __FILE__, __LINE__);
}

void IntermediateRenderer::operator delete(void* block)
{
    DeleteWithLabel(block, kMemRenderer);
}

namespace
{
// Graphics.DrawMesh makes one a draw: a pool of blocks, not a heap allocation each. Main thread only.
FixedSizeBlockAllocator s_MeshIntermediateRendererPool;
size_t s_PooledMeshRenderers = 0;

// Pages go only when no renderer is left in them.
RuntimeInitializeAndCleanup s_MeshIntermediateRendererPoolCleanup(nullptr, [](void*) {
    if (s_PooledMeshRenderers == 0)
        s_MeshIntermediateRendererPool.FreeAllPages();
});
} // namespace

void* MeshIntermediateRenderer::operator new(size_t size)
{
    if (s_MeshIntermediateRendererPool.GetBlockSize() == 0)
        s_MeshIntermediateRendererPool.Init(kMemRenderer, int32_t(sizeof(MeshIntermediateRenderer)), 16384, int32_t(alignof(MeshIntermediateRenderer)));
    void* block = s_MeshIntermediateRendererPool.Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    ++s_PooledMeshRenderers;
    return block;
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    if (block == nullptr)
        return;
    s_MeshIntermediateRendererPool.Deallocate(block);
    --s_PooledMeshRenderers;
}

size_t MeshIntermediateRenderer::GetPooledCount()
{
    return s_PooledMeshRenderers;
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    if (m_Mesh != nullptr)
        RemoveIntermediateMeshUser(*m_Mesh, *this);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID materialID, int layer,
                                                           int castShadows, bool receiveShadows, int subMeshIndex, uint64_t sceneCullMask,
                                                           InstanceID cameraID)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    renderer->m_Mesh = mesh;
    int subMeshCount = 0;
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (mesh != nullptr)
    {
        AddIntermediateMeshUser(*mesh, *renderer);
        subMeshCount = mesh->GetSubMeshCount();
        bounds = mesh->GetLocalAABB();
    }
    renderer->m_Data.rendererData.staticBatchFirstSubMesh = uint16_t(subMeshIndex >= 0 && subMeshIndex < subMeshCount ? subMeshIndex : 0);
    renderer->Initialize(matrix, bounds, materialID, layer, castShadows, receiveShadows);

    SceneNodeList& list = cameraID == 0 ? GetSceneIntermediateRenderers() : *GetCameraIntermediateRenderers(cameraID, true);
    if (!IntermediateRenderers::Add(list, *renderer, sceneCullMask))
    {
        delete renderer;
        return nullptr;
    }
    return renderer;
}

uint32_t MeshIntermediateRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_Mesh == nullptr)
        return ~0u;
    m_Mesh->CreateGPUBuffersIfDirty();
    IntermediateRenderer::FillRenderNode(queue, context);
    RenderNode& node = queue.nodes[context.nodeIndex];
    uint32_t probeBits = m_Data.rendererData.m_RendererFlags & (0x1Fu << kRendererReflectionProbeUsageShift);
    if (probeBits != 0)
    {
        node.rendererData.m_RendererFlags |= probeBits;
        if (context.lightProbes != nullptr)
        {
            int32_t hint = -1;
            SetupNodeProbes(0, hint, ProxyVolumeIndex(), *context.lightProbes, node);
        }
    }
    node.meshDataWord = m_Mesh->GetMeshID();
    node.callbackKind[0] = 3;
    FillIntermediateMeshDrawData(*m_Mesh, *context.allocator, node);
    return context.nodeIndex;
}

uint16_t MeshIntermediateRenderer::ProxyVolumeIndex() const
{
    const LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManager();
    if (m_ProxyVolume == 0 || manager == nullptr)
        return 0xFFFF;
    // A volume lives on a GameObject: the given object is that GameObject or one of its components.
    InstanceID gameObject = m_ProxyVolume;
    if (const Reder::Component* component = ObjectCast<Reder::Component>(FindRegisteredObject(m_ProxyVolume)))
        gameObject = component->GetGameObjectPtr() != nullptr ? component->GetGameObjectPtr()->GetInstanceID() : 0;
    const int32_t index = manager->FindVolumeIndex(gameObject);
    return index >= 0 ? uint16_t(index) : uint16_t(0xFFFF);
}

void MeshIntermediateRenderer::SetProbes(uint32_t lightProbeUsage, InstanceID proxyVolumeID, bool hasProbeAnchor)
{
    uint32_t& flags = m_Data.rendererData.m_RendererFlags;
    flags = (flags & ~kRendererLightProbeUsageMask) | ((lightProbeUsage & 7u) << kRendererLightProbeUsageShift);
    if ((lightProbeUsage & 7u) == kLightProbeUsageProxyVolume)
        m_ProxyVolume = proxyVolumeID;
    if (hasProbeAnchor)
        flags |= 3u << kRendererReflectionProbeUsageShift;
}

namespace IntermediateRenderers
{
bool Add(SceneNodeList& list, IntermediateRenderer& renderer, uint64_t sceneCullMask)
{
    if (list.culling)
    {
        ErrorString(kAddAfterCullingError);
        return false;
    }
    SceneNode node;
    node.sceneMask = sceneCullMask;
    node.renderer = &renderer;
    node.layer = uint32_t(renderer.GetLayer());
    uint32_t castShadows = (renderer.GetRendererData().rendererData.m_RendererFlags >> kRendererCastShadowsShift) & 3u;
    node.flags = castShadows << kSceneNodeCastShadowsShift;
    list.nodes.push_back(node);
    list.bounds.push_back(renderer.GetRendererData().worldBounds);
    return true;
}

void Clear(SceneNodeList& list, size_t from)
{
    for (size_t i = from; i < list.nodes.size(); ++i)
    {
        if (list.nodes[i].renderer != nullptr)
        {
            BaseRenderer* renderer = list.nodes[i].renderer;
            list.nodes[i].renderer = nullptr;
            delete renderer;
        }
    }
    if (from < list.nodes.size())
    {
        list.nodes.resize_uninitialized(from);
        list.bounds.resize_uninitialized(from);
    }
    // Emptied by its owner: the list takes renderers again until its next cull.
    if (from == 0)
        list.culling = false;
}
} // namespace IntermediateRenderers

void DrawMeshIntermediate(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, InstanceID materialID, int layer, Camera* camera,
                          ShaderPropertySheet* properties, int castShadows, bool receiveShadows, bool hasProbeAnchor,
                          uint32_t lightProbeUsage, InstanceID proxyVolumeID)
{
    uint64_t sceneMask = 0x8000000000000000ull;
    if (camera != nullptr && camera->GetSceneCullingMask() != 0)
        sceneMask = camera->GetSceneCullingMask();
    InstanceID cameraID = camera != nullptr ? camera->GetInstanceID() : 0;
    MeshIntermediateRenderer* renderer =
        MeshIntermediateRenderer::Create(matrix, mesh, materialID, layer, castShadows, receiveShadows, subMeshIndex, sceneMask, cameraID);
    if (renderer == nullptr)
        return;
    if (properties != nullptr)
        renderer->SetPropertyBlock(*properties);
    renderer->SetProbes(lightProbeUsage, proxyVolumeID, hasProbeAnchor);
}
