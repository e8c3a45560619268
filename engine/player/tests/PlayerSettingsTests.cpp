#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/CursorState.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
class PlayerSettingsTest : public PlayerObjectTest
{
protected:
    PlayerSettings* NewSettings()
    {
        PlayerSettings* settings = NewObject<PlayerSettings>();
        settings->ResetToDefaults();
        return settings;
    }
};

std::vector<int32_t> ToVector(const dynamic_array<int32_t>& values)
{
    return std::vector<int32_t>(values.begin(), values.end());
}

// Construction alone (no reset, no read) leaves a settled state: every member has a value.
TEST_F(PlayerSettingsTest, ANewRecordIsEmptyAndAllowsEveryAspectRatio)
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    for (bool allowed : settings->m_SupportedAspectRatios.allowed)
        EXPECT_TRUE(allowed);
    EXPECT_TRUE(settings->productName.empty());
    EXPECT_TRUE(settings->companyName.empty());
    EXPECT_TRUE(settings->bundleVersion.empty());
    EXPECT_TRUE(settings->preloadedAssets.empty());
    EXPECT_EQ(settings->productGUID, GUID());
    EXPECT_EQ(settings->defaultScreenWidth, 0);
    EXPECT_EQ(settings->activeColorSpace, 0);
    EXPECT_FALSE(settings->cloudEnabled);
    EXPECT_EQ(settings->targetPixelDensity, 0);
    // Whatever label the object has, its texts grow under the string label and its arrays under
    // the array label.
    for (const core::string* text : {&settings->cloudProjectId, &settings->projectName, &settings->organizationId, &settings->companyName,
                                     &settings->productName, &settings->macAppStoreCategory, &settings->bundleVersion})
        EXPECT_EQ(text->get_memory_label().identifier, kMemString.identifier);
    EXPECT_EQ(settings->m_StackTraceTypes.get_memory_label().identifier, kMemDynamicArray.identifier);
    EXPECT_EQ(settings->preloadedAssets.get_memory_label().identifier, kMemDynamicArray.identifier);
    EXPECT_EQ(settings->m_ColorGamuts.get_memory_label().identifier, kMemDynamicArray.identifier);
}

TEST_F(PlayerSettingsTest, ResetThenConsistencyCheckGivesTheDefaults)
{
    PlayerSettings* settings = NewSettings();
    settings->productName = "Kept";
    settings->ResetToDefaults();
    settings->CheckConsistency();
    EXPECT_EQ(settings->targetPixelDensity, 30);
    EXPECT_EQ(settings->activeColorSpace, 0);
    EXPECT_EQ(ToVector(settings->m_StackTraceTypes), std::vector<int32_t>(6, 1));
    EXPECT_EQ(ToVector(settings->m_ColorGamuts), std::vector<int32_t>{0});
    EXPECT_EQ(settings->productName, "Kept") << "the product's names survive a reset";
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->macAppStoreCategory, "public.app-category.games");
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_FLOAT_EQ(settings->androidMaxAspectRatio, 2.1f);
    EXPECT_TRUE(settings->splashScreen.GetShowSplashScreen());
    EXPECT_EQ(settings->vrSettings.daydream.maximumSupportedHeadTracking, 1);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.allowed[0]);
}

TEST_F(PlayerSettingsTest, ConsistencyCheckClampsOutOfRangeValues)
{
    struct Case
    {
        int32_t density, expectedDensity, colorSpace, expectedColorSpace;
        uint32_t threshold, expectedThreshold;
    };
    const Case cases[] = {{2000, 1000, 7, 1, 150, 100}, {-5, 30, -1, 0, 100, 100}, {500, 500, 1, 1, 0, 0}};
    PlayerSettings* settings = NewSettings();
    for (const Case& c : cases)
    {
        settings->targetPixelDensity = c.density;
        settings->activeColorSpace = c.colorSpace;
        settings->xboxOnePresentImmediateThreshold = c.threshold;
        settings->CheckConsistency();
        EXPECT_EQ(settings->targetPixelDensity, c.expectedDensity);
        EXPECT_EQ(settings->activeColorSpace, c.expectedColorSpace);
        EXPECT_EQ(settings->xboxOnePresentImmediateThreshold, c.expectedThreshold);
    }

    settings->m_StackTraceTypes.clear();
    for (int32_t value : {0, 2, 0})
        settings->m_StackTraceTypes.push_back(value);
    settings->CheckConsistency();
    EXPECT_EQ(ToVector(settings->m_StackTraceTypes), (std::vector<int32_t>{0, 2, 0, 1, 1, 1}));
    settings->m_StackTraceTypes.resize_initialized(8, 2);
    settings->CheckConsistency();
    EXPECT_EQ(ToVector(settings->m_StackTraceTypes), (std::vector<int32_t>{0, 2, 0, 1, 1, 1}));
}

