#include "engine/render/lighting/ForwardLights.h"
#include <algorithm>
#include <cmath>
#include "engine/shaders/ShaderPropertySheet.h"

int GetProbeOcclusionChannel(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->bakingOutput.probeOcclusionLightIndex : -1;
}

int GetBakedOcclusionChannel(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->bakingOutput.occlusionMaskChannel : -1;
}

void AddLightToSH(const ActiveLight& active, const AABB& objectBounds, float weight, SphericalHarmonicsL2& sh)
{
    const LightData& light = *active.light;
    Vector3f direction;
    ColorRGBAf color = light.linearColor;
    if (light.type == kLightDirectional)
    {
        direction = -light.GetDirection();
    }
    else
    {
        const Vector3f toLight = light.GetPosition() - objectBounds.GetCenter();
        const float d2 = SqrMagnitude(toLight);
        direction = d2 > 1e-30f ? toLight / std::sqrt(d2) : Vector3f::zero;
        const float r = light.GetRangeOrArea();
        const float r2 = r * r;
        const float e2 = SqrMagnitude(objectBounds.GetExtent());
        float attenuation = 1.0f / (1.0f + 25.0f / r2 * std::max(d2, e2));
        if (e2 > r2)
            attenuation *= r2 / e2;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}

namespace
{
// The SH look-up reads the sheet's vector properties only.
void GetSHConstantsFromSheet(Vector4f (&out)[SphericalHarmonicsL2::kShaderConstantCount], const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr)
    {
        GetSHConstantsFromPropertySheet(out, nullptr);
        return;
    }
    const int32_t* kindBegin = sheet->GetKindBegin();
    const ShaderPropertySheetVectors vectors{kindBegin[kShaderPropVector], kindBegin[kShaderPropVector + 1], sheet->GetNames(),
                                             sheet->GetDescriptors(),      sheet->GetValues(),                sheet->GetValueBytes()};
    GetSHConstantsFromPropertySheet(out, &vectors);
}

float FadeBetween(const std::vector<LightImportance>& list, int c)
{
    return (list[c].importance - list[c + 1].importance) / (list[c - 1].importance - list[c + 1].importance + 0.001f);
}

bool HasNeighbours(const std::vector<LightImportance>& list, int c)
{
    return c > 0 && c < int(list.size()) - 1 && list[c - 1].importance - list[c + 1].importance < 1000.0f;
}

float ComputeOcclusion(const ActiveLight* light, const ForwardLightsRequest& request, const ForwardLightsObject& object, int lightmapMode)
{
    const bool lightmapped = (request.flags & 0x18) != 0;
    if (lightmapMode == 5 && object.hasProbesOcclusion)
    {
        const int channel = light != nullptr ? GetProbeOcclusionChannel(*light) : -1;
        return channel < 0 || channel > 3 ? 1.0f : (&object.probesOcclusion.x)[channel];
    }
    if (lightmapped && (request.occlusionFlags & 2) != 0)
    {
        const int channel = light != nullptr ? GetBakedOcclusionChannel(*light) : -1;
        return channel < 0 || channel > 3 ? 1.0f : (&object.bakedOcclusion.x)[channel];
    }
    return 1.0f;
}
} // namespace

