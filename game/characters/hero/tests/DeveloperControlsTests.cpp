// The hero's developer controls on the real 2D world, with keys pressed on the input manager.
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "engine/core/logging/LogCapture.h"
#include "game/characters/body/HealthMeter.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace CharacterTests
{
class DeveloperControlsTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        m_Input = NewObject<InputManager>();
        SetGameManagerByIndex(kManagerInputManager, m_Input);
        rig = MakeHeroRig(0.0f, 5.0f);
        Frame();
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerInputManager, nullptr);
        HeroWorldTest::TearDown();
    }
    InputManager* m_Input = nullptr;
    HeroRig rig;
};

TEST_F(DeveloperControlsTest, TheLeftModifierAloneHoldsTheHeroAgainstGravity)
{
    Ref<RederEngine::Rigidbody2D> body = rig.walker.rigidbody;
    body->set_gravityScale(0.0f);
    body->set_velocity({2.0f, -3.0f});
    m_Input->SetKeyState(304, true);
    rig.hero->ReadInput();
    Frame();
    // Force (0 - vx, 1 - vy) x 8 over one step.
    const float step = RederEngine::Time::get_fixedDeltaTime() / body->get_mass();
    EXPECT_NEAR(body->get_velocity().x, 2.0f - 16.0f * step, 1e-3f);
    EXPECT_NEAR(body->get_velocity().y, -3.0f + 32.0f * step, 1e-3f);
}

TEST_F(DeveloperControlsTest, BothModifiersHeldToggleGodModeOncePerSecond)
{
    Ref<HealthMeter> health = rig.walker.character->health;
    m_Input->SetKeyState(304, true);
    m_Input->SetKeyState(303, true);
    Tick(1.5f); // the first toggle needs a second since the last one, at 0
    int32_t toggles = 0;
    bool last = rig.hero->godMode;
    const float start = Now();
    while (Now() - start < 3.0f)
    {
        rig.hero->ReadInput();
        toggles += rig.hero->godMode != last;
        last = rig.hero->godMode;
        Frame();
    }
    EXPECT_EQ(toggles, 3);
    ASSERT_TRUE(rig.hero->godMode);
    health->set_value(1.0f);
    rig.hero->ReadInput();
    EXPECT_FLOAT_EQ(health->get_value(), health->get_max()) << "god mode refills the health";

    // This world has no text meshes, so the floating text service is missing and logs the notice.
    LogCapture log;
    m_Input->InputEndFrame();
    m_Input->SetKeyState(303, false);
    m_Input->SetKeyState(103, true);
    rig.hero->ReadInput();
    EXPECT_FALSE(rig.hero->godMode) << "G toggles at once";
    EXPECT_TRUE(log.HasMessage("There is no floating text service to show: God mode off")) << "the toggle shows its notice";
}
} // namespace CharacterTests

namespace CharacterTests
{
// The navigation keys, first match only: P and N pressed this frame, the modifiers held.
TEST_F(DeveloperControlsTest, NavigationKeysPickOneRestartByTheModifiers)
{
    using Jump = Hero::LevelJump;
    struct Case
    {
        int32_t key;
        bool left, right;
        Jump expected;
    };
    const Case cases[] = {
        {0, true, true, Jump::None},
        {112, true, false, Jump::LevelStart},
        {110, true, false, Jump::LevelEnd},
        {112, false, false, Jump::PreviousCheckpoint},
        {110, false, true, Jump::NextCheckpoint}, // the right modifier alone needs the bumper
        {112, true, true, Jump::LevelStart},
    };
    for (const Case& c : cases)
    {
        if (c.key != 0)
            m_Input->SetKeyState(c.key, true);
        EXPECT_EQ(Hero::ReadLevelJump(c.left, c.right), c.expected) << c.key << " " << c.left << c.right;
        m_Input->InputEndFrame();
        if (c.key != 0)
            m_Input->SetKeyState(c.key, false);
        m_Input->InputEndFrame();
    }
    m_Input->SetKeyState(112, true);
    m_Input->InputEndFrame();
    EXPECT_EQ(Hero::ReadLevelJump(false, false), Jump::None) << "a key held from an earlier frame jumps no more";
    rig.hero->ReadInput(); // no director: nothing to restart, nothing fails
}
} // namespace CharacterTests
