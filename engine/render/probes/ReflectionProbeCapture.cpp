#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/probes/CubemapFilters.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/textures/RenderTexture.h"

namespace
{
int s_RenderNesting = 0;
// Convolution of every face; the last level is far beyond any cube size.
constexpr uint32_t kAllFacesToSource = 63;
constexpr int kLastMip = 1000;

Vector3f ProbePosition(const ReflectionProbe& probe)
{
    GameObject* gameObject = probe.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void RenderProbeFaces(ReflectionProbe& probe, ProbeRenderState& state, uint32_t faceMask)
{
    ReflectionProbes* probes = FindReflectionProbes();
    Camera* camera = probes != nullptr ? probes->GetProbeCamera() : nullptr;
    if (camera == nullptr || state.faceTexture == nullptr)
        return;
    if (Transform* transform = camera->GetGameObject().GetTransform())
        transform->SetPosition(ProbePosition(probe));
    camera->SetNear(probe.GetNearClip());
    camera->SetFar(probe.GetFarClip());
    camera->SetClearFlags(probe.GetClearFlags());
    camera->SetBackgroundColor(probe.GetBackgroundColor());
    camera->SetCullingMask(probe.GetCullingMask());
    camera->SetUseOcclusionCulling(probe.GetUseOcclusionCulling());
    // The probe's shadow distance stands in for the quality level's while its faces render.
    QualitySettings* quality = FindQualitySettings();
    const float qualityShadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    if (quality != nullptr)
        quality->SetShadowDistance(probe.GetShadowDistance());
    ++s_RenderNesting;
    camera->RenderToCubemap(state.faceTexture, faceMask);
    --s_RenderNesting;
    if (quality != nullptr)
        quality->SetShadowDistance(qualityShadowDistance);
}

void ConvolveProbe(ProbeRenderState& state, bool firstPass)
{
    if (firstPass)
        CubemapFilters::Convolve(state.faceTexture, state.secondTexture, 0, kAllFacesToSource, 1, 1, false);
    else
        CubemapFilters::Convolve(state.faceTexture, state.secondTexture, 0, kAllFacesToSource, 2, kLastMip, true);
}

void CopyProbeInto(ProbeRenderState& state, Texture& destination)
{
    if (RenderTexture* target = ObjectCast<RenderTexture>(&destination))
        CubemapFilters::CopyMips(state.faceTexture, target);
}
} // namespace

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
