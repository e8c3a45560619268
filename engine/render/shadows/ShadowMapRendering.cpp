#include "engine/render/shadows/ShadowMapRendering.h"
#include <algorithm>
#include "engine/shaders/ShaderKeywords.h"

uint32_t ShadowPassMask(LightType kind, int split)
{
    if (kind == kLightPoint)
        return 1u << split;
    if (kind == kLightDirectional)
        return 64u << split;
    return kShadowPassMaskSpot;
}

uint32_t ShadowFullPassMask(LightType kind)
{
    return kind == kLightPoint ? kShadowPassMaskAllFaces : kind == kLightDirectional ? kShadowPassMaskAllCascades : kShadowPassMaskSpot;
}

int ShadowMapDepthFormat(int headerDepthFormat, int rendererKind)
{
    switch (rendererKind)
    {
        case 2:
        case 13:
        case 18:
        case 22:
        case 23: return headerDepthFormat;
        default: return 1;
    }
}

int ShadowMapChunkCount(int deviceJobCount, int rangeCount)
{
    return std::max(1, std::min(deviceJobCount, (rangeCount + 127) / 128));
}

bool ShadowMapUsesComparisonFiltering(const ShadowMapJobHeader& h, const ShadowRenderCaps& caps)
{
    return h.format == kShadowMapFormatNative && (caps.forceFilteredShadowMaps || h.useCascadedShadowMaps || h.shadowType >= 2);
}

Vector4f SpotLightShadowBias(float bias, bool reversedDepth, bool clipDepthMinusOneToOne)
{
    const float k = clipDepthMinusOneToOne ? 2.0f : 1.0f;
    return Vector4f(bias * k * (reversedDepth ? -1.0f : 1.0f), 0.0f, 0.0f, 0.0f);
}

Vector4f CascadeLightShadowBias(const ShadowMapJobHeader& h, const ShadowSplit& split, const ShadowRenderCaps& caps)
{
    const bool softCascades = h.shadowType == 2 && caps.shaderCapBit7 && h.useCascadedShadowMaps && h.hasShadows && h.hasSoftShadows &&
                              !caps.noSoftShadows && h.qualityShadows >= 2 && h.shadowDistance > 0.0f;
    const float m = softCascades ? 3.65f : 1.0f;
    // The depth scale of the projection as the device gets it: reversed depth flips its row 2.
    const float depthScale = h.reversedDepth ? -split.projection.Get(2, 2) : split.projection.Get(2, 2);
    return Vector4f(-h.bias * depthScale, 1.0f, h.normalBias * m * std::max(split.texelSizeX, split.texelSizeY), 0.0f);
}

ShaderKeyword CubeDepthShadowKeyword()
{
    static const ShaderKeyword keyword = GetOrCreateShaderKeyword("SHADOWS_CUBE_DEPTH");
    return keyword;
}