TEST_F(PlayerSettingsTest, OrientationQueries)
{
    PlayerSettings* settings = NewSettings();
    settings->allowedAutorotateToPortraitUpsideDown = false;
    EXPECT_EQ(settings->GetAutorotationMask(), 1u | 8u | 4u);
    {
        LogCapture capture;
        EXPECT_FALSE(settings->GetAutorotationAllowed(4));
        EXPECT_TRUE(capture.HasMessage("orientation out of range"));
    }
    const std::pair<int32_t, int32_t> requests[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {9, 0}, {-1, 0}};
    for (const auto& [setting, request] : requests)
    {
        settings->defaultScreenOrientation = setting;
        EXPECT_EQ(settings->GetStartupOrientationRequest(), request) << setting;
    }
}

TEST_F(PlayerSettingsTest, ManagerQueriesAnswerForAnAbsentManager)
{
    EXPECT_EQ(FindPlayerSettings(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings* settings = NewSettings();
    settings->activeColorSpace = 1;
    settings->productName = "Game";
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(GetProductName(), "Game");
}

TEST_F(PlayerSettingsTest, BinaryRecordRoundTripsAndDropsTheBakedFlag)
{
    PlayerSettings* written = NewSettings();
    written->CheckConsistency();
    written->companyName = "Company";
    written->productGUID.data[0] = 0xABCDu;
    written->mobileMTRenderingBaked = true;
    written->preloadedAssets.push_back(PPtr<Object>::FromInstanceID(4));
    dynamic_array<uint8_t> bytes = WriteObject(*written);

    // The head of the record: the GUID, three flags, padding, then the two ints, a flag and padding.
    ASSERT_GT(bytes.size(), 36u);
    int32_t orientation, device, frequency;
    std::memcpy(&orientation, &bytes[20], 4);
    std::memcpy(&device, &bytes[24], 4);
    std::memcpy(&frequency, &bytes[32], 4);
    EXPECT_EQ(orientation, 4);
    EXPECT_EQ(device, 2);
    EXPECT_EQ(frequency, 60);
    EXPECT_EQ(bytes.size() % 4, 0u);

    PlayerSettings* read = NewObject<PlayerSettings>();
    ASSERT_TRUE(ReadObject(*read, bytes));
    EXPECT_FALSE(read->mobileMTRenderingBaked);
    EXPECT_EQ(read->companyName, "Company");
    EXPECT_EQ(read->productGUID.data[0], 0xABCDu);
    EXPECT_EQ(read->targetPixelDensity, 30);
    ASSERT_EQ(read->preloadedAssets.size(), 1u);
    EXPECT_EQ(read->preloadedAssets[0].GetInstanceID(), 4);
    dynamic_array<uint8_t> again = WriteObject(*read);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), again.begin(), again.end())) << "every field read back as written";
}

// A record laid out by hand, field by field as the stored format has it (little-endian, padding
// to 4 after the fields that carry it, strings as count, bytes and padding).
struct TableRecord
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};

    TableRecord& Put(const void* data, size_t size)
    {
        const uint8_t* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return *this;
    }
    TableRecord& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    TableRecord& Bool(bool value) { return Put(&value, 1); }
    TableRecord& Int(int32_t value) { return Put(&value, 4); }
    TableRecord& Float(float value) { return Put(&value, 4); }
    TableRecord& String(const char* text)
    {
        Int(int32_t(std::strlen(text)));
        return Put(text, std::strlen(text)).Align();
    }
    TableRecord& NullPPtr() { return Int(0).Put("\0\0\0\0\0\0\0\0", 8); }
    TableRecord& Color(float r, float g, float b, float a) { return Float(r).Float(g).Float(b).Float(a); }
    TableRecord& Rect(float x, float y, float width, float height) { return Float(x).Float(y).Float(width).Float(height); }
};

