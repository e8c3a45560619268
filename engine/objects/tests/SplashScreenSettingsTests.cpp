#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/objects/SplashScreenSettings.h"
#include "engine/objects/tests/TransferDoubles.h"

namespace
{
PlayerSettings* const kOwner = reinterpret_cast<PlayerSettings*>(0x100);

// A stored block: the defaults with another colour and overlay opacity.
std::vector<uint8_t> StoredBlock(ColorRGBAf color, float opacity)
{
    SplashScreenSettings settings(kOwner);
    settings.ResetToDefaults();
    TestWriteTransfer writer;
    settings.Transfer(writer);
    std::vector<uint8_t> bytes = writer.bytes;
    std::memcpy(bytes.data(), &color, sizeof(color));
    std::memcpy(bytes.data() + sizeof(color) + 2, &opacity, sizeof(opacity)); // after the colour and two flags
    return bytes;
}

SplashScreenSettings Read(const std::vector<uint8_t>& bytes, int32_t storedVersion)
{
    SplashScreenSettings settings(kOwner);
    settings.ResetToDefaults();
    TestReadTransfer reader(bytes, 0, storedVersion);
    settings.Transfer(reader);
    return settings;
}

TEST(SplashScreenSettingsTest, ConstructionLeavesZerosUntilTheOwnerResets)
{
    SplashScreenSettings settings(kOwner);
    EXPECT_EQ(settings.GetOwner(), kOwner);
    EXPECT_FALSE(settings.GetShowSplashScreen());
    EXPECT_EQ(settings.GetBackgroundLandscapeUvs(), Rectf(0, 0, 0, 0));
    EXPECT_EQ(settings.GetBackgroundColor(), ColorRGBAf(0, 0, 0, 0));
    EXPECT_TRUE(settings.GetLogos().empty());
    EXPECT_EQ(settings.GetLogos().get_memory_label(), kMemDynamicArray);
}

TEST(SplashScreenSettingsTest, DefaultsAfterReset)
{
    SplashScreenSettings settings(kOwner);
    settings.ResetToDefaults();
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetBackgroundColor(), ColorRGBAf(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f));
    EXPECT_FLOAT_EQ(settings.GetBackgroundColor().r, 0.13725491f);
    EXPECT_EQ(settings.GetBackgroundLandscapeUvs(), Rectf(0, 0, 1, 1));
    EXPECT_EQ(settings.GetBackgroundPortraitUvs(), Rectf(0, 0, 1, 1));
    for (float value : {settings.GetBackgroundAnimationZoom(), settings.GetLogoAnimationZoom(), settings.GetBackgroundLandscapeAspect(),
                        settings.GetBackgroundPortraitAspect(), settings.GetOverlayOpacity()})
        EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(settings.GetShowSplashScreen());
    EXPECT_TRUE(settings.GetShowRederLogo());
    EXPECT_EQ(settings.GetLogoStyle(), 1);
    EXPECT_EQ(settings.GetAnimation(), 1);
    EXPECT_EQ(settings.GetDrawMode(), 0);
    EXPECT_EQ(settings.GetBackgroundLandscape(), 0);
    EXPECT_EQ(settings.GetBackgroundPortrait(), 0);
}

TEST(SplashScreenSettingsTest, NegativeOverlayOpacityCountsAsZero)
{
    ColorRGBAf color = SplashScreenSettings::DefaultBackgroundColor();
    EXPECT_EQ(Read(StoredBlock(color, -0.3f), 20).GetOverlayOpacity(), 0.0f);
    EXPECT_EQ(Read(StoredBlock(color, 0.7f), 20).GetOverlayOpacity(), 0.7f);
}

TEST(SplashScreenSettingsTest, TheOldDefaultColourIsReplacedInOldData)
{
    ColorRGBAf old = SplashScreenSettings::OldDefaultBackgroundColor();
    EXPECT_EQ(Read(StoredBlock(old, 1.0f), 12).GetBackgroundColor(), SplashScreenSettings::DefaultBackgroundColor());
    EXPECT_EQ(Read(StoredBlock(old, 1.0f), 13).GetBackgroundColor(), old);
    ColorRGBAf chosen(0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_EQ(Read(StoredBlock(chosen, 1.0f), 12).GetBackgroundColor(), chosen);
}

TEST(SplashScreenSettingsTest, FieldsAreStoredInThePlayerSettingsOrder)
{
    SplashScreenSettings settings(kOwner);
    settings.ResetToDefaults();
    TestWriteTransfer writer;
    settings.Transfer(writer);
    std::vector<std::string> topLevel;
    for (const std::string& field : writer.fields)
        if (field.rfind("m_Splash", 0) == 0 || field.rfind("m_Show", 0) == 0 || field.rfind("m_Virtual", 0) == 0)
            topLevel.push_back(field);
    EXPECT_EQ(topLevel, (std::vector<std::string>{
                            "m_SplashScreenBackgroundColor", "m_ShowRederSplashScreen", "m_ShowRederSplashLogo", "m_SplashScreenOverlayOpacity",
                            "m_SplashScreenAnimation", "m_SplashScreenLogoStyle", "m_SplashScreenDrawMode", "m_SplashScreenBackgroundAnimationZoom",
                            "m_SplashScreenLogoAnimationZoom", "m_SplashScreenBackgroundLandscapeAspect", "m_SplashScreenBackgroundPortraitAspect",
                            "m_SplashScreenBackgroundLandscapeUvs", "m_SplashScreenBackgroundPortraitUvs", "m_SplashScreenLogos",
                            "m_SplashScreenBackgroundLandscape", "m_SplashScreenBackgroundPortrait", "m_VirtualRealitySplashScreen"}));
}
} // namespace
