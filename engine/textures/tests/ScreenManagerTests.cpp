#include "engine/core/memory/Memory.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerSettings.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
// A 640 x 480 screen that records what the base asks of the platform.
class RecordingScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 640; }
    int32_t GetHeight() const override { return 480; }
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t mode, int32_t refreshRate) override
    {
        applied.push_back({width, height, mode, refreshRate});
        return false;
    }
    void ApplyCursorLock(int32_t mode) override { locks.push_back(mode); }

    struct Applied
    {
        int32_t width, height, mode, refreshRate;
        bool operator==(const Applied&) const = default;
    };
    std::vector<Applied> applied;
    std::vector<int32_t> locks;
};

using ScreenManagerTest = TextureTest;

TEST_F(ScreenManagerTest, ANewManagerHasNothingPendingOrAllowed)
{
    RecordingScreen screen;
    EXPECT_EQ(screen.GetFullScreenMode(), -1);
    EXPECT_TRUE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    EXPECT_EQ(screen.GetAllowedOrientations(), 0u);
    EXPECT_FALSE(screen.HasPendingResolution());
    EXPECT_FALSE(screen.Update());
    EXPECT_FALSE(screen.IsStereoscopic());
    dynamic_array<ScreenRect> cutouts(kMemTempAlloc);
    cutouts.push_back(ScreenRect{1, 2, 3, 4});
    screen.GetCutouts(cutouts);
    EXPECT_TRUE(cutouts.empty());
}

TEST_F(ScreenManagerTest, APendingResolutionIsAppliedOnceWithTheCurrentValuesForWhatWasNotAsked)
{
    RecordingScreen screen;
    screen.RequestResolution(1024, 768, -1, -1);
    EXPECT_TRUE(screen.Update());
    EXPECT_FALSE(screen.Update());
    screen.RequestResolution(-1, -1, -1, 60);
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(screen.applied, (std::vector<RecordingScreen::Applied>{{1024, 768, -1, 0}, {640, 480, -1, 60}}));
}

TEST_F(ScreenManagerTest, ABlockerHoldsTheCursorUnlockedUntilItIsCleared)
{
    RecordingScreen screen;
    screen.SetCursorLockSuspended(false, kCursorSuppressedByPause);
    screen.SetCursorLockMode(1);
    EXPECT_EQ(screen.GetAppliedCursorLock(), 0);
    screen.SetCursorLockSuspended(true, kCursorSuppressedByPause);
    EXPECT_EQ(screen.GetAppliedCursorLock(), 1);
    EXPECT_EQ(screen.locks, std::vector<int32_t>{1});
}

TEST_F(ScreenManagerTest, PlayerSettingsGiveTheAllowedAndDefaultOrientations)
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    settings->allowedAutorotateToLandscapeRight = true;
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    RecordingScreen screen;
    screen.SetOrientationsFromPlayerSettings();
    EXPECT_EQ(screen.GetAllowedOrientations(), 8u);
    struct Case
    {
        int32_t setting, requested;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{3, 3}, Case{4, 5}})
    {
        screen.RequestDefaultOrientation(c.setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), c.requested) << c.setting;
    }
    screen.RequestDefaultOrientation(7);
    EXPECT_EQ(screen.GetRequestedOrientation(), 5);
}

TEST_F(ScreenManagerTest, TheMouseIsInsideOnlyWithinTheScreen)
{
    InputManager* input = NewObject<InputManager>();
    SetGameManagerByIndex(kManagerInputManager, input);
    RecordingScreen screen;
    input->SetMousePosition(Vector2f(0, 0));
    screen.UpdateMouseInside();
    EXPECT_TRUE(screen.GetMouseInside());
    input->SetMousePosition(Vector2f(640, 0));
    screen.UpdateMouseInside();
    EXPECT_FALSE(screen.GetMouseInside());
}

TEST_F(ScreenManagerTest, TheLowerResolutionBlitTextureIsMadeOnceAndHidden)
{
    RecordingScreen screen;
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_EQ(FindTypeByPersistentTypeID(1480428607), TypeOf<LowerResBlitTexture>()) << "the registration table's ID";
    texture->SetFrameBuffer(320, 240);
    EXPECT_EQ(texture->GetDataWidth(), 320);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 320.0f);
}
} // namespace
