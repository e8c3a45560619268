#include "engine/render/probes/LightProbeProxyVolume.h"
#include <algorithm>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/IEnlighten.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/GISettings.h"
#include "engine/textures/Texture3D.h"

namespace
{
LightProbeProxyVolumeManager* s_Manager = nullptr;

constexpr int kCellsPerJob = 64;
constexpr uint32_t kProxyVolumeHideFlags = 61;
constexpr int kGraphicsFormatRGBAFloat = 52;
const char* const kCombinedTextureName = "LPPV_CombinedSHCoefficients";
const char* const kRealtimeTextureName = "LPPV_RealtimeSHCoefficients";

// Real-time GI runs when its module has started and the settings and render pipeline allow it.
bool IsRealtimeGIActive()
{
    return GetEnlightenInterface() != nullptr && IsRealtimeGIEnabled(GetGISettings());
}

uint32_t LightProbeUsageOf(Renderer& renderer)
{
    return (renderer.GetRenderDataInternal().rendererData.m_RendererFlags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
}

// The box under a matrix, as the box around its eight moved corners.
void TransformBox(const Matrix4x4f& matrix, const Vector3f& center, const Vector3f& extent, Vector3f& outMin, Vector3f& outMax)
{
    Vector3f newCenter = matrix.MultiplyPoint3(center);
    Vector3f newExtent;
    for (int row = 0; row < 3; ++row)
        newExtent[row] = std::fabs(matrix.Get(row, 0)) * extent.x + std::fabs(matrix.Get(row, 1)) * extent.y + std::fabs(matrix.Get(row, 2)) * extent.z;
    outMin = newCenter - newExtent;
    outMax = newCenter + newExtent;
}

void Grow(bool& found, Vector3f& min, Vector3f& max, const Vector3f& boxMin, const Vector3f& boxMax)
{
    if (!found)
    {
        min = boxMin;
        max = boxMax;
        found = true;
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        min[i] = std::min(min[i], boxMin[i]);
        max[i] = std::max(max[i], boxMax[i]);
    }
}

Texture3D* ResolveTexture(InstanceID id)
{
    return id != 0 ? dynamic_cast<Texture3D*>(FindRegisteredObject(id)) : nullptr;
}

bool TextureMatches(InstanceID id, const uint32_t (&resolution)[3])
{
    Texture3D* texture = ResolveTexture(id);
    return texture != nullptr && texture->GetDataWidth() == int(4 * resolution[0]) && texture->GetDataHeight() == int(resolution[1]) &&
           texture->GetDepth() == int(resolution[2]);
}

InstanceID CreateCoefficientTexture(const char* name, const uint32_t (&resolution)[3])
{
    Texture3D* texture = NewObject<Texture3D>(kMemTexture);
    texture->ResetToDefaults();
    texture->SetHideFlags(kProxyVolumeHideFlags);
    if (!texture->Create(int(4 * resolution[0]), int(resolution[1]), int(resolution[2]), kTexFormatRGBAFloat, false))
    {
        DestroyObject(texture);
        return 0;
    }
    texture->SetName(name);
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = 1;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture->AwakeAfterLoad(AwakeMode(4));
    return texture->GetInstanceID();
}

// The first renderer using the volume, depth first over active GameObjects.
Renderer* FindFirstVolumeRenderer(GameObject& gameObject)
{
    if (!gameObject.IsActive())
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Renderer* renderer = dynamic_cast<Renderer*>(&gameObject.GetComponentAtIndex(i)))
            if (LightProbeUsageOf(*renderer) == kLightProbeUsageProxyVolume)
                return renderer;
    Transform* transform = gameObject.GetTransform();
    for (int32_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        if (Renderer* renderer = FindFirstVolumeRenderer(transform->GetChild(i).GetGameObject()))
            return renderer;
    return nullptr;
}

struct FillJobData
{
    LightProbeContext probes;
    int32_t tetrahedronHint = -1;
    uint32_t resolution[3] = {1, 1, 1};
    Vector3f boxMin;
    Vector3f boxSize;
    Matrix4x4f localToWorld;
    bool localSpace = false;
    float* combined = nullptr;
    float* realtime = nullptr;
    uint32_t cellCount = 0;
};

void WriteCell(float* texels, const FillJobData& data, uint32_t x, uint32_t y, uint32_t z, const SphericalHarmonicsL2& sh, const Vector4f& occlusion)
{
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    const Vector4f slabs[4] = {constants[0], constants[1], constants[2], occlusion};
    const size_t width = 4 * size_t(data.resolution[0]);
    for (uint32_t s = 0; s < 4; ++s)
    {
        const size_t texel = (size_t(z) * data.resolution[1] + y) * width + x + s * data.resolution[0];
        std::memcpy(texels + texel * 4, &slabs[s], sizeof(float) * 4);
    }
}

void FillCellsJob(void* userData, uint32_t jobIndex)
{
    const FillJobData& data = *static_cast<const FillJobData*>(userData);
    int32_t hint = data.tetrahedronHint;
    const uint32_t begin = jobIndex * kCellsPerJob;
    const uint32_t end = std::min(begin + kCellsPerJob, data.cellCount);
    for (uint32_t cell = begin; cell < end; ++cell)
    {
        const uint32_t x = cell % data.resolution[0];
        const uint32_t y = (cell / data.resolution[0]) % data.resolution[1];
        const uint32_t z = cell / (data.resolution[0] * data.resolution[1]);
        const uint32_t index[3] = {x, y, z};
        Vector3f position;
        for (int axis = 0; axis < 3; ++axis)
            position[axis] = data.boxMin[axis] + (float(index[axis]) + 0.5f) / float(data.resolution[axis]) * data.boxSize[axis];
        if (data.localSpace)
            position = data.localToWorld.MultiplyPoint3(position);
        // Without probe cells a volume lights as a renderer without probes: by the ambient probe.
        SphericalHarmonicsL2 combined = data.probes.ambientProbe;
        SphericalHarmonicsL2 realtime;
        Vector4f occlusion(1.0f, 1.0f, 1.0f, 1.0f);
        ProbeInterpolation record;
        if (data.probes.FindTetrahedron(position, hint, record))
        {
            hint = record.index;
            data.probes.InterpolateSH(record, 4, combined);
            data.probes.InterpolateSH(record, 3, realtime);
            occlusion = data.probes.GetProbesOcclusion(record);
        }
        WriteCell(data.combined, data, x, y, z, combined, occlusion);
        if (data.realtime != nullptr)
            WriteCell(data.realtime, data, x, y, z, realtime, occlusion);
    }
}

void MarkAllDirtyCallback()
{
    if (s_Manager != nullptr)
        s_Manager->MarkAllDirty();
}
} // namespace

uint32_t CalculateProxyVolumeAutomaticResolution(float size, float density)
{
    const float clampedDensity = std::clamp(density, 0.01f, 1.0f);
    const float probes = size * clampedDensity + 0.5f;
    // Saturating: NaN and negatives to 0, huge sizes to the cap.
    const uint32_t n = !(probes > 0.0f) ? 0u : probes >= 4294967296.0f ? 0xFFFFFFFFu : uint32_t(probes);
    if (n < 2)
        return 1;
    uint32_t lower = 1;
    while (lower <= n / 2)
        lower *= 2;
    const uint64_t upper = uint64_t(lower) * 2;
    const uint64_t nearest = upper - n <= uint64_t(n - lower) ? upper : lower;
    return uint32_t(std::min<uint64_t>(nearest, kLightProbeProxyVolumeMaxResolution));
}

uint32_t ClampProxyVolumeCustomResolution(int32_t value)
{
    const uint32_t n = uint32_t(value);
    return n < 2 ? 1u : std::min(n, kLightProbeProxyVolumeMaxResolution);
}

bool IsLightProbeProxyVolumeSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    static const int32_t kSupportedRenderers[] = {2, 13, 14, 16, 17, 18, 21, 22, 23};
    const bool knownRenderer = std::find(std::begin(kSupportedRenderers), std::end(kSupportedRenderers), caps.rendererID) != std::end(kSupportedRenderers);
    return knownRenderer && caps.has3DTexture && caps.IsFormatSupported(kGraphicsFormatRGBAFloat, kUsageSample, 0);
}