// Every field of a record laid out exactly as the stored format has it is read at its place: the
// splash fields pad after the logo flag and after the draw mode, so the overlay opacity is at 92,
// and writing the read record again gives back the same bytes.
TEST_F(PlayerSettingsTest, ARecordLaidOutByTheFormatReadsBackEveryField)
{
    TableRecord r;
    r.Int(1).Int(2).Int(3).Int(4); // 1 "productGUID"
    r.Bool(false); // 2 "AndroidProfiler"
    r.Bool(true); // 3 "AndroidFilterTouchesWhenObscured"
    r.Bool(false).Align(); // 4 "AndroidEnableSustainedPerformanceMode"
    r.Int(105); // 5 "defaultScreenOrientation"
    r.Int(106); // 6 "targetDevice"
    r.Bool(true).Align(); // 7 "useOnDemandResources"
    r.Int(108).Align(); // 8 "accelerometerFrequency"
    r.String("Acme"); // 9 "companyName"
    r.String("Demo"); // 10 "productName"
    r.NullPPtr(); // 11 "defaultCursor"
    r.Float(12.25f).Float(12.75f); // 12 "cursorHotspot"
    // 13: the splash-screen fields
    r.Color(0.25f, 0.5f, 0.75f, 1.0f); // m_SplashScreenBackgroundColor
    r.Bool(false);                     // m_ShowRederSplashScreen
    r.Bool(true).Align();              // m_ShowRederSplashLogo
    EXPECT_EQ(r.bytes.size(), 92u) << "m_SplashScreenOverlayOpacity";
    r.Float(0.375f);                   // m_SplashScreenOverlayOpacity
    r.Int(2);                          // m_SplashScreenAnimation
    r.Int(3);                          // m_SplashScreenLogoStyle
    r.Int(7).Align();                  // m_SplashScreenDrawMode
    r.Float(1.5f); // m_SplashScreenBackgroundAnimationZoom
    r.Float(1.25f); // m_SplashScreenLogoAnimationZoom
    r.Float(0.5f); // m_SplashScreenBackgroundLandscapeAspect
    r.Float(2.0f); // m_SplashScreenBackgroundPortraitAspect
    r.Rect(0.0f, 0.125f, 1.0f, 0.75f); // m_SplashScreenBackgroundLandscapeUvs
    r.Rect(0.25f, 0.0f, 0.5f, 1.0f);   // m_SplashScreenBackgroundPortraitUvs
    r.Int(0);                          // m_SplashScreenLogos: none
    r.NullPPtr(); // m_SplashScreenBackgroundLandscape
    r.NullPPtr(); // m_SplashScreenBackgroundPortrait
    r.NullPPtr(); // m_VirtualRealitySplashScreen
    r.NullPPtr(); // 14 "m_HolographicTrackingLossScreen"
    r.Int(115); // 15 "defaultScreenWidth"
    r.Int(116); // 16 "defaultScreenHeight"
    r.Int(117); // 17 "defaultScreenWidthWeb"
    r.Int(118); // 18 "defaultScreenHeightWeb"
    r.Int(119); // 19 "m_StereoRenderingPath"
    r.Int(120); // 20 "m_ActiveColorSpace"
    r.Bool(true).Align(); // 21 "m_MTRendering"
    r.Int(6).Int(0).Int(1).Int(2).Int(0).Int(1).Int(2); // 22 "m_StackTraceTypes"
    r.Int(123); // 23 "iosShowActivityIndicatorOnLoading"
    r.Int(124); // 24 "androidShowActivityIndicatorOnLoading"
    r.Int(125); // 25 "displayResolutionDialog"
    r.Bool(false); // 26 "iosUseCustomAppBackgroundBehavior"
    r.Bool(true); // 27 "iosAllowHTTPDownload"
    r.Bool(false); // 28 "allowedAutorotateToPortrait"
    r.Bool(true); // 29 "allowedAutorotateToPortraitUpsideDown"
    r.Bool(false); // 30 "allowedAutorotateToLandscapeRight"
    r.Bool(true); // 31 "allowedAutorotateToLandscapeLeft"
    r.Bool(false); // 32 "useOSAutorotation"
    r.Bool(true); // 33 "use32BitDisplayBuffer"
    r.Bool(false); // 34 "preserveFramebufferAlpha"
    r.Bool(true); // 35 "disableDepthAndStencilBuffers"
    r.Bool(false); // 36 "androidStartInFullscreen"
    r.Bool(true).Align(); // 37 "androidRenderOutsideSafeArea"
    r.Int(138).Align(); // 38 "androidBlitType"
    r.Bool(true); // 39 "defaultIsNativeResolution"
    r.Bool(false); // 40 "macRetinaSupport"
    r.Bool(true); // 41 "runInBackground"
    r.Bool(false); // 42 "captureSingleScreen"
    r.Bool(true); // 43 "muteOtherAudioSources"
    r.Bool(false); // 44 "Prepare IOS For Recording"
    r.Bool(true).Align(); // 45 "Force IOS Speakers When Recording"
    r.Int(146); // 46 "deferSystemGesturesMode"
    r.Bool(true); // 47 "hideHomeButton"
    r.Bool(false); // 48 "submitAnalytics"
    r.Bool(true); // 49 "usePlayerLog"
    r.Bool(false); // 50 "bakeCollisionMeshes"
    r.Bool(true); // 51 "forceSingleInstance"
    r.Bool(false); // 52 "resizableWindow"
    r.Bool(true).Align(); // 53 reserved
    r.String("text54"); // 54 "macAppStoreCategory"
    r.Bool(true); // 55 "gpuSkinning"
    r.Bool(false); // 56 "graphicsJobs"
    r.Bool(true); // 57 "xboxPIXTextureCapture"
    r.Bool(false); // 58 "xboxEnableAvatar"
    r.Bool(true); // 59 "xboxEnableKinect"
    r.Bool(false); // 60 "xboxEnableKinectAutoTracking"
    r.Bool(true); // 61 "xboxEnableFitness"
    r.Bool(false); // 62 "visibleInBackground"
    r.Bool(true).Align(); // 63 "allowFullscreenSwitch"
    r.Int(164); // 64 "graphicsJobMode"
    r.Int(165).Align(); // 65 "fullscreenMode"
    r.Int(266); // 66 "xboxSpeechDB"
    r.Bool(true).Align(); // 67 "xboxEnableHeadOrientation"
    r.Bool(false).Align(); // 68 "xboxEnableGuest"
    r.Bool(true).Align(); // 69 "xboxEnablePIXSampling"
    r.Bool(false).Align(); // 70 "metalFramebufferOnly"
    r.Int(171); // 71 "xboxOneResolution"
    r.Int(172); // 72 "xboxOneSResolution"
    r.Int(173); // 73 "xboxOneXResolution"
    r.Int(174); // 74 "xboxOneMonoLoggingLevel"
    r.Int(175); // 75 "xboxOneLoggingLevel"
    r.Bool(false).Align(); // 76 "xboxOneDisableEsram"
    r.Bool(true).Align(); // 77 "xboxOneEnableTypeOptimization"
    r.Int(278); // 78 "xboxOnePresentImmediateThreshold"
    r.Int(179); // 79 "switchQueueCommandMemory"
    r.Int(180); // 80 "switchQueueControlMemory"
    r.Int(181); // 81 "switchQueueComputeMemory"
    r.Int(182); // 82 "switchNVNShaderPoolsGranularity"
    r.Int(183); // 83 "switchNVNDefaultPoolsGranularity"
    r.Int(184); // 84 "switchNVNOtherPoolsGranularity"
    r.Int(185); // 85 "switchNVNMaxPublicTextureIDCount"
    r.Int(186).Align(); // 86 "switchNVNMaxPublicSamplerIDCount"
    r.Bool(true).Align(); // 87 "vulkanEnableSetSRGBWrite"
    r.Bool(true).Bool(false).Bool(true).Bool(false).Bool(true).Align(); // 88 "m_SupportedAspectRatios"
    r.String("text89"); // 89 "bundleVersion"
    r.Int(0); // no entries // 90 "preloadedAssets"
    r.Int(191); // 91 "metroInputSource"
    r.Bool(false).Align(); // 92 "wsaTransparentSwapchain"
    r.Bool(true); // 93 "m_HolographicPauseOnTrackingLoss"
    r.Bool(false); // 94 "xboxOneDisableKinectGpuReservation"
    r.Bool(true).Align(); // 95 "xboxOneEnable7thCore"
    r.Bool(false).Align(); // 96 "isWsaHolographicRemotingEnabled"
    r.Int(1).Align().Bool(true).Align();                                  // cardboard
    r.Int(2).Bool(true).Bool(false).Bool(true).Align().Int(3).Int(4).Align(); // daydream
    r.Int(5).Bool(false).Align();                                         // hololens
    r.Bool(false).Bool(true).Bool(false).Bool(true).Bool(false).Align();  // oculus
    r.Bool(true).Align();                                                 // enable360StereoCapture
    r.Align(); // 97 "vrSettings"
    r.Bool(false); // 98 "protectGraphicsMemory"
    r.Bool(true).Align(); // 99 "enableFrameTimingStats"
    r.Bool(false).Align(); // 100 "useHDRDisplay"
    r.Int(2).Int(0).Int(1); // 101 "m_ColorGamuts"
    r.Int(202); // 102 "targetPixelDensity"
    r.Int(203); // 103 "resolutionScalingMode"
    r.Int(204); // 104 "androidSupportedAspectRatio"
    r.Float(105.5f).Align(); // 105 "androidMaxAspectRatio"
    r.String("text106"); // 106 "cloudProjectId"
    r.Int(207); // 107 "framebufferDepthMemorylessMode"
    r.String("text108"); // 108 "projectName"
    r.String("text109"); // 109 "organizationId"
    r.Bool(false); // 110 "cloudEnabled"
    r.Bool(true); // 111 "enableNativePlatformBackendsForNewInputSystem"
    r.Bool(false); // 112 "disableOldInputManagerSupport"
    r.Bool(true); // 113 "legacyClampBlendShapeWeights"

    PlayerSettings* read = NewObject<PlayerSettings>();
    ASSERT_TRUE(ReadObject(*read, r.bytes));
    const SplashScreenSettings& splash = read->splashScreen;
    EXPECT_EQ(read->companyName, "Acme");
    EXPECT_EQ(read->productName, "Demo");
    EXPECT_EQ(splash.GetBackgroundColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FALSE(splash.GetShowSplashScreen());
    EXPECT_TRUE(splash.GetShowRederLogo());
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.375f);
    EXPECT_EQ(splash.GetAnimation(), 2);
    EXPECT_EQ(splash.GetLogoStyle(), 3);
    EXPECT_EQ(splash.GetDrawMode(), 7);
    EXPECT_EQ(splash.GetBackgroundPortraitAspect(), 2.0f);
    EXPECT_EQ(splash.GetBackgroundPortraitUvs(), Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(read->defaultScreenWidth, 115);
    EXPECT_EQ(read->activeColorSpace, 120);
    EXPECT_EQ(read->macAppStoreCategory, "text54");
    EXPECT_EQ(read->bundleVersion, "text89");
    EXPECT_EQ(read->targetPixelDensity, 202);
    EXPECT_EQ(read->androidMaxAspectRatio, 105.5f);
    EXPECT_EQ(read->organizationId, "text109");
    EXPECT_TRUE(read->legacyClampBlendShapeWeights);
    dynamic_array<uint8_t> again = WriteObject(*read);
    EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(), again.begin(), again.end())) << "every field back at its place";
}

