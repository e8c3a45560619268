#include "engine/render/renderer/Projector.h"
#include <algorithm>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
// GameObjects carry no scene mask of their own yet: every one is in the default scene.
constexpr uint64_t kDefaultSceneCullMask = 0x8000000000000000ull;

uint32_t AddProjectorNode(RenderNodeQueue& queue, uint32_t nextIndex, void* userData)
{
    Projector& projector = *static_cast<Projector*>(userData);
    PagedBuffer allocator(queue.pages);
    return projector.AddRenderNode(int32_t(projector.GetGameObject().GetLayer()), nextIndex, queue, allocator) ? 1u : 0u;
}

Matrix4x4f Swizzle()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

bool IgnoresProjectors(const SharedMaterialData* shared)
{
    const Shader* shader = shared != nullptr ? shared->GetBuiltForShader() : nullptr;
    const ShaderLabShader* parsed = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return parsed != nullptr && parsed->ignoreProjector;
}

int BuiltinMatrixIndex(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParamByName(name, &index);
    return index;
}
} // namespace

Projector::Projector(GameObject& gameObject) : m_GameObject(gameObject)
{
    SetEnabled(true);
}

Projector::~Projector()
{
    SetEnabled(false);
}

void Projector::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (enabled)
        AddRenderNodeProjector(AddProjectorNode, this);
    else
        RemoveRenderNodeProjector(AddProjectorNode, this);
}

void Projector::CalculateProjectorData(Material* projectorMaterial, ProjectorData& data) const
{
    Transform* transform = m_GameObject.GetTransform();
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    Matrix4x4f projection;
    if (orthographic)
        projection.SetOrtho(-orthographicSize * aspectRatio, orthographicSize * aspectRatio, -orthographicSize, orthographicSize, nearClip, farClip);
    else
        projection.SetPerspective(fieldOfView, aspectRatio, nearClip, farClip);

    const Matrix4x4f flipZ = Matrix4x4f().SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    data.projectorMatrix = Matrix4x4f().SetTranslate(Vector3f(0.5f, 0.5f, 0.0f)) * projection * flipZ *
                           Matrix4x4f().SetScale(Vector3f(0.5f, 0.5f, 1.0f)) * worldToLocal;
    const float inverseFar = 1.0f / farClip;
    data.distanceMatrix = Swizzle() * Matrix4x4f().SetScale(Vector3f(inverseFar, inverseFar, inverseFar)) * worldToLocal;
    const float inverseRange = 1.0f / (farClip - nearClip);
    data.clipMatrix = Swizzle() * Matrix4x4f().SetScale(Vector3f(inverseRange, inverseRange, inverseRange)) *
                      Matrix4x4f().SetTranslate(Vector3f(-nearClip, -nearClip, -nearClip)) * worldToLocal;
    data.frustumMatrix = projection * flipZ * worldToLocal;
    data.reserved = 0;
    data.sharedMaterial = nullptr;
    data.passCount = 0;
    if (projectorMaterial != nullptr)
    {
        data.sharedMaterial = projectorMaterial->AcquireSharedMaterialData();
        data.passCount = projectorMaterial->GetPassCount();
    }
}

