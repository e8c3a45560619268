#include "engine/textures/GLTextureSettings.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/shaders/TextureSource.h"

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void SetGlobalAnisoLimits(int minAniso, int maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GetGlobalAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapU = std::clamp(m_WrapU, 0, 3);
    m_WrapV = std::clamp(m_WrapV, 0, 3);
    m_WrapW = std::clamp(m_WrapW, 0, 3);
}

void GLTextureSettings::Apply(GfxDevice& device, TextureID id, int dimension, bool hasMipMaps, int colorSpace, int shadowSamplingMode, bool isNPOT) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int wraps[3] = {std::clamp(m_WrapU, 0, 3), std::clamp(m_WrapV, 0, 3), std::clamp(m_WrapW, 0, 3)};
    if (isNPOT && caps.npot < 2 && dimension == kTexDim2D)
        wraps[0] = wraps[1] = wraps[2] = 1;
    if (!caps.hasMirrorOnce)
    {
        if (wraps[0] == 3 || wraps[1] == 3 || wraps[2] == 3)
            WarningString("Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, check "
                          "SystemInfo.supportsTextureWrapMirrorOnce before using.\n");
        for (int& wrap : wraps)
            if (wrap == 3)
                wrap = 2;
    }

    GfxSamplerParams params;
    params.dimension = dimension;
    params.filter = (m_FilterMode == 2 && !hasMipMaps) ? 1 : m_FilterMode;
    params.anisoLevel = 1;
    if (m_Aniso != 0 && m_FilterMode != 0)
        params.anisoLevel = m_Aniso < gUserMinAniso ? gUserMinAniso : std::min(m_Aniso, gUserMaxAniso);
    params.wrapU = wraps[0];
    params.wrapV = wraps[1];
    params.wrapW = wraps[2];
    params.mipBias = m_MipBias;
    params.hasMipMaps = hasMipMaps;
    params.colorSpace = colorSpace;
    params.shadowSamplingMode = shadowSamplingMode;
    device.SetTextureParams(id, params);
}

void GLTextureSettings::ApplyOnMainDevice(TextureID id, int dimension, bool hasMipMaps, int colorSpace, int shadowSamplingMode, bool isNPOT) const
{
    if (GfxDevice* device = GetGfxDevice())
        Apply(*device, id, dimension, hasMipMaps, colorSpace, shadowSamplingMode, isNPOT);
}

void ValidateFilterModeForTextureFormat(GLTextureSettings& settings, int32_t textureFormat)
{
    const GraphicsFormat format = GetGraphicsFormat(textureFormat, false);
    if (format == 0)
        return;
    const int sampled = GetGraphicsCaps().FindSupportedFormatInChain(int(format), kUsageSample);
    if (sampled != 0 && !GetGraphicsCaps().IsFormatSupported(sampled, kUsageLinear, 0))
        settings.m_FilterMode = 0;
}

void ValidateFilterModeForRenderTextureFormat(GLTextureSettings& settings, int32_t renderTextureFormat)
{
    const GraphicsFormat format = GetGraphicsFormat(RenderTextureFormat(renderTextureFormat), false);
    if (format == 0)
        return;
    const int rendered = GetGraphicsCaps().FindSupportedFormatInChain(int(format), kUsageRender);
    if (rendered != 0 && !GetGraphicsCaps().IsFormatSupported(rendered, kUsageLinear, 0))
        settings.m_FilterMode = 0;
}
