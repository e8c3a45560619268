#include "engine/render/probes/ReflectionProbes.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include "engine/player/scenes/SceneManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/RenderTexture.h"

namespace
{
ReflectionProbes* s_ReflectionProbes = nullptr;
constexpr uint32_t kProbeObjectHideFlags = 61;

int32_t CurrentFrame()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? int32_t(time->GetFrameCount()) : 0;
}

int32_t ReflectionBounces()
{
    RenderSettings* settings = FindRenderSettings();
    return settings != nullptr ? std::max(settings->m_ReflectionBounces, 1) : 1;
}

bool RealtimeProbesAllowed()
{
    QualitySettings* quality = FindQualitySettings();
    return quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().realtimeReflectionProbes;
}

bool GIDataReady()
{
    bool (*ready)() = GetReflectionProbeEventHooks().giDataReady;
    return ready == nullptr || ready();
}

Texture* ResolveTexture(InstanceID id)
{
    return id != 0 ? ObjectCast<Texture>(ResolveInstanceID(id)) : nullptr;
}

int ClampProbeResolution(const ReflectionProbe& probe, int size)
{
    if (size <= kMinProbeResolution - 1)
    {
        WarningStringObject(FormatString("The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead "
                                         "when baking the cubemap.", kMinProbeResolution, probe.GetName()).c_str(),
                            probe.GetInstanceID());
        return kMinProbeResolution;
    }
    if (size > kMaxProbeResolution)
    {
        WarningStringObject(FormatString("The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead "
                                         "when baking the cubemap.", kMaxProbeResolution, probe.GetName()).c_str(),
                            probe.GetInstanceID());
        return kMaxProbeResolution;
    }
    return size;
}

// Low memory: the pooled states nobody uses go, with their textures.
void ReleaseFreeProbeRenderStates()
{
    if (s_ReflectionProbes != nullptr)
        s_ReflectionProbes->ReleaseFreeRenderStates(true);
}

template<class T>
void AppendBytes(dynamic_array<uint8_t>& bytes, const T& value)
{
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// The engine's clean-up walk, after every object: the manager, its pooled states, the anchor
// manager and the low-memory callback go.
RuntimeInitializeAndCleanup s_ReflectionProbesCleanUp(nullptr, [](void*) { DestroyReflectionProbes(); });
} // namespace

ReflectionProbeCaptureFunctions& GetReflectionProbeCaptureFunctions()
{
    static ReflectionProbeCaptureFunctions functions = MakeReflectionProbeCaptureFunctions();
    return functions;
}

ReflectionProbeEventHooks& GetReflectionProbeEventHooks()
{
    static ReflectionProbeEventHooks hooks;
    return hooks;
}

ReflectionProbes* FindReflectionProbes()
{
    return s_ReflectionProbes;
}

ReflectionProbes& GetReflectionProbes()
{
    return *s_ReflectionProbes;
}

void CreateReflectionProbes()
{
    if (s_ReflectionProbes != nullptr)
        return;
    s_ReflectionProbes = REDER_NEW(ReflectionProbes, kMemManager)();
    ReflectionProbeAnchorManager::Create();
    GetGlobalCallbacks().lowMemory.RegisterCallback(ReleaseFreeProbeRenderStates);
}

void DestroyReflectionProbes()
{
    if (s_ReflectionProbes == nullptr)
        return;
    GetGlobalCallbacks().lowMemory.UnregisterCallback(ReleaseFreeProbeRenderStates);
    s_ReflectionProbes->ReleaseFreeRenderStates(false);
    REDER_DELETE(s_ReflectionProbes, kMemManager);
    s_ReflectionProbes = nullptr;
    ReflectionProbeAnchorManager::Destroy();
}

void TickReflectionProbesBeforeRender()
{
    // Without the scripts there is no managed system: what the built-in one would do, the
    // manager's own update, runs here.
    ReflectionSystemHandle instance = GetReflectionSystemInstance();
    if (instance == nullptr)
    {
        if (s_ReflectionProbes != nullptr)
            s_ReflectionProbes->Update();
        return;
    }
    TickRealtimeProbes(instance);
}

ReflectionProbes::ReflectionProbes() : m_Probes(kMemManager), m_RenderStates(kMemManager), m_PendingFullRefresh(kMemManager)
{
    m_ProbeData.bounds.set_memory_label(kMemManager);
    m_ProbeData.gpu.set_memory_label(kMemManager);
}

