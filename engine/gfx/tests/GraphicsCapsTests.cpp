#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/gfx/GfxDeviceTypes.h"

TEST(GraphicsCapsTests, AFreshRecordAcceptsOnlyFilteringBlendingAndRandomWrites)
{
    const GraphicsCaps caps;
    for (int format = 0; format < kGraphicsFormatCount; ++format)
    {
        const bool everything = format == 142 || format == 143;
        for (int usage : {1, 4, 8})
            EXPECT_TRUE(caps.IsFormatSupported(format, usage, 0)) << format << " " << usage;
        for (int usage : {0, 3})
            EXPECT_EQ(everything, caps.IsFormatSupported(format, usage, 0)) << format << " " << usage;
    }
    EXPECT_FALSE(caps.IsFormatSupported(kGraphicsFormatCount, 1, 0));
    EXPECT_EQ(0, caps.FindSupportedFormatInChain(0, 1));
}

TEST(GraphicsCapsTests, RequirementChecksNameTheMissingVersion)
{
    struct Case
    {
        int32_t renderer;
        int level, major, minor;
        const char* expected;
    } cases[] = {
        {kGfxRendererOpenGLCore, 0, 3, 1, "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 0, 3, 2, ""},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 2, 0, "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 3, 3, 0, "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererMetal, 0, 0, 0, ""},
    };
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.hasSRGBReadWrite = true;
    for (const Case& c : cases)
    {
        caps.gles.deviceLevel = c.level;
        caps.gles.glMajorVersion = c.major;
        caps.gles.glMinorVersion = c.minor;
        EXPECT_EQ(c.expected, caps.CheckGPUSupported(c.renderer, 0));
    }
}

TEST(GraphicsCapsTests, LinearRenderingNeedsSRGBExceptOnTheNullDevice)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    EXPECT_EQ("Your GPU (Test GPU) or driver doesn't support linear rendering", caps.CheckGPUSupported(kGfxRendererMetal, 1));
    EXPECT_EQ("", caps.CheckGPUSupported(kGfxRendererNull, 1));
}

TEST(GraphicsCapsTests, DeferredPathsNeedMemoryAndFourTargets)
{
    struct Case
    {
        int64_t memoryMB;
        int maxMRTs;
        bool lighting, shading;
    } cases[] = {{449, 8, false, false}, {0, 8, true, true}, {450, 8, true, true}, {1024, 3, true, false}};
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderCaps = 0x10CFEB;
        caps.formatCaps[144] |= 1u << kUsageRender;
        caps.maxMRTs = c.maxMRTs;
        caps.FinalizeCaps(kGfxRendererNull, c.memoryMB);
        EXPECT_EQ(c.lighting, caps.hasDeferredLighting) << c.memoryMB;
        EXPECT_EQ(c.shading, caps.hasDeferredShading) << c.memoryMB;
    }
}

namespace
{
// Chains of the fixture: 10 -> 11 -> 12 -> 10 (a loop), 20 -> 21 -> 21 (ends at itself), 30 -> 0.
int ChainFixtureAlternative(int format)
{
    switch (format)
    {
    case 10: return 11;
    case 11: return 12;
    case 12: return 10;
    case 20: return 21;
    case 30: return 0;
    default: return format;
    }
}
} // namespace

TEST(GraphicsCapsTests, FormatChainsEndAtLoopsSelfLinksAndFormatZero)
{
    uint32_t masks[kGraphicsFormatCount] = {};
    const int sample = 1 << kUsageSample;
    masks[12] = sample;
    masks[0] = sample;
    struct Case
    {
        int format;
        int expected;
    } cases[] = {
        {10, 12},   // found two links on
        {12, 12},   // its own mask first
        {11, 12},
        {20, 0},    // 21 links to itself and lacks the usage
        {30, 0},    // format 0 ends the chain even when its mask has the usage
        {0, 0},
        {200, 0},   // outside the table
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindFormatInChain(masks, c.format, kUsageSample, &ChainFixtureAlternative)) << c.format;
    masks[12] = 0;
    EXPECT_EQ(0, FindFormatInChain(masks, 10, kUsageSample, &ChainFixtureAlternative));   // the loop comes back to 10
}

TEST(GraphicsCapsTests, TheSearchFollowsTheFormatTablesFallbacks)
{
    GraphicsCaps caps;
    const int sample = 0;
    for (uint32_t& mask : caps.formatCaps)
        mask &= ~(1u << sample);
    // RGBA16 SFloat falls back to 52; R8 UNorm to RGBA8 UNorm; Alpha16 to 54, then to 8.
    caps.formatCaps[52] |= 1u << sample;
    caps.formatCaps[8] |= 1u << sample;
    EXPECT_EQ(52, caps.FindSupportedFormatInChain(48, sample));
    EXPECT_EQ(8, caps.FindSupportedFormatInChain(5, sample));
    EXPECT_EQ(8, caps.FindSupportedFormatInChain(55, sample));
    caps.formatCaps[8] &= ~(1u << sample);
    EXPECT_EQ(0, caps.FindSupportedFormatInChain(5, sample));
}

TEST(GraphicsCapsTests, LegacySupportFillsSamplingAndRenderingWithTheSRGBTwins)
{
    GraphicsCaps caps;
    EXPECT_FALSE(caps.hasBlendLogicOps);
    EXPECT_FALSE(caps.hasBlendAdvancedCoherent);
    EXPECT_FALSE(caps.usePointShadowRGBAEncoding);
    uint8_t textures[66] = {};
    uint8_t renderTextures[29] = {};
    textures[4] = 1;         // 8-bit RGBA: linear 8, sRGB 4
    renderTextures[0] = 1;   // 8-bit RGBA target and its sRGB twin
    renderTextures[20] = 1;  // 59 and its twin 57
    caps.InitFormatCapsFromLegacySupport(0x200, textures, renderTextures);
    EXPECT_EQ(caps.formatCaps[8], 0x200u | 0x112u | 1u | 8u);
    EXPECT_EQ(caps.formatCaps[4], 0x200u | 0x112u | 1u | 8u);
    EXPECT_EQ(caps.formatCaps[59] & 8u, 8u);
    EXPECT_EQ(caps.formatCaps[57] & 8u, 8u);
    // Everything else holds only the base set, the defaults' formats included.
    EXPECT_EQ(caps.formatCaps[142], 0x312u);
    EXPECT_EQ(caps.formatCaps[0], 0x312u);
}

// The record is a run-time static named for the memory reports, made by run-time initialisation.
TEST(GraphicsCapsTests, TheRecordIsTheRunTimeStaticNamedRenderingGraphicsCaps)
{
    const RuntimeStaticPointer* found = nullptr;
    for (RuntimeStaticCallbacksNode* node = GetRuntimeStaticList().head; node != nullptr; node = node->next)
    {
        auto* record = static_cast<RuntimeStaticPointer*>(node->userData);
        // Only run-time statics keep their own node inside the record they hand as user data.
        if (record == nullptr || &record->node != node)
            continue;
        if (std::strcmp(record->areaName, "Rendering") == 0 && std::strcmp(record->objectName, "GraphicsCaps") == 0)
            found = record;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->pointer.load(), &GetGraphicsCaps());
}
