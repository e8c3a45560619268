// The input-mode fader on the scene, input and canvas doubles: groups hidden in the named input
// modes at start and faded over real time when the mode changes.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/world/effects/InputModeFader.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"

namespace
{
using RederEngine::CanvasGroup;
using RederEngine::GameObject;

// The mode the player's last device set (after the input's own start-up, which sets one).
void SetMode(int32_t mode)
{
    GameInput::get_Mode();
    StaticsOf<GameInput>().Mode = mode;
}

class InputModeFaderTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetUiDouble();
        GameTests::ResetInput();
        GameTests::Input().unscaledDeltaTime = 0.05f;
        fader = New<GameObject>(Str("hints"))->AddComponent<InputModeFader>();
        fader->groups = System::Array<CanvasGroup>::New(2);
        for (int32_t i = 0; i < 2; ++i)
            (*fader->groups)[i] = New<GameObject>(Str("group"))->AddComponent<CanvasGroup>();
    }
    void TearDown() override
    {
        SetMode(GameInput::kModeKeyboard);
        GameTests::ResetScene();
    }
    float Alpha(int32_t index) { return (*fader->groups)[index]->get_alpha(); }
    Ref<InputModeFader> fader;
};

TEST_F(InputModeFaderTest, HiddenModesStartHiddenAndAChangeFadesOverAQuarterSecondOfRealTime)
{
    fader->hideInModes = GameInput::kModeTouch;
    SetMode(GameInput::kModeTouch);
    fader->Start();
    EXPECT_EQ(Alpha(0), 0.0f);
    EXPECT_EQ(Alpha(1), 0.0f);

    SetMode(GameInput::kModeController);
    fader->Update();
    EXPECT_FLOAT_EQ(Alpha(0), 0.2f) << "0.05 s of 0.25";
    EXPECT_FLOAT_EQ(Alpha(1), 0.2f);
    for (int32_t i = 0; i < 6; ++i)
        fader->Update();
    EXPECT_EQ(Alpha(0), 1.0f) << "never past the target";
}

TEST_F(InputModeFaderTest, NoModeBitsNeverHide)
{
    for (const int32_t mode : {GameInput::kModeKeyboard, GameInput::kModeController, GameInput::kModeTouch, GameInput::kModeMouse})
    {
        SetMode(mode);
        fader->Start();
        EXPECT_FALSE(fader->IsHidden()) << mode;
        EXPECT_EQ(Alpha(0), 1.0f);
    }
}
} // namespace
