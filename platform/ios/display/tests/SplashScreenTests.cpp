#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/ios/display/SplashScreen.h"

namespace
{
TEST(SplashScreenTest, LaunchImageCandidatesFollowTheScreenAndOrientation)
{
    struct Case
    {
        bool pad;
        OrientationMask mask;
        double width, height;
        int32_t orientation;
        double scale;
        std::vector<std::string> names;
    };
    const OrientationMask portrait{true, false, false, false};
    const OrientationMask landscape{false, false, true, true};
    const Case cases[] = {
        {false, portrait, 414, 736, 1, 3, {"LaunchImage-800-Portrait-736h@3x", "LaunchImage~736h", "LaunchImage@2x", "LaunchImage"}},
        {true, landscape, 1024, 768, 3, 2, {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}},
        {true, landscape, 1024, 1366, 3, 3, {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}},
        {false, portrait, 375, 667, 1, 1, {"LaunchImage-800-667h", "LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage"}},
        // Asked for portrait on a landscape-only application: the landscape image.
        {false, landscape, 375, 812, 1, 3, {"LaunchImage-1100-Landscape-2436h@3x", "LaunchImage@2x", "LaunchImage"}},
        {false, portrait, 320, 480, 1, 2, {"LaunchImage@2x", "LaunchImage"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchImageCandidates(c.pad, c.mask, c.width, c.height, c.orientation, c.scale), c.names) << c.width << "x" << c.height;
}

TEST(SplashScreenTest, AnOldPhoneWithALandscapeInterfaceFileStaysLandscapeLeft)
{
    SplashFacts facts;
    facts.widthPoints = 375;
    facts.heightPoints = 667;
    facts.systemVersion = 100300;
    facts.launchStoryboardName = "LaunchScreen-iPhone";
    const SplashChoice choice = ChooseSplash(OrientationMaskOfInfo({"UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}), facts);
    EXPECT_FALSE(choice.splashRotates);
    EXPECT_TRUE(choice.usesLaunchInterfaceFile);
    EXPECT_EQ(choice.splashOrientation, 3);
    EXPECT_EQ(supportedInterfaceOrientations(choice.mask), 8);

    facts.systemVersion = 110000;
    EXPECT_TRUE(ChooseSplash(OrientationMask{true, false, true, false}, facts).splashRotates);
}

TEST(SplashScreenTest, WithoutUpsideDownAnUpsideDownOnlyApplicationGetsPortrait)
{
    SplashFacts facts;
    facts.supportsUpsideDown = false;
    testing::internal::CaptureStdout();
    const SplashChoice choice = ChooseSplash(OrientationMask{false, true, false, false}, facts);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This device does not support UpsideDown orientation, so we switched to Portrait.\n");
    EXPECT_EQ(supportedInterfaceOrientations(choice.mask), 2);
}
} // namespace