LightProbeProxyVolume::LightProbeProxyVolume(GameObject& gameObject) : m_GameObject(gameObject)
{
    SetEnabled(true);
}

LightProbeProxyVolume::~LightProbeProxyVolume()
{
    SetEnabled(false);
    DestroyTextures(m_CombinedTextures);
    DestroyTextures(m_RealtimeTextures);
}

void LightProbeProxyVolume::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (s_Manager == nullptr)
        return;
    if (enabled)
        s_Manager->AddVolume(*this);
    else
        s_Manager->RemoveVolume(*this);
}

bool LightProbeProxyVolume::TracksChanges() const
{
    return !(IsWorldPlaying() && refreshMode != 0);
}

Matrix4x4f LightProbeProxyVolume::GetLocalToWorld() const
{
    Transform* transform = m_GameObject.GetTransform();
    Matrix4x4f matrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    if (boundingBoxMode == kProxyVolumeCustom)
        matrix.Translate(customOrigin);
    return matrix;
}

void LightProbeProxyVolume::CollectRendererBounds(GameObject& gameObject, bool local, const Matrix4x4f& worldToVolume, bool& found, Vector3f& min,
                                                  Vector3f& max)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Renderer* renderer = dynamic_cast<Renderer*>(&gameObject.GetComponentAtIndex(i));
        if (renderer == nullptr || !renderer->GetEnabled() || !gameObject.IsActive() || LightProbeUsageOf(*renderer) != kLightProbeUsageProxyVolume)
            continue;
        const AABB& world = renderer->GetWorldAABB();
        if (SqrMagnitude(world.GetExtent()) <= 1.1920929e-7f)
            continue;
        Vector3f boxMin;
        Vector3f boxMax;
        if (local)
        {
            const AABB& bounds = renderer->GetLocalAABB();
            TransformBox(worldToVolume * renderer->GetRenderingMatrix(), bounds.GetCenter(), bounds.GetExtent(), boxMin, boxMax);
        }
        else
        {
            boxMin = world.CalculateMin();
            boxMax = world.CalculateMax();
        }
        Grow(found, min, max, boxMin, boxMax);
    }
    Transform* transform = gameObject.GetTransform();
    for (int32_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        CollectRendererBounds(transform->GetChild(i).GetGameObject(), local, worldToVolume, found, min, max);
}

