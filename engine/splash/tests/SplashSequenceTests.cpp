// The splash on an injected clock and a device that keeps each immediate-mode quad: timing of the
// states and logos, fades, zooms, background choice and the missing engine logo.
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/splash/SplashSequence.h"

namespace
{
struct Quad
{
    Texture* texture = nullptr;
    ColorRGBAf color;
    std::vector<float> x, y, u, v;
};
std::vector<Quad> s_Quads;
Texture* s_BoundTexture = nullptr;

// Stand-in texture objects: the splash only hands them back to the services.
int s_TextureTokens[6];
Texture* FakeTexture(int index)
{
    return reinterpret_cast<Texture*>(&s_TextureTokens[index]);
}
const int s_EngineLogoIdentity = 0;

class QuadDevice : public RecordingGfxDevice
{
public:
    void ImmediateBegin(int mode, uint32_t channels) override
    {
        s_Quads.emplace_back().texture = s_BoundTexture;
        RecordingGfxDevice::ImmediateBegin(mode, channels);
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        s_Quads.back().color = ColorRGBAf(r, g, b, a);
        RecordingGfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateTexCoordAll(float u, float v, float w) override
    {
        s_Quads.back().u.push_back(u);
        s_Quads.back().v.push_back(v);
        RecordingGfxDevice::ImmediateTexCoordAll(u, v, w);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        s_Quads.back().x.push_back(x);
        s_Quads.back().y.push_back(y);
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
};

bool LoadEngineLogo(SplashSprite& out)
{
    out.identity = &s_EngineLogoIdentity;
    out.texture = FakeTexture(0);
    out.rect = Rectf(0, 0, 20, 10);
    out.textureWidth = 20;
    out.textureHeight = 10;
    return true;
}
void BindTexture(Texture* texture)
{
    s_BoundTexture = texture;
}

SplashLogo UserLogo(int texture, float duration)
{
    SplashLogo logo;
    logo.sprite.identity = &s_TextureTokens[texture];
    logo.sprite.texture = FakeTexture(texture);
    logo.sprite.rect = Rectf(0, 0, 10, 10);
    logo.sprite.textureWidth = logo.sprite.textureHeight = 10;
    logo.duration = duration;
    return logo;
}

class SplashSequenceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&clock);
        SetGfxDevice(&device);
        SplashServices services;
        services.loadEngineLogo = &LoadEngineLogo;
        services.bindTexture = &BindTexture;
        SetSplashServices(services);
        config.showSplashScreen = true;
        s_Quads.clear();
    }
    void TearDown() override
    {
        SetSplashServices(SplashServices());
        SetGfxDevice(nullptr);
        SetClock(nullptr);
    }
    void At(double seconds) { clock.Set(uint64_t(seconds * 1e9 + 0.5)); }
    // Frames every 0.1 s from the current time up to the given time, drawing each one.
    void RunTo(SplashSequence& splash, double seconds, int width = 200, int height = 100)
    {
        while (clock.GetSeconds() < seconds - 1e-9)
        {
            clock.Advance(100000000);
            s_Quads.clear();
            splash.DrawFrame(0, width, height);
        }
    }
    const Quad* QuadOf(Texture* texture) const
    {
        for (const Quad& quad : s_Quads)
            if (quad.texture == texture)
                return &quad;
        return nullptr;
    }

    ManualClock clock;
    QuadDevice device;
    SplashConfig config;
    LogCapture log;
};

TEST_F(SplashSequenceTest, ShortLogoIsShownForTwoSeconds)
{
    config.logos = {UserLogo(1, 0.5f)};
    SplashSequence splash(config);
    EXPECT_FALSE(splash.IsFinished()); // enabled and not begun
    splash.Update();
    EXPECT_EQ(splash.GetState(), SplashSequence::kShowingLogos);
    EXPECT_EQ(splash.GetPhaseDuration(), 2.0);
    At(1.9);
    splash.Update();
    EXPECT_EQ(splash.GetState(), SplashSequence::kShowingLogos);
    At(2.0);
    splash.Update();
    EXPECT_EQ(splash.GetState(), SplashSequence::kFadingOut);
    At(2.5);
    EXPECT_TRUE(splash.IsFinished());
}

