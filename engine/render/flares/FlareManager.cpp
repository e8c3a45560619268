#include "engine/render/flares/FlareManager.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/IPhysics.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/flares/FlareGeometry.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture.h"

namespace
{
FlareManager* s_FlareManager = nullptr;
StaticVertexFormat s_FlareVertexFormat(kFlareVertexChannels);

constexpr float kDirectionalRayLength = 10000.0f;

struct VisibilityBatch
{
    FlareRecord* flares[kFlaresPerVisibilityJob];
    float* brightness[kFlaresPerVisibilityJob];
    Vector3f viewportPoints[kFlaresPerVisibilityJob];
    int count = 0;
};

struct VisibilityJobData
{
    std::vector<VisibilityBatch> batches;
    float farDistance = 0.0f;
    Vector3f cameraPosition;
    float deltaTime = 0.0f;
    IPhysics* physics3D = nullptr;
    IRaycast* raycast3D = nullptr;
    IPhysics2D* physics2D = nullptr;
    int32_t scene3D = -1;
    int32_t scene2D = -1;
};

bool IsOccluded(const VisibilityJobData& data, const FlareRecord& flare)
{
    Vector3f direction;
    float distance;
    if (flare.directional)
    {
        direction = -flare.position;
        distance = kDirectionalRayLength;
    }
    else
    {
        const Vector3f offset = flare.position - data.cameraPosition;
        distance = Magnitude(offset);
        direction = distance > 0.0f ? offset / distance : Vector3f(0.0f, 0.0f, 1.0f);
    }
    const uint32_t layerMask = ~flare.ignoreLayers;
    RaycastHit hit3D;
    if (data.raycast3D != nullptr && data.raycast3D->Raycast(data.scene3D, data.cameraPosition, direction, int32_t(layerMask), kQueryTriggerUseGlobal, hit3D, distance))
        return true;
    RaycastHit2D hit;
    return data.physics2D != nullptr && data.physics2D->GetRayIntersection(data.scene2D, Ray(data.cameraPosition, direction), int32_t(layerMask), hit, distance);
}

void VisibilityJob(void* userData, uint32_t batchIndex)
{
    const VisibilityJobData& data = *static_cast<const VisibilityJobData*>(userData);
    const VisibilityBatch& batch = data.batches[batchIndex];
    for (int i = 0; i < batch.count; ++i)
    {
        const FlareRecord& flare = *batch.flares[i];
        const Vector3f& point = batch.viewportPoints[i];
        const bool onScreen = (flare.directional || point.z < data.farDistance) && point.x > 0.0f && point.x < 1.0f && point.y > 0.0f && point.y < 1.0f;
        const float target = onScreen && !IsOccluded(data, flare) ? 1.0f : 0.0f;
        *batch.brightness[i] = StepFlareBrightness(*batch.brightness[i], target, flare.fadeSpeed * data.deltaTime);
    }
}

// The viewport point of a world position through the camera's cached projection.
Vector3f ViewportPoint(const CameraProjectionCache& cache, const Vector3f& point)
{
    const Vector4f clip = cache.worldToClip.MultiplyVector4(Vector4f(point, 1.0f));
    const Vector3f forward = -cache.cameraToWorld.GetAxisZ();
    const float depth = Dot(point - cache.cameraToWorld.GetPosition(), forward);
    if (std::fabs(clip.w) <= 1e-7f || cache.pixelRect.width == 0.0f || cache.pixelRect.height == 0.0f)
        return Vector3f(0.0f, 0.0f, depth);
    const RectInt& rect = cache.pixelRectInt;
    const float screenX = float(rect.x) + (clip.x / clip.w + 1.0f) * float(rect.width) * 0.5f;
    const float screenY = float(rect.y) + (clip.y / clip.w + 1.0f) * float(rect.height) * 0.5f;
    return Vector3f((screenX - cache.pixelRect.x) / cache.pixelRect.width, (screenY - cache.pixelRect.y) / cache.pixelRect.height, depth);
}

void FlareTransformReplaced0(const TransformAccess* accesses, uint32_t count)
{
    if (s_FlareManager != nullptr)
        s_FlareManager->OnSourceTransformReplaced(0, accesses, count);
}

void FlareTransformReplaced1(const TransformAccess* accesses, uint32_t count)
{
    if (s_FlareManager != nullptr)
        s_FlareManager->OnSourceTransformReplaced(1, accesses, count);
}

struct KeptFlare
{
    const FlareRecord* record;
    const Flare* asset;
    Texture* texture;
    float brightness;
};

void ReleaseFlareJobData(GeometryJobDesc* descs, int)
{
    REDER_FREE(kMemTempJobAlloc, descs);
}

ShaderPassContext& FlarePassContext()
{
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        return *global;
    static ShaderPassContext s_Context;
    return s_Context;
}
} // namespace