// The record with its splash background colour replaced; the colour is found by its bytes.
dynamic_array<uint8_t> WriteWithSplashColor(PlayerSettings& settings, const ColorRGBAf& color)
{
    dynamic_array<uint8_t> bytes = WriteObject(settings);
    ColorRGBAf current = settings.splashScreen.GetBackgroundColor();
    for (size_t i = 0; i + sizeof(current) <= bytes.size(); i += 4)
    {
        if (std::memcmp(&bytes[i], &current, sizeof(current)) == 0)
        {
            std::memcpy(&bytes[i], &color, sizeof(color));
            return bytes;
        }
    }
    ADD_FAILURE() << "colour not found";
    return bytes;
}

TEST_F(PlayerSettingsTest, OldDefaultSplashColourIsReplacedOnlyInVersion12Records)
{
    const ColorRGBAf old = SplashScreenSettings::OldDefaultBackgroundColor();
    for (int16_t version : {12, 13})
    {
        PlayerSettings* written = NewSettings();
        dynamic_array<uint8_t> bytes = WriteWithSplashColor(*written, old);
        TypeTree tree;
        BuildObjectTree(*written, tree);
        tree.GetNode(tree.Root()).version = version;

        PlayerSettings* read = NewSettings();
        ASSERT_TRUE(ReadObjectThroughTree(*read, tree, bytes));
        ColorRGBAf expected = version == 12 ? SplashScreenSettings::DefaultBackgroundColor() : old;
        EXPECT_EQ(read->splashScreen.GetBackgroundColor(), expected) << version;
        EXPECT_EQ(read->accelerometerFrequency, 60);
    }
}

