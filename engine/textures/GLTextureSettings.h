// How a texture is sampled: filter, anisotropy, mip bias and wrap modes, and their adaptation to
// the texture, the device and the global anisotropy limits before they reach the device.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDevice;

struct GLTextureSettings
{
    int32_t m_FilterMode = 1;   // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0;        // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Filter mode into 0..2, wraps into 0..3.
    void CheckConsistency();

    // Adapts a copy of the settings and sets it on the ID; the settings themselves stay as they are.
    void Apply(GfxDevice& device, TextureID id, int dimension, bool hasMipMaps, int colorSpace, int shadowSamplingMode, bool isNPOT) const;
    // The same on the device main-thread code talks to.
    void ApplyOnMainDevice(TextureID id, int dimension, bool hasMipMaps, int colorSpace, int shadowSamplingMode, bool isNPOT) const;
};

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        // Old data kept one wrap mode for every axis.
        int32_t wrapMode = m_WrapU;
        transfer.Transfer(wrapMode, "m_WrapMode");
        m_WrapU = m_WrapV = m_WrapW = wrapMode;
        return;
    }
    transfer.Transfer(m_WrapU, "m_WrapU");
    transfer.Transfer(m_WrapV, "m_WrapV");
    transfer.Transfer(m_WrapW, "m_WrapW");
}

// The anisotropy given to textures below min, and the most any texture gets. Stored unclamped;
// values outside 1..16 are logged.
void SetGlobalAnisoLimits(int minAniso, int maxAniso);
void GetGlobalAnisoLimits(int& minAniso, int& maxAniso);

// Point filtering for a format the device cannot filter linearly: the first format of its fallback
// chain the device samples (textures) or renders into (render textures) decides.
void ValidateFilterModeForTextureFormat(GLTextureSettings& settings, int32_t textureFormat);
void ValidateFilterModeForRenderTextureFormat(GLTextureSettings& settings, int32_t renderTextureFormat);