ReflectionProbes::~ReflectionProbes()
{
    for (ReflectionProbe* probe : m_Probes)
    {
        probe->m_ProbeDataIndex = -1;
        probe->m_RenderState = nullptr;
    }
    // States still in use belong to probes being torn down with the scene; their textures go with
    // the object registry.
    for (ProbeRenderState* state : m_RenderStates)
        REDER_DELETE(state, kMemManager);
}

void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    m_Probes.push_back(&probe);
    if (GetReflectionProbeEventHooks().probeEvent != nullptr)
        GetReflectionProbeEventHooks().probeEvent(probe, 0);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    if (GetReflectionProbeEventHooks().probeEvent != nullptr)
        GetReflectionProbeEventHooks().probeEvent(probe, 1);
    probe.m_ProbeDataIndex = -1;
    auto it = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (it != m_Probes.end())
    {
        *it = m_Probes.back();
        m_Probes.pop_back();
    }
    DropRequestsOf(probe);
    // Its requests are gone: a refresh asked for after it comes back must be queued anew.
    probe.m_RefreshPending = false;
    if (probe.m_RenderState != nullptr)
    {
        probe.m_RenderState->free = true;
        probe.m_RenderState = nullptr;
    }
}

void ReflectionProbes::DropRequestsOf(ReflectionProbe& probe)
{
    m_PendingFullRefresh.erase(std::remove_if(m_PendingFullRefresh.begin(), m_PendingFullRefresh.end(),
                                              [&](const ProbeRefreshRequest& request) { return request.probe == &probe; }),
                               m_PendingFullRefresh.end());
    m_TimeSlicedRequests.erase(std::remove_if(m_TimeSlicedRequests.begin(), m_TimeSlicedRequests.end(),
                                              [&](const ProbeRefreshRequest& request) { return request.probe == &probe; }),
                               m_TimeSlicedRequests.end());
}

void ReflectionProbes::SetDefaultReflection(InstanceID texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
    if (GetReflectionProbeEventHooks().defaultReflectionSet != nullptr)
        GetReflectionProbeEventHooks().defaultReflectionSet(texture);
}

void ReflectionProbes::ScheduleRefresh(int32_t step, ReflectionProbe& probe, uint32_t faceMask)
{
    if (std::find(m_Probes.begin(), m_Probes.end(), &probe) == m_Probes.end())
        return;
    if (!m_Idle)
    {
        WarningStringObject(FormatString("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been detected.",
                                         probe.GetName()).c_str(),
                            probe.GetInstanceID());
        return;
    }
    if (step != kProbeStepEverything)
    {
        m_TimeSlicedRequests.push_back({&probe, faceMask, step});
        return;
    }
    const bool queued = std::any_of(m_PendingFullRefresh.begin(), m_PendingFullRefresh.end(), [&](const ProbeRefreshRequest& request) {
        return request.probe == &probe && request.step == kProbeStepEverything;
    });
    if (!queued)
        m_PendingFullRefresh.push_back({&probe, faceMask, step});
    probe.m_RefreshPending = true;
}

int32_t ReflectionProbe::RenderProbe(int32_t timeSlicingMode, InstanceID targetTexture, bool force)
{
    // Ignored as the message says: marking a refresh pending that was never queued would make
    // every later request answer the stale ID instead of rendering.
    if (!IsAddedToManager())
    {
        WarningStringObject("Attempting to update a disabled Reflection Probe. Action will be ignored.", GetInstanceID());
        return m_RenderID;
    }
    if (m_RefreshPending && !force)
        return m_RenderID;
    m_RefreshPending = false;
    // A state of an abandoned refresh goes back to the pool rather than staying taken forever.
    if (m_RenderState != nullptr)
        m_RenderState->free = true;
    m_RenderState = nullptr;
    m_ScriptTargetTexture = targetTexture;
    m_ProbeDataDirty = true;
    ReflectionProbes* probes = FindReflectionProbes();
    if (probes == nullptr)
        return m_RenderID;
    if (timeSlicingMode == kProbeTimeSlicingNone)
    {
        probes->ScheduleRefresh(kProbeStepEverything, *this, kAllCubeFaces);
        m_RenderID = CurrentFrame();
        return m_RenderID;
    }
    if (timeSlicingMode == kProbeTimeSlicingIndividualFaces)
        for (int face = 0; face < 6; ++face)
            probes->ScheduleRefresh(kProbeStepRenderFaces, *this, 1u << face);
    else
        probes->ScheduleRefresh(kProbeStepRenderFaces, *this, kAllCubeFaces);
    probes->ScheduleRefresh(kProbeStepConvolve, *this, kAllCubeFaces);
    probes->ScheduleRefresh(kProbeStepFinish, *this, kAllCubeFaces);
    m_RefreshPending = true;
    m_RenderID = CurrentFrame();
    return m_RenderID;
}