bool Projector::AddRenderNode(int32_t nodeLayer, uint32_t nodeIndex, RenderNodeQueue& queue, PagedBuffer& allocator)
{
    Material* projectorMaterial = dynamic_cast<Material*>(ResolveInstanceID(material));
    if (projectorMaterial == nullptr || nodeIndex >= queue.nodes.size())
        return false;
    if (Camera* camera = GetCurrentCamera())
    {
        const uint32_t layerBit = 1u << (m_GameObject.GetLayer() & 31u);
        // A camera mask of 0 stands for the default scene, as in culling.
        const uint64_t cameraScenes = camera->GetSceneCullingMask() != 0 ? camera->GetSceneCullingMask() : kDefaultSceneCullMask;
        if ((camera->GetCullingMask() & layerBit) == 0 || (cameraScenes & kDefaultSceneCullMask) == 0 ||
            camera->GetReplacementShaderID() != 0)
            return false;
    }

    ProjectorData data;
    CalculateProjectorData(nullptr, data);
    Plane planes[6];
    ExtractProjectionPlanes(data.frustumMatrix, planes);

    std::vector<uint32_t> receivers;
    for (uint32_t i = 0; i < queue.preparedCount && i < nodeIndex; ++i)
    {
        const RenderNode& node = queue.nodes[i];
        if ((ignoreLayers & (1u << (uint32_t(node.layer) & 31u))) == 0 && IntersectAABBFrustumFull(node.worldBounds, planes))
            receivers.push_back(i);
    }
    if (receivers.empty())
        return false;

    auto* nodeData = static_cast<ProjectorNodeData*>(allocator.Reserve(int32_t(sizeof(ProjectorNodeData))));
    auto* indices = static_cast<uint32_t*>(allocator.Reserve(int32_t(sizeof(uint32_t) * receivers.size())));
    if (nodeData == nullptr || indices == nullptr)
        return false;
    new (nodeData) ProjectorNodeData();
    CalculateProjectorData(projectorMaterial, nodeData->data);
    nodeData->material = material;
    nodeData->receiverCount = uint32_t(receivers.size());
    nodeData->receivers = indices;
    std::copy(receivers.begin(), receivers.end(), indices);

    RenderNode& node = queue.nodes[nodeIndex];
    node = RenderNode();
    node.layer = nodeLayer;
    node.drawData = nodeData;
    SetRenderNodeExtraDrawCallback(node, DrawReceivers, 0);
    node.cleanupCallback = ReleaseNode;
    return true;
}

void Projector::DrawReceivers(const RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& properties)
{
    const auto* nodeData = static_cast<const ProjectorNodeData*>(queue.nodes[nodeIndex].drawData);
    GfxDevice* device = GetGfxDevice();
    Material* projectorMaterial = nodeData != nullptr ? dynamic_cast<Material*>(FindRegisteredObject(nodeData->material)) : nullptr;
    if (device == nullptr || projectorMaterial == nullptr)
        return;
    static const int kProjector = BuiltinMatrixIndex("reder_Projector");
    static const int kProjectorDistance = BuiltinMatrixIndex("reder_ProjectorDistance");
    static const int kProjectorClip = BuiltinMatrixIndex("reder_ProjectorClip");

    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();
    const ProjectorData& data = nodeData->data;
    for (uint32_t r = 0; r < nodeData->receiverCount; ++r)
    {
        const RenderNode& receiver = queue.nodes[nodeData->receivers[r]];
        BuiltinShaderParamValues& builtins = device->GetBuiltinParams();
        builtins.matrices[kProjector] = data.projectorMatrix * receiver.worldMatrix;
        builtins.matrices[kProjectorDistance] = data.distanceMatrix * receiver.worldMatrix;
        builtins.matrices[kProjectorClip] = data.clipMatrix * receiver.worldMatrix;
        builtins.dirty = true;
        device->SetWorldMatrixAndType(receiver.worldMatrix, int(receiver.transformType));
        if (receiver.drawCallback == nullptr)
            continue;
        const int subMeshCount = receiver.rendererData.staticBatchSubMeshCount;
        const int firstSubMesh = receiver.rendererData.staticBatchFirstSubMesh;
        for (int pass = 0; pass < data.passCount; ++pass)
        {
            const int32_t channels = projectorMaterial->SetPass(pass, properties);
            if (channels == -1)
                continue;
            for (int k = 0; k < receiver.materialCount; ++k)
            {
                const SharedMaterialData* slot = receiver.materials != nullptr ? receiver.materials[k].sharedData : nullptr;
                if (slot != nullptr && IgnoresProjectors(slot))
                    continue;
                const int subMesh = subMeshCount == 0 ? k : std::min(k, subMeshCount - 1) + firstSubMesh;
                receiver.drawCallback(queue, nodeData->receivers[r], uint32_t(channels), subMesh);
            }
        }
    }
    device->SetViewMatrix(savedView);
    device->SetProjectionMatrix(savedProjection);
}

void Projector::ReleaseNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    auto* nodeData = static_cast<ProjectorNodeData*>(queue.nodes[nodeIndex].drawData);
    if (nodeData != nullptr && nodeData->data.sharedMaterial != nullptr)
    {
        nodeData->data.sharedMaterial->Release();
        nodeData->data.sharedMaterial = nullptr;
    }
}