void LightProbeProxyVolume::UpdateBounds()
{
    Transform* transform = m_GameObject.GetTransform();
    const Matrix4x4f worldToVolume = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    auto automaticBounds = [&](bool local) {
        bool found = false;
        Vector3f min;
        Vector3f max;
        CollectRendererBounds(m_GameObject, local, worldToVolume, found, min, max);
        if (found)
            return AABB((min + max) * 0.5f, (max - min) * 0.5f);
        if (local)
            return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    };

    if (boundingBoxMode == kProxyVolumeCustom)
    {
        if (std::isinf(customSize.x) && std::isinf(customSize.y) && std::isinf(customSize.z) && customSize.x > 0.0f && customSize.y > 0.0f &&
            customSize.z > 0.0f)
        {
            AABB local = automaticBounds(true);
            customSize = local.GetExtent() * 2.0f;
            customOrigin = local.GetCenter();
        }
        m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), customSize * 0.5f);
    }
    else
    {
        m_Bounds = automaticBounds(boundingBoxMode == kProxyVolumeAutomaticLocal);
    }

    Vector3f worldMin = m_Bounds.CalculateMin();
    Vector3f worldMax = m_Bounds.CalculateMax();
    if (IsLocalSpace())
        TransformBox(GetLocalToWorld(), m_Bounds.GetCenter(), m_Bounds.GetExtent(), worldMin, worldMax);
    if (TracksChanges() && (worldMin != m_PreviousWorldMin || worldMax != m_PreviousWorldMax))
        m_Dirty = true;
    m_PreviousWorldMin = worldMin;
    m_PreviousWorldMax = worldMax;
}