bool ReflectionProbes::Update()
{
    // Copied: a refresh request may change the list through the probes' scripts.
    dynamic_array<ReflectionProbe*> probes(kMemTempAlloc);
    probes.assign(m_Probes.begin(), m_Probes.end());
    for (ReflectionProbe* probe : probes)
        if (probe->GetMode() == kReflectionProbeRealtime && probe->GetRefreshMode() == kProbeRefreshEveryFrame)
            probe->RenderProbe(probe->GetTimeSlicingMode(), 0, false);
    RebuildProbeData();

    m_RealtimeProbesAllowed = RealtimeProbesAllowed() ? 1 : 0;
    if (m_RealtimeProbesAllowed == 0)
        return false;
    m_Idle = false;
    bool finished = false;
    for (size_t i = 0; i < m_PendingFullRefresh.size();)
    {
        const ProbeRefreshRequest request = m_PendingFullRefresh[i];
        finished |= request.step == kProbeStepFinish;
        if (request.probe->GetRefreshMode() == kProbeRefreshOnAwake && !GIDataReady())
        {
            ++i;
            continue;
        }
        m_PendingFullRefresh.erase(m_PendingFullRefresh.begin() + i);
        ExecuteRequest(request);
        if (GfxDevice* device = GetGfxDevice())
            device->FlushPendingState();
    }
    if (!m_TimeSlicedRequests.empty())
    {
        const ProbeRefreshRequest request = m_TimeSlicedRequests.front();
        m_TimeSlicedRequests.pop_front();
        finished |= request.step == kProbeStepFinish;
        ExecuteRequest(request);
    }
    m_Idle = true;
    return finished;
}

void ReflectionProbes::ExecuteRequest(const ProbeRefreshRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    const ReflectionProbeCaptureFunctions& capture = GetReflectionProbeCaptureFunctions();
    switch (request.step)
    {
        case kProbeStepRenderFaces:
            RenderFaces(probe, request.faceMask);
            break;
        case kProbeStepConvolve:
            if (probe.m_RenderState != nullptr && capture.convolve != nullptr)
                capture.convolve(*probe.m_RenderState, true);
            break;
        case kProbeStepFinish:
            if (probe.m_RenderState != nullptr && capture.convolve != nullptr)
                capture.convolve(*probe.m_RenderState, false);
            FinishProbe(probe);
            break;
        case kProbeStepEverything:
            for (int32_t bounce = 0, bounces = ReflectionBounces(); bounce < bounces; ++bounce)
            {
                RenderFaces(probe, kAllCubeFaces);
                ExecuteRequest({&probe, kAllCubeFaces, kProbeStepConvolve});
                ExecuteRequest({&probe, kAllCubeFaces, kProbeStepFinish});
            }
            break;
        default:
            break;
    }
}

void ReflectionProbes::RenderFaces(ReflectionProbe& probe, uint32_t faceMask)
{
    const bool oneBounce = ReflectionBounces() == 1;
    if (oneBounce)
    {
        // A single bounce must not see other probes' reflections.
        Mutex::AutoLock lock(m_ProbeData.mutex);
        for (ReflectionProbe* other : m_Probes)
        {
            if (other->m_ProbeDataIndex < 0 || size_t(other->m_ProbeDataIndex) >= m_ProbeData.gpu.size())
                continue;
            ProbeGPUData& data = m_ProbeData.gpu[size_t(other->m_ProbeDataIndex)];
            data.textureID = GetDefaultTextureIDForDimension(kTexDimCube);
            data.hdrDecodeValues = GetTextureHDRDecodeValues(nullptr, 1.0f);
        }
    }
    if (probe.m_RenderState == nullptr)
        probe.m_RenderState = AcquireRenderState(probe);
    if (probe.m_RenderState != nullptr && GetReflectionProbeCaptureFunctions().renderFaces != nullptr)
        GetReflectionProbeCaptureFunctions().renderFaces(probe, *probe.m_RenderState, faceMask);
    if (oneBounce)
        RebuildProbeData();
}

