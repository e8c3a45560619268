#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/core/logging/LogAssert.h"

DepthTextureDecision DecideDepthTextures(const DepthTextureQuery& query)
{
    DepthTextureDecision decision;
    const bool soft = !query.orthographic && query.softParticles;
    const bool deferred = query.renderingPath == 2 || query.renderingPath == 3;
    if (soft && deferred)
        decision.depthTextureRead = true;
    uint32_t mode = query.depthTextureMode;
    if (deferred && !query.deferredReadsDepth)
        mode |= kDepthTextureModeDepth;
    if (!deferred && query.replacementAllowsShadows && query.cascadedShadowMaps && query.screenSpaceShadowShader && query.cullShadows &&
        query.shadowsEnabled)
    {
        mode = query.depthTextureMode | kDepthTextureModeDepth;
    }
    if (deferred && (mode & kDepthTextureModeDepth) != 0 && query.deferredReadsDepth)
        mode &= ~kDepthTextureModeDepth;
    if (deferred)
        mode &= ~kDepthTextureModeDepthNormals;
    if ((mode & (kDepthTextureModeDepth | kDepthTextureModeDepthNormals)) == 0 || !query.depthFormatRenderable || !query.validToRender)
        return decision;
    if (soft && (mode & kDepthTextureModeDepth) != 0)
        decision.depthTextureRead = true;
    decision.depth = (mode & kDepthTextureModeDepth) != 0;
    decision.depthNormals = (mode & kDepthTextureModeDepthNormals) != 0 && query.depthNormalsShader;
    return decision;
}

void ReportMissingODSWorldShader(int32_t cameraInstanceID)
{
    ErrorStringObject("Unable to find ODSWorldTexture shader", cameraInstanceID);
}

int32_t GetDefaultTargetFormat(const TargetFormatQuery& query, bool wantHDR, int msaaSamples, bool noTenBit)
{
    if (query.tierAllowsHDR && wantHDR && !(query.gles2 && msaaSamples == 1))
    {
        if (query.hdrMode == 1 && query.renderable48)
            return 2;
        if (query.hdrMode == 2 && query.renderable74)
            return 22;
        if (query.renderable48)
            return 2;
    }
    else if (!noTenBit && query.renderable75)
    {
        return 8;
    }
    if (!query.hasVRDevice)
        return 7;
    return query.vrEyeTextureFormat >= 0 ? query.vrEyeTextureFormat : 7;
}
