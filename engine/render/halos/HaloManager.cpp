#include "engine/render/halos/HaloManager.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/math/UNorm.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/materials/Material.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
constexpr uint32_t kHaloVertexChannels = 25; // position, colour, first texture coordinate

HaloManager* s_HaloManager = nullptr;
StaticVertexFormat s_HaloVertexFormat(kHaloVertexChannels);

// What one geometry job writes: up to 64 halos as the camera sees them.
struct HaloChunk
{
    Vector3f cameraPosition;
    bool stereo;
    bool linear;
    int count;
    HaloRecord halos[kHalosPerChunk];
};

void WriteHaloChunk(GeometryJobDesc* desc)
{
    const HaloChunk& chunk = *reinterpret_cast<const HaloChunk*>(uintptr_t(desc->userData));
    HaloVertex* out = static_cast<HaloVertex*>(desc->vertexOut);
    for (int i = 0; i < chunk.count; ++i)
        WriteHaloVertices(chunk.halos[i], chunk.cameraPosition, chunk.stereo, chunk.linear, out + i * kHaloVertexCount);
}

// The descriptions and the chunks behind them are one block.
void FreeHaloChunks(GeometryJobDesc* descs, int)
{
    REDER_FREE(kMemTempJobAlloc, descs);
}

template<int System>
void HaloTransformReplaced(const TransformAccess* accesses, uint32_t count)
{
    if (s_HaloManager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (const Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index])
            s_HaloManager->OnTransformReplaced(System, *transform);
}

uint8_t PackUnit(float value)
{
    return FloatToUNorm8(value);
}
} // namespace

HaloManager::HaloManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    const TransformHierarchyChangeDispatch::SystemCallback callbacks[2] = {HaloTransformReplaced<0>, HaloTransformReplaced<1>};
    for (int system = 0; system < 2; ++system)
        m_HierarchySystems[system] = dispatch.RegisterSystem(FormatString("s_HierarchySystemHaloTransformReplacement%d", system).c_str(),
                                                             kHierarchyChangeTransformReplaced, callbacks[system]);
}

HaloManager::~HaloManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int32_t& system : m_HierarchySystems)
        dispatch.UnregisterSystem(system);
    if (m_Material != nullptr)
        DestroyObject(m_Material);
}

int32_t HaloManager::AddHalo(int32_t systemIndex)
{
    HaloRecord record;
    record.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    record.systemIndex = systemIndex;
    m_Halos.push_back(record);
    return record.handle;
}

void HaloManager::UpdateHalo(int32_t handle, Transform* owner, ColorRGBA32 color, uint32_t layerMask, float size)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [&](const HaloRecord& record) { return record.handle == handle; });
    if (it == m_Halos.end())
        return;
    SetOwner(*it, owner);
    it->color = color;
    it->layerMask = layerMask;
    it->size = size;
}

void HaloManager::RemoveHalo(int32_t handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [&](const HaloRecord& record) { return record.handle == handle; });
    if (it == m_Halos.end())
        return;
    SetOwner(*it, nullptr);
    m_Halos.erase(it);
}

void HaloManager::SetOwner(HaloRecord& record, Transform* owner)
{
    if (record.owner == owner)
        return;
    SetInterest(record.owner, record.systemIndex, false);
    SetInterest(owner, record.systemIndex, true);
    record.owner = owner;
    record.ownerObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
}

void HaloManager::SetInterest(Transform* transform, int32_t systemIndex, bool interested)
{
    if (transform == nullptr || systemIndex < 0 || systemIndex > 1 || m_HierarchySystems[systemIndex] < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_HierarchySystems[systemIndex], interested);
}

void HaloManager::OnTransformReplaced(int32_t systemIndex, const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (HaloRecord& record : m_Halos)
        if (record.systemIndex == systemIndex && record.ownerObject == gameObject)
            record.owner = const_cast<Transform*>(&transform);
}

