#include "engine/render/probes/ReflectionProbeCapture.h"
#include <algorithm>
#include "engine/core/math/Rotation.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/probes/CubemapFilters.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/RenderTexture.h"

namespace
{
int s_RenderNesting = 0;
constexpr uint32_t kAllFaces = 63;
// Convolution of every face; the last level is far beyond any cube size.
constexpr int kLastMip = 1000;
constexpr uint32_t kClearFlagsSky = 1;
constexpr float kMinimumCardSize = 0.01f;

Transform* TransformOf(const ReflectionProbe& probe)
{
    GameObject* gameObject = probe.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Camera* ProbeCamera()
{
    ReflectionProbes* probes = FindReflectionProbes();
    return probes != nullptr ? probes->GetProbeCamera() : nullptr;
}

// The probe's shadow distance replaces the quality level's for the capture.
class ShadowDistanceScope
{
public:
    explicit ShadowDistanceScope(float distance) : m_Settings(FindQualitySettings())
    {
        if (m_Settings == nullptr)
            return;
        m_Saved = m_Settings->GetShadowDistance();
        m_Settings->SetShadowDistance(distance);
    }
    ~ShadowDistanceScope()
    {
        if (m_Settings != nullptr)
            m_Settings->SetShadowDistance(m_Saved);
    }
    ShadowDistanceScope(const ShadowDistanceScope&) = delete;
    ShadowDistanceScope& operator=(const ShadowDistanceScope&) = delete;

private:
    QualitySettings* m_Settings;
    float m_Saved = 0.0f;
};

struct NestingScope
{
    NestingScope() { ++s_RenderNesting; }
    ~NestingScope() { --s_RenderNesting; }
};

// The capture camera renders HDR exactly when the capture target holds floats.
void MatchTargetHDR(Camera& camera, const RenderTexture& target)
{
    camera.SetHDR(IsFloatRenderTextureFormat(ResolveRenderTextureFormat(target.GetRenderTextureDesc().colorFormat)));
}

void ApplyProbeSettings(Camera& camera, const ReflectionProbe& probe)
{
    // The background goes through 8-bit RGBA with an opaque alpha.
    ColorRGBA32 background(probe.GetBackgroundColor());
    background.a = 255;
    camera.SetBackgroundColor(background.ToColorRGBAf());
    camera.SetNear(probe.GetNearClip());
    camera.SetFar(probe.GetFarClip());
    camera.SetClearFlags(probe.GetClearFlags());
    camera.SetCullingMask(probe.GetCullingMask());
}

void RenderProbeFaces(ReflectionProbe& probe, ProbeRenderState& state, uint32_t faceMask)
{
    ReflectionProbeCapture(state.faceTexture, nullptr, &state.renderedFaces).Render(&probe, faceMask, probe.GetUseOcclusionCulling());
}

void ConvolveProbe(ProbeRenderState& state, bool firstPass)
{
    if (firstPass)
        CubemapFilters::Convolve(state.faceTexture, state.secondTexture, 0, kAllFaces, 1, 1, false);
    else
        CubemapFilters::Convolve(state.faceTexture, state.secondTexture, 0, kAllFaces, 2, kLastMip, true);
}

void CopyProbeInto(ProbeRenderState& state, Texture& destination)
{
    ReflectionProbeCapture(state.faceTexture, &destination, &state.renderedFaces).CopyToProbeTexture(kAllFaces);
}
} // namespace

void ReflectionProbeCapture::Render(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling)
{
    if (probe == nullptr || probe->GetProbeType() == 0)
        RenderCube(probe, faceMask, occlusionCulling);
    else if (probe->GetProbeType() == 1)
        RenderCard(*probe, occlusionCulling);
}

void ReflectionProbeCapture::RenderCube(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling)
{
    Camera* camera = ProbeCamera();
    if (camera == nullptr || m_Target == nullptr)
        return;
    TellRenderedFaces(faceMask);
    camera->SetUseOcclusionCulling(occlusionCulling);
    MatchTargetHDR(*camera, *m_Target);
    Transform* cameraTransform = camera->GetGameObject().GetTransform();
    camera->SetOrthographic(false);
    NestingScope nesting;
    if (probe == nullptr)
    {
        // Sky only: no layer passes the culling mask.
        if (cameraTransform != nullptr)
            cameraTransform->SetPositionAndRotation(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity());
        const uint32_t savedMask = camera->GetCullingMask();
        camera->SetClearFlags(kClearFlagsSky);
        camera->SetCullingMask(0);
        camera->RenderToCubemap(m_Target, faceMask);
        camera->SetCullingMask(savedMask);
        return;
    }
    Transform* probeTransform = TransformOf(*probe);
    if (cameraTransform != nullptr)
        cameraTransform->SetPositionAndRotation(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f),
                                                Quaternionf::identity());
    ShadowDistanceScope shadows(probe->GetShadowDistance());
    ApplyProbeSettings(*camera, *probe);
    camera->RenderToCubemap(m_Target, faceMask);
}

