// The hero's dust over the particle-system double: it plays only while the hero walks on the ground.
#include <gtest/gtest.h>
#include <limits>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/hero/Hero.h"
#include "game/world/effects/tests/ParticleDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
class HeroDustTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("hero"));
        hero = object->AddComponent<Hero>();
        hero->airState = object->AddComponent<HeroAirState>();
        Ref<Character> character = object->AddComponent<Character>();
        hero->airState->character = character;
        character->body = object->AddComponent<CreatureBehaviour>();
        ground = object->AddComponent<CharacterBody>();
        character->body->physicsBody = ground;
        hero->dust = New<RederEngine::GameObject>(Str("dust"))->AddComponent<RederEngine::ParticleSystem>();
    }
    void TearDown() override
    {
        GameTests::ResetParticleDouble();
        GameTests::ResetScene();
    }
    void SetWalking(bool grounded, bool walking)
    {
        ground->groundedUntil = grounded ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        hero->get_Body()->motionFlags = walking ? CreatureBehaviour::kWalking : 0;
    }
    Ref<Hero> hero;
    Ref<CharacterBody> ground;
};

TEST_F(HeroDustTest, TheDustPlaysOnlyWhileTheHeroWalksOnTheGround)
{
    GameTests::ParticleState& dust = GameTests::ParticlesOf(hero->dust);
    struct Case
    {
        bool grounded;
        bool walking;
        bool playing;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {true, true, true}, {false, true, false}};
    for (const Case& c : cases)
    {
        SetWalking(c.grounded, c.walking);
        hero->UpdateParticles();
        EXPECT_EQ(dust.playing, c.playing) << c.grounded << c.walking;
    }
    dust.particles.resize(2);
    SetWalking(true, false);
    hero->UpdateParticles();
    EXPECT_EQ(dust.particles.size(), 2u) << "the dust stops emitting; what flies finishes";
}
} // namespace
