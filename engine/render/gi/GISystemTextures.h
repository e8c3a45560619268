// Textures of GI systems: the atlases the kit writes each system's output into, and the kit's
// view of one system's rectangle inside such an atlas.
#pragma once
#include <cstdint>
#include "engine/render/gi/EnlightenUpdateApi.h"

class Texture2D;

// Texture formats of the three outputs (irradiance, directional, precomputed RGB). The
// irradiance entry is RGB9e5Float (22) when the device samples it, else RGBA32 (4).
void SetGIIrradianceOutputFormat(int32_t textureFormat);
int32_t GetGIOutputFormat(int32_t output);
bool IsIrradianceRGB9E5();
int32_t GIBytesPerPixel(int32_t textureFormat);

// A hidden, never saved texture of the GI texture kind, its pixels zeroed and uploaded; null
// when it cannot be made.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t kind);

// One output of one system: where its rectangle starts in the atlas pixels.
class RederGPUTextureUpdater final : public Enlighten::IGpuTextureUpdater
{
public:
    RederGPUTextureUpdater(int32_t kitFormat, int32_t rowPitch, int32_t width, int32_t height, uint8_t* pixels, int32_t colorSpace, int32_t outputIndex)
        : kitFormat(kitFormat), rowPitch(rowPitch), width(width), height(height), pixels(pixels), colorSpace(colorSpace), outputIndex(outputIndex)
    {
    }

    uint8_t* GetPixels() override { return pixels; }
    int32_t GetRowPitch() override { return rowPitch; }
    bool IsFormat(int32_t kitFormatCode) override { return kitFormat == kitFormatCode; }

    int32_t kitFormat;
    int32_t rowPitch;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    int32_t colorSpace;
    int32_t outputIndex;

    static RederGPUTextureUpdater* Create(int32_t kitFormat, int32_t rowPitch, int32_t width, int32_t height, uint8_t* pixels, int32_t colorSpace,
        int32_t outputIndex);
    void Release() override;
};

// The kit's texture over one updater, which it owns.
class RederGPUTexture final : public Enlighten::IGpuTexture
{
public:
    // Null for a null updater.
    static RederGPUTexture* Create(RederGPUTextureUpdater* updater);
    void Release();

    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    explicit RederGPUTexture(RederGPUTextureUpdater* updater) : m_Updater(updater) {}
    RederGPUTextureUpdater* m_Updater;
};