void ReflectionProbeCapture::RenderCard(ReflectionProbe& probe, bool occlusionCulling)
{
    Camera* camera = ProbeCamera();
    Transform* probeTransform = TransformOf(probe);
    if (camera == nullptr || m_Target == nullptr || probeTransform == nullptr)
        return;
    camera->SetUseOcclusionCulling(occlusionCulling);
    MatchTargetHDR(*camera, *m_Target);
    const Matrix4x4f world = probeTransform->GetLocalToWorldMatrix();
    const Vector3f scale = probeTransform->GetLossyScale();
    const Vector3f forward = world.GetAxisZ();
    const Vector3f up = world.GetAxisY();
    Quaternionf rotation = Quaternionf::identity();
    LookRotationToQuaternion(-forward, -up, rotation);
    if (Transform* cameraTransform = camera->GetGameObject().GetTransform())
        cameraTransform->SetPositionAndRotation(world.GetPosition() + forward * probe.GetNearClip(), rotation);

    NestingScope nesting;
    ShadowDistanceScope shadows(probe.GetShadowDistance());
    ApplyProbeSettings(*camera, probe);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetOrthographic(true);
    const float size = std::max(scale.y, kMinimumCardSize);
    camera->SetOrthographicSize(size);
    camera->SetAspect(std::max(scale.x, kMinimumCardSize) / size);
    camera->SetTargetTexture(m_Target);
    camera->StandaloneRender(0, nullptr, core::string());
    TellRenderedFaces(kAllFaces);
}

void ReflectionProbeCapture::TellRenderedFaces(uint32_t faceMask)
{
    if (m_RenderedFaces != nullptr)
        *m_RenderedFaces = (faceMask & kAllFaces) == kAllFaces ? kAllFaces : (*m_RenderedFaces | faceMask);
}

bool ReflectionProbeCapture::IsReadyForFaces(uint32_t faceMask) const
{
    if (m_Target == nullptr || !m_Target->IsCreated())
        return false;
    return m_RenderedFaces == nullptr || (*m_RenderedFaces & faceMask & kAllFaces) == (faceMask & kAllFaces);
}

bool ReflectionProbeCapture::CopyToProbeTexture(uint32_t faceMask)
{
    RenderTexture* destination = ObjectCast<RenderTexture>(m_ProbeTexture);
    if (destination == nullptr || !IsReadyForFaces(faceMask))
        return false;
    if ((faceMask & kAllFaces) == kAllFaces)
        return CubemapFilters::CopyMips(m_Target, destination);
    // Time-sliced updates: one face, every mip both textures have.
    const int mips = std::min(m_Target->GetMipLevelCount(), destination->GetMipLevelCount());
    bool copied = false;
    for (int face = 0; face < 6; ++face)
        if ((faceMask >> face) & 1)
            for (int mip = 0; mip < mips; ++mip)
                copied = CopyTexture(m_Target, face, mip, destination, face, mip) || copied;
    return copied;
}

ReflectionProbeCaptureFunctions MakeReflectionProbeCaptureFunctions()
{
    ReflectionProbeCaptureFunctions functions;
    functions.renderFaces = RenderProbeFaces;
    functions.convolve = ConvolveProbe;
    functions.copyInto = CopyProbeInto;
    return functions;
}

int GetReflectionProbeRenderNesting()
{
    return s_RenderNesting;
}
