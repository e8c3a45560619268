// Texture tests run on a fresh object model with a recording device whose capabilities each test
// sets; the device also keeps the sampler parameters and upload sizes it was handed.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

class TextureTestDevice : public RecordingGfxDevice
{
public:
    struct Sampler
    {
        TextureID id;
        GfxSamplerParams params;
    };
    struct Upload
    {
        TextureID id;
        int width, height, format, mipCount, size;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    void SetTextureParams(TextureID id, const GfxSamplerParams& params) override
    {
        samplers.push_back({id, params});
        RecordingGfxDevice::SetTextureParams(id, params);
    }
    void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                         uint32_t flags) override
    {
        uploads.push_back({id, width, height, format, mipCount, size, flags, std::vector<uint8_t>(data, data + size)});
        RecordingGfxDevice::UploadTexture2D(id, dimension, data, size, width, height, format, mipCount, flags);
    }
    struct CubeUpload
    {
        int faceSize, edge, mipCount;
        std::vector<uint8_t> bytes;
    };
    void UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t flags) override
    {
        cubes.push_back({faceSize, size, mipCount, data != nullptr ? std::vector<uint8_t>(data, data + size_t(faceSize) * 6) : std::vector<uint8_t>()});
        RecordingGfxDevice::UploadTextureCube(id, data, faceSize, size, format, mipCount, flags);
    }
    void SetTextureName(TextureID id, const char* name) override
    {
        names.push_back({id, name != nullptr ? name : ""});
        RecordingGfxDevice::SetTextureName(id, name);
    }
    void DeleteTexture(TextureID id) override
    {
        deleted.push_back(id);
        RecordingGfxDevice::DeleteTexture(id);
    }
    std::vector<Sampler> samplers;
    std::vector<TextureID> deleted;
    std::vector<Upload> uploads;
    std::vector<std::pair<TextureID, std::string>> names;
    std::vector<CubeUpload> cubes;
};

class TextureTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TextureTestDevice device;
    LogCapture log;
};