void LightProbeProxyVolume::UpdateResolution()
{
    Vector3f size = m_Bounds.GetExtent() * 2.0f;
    if (IsLocalSpace())
    {
        Transform* transform = m_GameObject.GetTransform();
        const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
        for (int axis = 0; axis < 3; ++axis)
            size[axis] *= std::fabs(scale[axis]);
    }
    uint32_t resolution[3];
    for (int axis = 0; axis < 3; ++axis)
        resolution[axis] = resolutionMode != 0 ? ClampProxyVolumeCustomResolution(customResolution[axis])
                                               : CalculateProxyVolumeAutomaticResolution(size[axis], probeDensity);
    if (TracksChanges() && !std::equal(resolution, resolution + 3, m_Resolution))
        m_Dirty = true;
    std::copy(resolution, resolution + 3, m_Resolution);
}

void LightProbeProxyVolume::DestroyTextures(InstanceID (&textures)[2])
{
    for (InstanceID& id : textures)
    {
        if (Texture3D* texture = ResolveTexture(id))
            DestroyObject(texture);
        id = 0;
    }
}

void LightProbeProxyVolume::EnsureTextures()
{
    if (!TextureMatches(m_CombinedTextures[0], m_Resolution) || !TextureMatches(m_CombinedTextures[1], m_Resolution))
    {
        DestroyTextures(m_CombinedTextures);
        for (InstanceID& id : m_CombinedTextures)
            id = CreateCoefficientTexture(kCombinedTextureName, m_Resolution);
    }
    if (!IsRealtimeGIActive())
    {
        DestroyTextures(m_RealtimeTextures);
    }
    else if (!TextureMatches(m_RealtimeTextures[0], m_Resolution) || !TextureMatches(m_RealtimeTextures[1], m_Resolution))
    {
        DestroyTextures(m_RealtimeTextures);
        for (InstanceID& id : m_RealtimeTextures)
            id = CreateCoefficientTexture(kRealtimeTextureName, m_Resolution);
    }
}

Texture3D* LightProbeProxyVolume::GetCombinedTexture() const
{
    return ResolveTexture(m_CombinedTextures[m_CurrentBuffer]);
}

Texture3D* LightProbeProxyVolume::GetRealtimeTexture() const
{
    return ResolveTexture(m_RealtimeTextures[m_CurrentBuffer]);
}

AABB LightProbeProxyVolume::GetSamplingBox() const
{
    if (probePositionMode != 0)
        return m_Bounds;
    Vector3f extent = m_Bounds.GetExtent();
    for (int axis = 0; axis < 3; ++axis)
        if (m_Resolution[axis] > 1)
            extent[axis] *= float(m_Resolution[axis]) / float(m_Resolution[axis] - 1);
    return AABB(m_Bounds.GetCenter(), extent);
}

void LightProbeProxyVolume::FillCoefficients()
{
    m_CurrentBuffer ^= 1;
    Texture3D* combined = GetCombinedTexture();
    if (combined == nullptr || combined->GetImageData() == nullptr)
        return;
    Texture3D* realtime = GetRealtimeTexture();

    FillJobData data;
    data.probes.Init(FindLightmapSettings(), FindRenderSettings());
    Renderer* first = FindFirstVolumeRenderer(m_GameObject);
    data.tetrahedronHint = first != nullptr ? first->GetLightProbeCellHint() : -1;
    std::copy(m_Resolution, m_Resolution + 3, data.resolution);
    const AABB box = GetSamplingBox();
    data.boxMin = box.CalculateMin();
    data.boxSize = box.GetExtent() * 2.0f;
    data.localToWorld = GetLocalToWorld();
    data.localSpace = IsLocalSpace();
    data.combined = reinterpret_cast<float*>(combined->GetImageData());
    data.realtime = realtime != nullptr && realtime->GetImageData() != nullptr ? reinterpret_cast<float*>(realtime->GetImageData()) : nullptr;
    data.cellCount = m_Resolution[0] * m_Resolution[1] * m_Resolution[2];

    JobFence fence;
    ScheduleJobForEach(fence, FillCellsJob, &data, (data.cellCount + kCellsPerJob - 1) / kCellsPerJob);
    SyncFence(fence);
}