void HaloManager::RenderHalos(bool replacementShader, ShaderPassContext& context, const Matrix4x4f& view, uint32_t cullingMask, bool stereo)
{
    m_LastChunkSizes.clear();
    if (!HasHalos(replacementShader))
        return;
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings != nullptr)
    {
        UseDefaultBuiltinShaders(*settings);
        UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo), m_Material, 1);
    }
    GfxDevice* device = GetGfxDevice();
    if (m_Material == nullptr || device == nullptr)
        return;

    Matrix4x4f cameraToWorld;
    Matrix4x4f::Invert(view, cameraToWorld);
    const Vector3f cameraPosition = cameraToWorld.GetPosition();
    std::vector<HaloRecord> visible;
    for (HaloRecord& record : m_Halos)
    {
        if (record.owner != nullptr)
            record.position = record.owner->GetPosition();
        record.viewPosition = view.MultiplyPoint3(record.position);
        if (record.viewPosition.z <= -record.size && (record.layerMask & cullingMask) != 0)
            visible.push_back(record);
    }
    for (size_t first = 0; first < visible.size(); first += kHalosPerChunk)
        m_LastChunkSizes.push_back(int(std::min<size_t>(kHalosPerChunk, visible.size() - first)));
    if (visible.empty())
        return;

    // One region and one strip for every halo of the camera, written by one job per chunk.
    const uint32_t vertexCount = uint32_t(visible.size()) * kHaloVertexCount;
    ScratchBufferHandle buffer = AllocateTransientGeometryBuffer(*device, kScratchVertex, vertexCount * kHaloVertexStride);
    if (buffer.buffer == nullptr)
        return;
    EndTransientGeometryWrite(*device, buffer, 0);
    const size_t chunkCount = m_LastChunkSizes.size();
    void* block = REDER_MALLOC(kMemTempJobAlloc, (sizeof(GeometryJobDesc) + sizeof(HaloChunk)) * chunkCount);
    GeometryJobDesc* descs = static_cast<GeometryJobDesc*>(block);
    HaloChunk* chunks = reinterpret_cast<HaloChunk*>(descs + chunkCount);
    const bool linear = GetActiveColorSpace() == 1;
    for (size_t c = 0; c < chunkCount; ++c)
    {
        HaloChunk* chunk = new (&chunks[c]) HaloChunk();
        chunk->cameraPosition = cameraPosition;
        chunk->stereo = stereo;
        chunk->linear = linear;
        chunk->count = m_LastChunkSizes[c];
        std::copy_n(visible.begin() + ptrdiff_t(c * kHalosPerChunk), chunk->count, chunk->halos);
        descs[c] = GeometryJobDesc();
        descs[c].vertexCount = uint32_t(chunk->count * kHaloVertexCount);
        descs[c].vertexStride = kHaloVertexStride;
        descs[c].userData = uint64_t(reinterpret_cast<uintptr_t>(chunk));
    }
    ScratchChunk vertices;
    vertices.buffer = buffer.buffer;
    const int32_t fence = AllocGeometryJobFence(true);
    device->ScheduleGeometryJobs(fence, WriteHaloChunk, FreeHaloChunks, nullptr, descs, int(chunkCount), &vertices, nullptr);

    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    if (!stereo)
        device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);
    if (m_Material->SetPass(0, context) != -1)
    {
        MeshVertexFormat* format = s_HaloVertexFormat.GetVertexFormat();
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = vertexCount;
        device->DrawBuffersWithOffsets(&vertices, int(kHaloVertexStride), nullptr, 0, fence, &range, 1,
                                       format != nullptr ? format->GetVertexDeclaration(*device, kHaloVertexChannels, nullptr) : nullptr);
    }
    if (!stereo)
        device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size, bool linearColorSpace)
{
    if (viewZ > -2.0f * size)
    {
        const int e = int(std::floor(-255.0f * viewZ / size - 255.0f + 0.5f)) + 1;
        color.r = uint8_t(color.r * e / 256);
        color.g = uint8_t(color.g * e / 256);
        color.b = uint8_t(color.b * e / 256);
        color.a = uint8_t(color.a * e / 256);
    }
    if (linearColorSpace)
    {
        color.r = PackUnit(GammaToLinearSpace(color.r / 255.0f));
        color.g = PackUnit(GammaToLinearSpace(color.g / 255.0f));
        color.b = PackUnit(GammaToLinearSpace(color.b / 255.0f));
    }
    return color;
}

void WriteHaloVertices(const HaloRecord& halo, const Vector3f& cameraPosition, bool stereo, bool linearColorSpace, HaloVertex* out)
{
    const float s = halo.size;
    const ColorRGBA32 color = FadeHaloColor(halo.color, halo.viewPosition.z, s, linearColorSpace);
    Vector3f centre, right, up;
    Vector3f origin;
    if (stereo)
    {
        origin = halo.position;
        const Vector3f forward = NormalizeSafe(cameraPosition - origin, Vector3f(0, 0, 1));
        right = NormalizeSafe(Cross(Vector3f(0, 1, 0), forward), Vector3f(1, 0, 0));
        up = Cross(forward, right);
        centre = origin + forward * (0.333f * s);
    }
    else
    {
        origin = halo.viewPosition;
        right = Vector3f(1, 0, 0);
        up = Vector3f(0, 1, 0);
        centre = origin + Vector3f(0, 0, 0.333f * s);
    }
    // Rim from the left, anticlockwise through the bottom, with the matching texture coordinates.
    const float rim[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0},  {1, 0, 1, 0.5f},
                             {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},  {-1, 0, 0, 0.5f}};
    int n = 0;
    auto put = [&](const Vector3f& position, float u, float v) { out[n++] = {position, color, u, v}; };
    put(centre, 0.5f, 0.5f);
    for (const auto& point : rim)
    {
        put(centre, 0.5f, 0.5f);
        put(origin + right * (point[0] * s) + up * (point[1] * s), point[2], point[3]);
    }
    put(centre, 0.5f, 0.5f);
    put(centre, 0.5f, 0.5f);
}

HaloManager& GetHaloManager()
{
    if (s_HaloManager == nullptr)
        CreateHaloManager();
    return *s_HaloManager;
}

void CreateHaloManager()
{
    if (s_HaloManager == nullptr)
        s_HaloManager = new HaloManager();
}

void DestroyHaloManager()
{
    delete s_HaloManager;
    s_HaloManager = nullptr;
}