void BuildForwardLightsBlock(const std::vector<LightImportance>& sourceList, const ActiveLights& activeLights,
                             const ForwardLightsRequest& request, const ForwardLightsObject& object, bool dropOffscreen,
                             ForwardLightsBuffer& buffer, ForwardLightsBlock& out)
{
    const bool vertexLit = (request.flags & kForwardLightsVertexLit) != 0;
    std::vector<LightImportance> filtered;
    const std::vector<LightImportance>* listPtr = &sourceList;
    if (!vertexLit && dropOffscreen)
    {
        for (const LightImportance& entry : sourceList)
        {
            if (!activeLights.lights[entry.activeLightIndex].offscreen)
                filtered.push_back(entry);
        }
        listPtr = &filtered;
    }
    const std::vector<LightImportance>& list = *listPtr;

    out = ForwardLightsBlock();
    out.buffer = &buffer;
    out.firstLight = uint32_t(buffer.lights.size());
    out.lightmapMode = (request.flags & kForwardLightsLightmapModeMask) >> kForwardLightsLightmapModeShift;
    SphericalHarmonicsL2 sh;
    sh.Clear();

    if (vertexLit)
    {
        out.vertexLightCount = std::min<int32_t>(int32_t(list.size()), 8);
        for (int i = 0; i < out.vertexLightCount; ++i)
            buffer.lights.push_back(&activeLights.lights[list[i].activeLightIndex]);
    }
    else
    {
        if (activeLights.hasMainLight && !activeLights.lights.empty())
        {
            const ActiveLight& first = activeLights.lights[0];
            if ((first.cullingMask & (1u << object.layer)) != 0 && !first.light->HasCookie())
                out.mainLight = &first;
        }
        if ((request.flags & 0x18) == 0)
            sh = request.lightProbeSH;

        // Per-pixel lights go straight to the buffer; the at most four vertex lights (five while
        // the cut-off light joins them) wait on the stack to follow them.
        int32_t pixelCount = 0;
        const ActiveLight* vertex[5];
        int vertexCount = 0;
        int cutOff = -1;
        if ((request.flags & kForwardLightsNoLightProcessing) == 0)
        {
            for (int i = 0; i < int(list.size()); ++i)
            {
                if (list[i].activeLightIndex == 0 && out.mainLight != nullptr)
                    continue;
                const ActiveLight& active = activeLights.lights[list[i].activeLightIndex];
                const int mode = active.light->renderMode;
                if (out.mainLight == nullptr && mode != kLightRenderModeForceVertex && active.type == kLightDirectional &&
                    !active.light->HasCookie())
                {
                    out.mainLight = &active;
                }
                else if ((request.flags & kForwardLightsNoPixelLights) == 0 &&
                         (mode == kLightRenderModeForcePixel ||
                          (mode != kLightRenderModeForceVertex && pixelCount < request.pixelLightCount)))
                {
                    buffer.lights.push_back(&active);
                    ++pixelCount;
                    if (pixelCount == request.pixelLightCount && mode != kLightRenderModeForcePixel)
                        cutOff = i;
                }
                else if ((request.flags & kForwardLightsPixelAndMainOnly) == 0)
                {
                    if (active.type == kLightDirectional || vertexCount == 4)
                        AddLightToSH(active, object.bounds, 1.0f, sh);
                    else
                        vertex[vertexCount++] = &active;
                }
            }

            bool dropped = false;
            if (HasNeighbours(list, cutOff))
            {
                out.lastAddLightFade = std::clamp(FadeBetween(list, cutOff), 0.0f, 1.0f);
                if ((request.flags & kForwardLightsPixelAndMainOnly) == 0)
                {
                    const ActiveLight& cut = activeLights.lights[list[cutOff].activeLightIndex];
                    if (cut.type == kLightDirectional)
                    {
                        AddLightToSH(cut, object.bounds, 1.0f - out.lastAddLightFade, sh);
                    }
                    else
                    {
                        std::copy_backward(vertex, vertex + vertexCount, vertex + vertexCount + 1);
                        vertex[0] = buffer.lights.back();
                        if (++vertexCount > 4)
                        {
                            --vertexCount;
                            dropped = true;
                        }
                    }
                }
            }
            if (vertexCount > 0)
            {
                const int v = int(pixelCount + vertexCount) - 1 - (dropped ? 1 : 0);
                out.lastVertexLightFade = 1.0f;
                if (HasNeighbours(list, v))
                    out.lastVertexLightFade = std::max(FadeBetween(list, v), 0.0f);
            }
        }
        out.addLightCount = pixelCount;
        out.vertexLightCount = int32_t(vertexCount);
        for (int i = 0; i < vertexCount; ++i)
            buffer.lights.push_back(vertex[i]);
    }

    // Vertex-lit objects get no SH at all.
    const bool bakedMode = out.lightmapMode >= 2 && out.lightmapMode <= 4;
    if (!vertexLit && bakedMode && (!object.usesOcclusionProbe || object.occlusionProbeValid))
        sh.Add(object.bakedContribution);

    if (out.lightmapMode == 5)
        GetSHConstantsFromSheet(out.sh, object.propertySheet);
    else
        sh.GetShaderConstants(out.sh);

    // The main light's value scales its colour like the others': past 1 it would brighten it.
    if (out.mainLight != nullptr)
        out.mainLightOcclusion = std::clamp(ComputeOcclusion(out.mainLight, request, object, out.lightmapMode) + object.fadeBias, 0.0f, 1.0f);
    // The occlusions run alongside the lights in the buffer.
    buffer.occlusions.resize_uninitialized(out.firstLight);
    for (size_t i = out.firstLight; i < buffer.lights.size(); ++i)
        buffer.occlusions.push_back(std::clamp(ComputeOcclusion(buffer.lights[i], request, object, out.lightmapMode) + object.fadeBias, 0.0f, 1.0f));
}