float StepFlareBrightness(float brightness, float target, float step)
{
    if (target > brightness)
        return std::min(brightness + step, 1.0f);
    if (target < brightness)
        return std::max(brightness - 0.5f * step, 0.0f);
    return brightness;
}

FlareManager* GetFlareManager()
{
    return s_FlareManager;
}

void FlareManager::Create()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = new FlareManager();
}

void FlareManager::Destroy()
{
    delete s_FlareManager;
    s_FlareManager = nullptr;
}

FlareManager::FlareManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    const TransformHierarchyChangeDispatch::SystemCallback callbacks[kFlareSourceKinds] = {FlareTransformReplaced0, FlareTransformReplaced1};
    for (uint32_t kind = 0; kind < kFlareSourceKinds; ++kind)
        m_HierarchySystems[kind] = dispatch.RegisterSystem(FormatString("s_HierarchySystemFlareTransformReplacement%d", int(kind)).c_str(),
                                                           kHierarchyChangeTransformReplaced, callbacks[kind]);
}

FlareManager::~FlareManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int32_t& system : m_HierarchySystems)
        dispatch.UnregisterSystem(system);
    // The engine's object clean-up at shut-down runs first and may have destroyed it already.
    if (IsRegisteredInstanceID(m_Material))
        DestroyObject(FindRegisteredObject(m_Material));
}

void FlareManager::SetTransformInterest(Transform* transform, uint32_t kind, bool interested)
{
    if (transform == nullptr || kind >= kFlareSourceKinds || m_HierarchySystems[kind] < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_HierarchySystems[kind], interested);
}

int32_t FlareManager::AddFlare(uint32_t kind)
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used)
            continue;
        m_Flares[i].used = true;
        for (auto& entry : m_Cameras)
            entry.second[i] = 0.0f;
        return int32_t(i);
    }
    FlareRecord& record = m_Flares.emplace_back();
    record.kind = kind < kFlareSourceKinds ? kind : 0;
    m_SourceObjects.push_back(nullptr);
    for (auto& entry : m_Cameras)
        entry.second.push_back(0.0f);
    return int32_t(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int32_t handle, InstanceID flare, Transform* transform, bool directional, const ColorRGBAf& color, uint32_t layers,
                               uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareRecord& record = m_Flares[size_t(handle)];
    record.used = true;
    if (record.transform != transform)
    {
        SetTransformInterest(record.transform, record.kind, false);
        SetTransformInterest(transform, record.kind, true);
        record.transform = transform;
        m_SourceObjects[size_t(handle)] = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    }
    record.flare = flare;
    record.directional = directional;
    record.brightness = brightness;
    record.color = color;
    record.fadeSpeed = fadeSpeed;
    record.layers = layers;
    record.ignoreLayers = ignoreLayers;
}

void FlareManager::RemoveFlare(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareRecord& record = m_Flares[size_t(handle)];
    SetTransformInterest(record.transform, record.kind, false);
    record.transform = nullptr;
    record.used = false;
    m_SourceObjects[size_t(handle)] = nullptr;
}

void FlareManager::OnSourceTransformReplaced(uint32_t kind, const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (size_t slot = 0; slot < m_Flares.size(); ++slot)
            if (m_Flares[slot].used && m_Flares[slot].kind == kind && m_SourceObjects[slot] == gameObject)
                m_Flares[slot].transform = transform;
    }
}

void FlareManager::AddCamera(Camera& camera)
{
    m_Cameras[&camera].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Cameras.erase(&camera);
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto found = m_Cameras.find(&camera);
    return found != m_Cameras.end() ? &found->second : nullptr;
}