TEST_F(SplashSequenceTest, EngineLogoBelowFadesOverTheWholeSequence)
{
    config.showEngineLogo = true;
    config.logos = {UserLogo(1, 3), UserLogo(2, 3), UserLogo(3, 3)};
    SplashSequence splash(config);
    splash.DrawFrame(0, 200, 100);
    EXPECT_EQ(splash.GetTotalDuration(), 9.0f);

    struct Expectation
    {
        double time;
        Texture* logo;
        float logoAlpha, engineAlpha; // quad colours are halved
    };
    const Expectation expectations[] = {
        {0.4, FakeTexture(1), 0.25f, 0.25f},
        {4.5, FakeTexture(2), 0.5f, 0.5f},
        {5.6, FakeTexture(2), 0.25f, 0.5f},
        {8.6, FakeTexture(3), 0.25f, 0.25f},
    };
    for (const Expectation& e : expectations)
    {
        RunTo(splash, e.time);
        const Quad* logo = QuadOf(e.logo);
        const Quad* engine = QuadOf(FakeTexture(0));
        ASSERT_NE(logo, nullptr) << e.time;
        ASSERT_NE(engine, nullptr) << e.time;
        EXPECT_NEAR(logo->color.a, e.logoAlpha, 1e-4f) << e.time;
        EXPECT_NEAR(engine->color.a, e.engineAlpha, 1e-4f) << e.time;
        EXPECT_EQ(engine->color.r, 0.0f); // logo style 0: a dark engine logo
    }
}

TEST_F(SplashSequenceTest, PauseLengthensTheLogoButNotTheBackgroundZoom)
{
    config.animation = 1;
    config.logos = {UserLogo(1, 2)};
    config.backgroundLandscape = FakeTexture(4);
    config.landscapeAspect = 2.0f; // 200 x 100: the whole image
    SplashSequence splash(config);
    splash.DrawFrame(0, 200, 100);
    RunTo(splash, 1.0);
    splash.SetPaused(true);
    At(6.0);
    splash.SetPaused(false);
    RunTo(splash, 6.9);
    EXPECT_EQ(splash.GetState(), SplashSequence::kShowingLogos);
    const Quad* background = QuadOf(FakeTexture(4));
    ASSERT_NE(background, nullptr);
    // The zoom follows the whole sequence's start: 6.9 s in, not 1.9 s.
    const float b = (0.01f * (2.0f - 6.9f) + 1.0f) / 1.02f;
    EXPECT_NEAR(background->u[2] - background->u[0], b, 1e-4f);
    RunTo(splash, 7.0);
    EXPECT_EQ(splash.GetState(), SplashSequence::kFadingOut);
}

TEST_F(SplashSequenceTest, FadeOutFollowsTheSmoothstepWithoutClearing)
{
    config.backgroundColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    SplashSequence splash(config);
    splash.Update(); // no logos: the logo phase ends at once
    ASSERT_EQ(splash.GetState(), SplashSequence::kFadingOut);
    device.ClearTrace();
    At(0.125);
    splash.DrawFrame(0, 200, 100);
    ASSERT_EQ(s_Quads.size(), 1u);
    const float s = 3 * 0.0625f - 2 * 0.015625f;
    EXPECT_NEAR(s_Quads[0].color.a, (1 - s) * 0.5f, 1e-5f);
    EXPECT_NEAR(s_Quads[0].color.r, 0.1f, 1e-6f);
    EXPECT_NEAR(s_Quads[0].color.b, 0.3f, 1e-6f);
    s_Quads.clear();
    At(0.5);
    splash.DrawFrame(0, 200, 100);
    EXPECT_EQ(splash.GetState(), SplashSequence::kFinished);
    EXPECT_TRUE(s_Quads.empty());
    EXPECT_TRUE(device.TraceOf({"Clear"}).empty());
}

