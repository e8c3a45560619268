// The particle effect control over the particle-system double: playing, a stop that lets the live
// particles finish, and the start colour as the tint.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/effects/tests/ParticleDouble.h"
#include "game/world/elements/ParticleEffectControl.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::Color;
using RederEngine::GameObject;

class ParticleEffectControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ref<GameObject> object = New<GameObject>(Str("effect"));
        control = object->AddComponent<ParticleEffectControl>();
        control->particles = object->AddComponent<RederEngine::ParticleSystem>();
    }
    void TearDown() override
    {
        GameTests::ResetParticleDouble();
        GameTests::ResetScene();
    }
    Ref<ParticleEffectControl> control;
};

TEST_F(ParticleEffectControlTest, PlayStartsAndStopLetsTheLiveParticlesFinish)
{
    GameTests::ParticleState& state = GameTests::ParticlesOf(control->particles);
    control->Play();
    EXPECT_TRUE(state.playing);
    state.particles.resize(3);
    control->Stop();
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.particles.size(), 3u) << "a stop emits no more but clears nothing";
}

TEST_F(ParticleEffectControlTest, TheTintIsTheConstantStartColour)
{
    GameTests::ParticleState& state = GameTests::ParticlesOf(control->particles);
    state.startColourMode = 2;
    control->SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(state.startColourMode, 0) << "a constant colour replaces the two-colour mode";
    const Color read = control->GetColor();
    EXPECT_EQ(read.r, 0.25f);
    EXPECT_EQ(read.g, 0.5f);
    EXPECT_EQ(read.b, 0.75f);
    EXPECT_EQ(read.a, 1.0f);
}

TEST_F(ParticleEffectControlTest, TheBaseShowsItsVisualAndAnswersWhite)
{
    Ref<VisualHolderBase> plain = New<GameObject>(Str("plain"))->AddComponent<VisualHolderBase>();
    plain->visual = control->get_transform();
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(plain->get_VisualTransform(), control->get_transform()));
    const Color white = plain->GetColor();
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
    plain->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(plain->GetColor().r, 1.0f) << "the base keeps no tint";
}
} // namespace