void FlareManager::UpdateVisibility()
{
    TimeManager* time = static_cast<TimeManager*>(GetGameManagerByIndex(kManagerTimeManager));
    UpdateVisibility(!IsWorldPlaying() ? 1.0f : time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void FlareManager::UpdateVisibility(float deltaTime)
{
    Camera* camera = GetCurrentCamera();
    auto entry = camera != nullptr ? m_Cameras.find(camera) : m_Cameras.end();
    if (entry == m_Cameras.end())
        return;
    std::vector<float>& brightness = entry->second;

    VisibilityJobData data;
    data.physics3D = GetPhysicsModuleInterface();
    data.raycast3D = data.physics3D != nullptr ? GetRaycastInterface() : nullptr;
    data.physics2D = GetPhysicsManager2D();
    if (data.physics3D != nullptr)
        data.scene3D = data.physics3D->GetPhysicsSceneHandle(camera->GetGameObject());
    if (data.physics2D != nullptr)
        data.scene2D = data.physics2D->GetPhysicsSceneHandle(camera->GetGameObject());
    data.farDistance = camera->GetFar();
    data.deltaTime = deltaTime;
    CameraProjectionCache cache;
    camera->BuildProjectionCache(cache);
    data.cameraPosition = cache.cameraToWorld.GetPosition();

    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        FlareRecord& flare = m_Flares[i];
        if (!flare.used)
            continue;
        if (flare.transform != nullptr)
            flare.position = flare.directional ? flare.transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : flare.transform->GetPosition();
        if (data.batches.empty() || data.batches.back().count == kFlaresPerVisibilityJob)
            data.batches.emplace_back();
        VisibilityBatch& batch = data.batches.back();
        batch.flares[batch.count] = &flare;
        batch.brightness[batch.count] = &brightness[i];
        batch.viewportPoints[batch.count] = ViewportPoint(cache, flare.directional ? data.cameraPosition + flare.position : flare.position);
        ++batch.count;
    }
    if (data.batches.empty())
        return;

    // Queries from the jobs must never synchronise the worlds: they are brought up to date here.
    IPhysics* physics3D = data.physics3D;
    const bool sync3D = physics3D != nullptr && physics3D->GetAutoSyncTransforms();
    const bool sync2D = data.physics2D != nullptr && data.physics2D->GetAutoSyncTransforms();
    if (sync3D)
        physics3D->AutoSyncTransforms();
    if (sync2D)
        data.physics2D->AutoSyncTransforms();
    if (physics3D != nullptr)
        physics3D->SetAutoSyncTransforms(false);
    if (data.physics2D != nullptr)
        data.physics2D->SetAutoSyncTransforms(false);

    JobFence fence;
    ScheduleJobForEach(fence, VisibilityJob, &data, uint32_t(data.batches.size()));
    SyncFence(fence);

    if (physics3D != nullptr)
        physics3D->SetAutoSyncTransforms(sync3D);
    if (data.physics2D != nullptr)
        data.physics2D->SetAutoSyncTransforms(sync2D);
}

void FlareManager::RenderFlares(const Matrix4x4f& view)
{
    Material* material = ObjectCast<Material>(FindRegisteredObject(m_Material));
    GraphicsSettings* graphicsSettings = FindGraphicsSettings();
    if (graphicsSettings != nullptr)
    {
        UpdateBuiltinShaderMaterial(graphicsSettings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare), material, 1);
        m_Material = material != nullptr ? material->GetInstanceID() : 0;
    }
    Camera* camera = GetCurrentCamera();
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr || device == nullptr)
        return;

    Matrix4x4f inverse;
    Matrix4x4f::Invert(view, inverse);
    RenderSettings* settings = FindRenderSettings();
    const float fogDensity = settings != nullptr && settings->m_Fog ? settings->m_FogDensity : 0.0f;
    const float twiceNear = 2.0f * camera->GetNear();

    UpdateVisibility();
    const std::vector<float>* brightness = GetBrightness(*camera);
    if (m_Flares.empty() || brightness == nullptr)
        return;

    std::vector<KeptFlare> kept;
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareRecord& record = m_Flares[i];
        if (!record.used || (*brightness)[i] <= 0.0f)
            continue;
        // A destroyed asset, or an ID naming some other kind of object, leaves the flare out.
        const Flare* asset = ObjectCast<Flare>(ResolveInstanceID(record.flare));
        Texture* texture = asset != nullptr ? asset->m_FlareTexture.Resolve() : nullptr;
        // A flare's quads index from its own first vertex in 16 bits.
        if (texture != nullptr && !asset->m_Elements.empty() && asset->m_Elements.size() <= 0x4000)
            kept.push_back({&record, asset, texture, (*brightness)[i]});
    }
    if (kept.empty())
        return;

    // One allocation: the job descriptions, then each flare's block with its elements.
    const bool stereo = camera->IsStereoEnabled();
    const bool linear = GetActiveColorSpace() == 1;
    size_t blockBytes = 0;
    uint32_t elementTotal = 0;
    for (const KeptFlare& flare : kept)
    {
        blockBytes += sizeof(FlareDrawBlock) + sizeof(FlareElement) * flare.asset->m_Elements.size();
        elementTotal += uint32_t(flare.asset->m_Elements.size());
    }
    // Chunks of the scratch buffers of the thread that runs the jobs and the draw.
    ScratchChunk vertexChunk = GetScratchChunkRecord(*device, kScratchVertex, elementTotal * 4, kFlareVertexStride);
    ScratchChunk indexChunk = GetScratchChunkRecord(*device, kScratchIndex, elementTotal * 6, sizeof(uint16_t));

    void* memory = REDER_MALLOC(kMemTempJobAlloc, sizeof(GeometryJobDesc) * kept.size() + blockBytes);
    GeometryJobDesc* descs = static_cast<GeometryJobDesc*>(memory);
    uint8_t* cursor = reinterpret_cast<uint8_t*>(descs + kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
    {
        const KeptFlare& flare = kept[i];
        FlareDrawBlock* block = new (cursor) FlareDrawBlock();
        block->view = view;
        block->inverseView = inverse;
        block->brightness = flare.record->brightness * flare.brightness;
        block->color = flare.record->color;
        block->textureLayout = flare.asset->m_TextureLayout;
        block->fogDensity = fogDensity;
        block->twiceNear = twiceNear;
        block->directional = flare.record->directional;
        block->useFog = flare.asset->m_UseFog;
        block->stereo = stereo;
        block->linearColorSpace = linear;
        block->position = flare.record->position;
        block->halfTexelU = 0.5f * flare.texture->GetTexelSizeX();
        block->halfTexelV = 0.5f * flare.texture->GetTexelSizeY();
        block->elementCount = int32_t(flare.asset->m_Elements.size());
        std::copy(flare.asset->m_Elements.begin(), flare.asset->m_Elements.end(), block->Elements());
        cursor += sizeof(FlareDrawBlock) + sizeof(FlareElement) * flare.asset->m_Elements.size();

        GeometryJobDesc& desc = descs[i];
        desc = GeometryJobDesc();
        desc.vertexCount = uint32_t(4 * block->elementCount);
        desc.indexCount = uint32_t(6 * block->elementCount);
        desc.vertexStride = kFlareVertexStride;
        desc.indexStride = 2;
        desc.userData = uint64_t(reinterpret_cast<uintptr_t>(block));
    }
    const int32_t fence = AllocGeometryJobFence(true);
    device->ScheduleGeometryJobs(fence, BuildFlareGeometryJob, ReleaseFlareJobData, nullptr, descs, int(kept.size()), &vertexChunk, &indexChunk);

    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    if (!stereo)
        device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    MeshVertexFormat* format = s_FlareVertexFormat.GetVertexFormat();
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(*device, kFlareVertexChannels, nullptr) : nullptr;
    static const int32_t kFlareTexture = GetShaderPropertyID("_FlareTexture");
    std::vector<DrawBuffersRange> ranges;
    auto drawGathered = [&] {
        if (!ranges.empty())
            device->DrawBuffersWithOffsets(&vertexChunk, kFlareVertexStride, &indexChunk, 2, fence, ranges.data(), int(ranges.size()), declaration);
        ranges.clear();
    };
    const Texture* previous = nullptr;
    uint32_t elementsBefore = 0;
    for (const KeptFlare& flare : kept)
    {
        if (flare.texture != previous)
        {
            drawGathered();
            material->SetTexture(kFlareTexture, flare.texture);
            material->SetPass(0, FlarePassContext());
            previous = flare.texture;
        }
        const uint32_t elements = uint32_t(flare.asset->m_Elements.size());
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = elementsBefore * 6 * sizeof(uint16_t);
        range.indexCount = elements * 6;
        range.baseVertex = int32_t(elementsBefore * 4);
        range.firstVertex = elementsBefore * 4;
        range.vertexCount = elements * 4;
        ranges.push_back(range);
        elementsBefore += elements;
    }
    drawGathered();

    if (!stereo)
        device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}