void SetShadowKeywords(ShaderKeywordSet& keywords, LightType kind, int shadowType, int shadowProjection, bool screenSpace, bool softAllowed)
{
    keywords.Disable(CubeDepthShadowKeyword());
    auto set = [&](ShaderKeyword keyword, bool on) { on ? keywords.Enable(keyword) : keywords.Disable(keyword); };
    set(kKeywordShadowsSoft, shadowType == 2 && softAllowed);
    set(kKeywordShadowsSplitSpheres, shadowProjection == 1 && shadowType != 0 && kind == kLightDirectional);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Enable(screenSpace ? kKeywordShadowsScreen : kind == kLightPoint ? kKeywordShadowsCube : kKeywordShadowsDepth);
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    for (ShaderKeyword k = kKeywordShadowsDepth; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
    keywords.Disable(CubeDepthShadowKeyword());
}

Vector4f ShadowCascadeScales(const Matrix4x4f w[kMaxShadowCascades])
{
    float length[kMaxShadowCascades];
    for (int k = 0; k < kMaxShadowCascades; ++k)
        length[k] = Magnitude(Vector3f(w[k].Get(0, 0), w[k].Get(1, 0), w[k].Get(2, 0))) + 1e-6f;
    return Vector4f(1.0f, length[0] / length[1], length[0] / length[2], length[0] / length[3]);
}

void SetSingleCascadeKeyword(ShaderKeywordSet& keywords, int cascadeCount)
{
    cascadeCount < 2 ? keywords.Enable(kKeywordShadowsSingleCascade) : keywords.Disable(kKeywordShadowsSingleCascade);
}

bool ShadowsEnabled(const ShadowSupport& s, bool requirePositiveDistance)
{
    if (!s.hasShadows)
        return false;
    return s.deviceShadows && s.qualityShadows != 0 && (s.shadowDistance > 0.0f || !requirePositiveDistance);
}

bool SoftShadowsEnabled(const ShadowSupport& s)
{
    return s.hasShadows && s.hasSoftShadows && !s.noSoftShadows && s.qualityShadows > 1 && s.shadowDistance > 0.0f;
}

void RenderShadowMap(ShadowMapJobHeader& h, const ShadowRenderCaps& caps, ShadowMapRenderSink& sink)
{
    SyncFence(h.fence);
    const int chunks = ShadowMapChunkCount(caps.deviceJobCount, int(h.casterRanges.size()));
    const LightType kind = h.lightType;
    const float k = h.caps.clipDepthMinusOneToOne ? 2.0f : 1.0f;
    if (kind == kLightDirectional)
        sink.SetBuiltinVector("_WorldSpaceLightPos0", Vector4f(-h.lightForward, 0.0f));
    else
        sink.SetBuiltinVector("_WorldSpaceLightPos0", Vector4f(h.lightPosition, 1.0f));
    if (kind == kLightPoint)
    {
        const float n = std::max(h.lightNearPlane, std::min(0.01f * h.lightRange, 0.1f)), f = 1.01f * h.lightRange;
        sink.SetBuiltinVector("_LightPositionRange", Vector4f(h.lightPosition, 1.0f / h.lightRange));
        sink.SetBuiltinVector("_LightProjectionParams", Vector4f(f / (n - f), n * f / (n - f), h.bias, 0.97f));
        sink.SetBuiltinVector("reder_LightShadowBias", Vector4f(h.bias * k, 0.0f, 0.0f, 0.0f));
    }

    const bool invertBackFaces = sink.GetInvertBackFaces();
    sink.SetInvertBackFaces(kind == kLightPoint);
    if (kind == kLightDirectional)
    {
        sink.Activate(-1);
        sink.Clear();
        sink.FireLightEvent(kShadowEventBeforeShadowMap, kShadowPassMaskAllCascades);
        sink.OpenBillboardScope();
        for (int row = 0; row < h.atlasRows; ++row)
            for (int column = 0; column < h.atlasColumns; ++column)
            {
                const int s = row * h.atlasColumns + column;
                if (s >= h.splitCount || !h.splits[s].valid)
                    continue;
                const ShadowSplit& split = h.splits[s];
                sink.SetProjection(split.projection);
                sink.SetView(split.view);
                sink.RefreshClipPlanes();
                sink.SetBillboardView(split.view, false, split.lightToWorld.GetPosition());
                sink.SetBuiltinVector("reder_LightShadowBias", CascadeLightShadowBias(h, split, caps));
                const ShadowRect tile{column * h.tileWidth, row * h.tileHeight, h.tileWidth, h.tileHeight};
                sink.SetViewport(tile);
                const bool single = h.cascadeCount == 1;
                if (single)
                {
                    const ShadowRect inset{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2};
                    sink.SetScissor(&inset);
                }
                sink.FireLightEvent(kShadowEventBeforeShadowPass, ShadowPassMask(kind, s));
                sink.RunChunks(s, chunks);
                sink.FireLightEvent(kShadowEventAfterShadowPass, ShadowPassMask(kind, s));
                if (single)
                    sink.SetScissor(nullptr);
            }
        sink.CloseBillboardScope();
    }
    else if (kind == kLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            sink.Activate(f);
            sink.Clear();
            if (f == 0)
                sink.FireLightEvent(kShadowEventBeforeShadowMap, kShadowPassMaskAllFaces);
            sink.OpenBillboardScope();
            sink.SetBillboardView(h.faceViews[f], true, h.lightPosition);
            sink.SetProjection(h.faceProjection);
            sink.SetView(h.faceViews[f]);
            sink.RefreshClipPlanes();
            sink.FireLightEvent(kShadowEventBeforeShadowPass, ShadowPassMask(kind, f));
            sink.RunChunks(f, chunks);
            sink.FireLightEvent(kShadowEventAfterShadowPass, ShadowPassMask(kind, f));
            sink.CloseBillboardScope();
        }
    }
    else
    {
        sink.Activate(-1);
        sink.Clear();
        sink.FireLightEvent(kShadowEventBeforeShadowMap, kShadowPassMaskSpot);
        sink.OpenBillboardScope();
        sink.SetProjection(h.spotProjection);
        sink.SetView(h.spotView);
        sink.RefreshClipPlanes();
        sink.SetBillboardView(h.spotView, false, h.lightPosition);
        sink.SetBuiltinVector("reder_LightShadowBias", SpotLightShadowBias(h.bias, h.reversedDepth, h.caps.clipDepthMinusOneToOne));
        sink.FireLightEvent(kShadowEventBeforeShadowPass, kShadowPassMaskSpot);
        sink.RunChunks(0, chunks);
        sink.FireLightEvent(kShadowEventAfterShadowPass, kShadowPassMaskSpot);
        sink.CloseBillboardScope();
    }
    sink.SetInvertBackFaces(invertBackFaces);
    sink.FireLightEvent(kShadowEventAfterShadowMap, ShadowFullPassMask(kind));
}