void ReflectionProbes::FinishProbe(ReflectionProbe& probe)
{
    ProbeRenderState* state = probe.m_RenderState;
    if (state == nullptr)
        return;
    const ReflectionProbeCaptureFunctions& capture = GetReflectionProbeCaptureFunctions();
    if (Texture* target = ResolveTexture(probe.m_ScriptTargetTexture))
    {
        if (capture.copyInto != nullptr)
            capture.copyInto(*state, *target);
        target->IncrementUpdateCount();
        if (probe.m_RealtimeTexture != nullptr)
        {
            DestroyObject(probe.m_RealtimeTexture);
            probe.m_RealtimeTexture = nullptr;
        }
    }
    else
    {
        if (probe.m_RealtimeTexture == nullptr)
            probe.m_RealtimeTexture = CreateProbeTexture(probe, probe.GetResolution(), true);
        if (capture.copyInto != nullptr && probe.m_RealtimeTexture != nullptr)
            capture.copyInto(*state, *probe.m_RealtimeTexture);
        if (probe.m_RealtimeTexture != nullptr)
            probe.m_RealtimeTexture->IncrementUpdateCount();
    }
    probe.m_RealtimeTextureValid = true;
    probe.m_RefreshPending = false;
    probe.m_LastRenderedFrame = CurrentFrame();
    UpdateProbeTexture(probe);
    probe.m_ProbeDataDirty = false;
    state->free = true;
    probe.m_RenderState = nullptr;
}

ProbeRenderState* ReflectionProbes::AcquireRenderState(ReflectionProbe& probe)
{
    Texture* target = ResolveTexture(probe.m_ScriptTargetTexture);
    const int32_t resolution = target != nullptr ? target->GetDataWidth() : probe.GetResolution();
    const uint8_t hdr = probe.UsesHDRFormat() ? 1 : 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const uint8_t sRGB = colorSpace == 1 && hdr == 0 ? 1 : 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    AppendBytes(bytes, uint64_t(0));   // the device's per-probe value: 0 on every back end here
    AppendBytes(bytes, probe.GetProbeType());
    AppendBytes(bytes, resolution);
    AppendBytes(bytes, hdr);
    AppendBytes(bytes, colorSpace);
    AppendBytes(bytes, sRGB);
    uint64_t seed1 = 0, seed2 = 0;
    SpookyHash::Hash128(bytes.data(), bytes.size(), &seed1, &seed2);
    Hash128 key;
    std::memcpy(key.bytes, &seed1, 8);
    std::memcpy(key.bytes + 8, &seed2, 8);

    for (ProbeRenderState* state : m_RenderStates)
    {
        if (state->free && state->key == key)
        {
            state->free = false;
            state->renderedFaces = 0;
            return state;
        }
    }
    const int size = ClampProbeResolution(probe, resolution);
    const bool mipMaps = target == nullptr || target->HasMipLevels();
    ProbeRenderState* state = REDER_NEW(ProbeRenderState, kMemManager)();
    state->key = key;
    state->faceTexture = CreateProbeTexture(probe, size, mipMaps);
    state->secondTexture = CreateProbeTexture(probe, size, mipMaps);
    state->ownsTextures = true;
    m_RenderStates.push_back(state);
    return state;
}

RenderTexture* ReflectionProbes::CreateProbeTexture(ReflectionProbe& probe, int size, bool mipMapsAllowed)
{
    size = ClampProbeResolution(probe, size);
    GfxDevice* device = GetGfxDevice();
    const bool hdr = probe.UsesHDRFormat();
    const bool mipMaps = mipMapsAllowed && GetGraphicsCaps().hasMipMapsOnRenderTextures;
    RenderTexture* texture = NewObject<RenderTexture>();
    texture->SetHideFlags(kProbeObjectHideFlags);
    texture->SetName(probe.GetName());
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetDepthFormat(0);
    if (device != nullptr)
        texture->SetColorFormat(hdr ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat());
    texture->SetDimension(probe.GetProbeType() == 0 ? kTexDimCube : kTexDim2D);
    texture->SetSRGB(!hdr && GetActiveColorSpace() == 1);
    texture->SetMipMap(mipMaps);
    texture->SetGenerateMips(false);
    if (mipMaps)
        texture->SetFilterMode(2);
    texture->SetAnisotropy(0);
    texture->AwakeAfterLoad(kAwakeAfterCreation);
    return texture;
}

