#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/GIMetaPass.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"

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

TEST(GIMetaPass, DrawingSetsTheOutputGlobalsAndLeavesTheControlVectorsZero)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    CreateGlobalShaderState();
    LightmapSettings* settings = NewObject<LightmapSettings>(kMemGI);
    settings->ResetToDefaults();
    settings->GetGISettings().m_AlbedoBoost = 2.0f;
    SetGameManagerByIndex(kManagerLightmapSettings, settings);
    SetActiveColorSpaceQuery([]() -> int32_t { return 1; });

    DrawMetaPasses(kGIMetaAlbedo, nullptr, 0, 0);
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext()->properties;
    auto floatOf = [&](const char* name) { return globals.GetFloat(globals.FindProperty(GetShaderPropertyID(name), kShaderPropFloat)); };
    EXPECT_EQ(floatOf("reder_OneOverOutputBoost"), 0.5f);
    EXPECT_EQ(floatOf("reder_UseLinearSpace"), 1.0f);
    EXPECT_FLOAT_EQ(floatOf("reder_MaxOutputValue"), 0.97f);
    for (const char* name : {"reder_MetaVertexControl", "reder_MetaFragmentControl"})
    {
        const Vector4f value = globals.GetVector(globals.FindVector(GetShaderPropertyID(name)));
        EXPECT_TRUE(value.x == 0 && value.y == 0 && value.z == 0 && value.w == 0) << name;
    }

    SetActiveColorSpaceQuery(nullptr);
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    DestroyObject(settings);
    DestroyGlobalShaderState();
    SetGfxDevice(nullptr);
}
