// The alpha fader on the game clock and the sensing state's range against a real character pair.
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/effects/AlphaFader.h"
#include "game/characters/states/SensingState.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class SensingAndFadingTest : public CharacterWorldTest
{
protected:
    Ref<AlphaFader> MakeFader(float hold, float fade)
    {
        Ref<GameObject> object = New<GameObject>(Str("faded"));
        Ref<AlphaFader> fader = object->AddComponent<AlphaFader>();
        fader->target = object->AddComponent<ColorRelay>();
        fader->target->SetColor(1.0f, 1.0f, 1.0f, 0.8f);
        fader->target->onColor->AddCallback(
            RederEngine::Events::RederAction1<RederEngine::Color>::FromLambda([this](RederEngine::Color c) { published.push_back(c.a); }));
        fader->holdTime = hold;
        fader->fadeTime = fade;
        fader->Start();
        return fader;
    }

    std::vector<float> published;
};

TEST_F(SensingAndFadingTest, AFaderRisesHoldsFromTheStartOfTheFadeInAndFallsOut)
{
    Ref<AlphaFader> fader = MakeFader(1.0f, 0.25f);
    fader->Begin();
    EXPECT_EQ(fader->target->get_Alpha(), 0.0f);
    struct Moment
    {
        float at;
        float alpha;
        bool running;
    };
    float now = 0.0f;
    for (const Moment& m : {Moment{0.125f, 0.4f, true}, Moment{0.26f, 0.8f, true}, Moment{1.0f, 0.8f, true}, Moment{1.01f, 0.8f, true},
                            Moment{1.135f, 0.4f, true}, Moment{1.27f, 0.0f, false}})
    {
        Tick(m.at - now);
        now = m.at;
        EXPECT_EQ(fader->Step(), m.running) << m.at;
        EXPECT_NEAR(fader->target->get_Alpha(), m.alpha, 0.01f) << m.at;
    }
    EXPECT_FALSE(fader->get_enabled());
    EXPECT_EQ(fader->phase, AlphaFader::kDone);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.front(), 0.0f) << "every alpha the fader sets reaches the relay's listeners";
    EXPECT_EQ(published.back(), 0.0f);
    EXPECT_EQ(published.size(), 5u) << "Begin, two rising steps and two falling: holding publishes nothing";

    Ref<AlphaFader> forever = MakeFader(-1.0f, 0.25f);
    forever->Begin();
    Tick(0.3f);
    EXPECT_FALSE(forever->Step());
    EXPECT_EQ(forever->target->get_Alpha(), 0.8f);
    EXPECT_FALSE(forever->get_enabled());

    Ref<AlphaFader> instant = MakeFader(-1.0f, 0.0f);
    instant->Begin();
    EXPECT_EQ(instant->target->get_Alpha(), 0.8f) << "no fade time: the end alpha at once, never 0 / 0";
}

TEST_F(SensingAndFadingTest, ASensedTargetStaysWithinTheCircleRangeAndIsDroppedJustBeyond)
{
    Walker hunter = MakeWalker("hunter", 0.0f, 0.0f);
    Walker hero = MakeWalker("hero", 3.0f, 0.0f);
    Ref<SensingState> sensing = hunter.character->get_gameObject()->AddComponent<SensingState>();
    sensing->character = hunter.character;
    sensing->size = 2.0f;
    sensing->range = 3.0f;
    sensing->seen = hero.character;
    EXPECT_FALSE(sensing->Sense());
    ASSERT_EQ(hunter.character->get_Target().Get(), hero.character.Get()) << "the seen character becomes the target";
    EXPECT_FALSE(sensing->Sense());
    EXPECT_EQ(hunter.character->get_Target().Get(), hero.character.Get()) << "at exactly the range";

    hero.character->get_transform()->set_position({3.01f, 0.0f, 0.0f});
    sensing->Sense();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(hunter.character->get_Target()));

    sensing->aspect = 0.5f;
    EXPECT_TRUE(sensing->InRange({3.0f, 1.5f}));
    EXPECT_FALSE(sensing->InRange({3.0f, 1.51f})) << "the box is range by range x aspect";
}

TEST_F(SensingAndFadingTest, TheSensorSitsAtTheCharactersMiddleOnItsModel)
{
    Walker hunter = MakeWalker("hunter", 0.0f, 0.0f);
    hunter.character->size = 1.5f;
    hunter.character->get_Model()->set_localScale({1.0f, 2.0f, 1.0f});
    Ref<SensingState> sensing = hunter.character->get_gameObject()->AddComponent<SensingState>();
    sensing->character = hunter.character;
    sensing->size = 2.0f;
    StartScripts();
    ASSERT_TRUE(sensing->sensor);
    const RederEngine::Vector3 local = sensing->sensor->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(local.y, 0.75f) << "half the height, scaled by the model once";
    EXPECT_FALSE(sensing->sensor->get_enabled());
}
} // namespace CharacterTests