void ReflectionProbes::RebuildProbeData()
{
    Mutex::AutoLock lock(m_ProbeData.mutex);
    m_ProbeData.bounds.clear();
    m_ProbeData.gpu.clear();
    m_ProbeData.bounds.reserve(m_Probes.size());
    m_ProbeData.gpu.reserve(m_Probes.size());

    bool usedDefault = false;
    Texture* sky = GetTextureOrDefault(m_DefaultTexture, usedDefault);
    DefaultProbeData sky0;
    const float infinity = std::numeric_limits<float>::infinity();
    sky0.bounds = ProbeBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(infinity, infinity, infinity));
    sky0.textureID = sky != nullptr ? sky->GetTextureID() : GetDefaultTextureIDForDimension(kTexDimCube);
    sky0.hdrDecodeValues = GetDefaultHDRDecodeValues(sky);
    m_DefaultProbeData[0] = m_DefaultProbeData[1] = sky0;

    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->GetProbeType() != 0)
        {
            probe->m_ProbeDataIndex = -1;
            continue;
        }
        probe->m_ProbeDataIndex = int32_t(m_ProbeData.gpu.size());
        m_ProbeData.bounds.push_back(ProbeBounds(probe->GetCenter(), probe->GetExtents()));
        FillGPUData(*probe, m_ProbeData.gpu.emplace_back());
    }
}

void ReflectionProbes::FillGPUData(ReflectionProbe& probe, ProbeGPUData& data)
{
    Texture* texture = ResolveTexture(probe.GetTextureInstanceID());
    data.textureID = texture != nullptr ? texture->GetTextureID() : GetDefaultTextureIDForDimension(kTexDimCube);
    data.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    data.hdrDecodeValues = GetTextureHDRDecodeValues(texture, probe.GetIntensityMultiplier());
    data.boxOffset = probe.GetBoxOffset();
    data.blendDistance = probe.GetBlendDistance();
    GameObject* gameObject = probe.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr)
        data.probeToWorld = transform->GetLocalToWorldMatrix();
    else
        data.probeToWorld.SetIdentity();
    data.importance = probe.GetImportance();
    data.boxProjection = probe.GetBoxProjection() ? 1 : 0;
    data.hasAnchor = transform != nullptr && ReflectionProbeAnchorManager::HasAnchor(transform->GetInstanceID()) ? 1 : 0;
    data.probeInstanceID = probe.GetInstanceID();
    const Scene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    data.sceneHandle = scene != nullptr ? uint64_t(uint32_t(static_cast<const SceneRecord*>(scene)->GetHandle())) : 0;
    data.cullingMask = probe.GetCullingMask();
    data.sceneCullingMask = gameObject != nullptr ? gameObject->GetSceneCullingMask() : ~uint64_t(0);
}

void ReflectionProbes::UpdateProbeTexture(ReflectionProbe& probe)
{
    Mutex::AutoLock lock(m_ProbeData.mutex);
    if (probe.m_ProbeDataIndex < 0 || size_t(probe.m_ProbeDataIndex) >= m_ProbeData.gpu.size())
        return;
    ProbeGPUData& data = m_ProbeData.gpu[size_t(probe.m_ProbeDataIndex)];
    Texture* texture = ResolveTexture(probe.GetTextureInstanceID());
    data.textureID = texture != nullptr ? texture->GetTextureID() : GetDefaultTextureIDForDimension(kTexDimCube);
    data.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    data.hdrDecodeValues = GetTextureHDRDecodeValues(texture, probe.GetIntensityMultiplier());
}

Texture* ReflectionProbes::GetTextureOrDefault(InstanceID texture, bool& usedDefault) const
{
    if (Texture* found = ResolveTexture(texture))
    {
        usedDefault = false;
        return found;
    }
    usedDefault = true;
    return ResolveTexture(m_DefaultTexture);
}

Vector4f ReflectionProbes::GetDefaultHDRDecodeValues(const Texture* texture) const
{
    return GetTextureHDRDecodeValues(texture, m_DefaultIntensity);
}

Camera* ReflectionProbes::GetProbeCamera()
{
    if (Camera* camera = ObjectCast<Camera>(ResolveInstanceID(m_ProbeCamera)))
        return camera;
    GameObject* gameObject = CreateGameObject("Reflection Probes Camera", {"Transform", "Camera"});
    gameObject->SetHideFlags(kProbeObjectHideFlags);
    Camera* camera = gameObject->QueryComponent<Camera>();
    m_ProbeCamera = camera->GetInstanceID();
    camera->SetEnabled(false);
    camera->SetCameraType(16);
    return camera;
}

void ReflectionProbes::ReleaseFreeRenderStates(bool destroyTextures)
{
    dynamic_array<ProbeRenderState*> kept(kMemManager);
    for (ProbeRenderState* state : m_RenderStates)
    {
        if (!state->free)
        {
            kept.push_back(state);
            continue;
        }
        if (destroyTextures && state->ownsTextures)
        {
            DestroyObject(state->faceTexture);
            DestroyObject(state->secondTexture);
        }
        REDER_DELETE(state, kMemManager);
    }
    m_RenderStates.swap(kept);
}
