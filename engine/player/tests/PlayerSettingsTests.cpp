#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/objects/ObjectRegistry.h"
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
    for (bool allowed : settings->supportedAspectRatios.allowed)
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
}

TEST_F(PlayerSettingsTest, ResetThenConsistencyCheckGivesTheDefaults)
{
    PlayerSettings* settings = NewSettings();
    settings->productName = "Kept";
    settings->ResetToDefaults();
    settings->CheckConsistency();
    EXPECT_EQ(settings->targetPixelDensity, 30);
    EXPECT_EQ(settings->activeColorSpace, 0);
    EXPECT_EQ(ToVector(settings->stackTraceTypes), std::vector<int32_t>(6, 1));
    EXPECT_EQ(ToVector(settings->colorGamuts), std::vector<int32_t>{0});
    EXPECT_EQ(settings->productName, "Kept") << "the product's names survive a reset";
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->macAppStoreCategory, "public.app-category.games");
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_FLOAT_EQ(settings->androidMaxAspectRatio, 2.1f);
    EXPECT_TRUE(settings->splashScreen.GetShowSplashScreen());
    EXPECT_EQ(settings->vrSettings.daydream.maximumSupportedHeadTracking, 1);
    EXPECT_TRUE(settings->supportedAspectRatios.allowed[0]);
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

    settings->stackTraceTypes.clear();
    for (int32_t value : {0, 2, 0})
        settings->stackTraceTypes.push_back(value);
    settings->CheckConsistency();
    EXPECT_EQ(ToVector(settings->stackTraceTypes), (std::vector<int32_t>{0, 2, 0, 1, 1, 1}));
    settings->stackTraceTypes.resize_initialized(8, 2);
    settings->CheckConsistency();
    EXPECT_EQ(ToVector(settings->stackTraceTypes), (std::vector<int32_t>{0, 2, 0, 1, 1, 1}));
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
        settings->stackTraceTypes[size_t(type)] = type % 3;
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    for (int32_t type = 0; type < kLogTypeCount; ++type)
    {
        EXPECT_EQ(GetStackTraceLogType(LogType(type)), type % 3);
        SetStackTraceLogTypeFromSettings(type, saved[type]);
    }
}
} // namespace
