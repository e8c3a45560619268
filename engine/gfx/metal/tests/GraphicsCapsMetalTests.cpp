#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GraphicsCapsMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalClasses.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/shaders/GfxDoubleCache.h"
#include "platform/linux/metal/MetalStandIn.h"

namespace
{
std::vector<int32_t> s_DeviceEventsSeenByPlugin;
void RecordDeviceEventForPlugin(int32_t event)
{
    s_DeviceEventsSeenByPlugin.push_back(event);
}

GraphicsCaps CapsOf(const MetalDeviceProfile& profile)
{
    MetalStandInSetProfile(profile);
    GraphicsCaps caps;
    InitMetalGraphicsCaps(caps, *HostMetalDevice());
    return caps;
}

MetalDeviceProfile WithFeatureSets(uint32_t featureSets)
{
    MetalDeviceProfile profile;
    profile.featureSets = featureSets;
    return profile;
}

class ScopedSplitVariable
{
public:
    explicit ScopedSplitVariable(const char* value)
    {
        if (value != nullptr)
            setenv("REDER_METAL_SPLITTING_CB_COMMITS", value, 1);
        else
            unsetenv("REDER_METAL_SPLITTING_CB_COMMITS");
    }
    ~ScopedSplitVariable() { unsetenv("REDER_METAL_SPLITTING_CB_COMMITS"); }
};
} // namespace

TEST(GraphicsCapsMetal, SizeLimitsFollowTheFeatureSets)
{
    struct Case
    {
        uint32_t featureSets;
        int size;
    };
    const Case cases[] = {
        {1u << MTLFeatureSet_iOS_GPUFamily3_v1, 16384},
        {1u << MTLFeatureSet_iOS_GPUFamily1_v3, 8192},
        {(1u << MTLFeatureSet_iOS_GPUFamily3_v1) | (1u << MTLFeatureSet_iOS_GPUFamily1_v3), 16384},
        {0, 16384},
    };
    for (const Case& c : cases)
    {
        const GraphicsCaps caps = CapsOf(WithFeatureSets(c.featureSets));
        EXPECT_EQ(c.size, caps.maxTextureSize) << c.featureSets;
        EXPECT_EQ(c.size, caps.maxCubeMapSize) << c.featureSets;
        EXPECT_EQ(c.size, caps.maxRenderTextureSize) << c.featureSets;
    }
}

