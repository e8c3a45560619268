#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/gi/GIMetaPass.h"

TEST(GIMetaPass, AlbedoNeedsARealGraphicsDevice)
{
    const char* const kMessage = "Error: Global Illumination requires a graphics device to render albedo.";
    uint8_t destination[16] = {};
    {
        LogCapture log;
        EXPECT_FALSE(RenderGIAlbedo(2, 2, nullptr, 0, destination, 0, 0, kGIMetaAlbedo, false, nullptr));
        EXPECT_TRUE(log.HasMessage(kMessage));
    }
    RecordingGfxDevice device;
    device.SetRendererCode(kGfxRendererNull);
    SetGfxDevice(&device);
    {
        LogCapture log;
        EXPECT_FALSE(RenderGIAlbedo(2, 2, nullptr, 0, destination, 0, 0, kGIMetaAlbedo, false, nullptr));
        EXPECT_TRUE(log.HasMessage(kMessage));
    }
    SetGfxDevice(nullptr);
}

TEST(GIMetaPass, StaticBatchRangesRepeatTheirLastSubMeshForExtraMaterials)
{
    struct Case { int first, batchCount, slot, expected; };
    const Case cases[] = {
        {3, 2, 0, 3}, {3, 2, 1, 4}, {3, 2, 2, 4},   // three materials over a range of two
        {3, 0, 2, 5},                              // no range: one sub-mesh per material
        {0, 1, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMetaSubMeshIndex(c.first, c.batchCount, c.slot), c.expected) << c.first << " " << c.batchCount << " " << c.slot;
}

TEST(GIMetaPass, EmissionCaptureDrawsOnlyNonBlackEmissiveMaterialsOfTheRequestedKind)
{
    struct Case { uint32_t materialFlags, request; bool drawn; };
    const Case cases[] = {
        {0b001, kGIMetaRealtimeEmission, true},
        {0b101, kGIMetaRealtimeEmission, false},   // real-time emissive but black
        {0b010, kGIMetaRealtimeEmission, false},   // baked only
        {0b010, kGIMetaBakedEmission, true},
        {0b110, kGIMetaBakedEmission, false},
        {0b011, kGIMetaRealtimeEmission | kGIMetaBakedEmission, true},
        {0b001, kGIMetaAlbedo, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMetaEmissionDrawn(c.materialFlags, c.request), c.drawn) << c.materialFlags << " " << c.request;
}

TEST(GIMetaPass, AMaterialWithoutAShaderHasNoMetaPass)
{
    EXPECT_EQ(GetMetaPassIndex(nullptr), -1);
}
