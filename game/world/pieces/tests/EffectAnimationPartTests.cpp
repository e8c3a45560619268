// The animator effect part over recording doubles of the engine's animator: restarted, triggered
// or woken. (The particle effect's tests run with the particle double of the visuals' tests.)
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "game/world/pieces/EffectAnimationParts.h"
#include "game/tests/AnimatorDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

using PlayerCalls = GameTests::AnimatorCalls;
PlayerCalls& Calls()
{
    return GameTests::Animators();
}

class EffectAnimationPartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallAnimatorDouble();
        Calls() = PlayerCalls{};
    }
};

TEST_F(EffectAnimationPartTest, TheAnimatorPartRestartsItsStateTriggersWithoutOneAndWakesADisabledAnimator)
{
    struct Case
    {
        const char* what;
        const char* stateName;
        bool enabled;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a named state restarts on every layer from the start", "Glow", true, {"state 4 layer -1 at 0.000000"}},
        {"no state: the play trigger", "", true, {"trigger Play"}},
        {"a disabled animator is only switched on", "Glow", false, {}},
    };
    for (const Case& c : cases)
    {
        Calls() = PlayerCalls{};
        Ref<GameObject> lamp = New<GameObject>(Str("lamp"));
        Ref<RederEngine::Animator> animator = lamp->AddComponent<RederEngine::Animator>();
        animator->set_enabled(c.enabled);
        Ref<AnimatorPart> part = lamp->AddComponent<AnimatorPart>();
        part->stateName = Str(c.stateName);
        part->Awake();
        part->Play();
        EXPECT_EQ(Calls().heard, c.heard) << c.what;
        EXPECT_TRUE(animator->get_enabled()) << c.what;
        part->Stop();
        EXPECT_FALSE(animator->get_enabled()) << c.what;
    }
}

TEST_F(EffectAnimationPartTest, TheAnimatorPartReportsPlayingOnlyWhenAskedAndWithACurrentClip)
{
    Ref<GameObject> lamp = New<GameObject>(Str("lamp"));
    lamp->AddComponent<RederEngine::Animator>();
    Ref<AnimatorPart> part = lamp->AddComponent<AnimatorPart>();
    part->Awake();
    Calls().currentClips = 1;
    EXPECT_FALSE(part->IsPlaying()) << "not asked to report";
    part->reportPlaying = true;
    EXPECT_TRUE(part->IsPlaying());
    Calls().currentClips = 0;
    EXPECT_FALSE(part->IsPlaying());
}
} // namespace