TEST(GraphicsCapsMetal, VolumesRenderAndVertexInputFollowsMetalsVertexFormats)
{
    const GraphicsCaps caps = CapsOf(MetalDeviceProfile());
    EXPECT_TRUE(caps.has3DTexture);
    EXPECT_TRUE(caps.hasRenderTo3D);
    EXPECT_EQ(2048, caps.max3DTextureSize);
    // Half and 8-bit components come in the sizes Metal's vertex formats have.
    const uint8_t expected[13] = {15, 10, 8, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    EXPECT_EQ(0, std::memcmp(expected, caps.vertexFormatDimensions, sizeof(expected)));
    EXPECT_EQ(7, caps.vertexDataCaps);
}

TEST(GraphicsCapsMetal, MirrorOnceWrappingIsNotOffered)
{
    EXPECT_TRUE(GraphicsCaps().hasMirrorOnce);
    EXPECT_FALSE(CapsOf(WithFeatureSets(0)).hasMirrorOnce);
}

// Memoryless multisampling needs system 10 and feature set 7; wide colour feature set 7 alone.
TEST(GraphicsCapsMetal, MemorylessMultisamplingAndWideColourFollowFeatureSetSevenAndTheSystem)
{
    struct Case
    {
        uint32_t featureSets;
        int32_t osVersion;
        bool memorylessMSAA, wideColor;
    };
    const Case cases[] = {
        {1u << MTLFeatureSet_iOS_GPUFamily3_v2, 110000, true, true},
        {1u << MTLFeatureSet_iOS_GPUFamily3_v2, 90300, false, true},
        {0, 110000, false, false},
    };
    for (const Case& c : cases)
    {
        MetalDeviceProfile profile = WithFeatureSets(c.featureSets);
        profile.osVersion = c.osVersion;
        const GraphicsCaps caps = CapsOf(profile);
        EXPECT_EQ(c.memorylessMSAA, caps.hasMemorylessMSAA) << c.featureSets << " " << c.osVersion;
        EXPECT_EQ(c.wideColor, caps.hasWideColor) << c.featureSets;
        EXPECT_TRUE(caps.hasAnisoFilter && caps.hasMipLevelBias && caps.hasMipMaxLevel);
        EXPECT_EQ(1, caps.singlePassStereo);
    }
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST(GraphicsCapsMetal, AnAppleNameInAnyCaseSetsOnlyTheAppleFlag)
{
    MetalDeviceProfile profile;
    profile.name = "my ApPlE gpu";
    const GraphicsCaps caps = CapsOf(profile);
    EXPECT_TRUE(caps.metal.isApple);
    EXPECT_FALSE(caps.metal.isAMD);
    EXPECT_FALSE(caps.metal.isIntel);
    EXPECT_FALSE(caps.metal.isNVIDIA);
    EXPECT_EQ("my ApPlE gpu", caps.rendererString);
}

TEST(GraphicsCapsMetal, WithoutFamilyTwoThereAreFourTargetsAndNoASTCSampling)
{
    const GraphicsCaps without = CapsOf(WithFeatureSets(0));
    EXPECT_EQ(4, without.maxMRTs);
    EXPECT_EQ(0u, without.shaderCaps & 0x10);
    for (int format = 48; format <= 59; ++format)
        EXPECT_FALSE(without.IsFormatSupported(int(GetGraphicsFormat(format, false)), kUsageSample, 0)) << format;
    EXPECT_TRUE(without.IsFormatSupported(int(GetGraphicsFormat(4, false)), kUsageSample, 0));

    const GraphicsCaps with = CapsOf(WithFeatureSets(1u << MTLFeatureSet_iOS_GPUFamily2_v1));
    EXPECT_EQ(8, with.maxMRTs);
    EXPECT_EQ(0x10u, with.shaderCaps & 0x10);
    EXPECT_TRUE(with.IsFormatSupported(int(GetGraphicsFormat(48, false)), kUsageSample, 0));
}

TEST(GraphicsCapsMetal, CommandBufferSplittingFollowsTheEnvironment)
{
    struct Case
    {
        const char* value;
        bool on;
        const char* line;   // null: nothing printed
    };
    const Case cases[] = {
        {nullptr, false, nullptr},
        {"0", false, "Metal command buffer splitting enabled: 0"},
        {"2", true, "Metal command buffer splitting enabled: 1"},
    };
    for (const Case& c : cases)
    {
        ScopedSplitVariable variable(c.value);
        LogCapture capture;
        const GraphicsCaps caps = CapsOf(MetalDeviceProfile());
        EXPECT_EQ(c.on, caps.metal.splitCommandBufferCommits) << (c.value ? c.value : "unset");
        const std::string console = capture.ConsoleText();
        EXPECT_EQ(c.line != nullptr, console.find("Metal command buffer splitting enabled") != std::string::npos);
        if (c.line != nullptr)
        {
            EXPECT_NE(std::string::npos, console.find(c.line));
        }
    }
}

TEST(GraphicsCapsMetal, StencilFacesFollowWindingBeforeEightPointOne)
{
    struct Case
    {
        int32_t osVersion;
        bool follows;
    };
    for (const Case& c : {Case{80004, true}, Case{80100, false}, Case{110000, false}})
    {
        MetalDeviceProfile profile;
        profile.osVersion = c.osVersion;
        EXPECT_EQ(c.follows, CapsOf(profile).metal.stencilFacesFollowWinding) << c.osVersion;
    }
}

TEST(GraphicsCapsMetal, ProtocolMethodsAndFamilyThreeSwitchTheirFeatures)
{
    const GraphicsCaps a7 = CapsOf(MetalStandInProfile("A7"));
    EXPECT_FALSE(a7.metal.hasTextureViews);
    EXPECT_FALSE(a7.metal.hasObjectLabels);
    EXPECT_TRUE(a7.metal.lacksFamily3);
    EXPECT_FALSE(a7.IsFormatSupported(0, 9, 0));   // no 2-sample textures
    const GraphicsCaps a11 = CapsOf(MetalStandInProfile("A11"));
    EXPECT_TRUE(a11.metal.hasTextureViews);
    EXPECT_TRUE(a11.metal.hasMemorylessRenderTargets);
    EXPECT_TRUE(a11.metal.hasDeferredStoreActions);
    EXPECT_EQ(0x30000u, a11.shaderCaps & 0x30000);
    EXPECT_FALSE(a11.metal.lacksFamily3);
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST(GraphicsCapsMetal, WideColourDefaultFormatsFollowTheActiveGamut)
{
    struct Case
    {
        const char* model;
        bool displayP3;
        std::vector<int32_t> gamuts;
        int color;
        int colorAlt;
    };
    const Case cases[] = {
        {"A11", true, {3, 0}, 83, 84},
        {"A11", true, {0, 3}, 4, 8},    // the first usable entry wins
        {"A11", false, {3}, 4, 8},      // screen without P3
        {"A9", true, {3}, 4, 8},        // device without wide colour
        {"A11", true, {2, 3}, 83, 84},  // an unknown gamut is skipped
    };
    PlayerSettings settings(kMemDefault);
    SetGameManagerByIndex(kManagerPlayerSettings, &settings);
    for (const Case& c : cases)
    {
        MetalDeviceProfile profile = MetalStandInProfile(c.model);
        profile.displayP3 = c.displayP3;
        MetalStandInSetProfile(profile);
        settings.m_ColorGamuts.clear();
        for (int32_t gamut : c.gamuts)
            settings.m_ColorGamuts.push_back(gamut);
        InitMetalGraphicsCaps(GetGraphicsCaps(), *HostMetalDevice());
        EXPECT_EQ(c.color, GetGraphicsCaps().defaultFormats[0]) << c.model << " " << c.gamuts[0];
        EXPECT_EQ(c.colorAlt, GetGraphicsCaps().defaultFormats[1]) << c.model << " " << c.gamuts[0];
    }
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    ResetGraphicsCaps();
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST(GfxDeviceMetal, RendererSixteenMakesTheMetalDeviceWhenTheSystemHasOne)
{
    SetMetalDeviceCreator([](int) { return CreateGfxDeviceMetal(); });
    MetalDeviceProfile profile;
    profile.screenWidth = 32;
    profile.screenHeight = 32;
    MetalStandInSetProfile(profile);
    InitializeGraphicsPluginInterface();
    GetGraphicsPluginInterface().AddDeviceEventHandler(RecordDeviceEventForPlugin);
    s_DeviceEventsSeenByPlugin.clear();
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererMetal);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxRendererMetal, device->GetRenderer());
    EXPECT_EQ(device, GetCurrentGfxDeviceMetal());
    EXPECT_EQ("Apple A11 GPU", GetGraphicsCaps().rendererString);
    // Plug-ins hear of the device and learn its renderer code.
    EXPECT_EQ((std::vector<int32_t>{0}), s_DeviceEventsSeenByPlugin);
    EXPECT_EQ(16, GetGraphicsPluginInterface().QueryRendererCode());
    REDER_DELETE(device, kMemGfxDevice);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), s_DeviceEventsSeenByPlugin);
    CleanupGraphicsPluginInterface();
    EXPECT_EQ(nullptr, GetCurrentGfxDeviceMetal());
    ResetGraphicsCaps();

    profile.hasDevice = false;
    MetalStandInSetProfile(profile);
    EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererMetal));
    EXPECT_EQ("", GetGraphicsCaps().rendererString);   // left alone
    SetMetalDeviceCreator(nullptr);
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST(GfxDeviceMetal, AnOlderSystemLacksTheNewerDescriptorClassesAndWhatIsBuiltOnThem)
{
    MetalDeviceProfile profile;
    profile.screenWidth = profile.screenHeight = 16;
    profile.osVersion = 90300;
    MetalStandInSetProfile(profile);
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, device);
    EXPECT_NE(nullptr, GetMetalClass(kMTLTextureDescriptorClass));
    EXPECT_NE(nullptr, GetMetalClass(kMTLComputePipelineDescriptorClass));
    EXPECT_EQ(nullptr, GetMetalClass(kMTLHeapDescriptorClass));
    EXPECT_EQ(nullptr, GetMetalClass(kMTLStageInputOutputDescriptorClass));
    // Even where the capabilities would allow heaps, tessellation chunks come from the device.
    GetGraphicsCaps().metal.hasHeaps = true;
    ScratchAllocation chunk;
    device->GetTessellationScratch().Allocate(64, &chunk, 0);
    ASSERT_TRUE(chunk.buffer);
    EXPECT_EQ(nullptr, chunk.buffer->heap());
    chunk = ScratchAllocation();
    REDER_DELETE(device, kMemGfxDevice);
    ResetGraphicsCaps();

    // The system device is kept while the system's own goes: the next creation takes the new one.
    MTLDevice* kept = GetSystemMetalDevice();
    ASSERT_EQ(HostMetalDevice(), kept);
    profile.osVersion = 110000;
    MetalStandInSetProfile(profile);
    EXPECT_NE(kept, HostMetalDevice());
    EXPECT_EQ(kept, GetSystemMetalDevice());
    EXPECT_EQ("Apple A11 GPU", kept->name());
    device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(HostMetalDevice(), GetSystemMetalDevice());
    for (int slot = 0; slot < kMetalClassSlotCount; ++slot)
        EXPECT_NE(nullptr, GetMetalClass(MetalClassSlot(slot))) << slot;
    REDER_DELETE(device, kMemGfxDevice);
    ResetGraphicsCaps();
    MetalStandInSetProfile(MetalDeviceProfile());
}