TEST_F(PlayerSettingsTest, TypeTreeReadsFindRenamedAndMissingFields)
{
    PlayerSettings* written = NewSettings();
    written->muteOtherAudioSources = true;
    written->targetPixelDensity = 77;
    dynamic_array<uint8_t> bytes = WriteObject(*written);
    TypeTree tree;
    BuildObjectTree(*written, tree);
    EXPECT_EQ(tree.GetNode(tree.Root()).version, 18);
    EXPECT_TRUE(FindField(tree, "mobileMTRenderingBaked").IsEnd()) << "the builder leaves the old flag out";
    EXPECT_NE(FindField(tree, "m_MTRendering").GetNode().metaFlags & kMetaAlign, 0u);
    tree.SetFieldName(FindField(tree, "muteOtherAudioSources"), "Override IPod Music");
    tree.SetFieldName(FindField(tree, "targetPixelDensity"), "somethingElse");

    PlayerSettings* read = NewSettings();
    read->targetPixelDensity = 55;
    ASSERT_TRUE(ReadObjectThroughTree(*read, tree, bytes));
    EXPECT_TRUE(read->muteOtherAudioSources);
    EXPECT_EQ(read->targetPixelDensity, 55) << "a field the stored tree lacks keeps its value";
    EXPECT_EQ(read->companyName, written->companyName);
    EXPECT_EQ(read->legacyClampBlendShapeWeights, false);
}