void LightProbeProxyVolume::UploadTextures()
{
    if (Texture3D* combined = GetCombinedTexture())
        combined->Apply(false);
    if (Texture3D* realtime = GetRealtimeTexture())
        realtime->Apply(false);
}

void LightProbeProxyVolume::MakeShaderData(LightProbeProxyVolumeShaderData& record) const
{
    record = LightProbeProxyVolumeShaderData();
    if (Texture3D* combined = GetCombinedTexture())
    {
        record.combinedTexture = combined->GetTextureID();
        record.combinedTextureWidth = combined->GetDataWidth();
    }
    Texture3D* realtime = GetRealtimeTexture();
    record.realtimeTexture = realtime != nullptr ? realtime->GetTextureID() : GetDefaultTextureID(3);
    const AABB box = GetSamplingBox();
    record.boxCenter = box.GetCenter();
    record.boxExtent = box.GetExtent();
    record.localToWorld = GetLocalToWorld();
    record.localSpace = IsLocalSpace();
    record.fullQuality = qualityMode == 1;
}

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager()
{
    return s_Manager;
}

void LightProbeProxyVolumeManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new LightProbeProxyVolumeManager();
    // Loaded levels bring other probe lighting: every volume samples again.
    GetGlobalCallbacks().afterLevelLoad.RegisterCallback(MarkAllDirtyCallback);
}

void LightProbeProxyVolumeManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    GetGlobalCallbacks().afterLevelLoad.UnregisterCallback(MarkAllDirtyCallback);
    delete s_Manager;
    s_Manager = nullptr;
}

void LightProbeProxyVolumeManager::AddVolume(LightProbeProxyVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

void LightProbeProxyVolumeManager::RemoveVolume(LightProbeProxyVolume& volume)
{
    m_Volumes.erase(std::remove(m_Volumes.begin(), m_Volumes.end(), &volume), m_Volumes.end());
}

void LightProbeProxyVolumeManager::Update()
{
    // Volumes sample the scene's light probes, and the current tier has to ask for them.
    const LightmapSettings* lightmaps = FindLightmapSettings();
    const GraphicsSettings* graphics = FindGraphicsSettings();
    m_Enabled = IsLightProbeProxyVolumeSupported() && lightmaps != nullptr && lightmaps->GetLightProbes() != nullptr && graphics != nullptr &&
                graphics->GetTierSettings(GetGraphicsCaps().activeTier).enableLPPV;
    if (m_Volumes.empty())
        return;
    m_ShaderData.clear();
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        UpdateVolume(*m_Volumes[i], int32_t(i));
        m_ShaderData.emplace_back();
        m_Volumes[i]->MakeShaderData(m_ShaderData.back());
    }
}

void LightProbeProxyVolumeManager::UpdateVolume(LightProbeProxyVolume& volume, int32_t index)
{
    volume.SetVolumeIndex(index);
    volume.UpdateBounds();
    volume.UpdateResolution();
    if (!m_Enabled)
        return;
    const bool realtimeMismatch = (volume.GetRealtimeTexture() != nullptr) != IsRealtimeGIActive();
    if (!realtimeMismatch && volume.refreshMode != 1 && !volume.IsDirty())
        return;
    volume.EnsureTextures();
    volume.FillCoefficients();
    volume.UploadTextures();
    volume.ClearDirty();
}

void LightProbeProxyVolumeManager::MarkAllDirty()
{
    for (LightProbeProxyVolume* volume : m_Volumes)
        if (volume->TracksChanges())
            volume->SetDirty();
}

int32_t LightProbeProxyVolumeManager::FindVolumeIndex(InstanceID gameObjectID) const
{
    for (size_t i = 0; i < m_Volumes.size(); ++i)
        if (m_Volumes[i]->GetGameObject().GetInstanceID() == gameObjectID)
            return int32_t(i);
    return -1;
}