// With a render thread the main thread asks for declarations while the render thread's clears do:
// the cache must then be the lock-free one, which grows by publishing a new table and retiring the
// old one. Without a render thread it is the plain map, which retires nothing.
TEST(GfxDeviceMetal, AThreadedDeviceKeepsItsVertexDeclarationsWhereBothThreadsMayAsk)
{
    SetMetalDeviceCreator([](int) { return CreateGfxDeviceMetal(); });
    MetalDeviceProfile profile;
    profile.screenWidth = 32;
    profile.screenHeight = 32;
    MetalStandInSetProfile(profile);
    const struct
    {
        const char* option;
        bool threaded;
    } cases[] = {{"force-gfx-st", false}, {"force-gfx-mt", true}};
    for (const auto& c : cases)
    {
        GetBootConfigData().ReplaceValues(c.option, "1");
        GfxDevice* device = InitializeGfxDevice(4);
        ASSERT_NE(nullptr, device) << c.option;
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(nullptr, client) << c.option;
        EXPECT_EQ(c.threaded, client->IsThreaded()) << c.option;
        const int retiredBefore = GetGfxDoubleCacheRetiredTableCount();
        std::vector<VertexDeclaration*> first;
        for (int i = 0; i < 40; ++i)
        {
            // The render thread clears into its pass meanwhile.
            const ColorRGBAf black(0, 0, 0, 0);
            client->Clear(1, &black, 1.0f, 0);
            VertexChannelsInfo channels{};
            channels.channels[0] = {0, uint8_t(i), 0, 3};
            first.push_back(client->GetVertexDeclaration(channels));
        }
        client->PresentFrame();
        for (int i = 0; i < 40; ++i)
        {
            VertexChannelsInfo channels{};
            channels.channels[0] = {0, uint8_t(i), 0, 3};
            EXPECT_EQ(first[size_t(i)], client->GetVertexDeclaration(channels)) << c.option << " " << i;
        }
        if (c.threaded)
            EXPECT_GT(GetGfxDoubleCacheRetiredTableCount(), retiredBefore);
        else
            EXPECT_EQ(retiredBefore, GetGfxDoubleCacheRetiredTableCount());
        DestroyGfxDevice();
        TriggerEndOfFrameCallbacks();
        TriggerEndOfFrameCallbacks();
        GetBootConfigData().RemoveAll();
        ResetGraphicsCaps();
    }
    SetMetalDeviceCreator(nullptr);
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST(GraphicsCapsMetal, FormatMasksComeFromTheLegacyListsWithTheirSRGBTwins)
{
    const GraphicsCaps caps = CapsOf(WithFeatureSets(0));
    // RGBA32 is sampled in its linear and its sRGB member; render format 0 renders into both.
    for (bool sRGB : {false, true})
    {
        const int format = int(GetGraphicsFormat(4, sRGB));
        EXPECT_TRUE(caps.IsFormatSupported(format, kUsageSample, 0)) << sRGB;
        EXPECT_TRUE(caps.IsFormatSupported(format, 1, 0)) << sRGB;   // filterable everywhere by default
    }
    EXPECT_TRUE(caps.IsFormatSupported(8, kUsageRender, 0));
    EXPECT_TRUE(caps.IsFormatSupported(4, kUsageRender, 0));
    // Metal's own exceptions stay on top: no blending for format 32, a fixed mask for 142.
    EXPECT_FALSE(caps.IsFormatSupported(32, 4, 0));
    EXPECT_EQ(caps.formatCaps[142] & 0x119u, 0x119u);
}