TEST_F(PlayerSettingsTest, AwakeAppliesTheStackTraceModes)
{
    int32_t saved[kLogTypeCount];
    for (int32_t type = 0; type < kLogTypeCount; ++type)
        saved[type] = GetStackTraceLogType(LogType(type));
    PlayerSettings* settings = NewSettings();
    for (int32_t type = 0; type < kLogTypeCount; ++type)
        settings->m_StackTraceTypes[size_t(type)] = type % 3;
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    for (int32_t type = 0; type < kLogTypeCount; ++type)
    {
        EXPECT_EQ(GetStackTraceLogType(LogType(type)), type % 3);
        SetStackTraceLogTypeFromSettings(type, saved[type]);
    }
}

// The settings' cursor becomes the default and current one; a missing texture changes nothing.
TEST_F(PlayerSettingsTest, TheDefaultCursorReachesTheCursorState)
{
    PlayerSettings* settings = NewSettings();
    PlayerSettings* image = NewSettings(); // any loaded object stands in for the texture
    CursorState& state = GetCursorState();
    state = CursorState();
    settings->ApplyDefaultCursor();
    EXPECT_FALSE(state.changed);

    settings->defaultCursor = PPtr<Texture2D>::FromInstanceID(image->GetInstanceID());
    settings->cursorHotspot = Vector2f(3.0f, 5.0f);
    settings->ApplyDefaultCursor();
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(state.defaultCursor.texture, image->GetInstanceID());
    EXPECT_EQ(state.currentCursor.texture, image->GetInstanceID());
    EXPECT_EQ(state.currentCursor.hotspotX, 3.0f);
    EXPECT_EQ(state.currentCursor.hotspotY, 5.0f);

    const CursorRecord kept = state.currentCursor;
    settings->defaultCursor = PPtr<Texture2D>::FromInstanceID(image->GetInstanceID() + 1000);
    settings->ApplyDefaultCursor();
    EXPECT_EQ(state.currentCursor.texture, kept.texture);
    state = CursorState();
}
} // namespace
