// What the device tests share: the host's API answer they choose, and an OpenGL ES device on Mesa
// (renderer 11, host answer 3: an ES 3.0 context level) made for each test and destroyed after.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/shaders/ShaderValueBinding.h"

// SetShadersThreadable's six stage entries with values for the vertex stage only.
inline dynamic_array<uint8_t> VertexStageValues(const void* values, size_t size)
{
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    for (int stage = 0; stage < 6; ++stage)
        AppendStageValues(stream, values, stage == 1 ? uint32_t(size) : 0);
    return stream;
}

// The answer HostSelectedRenderingApi gives while a test runs.
inline int& TestSelectedRenderingApi()
{
    static int s_Api = 3;
    return s_Api;
}
inline int AnswerTestSelectedRenderingApi()
{
    return TestSelectedRenderingApi();
}

// Makes the device, or skips (fails under CI) where the machine has no Mesa.
inline GfxDeviceGLES* MakeTestDeviceGLES(int renderer, std::string* console = nullptr)
{
    SetSelectedRenderingApiSource(&AnswerTestSelectedRenderingApi);
    ResetGraphicsCaps();
    LogCapture capture;
    GfxDevice* device = HostGLESAvailable() ? CreateGfxDeviceGLES(renderer) : nullptr;
    if (console != nullptr)
        *console = capture.ConsoleText();
    return static_cast<GfxDeviceGLES*>(device);
}

inline void DestroyTestDeviceGLES(GfxDeviceGLES*& device)
{
    if (device != nullptr)
    {
        LogCapture quiet;
        REDER_DELETE(device, kMemGfxDevice);
    }
    device = nullptr;
    TestSelectedRenderingApi() = 3;
    SetSelectedRenderingApiSource(nullptr);
}

class DeviceOnMesa : public testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
        if (device == nullptr)
        {
            if (std::getenv("CI") != nullptr)
                FAIL() << "no OpenGL ES device could be made on Mesa (scripts/setup installs Mesa)";
            GTEST_SKIP() << "no Mesa GL context on this machine: install libegl-mesa0 and libgl1-mesa-dri";
        }
    }
    void TearDown() override { DestroyTestDeviceGLES(device); }

    // A colour surface of the device: a texture for a texture ID, renderbuffers for ID 0.
    RenderSurfaceBase* MakeColorSurface(TextureID id, int width, int height, int dimension = 2, int samples = 1, int format = 8)
    {
        return device->CreateRenderColorSurface(id, width, height, samples, 1, dimension, format, 0);
    }
    static GfxRenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        GfxRenderTargetSetup setup{};
        setup.color[0] = color;
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    GfxDeviceGLES* device = nullptr;
};
