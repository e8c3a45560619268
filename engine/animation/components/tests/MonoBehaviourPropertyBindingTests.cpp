// A legacy clip animating a script's enabled flag: the write goes through SetEnabled, on the
// component of the curve's script only.
#include <gtest/gtest.h>
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/AnimationState.h"
#include "engine/animation/components/MonoBehaviourPropertyBinding.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"

namespace
{
class EnabledFlagCurves : public AnimationComponentsTest
{
protected:
    // MonoBehaviour's class initialise registers the binding when the module is there first.
    void SetUp() override
    {
        CreateAnimationModule();
        InstallMonoBehaviourPropertyBinding();
        AnimationComponentsTest::SetUp();
    }
    void TearDown() override
    {
        AnimationComponentsTest::TearDown();
        UninstallMonoBehaviourPropertyBinding();
        DestroyAnimationModule();
    }
    static void Sample(Animation& animation, float time)
    {
        AnimationState& playing = *animation.GetState(core::string("toggle"));
        playing.SetFlag(AnimationState::kEnabled, true);
        playing.SetTime(time);
        playing.m_Weight = 1.0f;
        animation.Sample();
    }
};

TEST_F(EnabledFlagCurves, AnAnimatedEnabledFlagTogglesTheCurvesScriptThroughSetEnabled)
{
    using clips_fixture::AnimatedScript;
    using clips_fixture::EventReceiver;
    GameObject& holder = NewGameObject("toggled");
    MonoBehaviour& other = AddScript(holder, EventReceiver::ClassOf());
    MonoBehaviour& animated = AddScript(holder, AnimatedScript::ClassOf());
    MonoScript* found = FindMonoScriptByClass(AnimatedScript::ClassOf());
    const PPtr<MonoScript> script(found != nullptr ? found : CreateMonoScriptForClass(AnimatedScript::ClassOf()));

    AnimationClip& clip = PositionClip("toggle", "unused", {{0.0f, 0.0f}, {3.0f, 0.0f}});
    AnimationCurve enabled;
    // Held values: 0.0005 lies inside the dead band, -0.002 outside it.
    for (const auto& [time, value] : {std::pair{0.0f, 0.0005f}, {1.0f, 0.0005f}, {2.0f, -0.002f}, {3.0f, -0.002f}})
        enabled.AddKey(Keyframe(time, value));
    clip.AddFloatCurve(enabled, "", TypeOf<MonoBehaviour>(), "m_Enabled", script);
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});

    Sample(animation, 0.5f);
    EXPECT_FALSE(animated.GetEnabled());
    EXPECT_FALSE(animated.IsAddedToManager()) << "disabling took it out of the update managers";
    EXPECT_TRUE(other.GetEnabled()) << "another script on the GameObject is not the curve's";

    Sample(animation, 2.5f);
    EXPECT_TRUE(animated.GetEnabled());
    EXPECT_TRUE(animated.IsAddedToManager());
}

TEST_F(EnabledFlagCurves, OnlyTheExactNameOnAValueCurveBinds)
{
    const MonoBehaviourPropertyBinding binding;
    GenericBinding out;
    EXPECT_TRUE(binding.GenerateBinding(core::string("m_Enabled"), false, out));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Enabled"), true, out));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_enabled"), false, out));
}
} // namespace