TEST_F(SplashSequenceTest, LogoPhaseClearsTheScreenFirst)
{
    config.logos = {UserLogo(1, 2)};
    SplashSequence splash(config);
    splash.DrawFrame(0, 200, 100);
    EXPECT_EQ(device.TraceOf({"Clear"}).size(), 1u);
}

TEST_F(SplashSequenceTest, PortraitBackgroundWithoutLandscapeIsNeverShown)
{
    config.backgroundPortrait = FakeTexture(5);
    config.logos = {UserLogo(1, 2)};
    SplashSequence splash(config);
    RunTo(splash, 0.5, 100, 200);
    EXPECT_EQ(QuadOf(FakeTexture(5)), nullptr);
    EXPECT_FALSE(s_Quads.empty());
    // With a landscape image too, a portrait display shows the portrait one.
    config.backgroundLandscape = FakeTexture(4);
    SplashSequence both(config);
    RunTo(both, 1.0, 100, 200);
    EXPECT_NE(QuadOf(FakeTexture(5)), nullptr);
}

TEST_F(SplashSequenceTest, BuiltInAnimationZoomsBackgroundAndLogo)
{
    config.animation = 1;
    config.logos = {UserLogo(1, 2)};
    config.backgroundLandscape = FakeTexture(4);
    config.landscapeAspect = 2.0f;
    SplashSequence splash(config);
    splash.DrawFrame(0, 200, 100);
    RunTo(splash, 0.4);
    // The logo grows toward its box: 80 x 80 at the end of its phase.
    const Quad* logo = QuadOf(FakeTexture(1));
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->y[1] - logo->y[0], 80.0f / (1.6f * 0.03f + 1.0f), 1e-3f);
    RunTo(splash, 2.0);
    const Quad* background = QuadOf(FakeTexture(4));
    ASSERT_NE(background, nullptr);
    EXPECT_NEAR(background->u[2] - background->u[0], 1.0f / 1.02f, 1e-5f);
}

TEST_F(SplashSequenceTest, MissingEngineLogoIsLoggedAndTheBackgroundFadesOut)
{
    SetSplashServices(SplashServices());
    config.showEngineLogo = true;
    config.logos = {UserLogo(1, 3)};
    SplashSequence splash(config);
    splash.Update();
    EXPECT_TRUE(log.HasMessage("The resource RederSplash-cube.png could not be loaded from the resource file!"));
    EXPECT_EQ(splash.GetState(), SplashSequence::kFadingOut);
}

TEST_F(SplashSequenceTest, OverlayDarkensOrLightensTheBackgroundColour)
{
    config.overlayOpacity = 1.0f;
    config.backgroundColor = ColorRGBAf(1.0f, 0.8f, 0.2f, 1.0f);
    config.logoStyle = 1; // darkened toward black: t = 1 - 0.5 / 1
    SplashSequence dark(config);
    dark.DrawFrame(0, 200, 100);
    ASSERT_FALSE(s_Quads.empty());
    EXPECT_NEAR(s_Quads[0].color.r, 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR(s_Quads[0].color.g, 0.4f * 0.5f, 1e-5f);

    s_Quads.clear();
    config.logoStyle = 0; // lightened toward white: t = 1 - 0.5 / 0.8
    SplashSequence light(config);
    light.DrawFrame(0, 200, 100);
    ASSERT_FALSE(s_Quads.empty());
    const float t = 1.0f - 0.5f / 0.8f;
    EXPECT_NEAR(s_Quads[0].color.b, (t + 0.2f * (1 - t)) * 0.5f, 1e-5f);
}
}
