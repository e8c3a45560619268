#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "tests/support/TestRunFolder.h"
#include <string>
#include <vector>
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/SplashScreen.h"
#include "platform/linux/paths/HostPaths.h"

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
// The splash shows the best launch image the bundle has for the screen and the orientation it
// allows, reports the screen's size early, and turns a splash that does not rotate to where the
// application stays.
class SplashScreenShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetScreenRecord();
        m_Bundle = TestRunFolder() + "/splash-bundle";
        std::filesystem::create_directories(m_Bundle);
    }
    void TearDown() override
    {
        SplashScreen::Remove();
        std::filesystem::remove_all(m_Bundle);
    }
    void Touch(const std::string& name) { std::ofstream(m_Bundle + "/" + name); }
    SplashScreenContext Context(double width, double height, double scale)
    {
        SplashScreenContext context;
        context.bundlePath = m_Bundle;
        context.widthPoints = width;
        context.heightPoints = height;
        context.scale = scale;
        context.allowed = OrientationMask{true, false, false, false};
        return context;
    }
    std::string m_Bundle;
};

TEST_F(SplashScreenShowTest, TheBestImageTheBundleHasIsShownAndTheScreenSizeReportedFirst)
{
    Touch("LaunchImage.png");
    Touch("LaunchImage~736h.png");
    SplashFacts facts;
    facts.widthPoints = 414;
    facts.heightPoints = 736;
    facts.systemVersion = 120400;
    SplashScreen& splash = SplashScreen::Show(facts, Context(414, 736, 3));
    EXPECT_EQ(splash.GetImagePaths(), (std::vector<std::string>{m_Bundle + "/LaunchImage~736h.png", m_Bundle + "/LaunchImage.png"}));
    int width = 0, height = 0;
    PlayerRenderingSurfaceSize(&width, &height);
    EXPECT_EQ(width, 1242);
    EXPECT_EQ(height, 2208);
    EXPECT_EQ(splash.GetIndicatorStyle(), -1) << "no indicator key: no indicator";
}

TEST_F(SplashScreenShowTest, AnOldPhonesLandscapeInterfaceFileTurnsTheSplashToLandscape)
{
    Touch("LaunchScreen-iPhone.nib");
    SplashFacts facts;
    facts.widthPoints = 375;
    facts.heightPoints = 667;
    facts.systemVersion = 100300;
    facts.launchStoryboardName = "LaunchScreen-iPhone";
    SplashScreenContext context = Context(375, 667, 2);
    context.allowed = OrientationMask{false, false, true, true};
    context.indicatorStyle = 2;
    SplashScreen& splash = SplashScreen::Show(facts, context);
    EXPECT_EQ(splash.GetInterfaceFilePath(), m_Bundle + "/LaunchScreen-iPhone.nib");
    EXPECT_TRUE(splash.GetImagePaths().empty());
    EXPECT_EQ(splash.GetRotationTarget(), 3);
    EXPECT_EQ(supportedInterfaceOrientations(splash.GetChoice().mask), 8);
    EXPECT_EQ(splash.GetBoundsWidth(), 667);
    EXPECT_EQ(splash.GetBoundsHeight(), 375);
    EXPECT_EQ(splash.GetIndicatorStyle(), 2);
}

TEST_F(SplashScreenShowTest, ACompiledLaunchStoryboardStandsAloneWithoutIndicator)
{
    Touch("LaunchImage.png");
    std::filesystem::create_directories(m_Bundle + "/Launch.storyboardc");
    SplashFacts facts;
    facts.launchStoryboardName = "Launch";
    SplashScreenContext context = Context(375, 812, 3);
    context.indicatorStyle = 1;
    SplashScreen& splash = SplashScreen::Show(facts, context);
    EXPECT_TRUE(splash.UsesStoryboard());
    EXPECT_TRUE(splash.GetImagePaths().empty());
    EXPECT_EQ(splash.GetIndicatorStyle(), -1);
}
// The bundle's Info.txt names the storyboard; it is read once for the process, so the test runs
// in a child that starts without an answer yet.
TEST_F(SplashScreenShowTest, TheInfoNamesTheLaunchStoryboardOnceForTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(m_Bundle + "/Launch.storyboardc");
    std::ofstream(m_Bundle + "/Info.txt") << "UILaunchStoryboardName=Launch.storyboard\n";
    EXPECT_EXIT(
        {
            SetHostBundlePath(m_Bundle.c_str());
            const char* first = ReadLaunchStoryboardName();
            std::filesystem::remove(m_Bundle + "/Info.txt");
            const bool same = ReadLaunchStoryboardName() == first;
            SplashFacts facts;
            facts.launchStoryboardName = LaunchStoryboardBaseName();
            const bool storyboard = SplashScreen::Show(facts, Context(375, 812, 3)).UsesStoryboard();
            std::fprintf(stderr, "[%s] same %d base [%s] storyboard %d", PlayerLaunchStoryboardName(), same, facts.launchStoryboardName.c_str(), storyboard);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "\\[Launch\\.storyboard\\] same 1 base \\[Launch\\] storyboard 1");
}
} // namespace
