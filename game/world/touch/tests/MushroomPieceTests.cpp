// Grown mushroom pieces: following their body, the wither, and creatures they launch.
#include <gtest/gtest.h>
#include <limits>
#include "api/core/Transform.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/world/touch/tests/TouchWorld.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class MushroomPieceTest : public TouchWorldTest
{
protected:
    // A piece grown straight up at the origin on a crate centred 0.5 below it.
    Ref<MushroomPiece> GrowOnCrate()
    {
        crate = Crate(0.0f, -0.5f);
        Frame();
        return control->Spawn(crate, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.0f});
    }
    Ref<RederEngine::Rigidbody2D> crate;
};

TEST_F(MushroomPieceTest, AGrownPieceIsPinnedTintedAndPlaysItsGrowClip)
{
    control->tint = {1.0f, 0.0f, 0.0f, 1.0f};
    Ref<MushroomPiece> piece = GrowOnCrate();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->state, MushroomPiece::kGrowing);
    EXPECT_TRUE(Object::OperatorEquals(piece->get_Body(), crate));
    EXPECT_TRUE(Object::OperatorEquals(piece->secondJoint->get_connectedBody(), crate));
    EXPECT_NEAR(piece->joint->get_connectedAnchor().y, 0.5f, 1e-4f) << "the origin in the crate's space";
    EXPECT_NEAR(piece->secondJoint->get_connectedAnchor().y, 1.0f, 1e-4f);
    EXPECT_TRUE(piece->get_OwnBody()->get_simulated());
    EXPECT_NEAR(piece->get_WorldNormal().y, 1.0f, 1e-5f);
    EXPECT_EQ(piece->get_Age(), 0.0f);
    Ref<RecordingPlayer> player = Cast<RecordingPlayer>(piece->animPlayer);
    EXPECT_EQ(player->animation, 10);
    EXPECT_EQ(player->colour.a, 0.5f) << "the grow step's grey on the pose target";
    EXPECT_EQ(piece->GetTint().g, 0.0f) << "the control's tint on the tint target";
    EXPECT_EQ((*piece->tintTarget->renderers)[0]->get_Color().r, 1.0f);
    piece->tintTarget = nullptr;
    piece->SetTint({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(piece->GetTint().r, 1.0f) << "no tint target: white, and the tint goes nowhere";
    EXPECT_EQ(TakeSpawned().size(), 1u);
}

TEST_F(MushroomPieceTest, APieceWithASecondLayerPlaysItsSecondGrowClipThere)
{
    Ref<MushroomPiece> piece = GrowOnCrate();
    Ref<FakePoseTarget> layer = piece->get_gameObject()->AddComponent<FakePoseTarget>();
    piece->overlay = layer;
    piece->Attach(crate, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f});
    const Ref<WeightedEntry> second = piece->AnimEntry(1);
    ASSERT_TRUE(layer->current);
    EXPECT_EQ(layer->current->rangeIndex, second->value);
    EXPECT_EQ(layer->current->range->get_speed(), second->speed);
    EXPECT_EQ(Cast<RecordingPlayer>(piece->animPlayer)->animation, piece->AnimEntry(0)->value) << "the first layer keeps the grow clip";
    EXPECT_FALSE(piece->get_PoseTarget()) << "a player that is not a pose player has no pose target";
}

TEST_F(MushroomPieceTest, APieceWithersTheFrameAfterItsBodyGoesAndOnceOnly)
{
    Ref<MushroomPiece> piece = GrowOnCrate();
    piece->Update();
    EXPECT_EQ(piece->state, MushroomPiece::kGrowing);
    Object::DestroyImmediate(crate->get_gameObject(), false);
    piece->Update();
    EXPECT_EQ(piece->state, MushroomPiece::kWithering);
    EXPECT_EQ(piece->get_Age(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(piece->collider->get_enabled());
    EXPECT_FALSE(piece->get_OwnBody()->get_simulated());
    Ref<RecordingPlayer> player = Cast<RecordingPlayer>(piece->animPlayer);
    EXPECT_EQ(player->animation, 12);
    const float ends = piece->time;
    EXPECT_FLOAT_EQ(ends, Now() + player->stateLength);

    Tick(0.2f);
    piece->Release();
    EXPECT_EQ(piece->time, ends) << "a second release changes nothing";
    Tick(player->stateLength);
    piece->Update();
    EXPECT_FALSE(piece->get_gameObject()->get_activeSelf()) << "back in the pool";
    EXPECT_TRUE(Object::OperatorEquals(control->Get(prefab), piece));
}

TEST_F(MushroomPieceTest, TheStemStretchesAfterItsBodyBetweenHalfAndOneAndAHalfItsLength)
{
    struct Case
    {
        float moveUp;
        bool keeps;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.52f, false}, Case{-0.5f, true}, Case{-0.52f, false}})
    {
        Ref<MushroomPiece> piece = GrowOnCrate();
        piece->get_OwnBody()->set_velocity({1.0f, 1.0f});
        crate->get_transform()->set_position({0.0f, -0.5f + c.moveUp, 0.0f});
        piece->Update();
        EXPECT_EQ(piece->state == MushroomPiece::kGrowing, c.keeps) << c.moveUp;
        if (c.keeps)
        {
            EXPECT_NEAR(piece->stem->get_localScale().y, 1.0f + c.moveUp, 1e-4f) << c.moveUp;
            EXPECT_NEAR(piece->cap->get_position().y, c.moveUp, 1e-4f) << c.moveUp;
        }
        else
        {
            EXPECT_EQ(piece->get_OwnBody()->get_velocity().x, 0.0f) << c.moveUp;
        }
        Object::DestroyImmediate(crate->get_gameObject(), false);
    }
}

TEST_F(MushroomPieceTest, APieceIsFoundBehindItsBodyOrColliderOnlyOnItsLayer)
{
    Ref<MushroomPiece> piece = GrowOnCrate();
    EXPECT_TRUE(Object::OperatorEquals(MushroomPiece::PieceFromCollider(piece->collider), piece));
    EXPECT_FALSE(MushroomPiece::PieceFromCollider(nullptr));
    Ref<RederEngine::BoxCollider2D> bare = MakeGround(5.0f, 0.0f, 1.0f, 1.0f, MushroomPiece::kLauncherLayer);
    bare->get_gameObject()->AddComponent<MushroomPiece>();
    EXPECT_FALSE(MushroomPiece::PieceFromCollider(bare)) << "a piece-layer collider without a body";
    piece->get_gameObject()->set_layer(5);
    EXPECT_FALSE(MushroomPiece::PieceFromBody(piece->get_OwnBody()));
}

TEST_F(MushroomPieceTest, AFreshPieceLaunchesACreatureOnceAndItIsRemovedLater)
{
    Walker creature = MakeWalker("creature", 3.0f, 0.5f);
    Ref<MushroomLaunchTarget> target = creature.character->get_gameObject()->AddComponent<MushroomLaunchTarget>();
    target->creature = creature.character;
    StartScripts();
    Ref<MushroomPiece> piece = GrowOnCrate();
    Ref<MushroomPiece> second = control->Spawn(crate, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f});

    target->Launch(piece);
    EXPECT_TRUE(target->get_IsLaunched());
    EXPECT_GT(creature.rigidbody->get_velocity().y, 0.0f);
    creature.rigidbody->set_velocity({0.0f, 0.0f});
    target->Launch(piece);
    target->Launch(second);
    EXPECT_EQ(creature.rigidbody->get_velocity().y, 0.0f) << "launched already";

    const float health = creature.character->health->get_value();
    int32_t frames = 0;
    while (target->get_enabled() && frames < 200)
    {
        Frame();
        target->Update();
        ++frames;
    }
    EXPECT_NEAR(frames, 108, 1) << "1.8 s of frames";
    EXPECT_FALSE(target->get_enabled());
    EXPECT_EQ(creature.character->health->get_value(), health - 1.0f);
}

TEST_F(MushroomPieceTest, OnlyAGrowingPieceYoungerThanATenthLaunches)
{
    Walker creature = MakeWalker("creature", 3.0f, 0.5f);
    Ref<MushroomLaunchTarget> target = creature.character->get_gameObject()->AddComponent<MushroomLaunchTarget>();
    target->creature = creature.character;
    Ref<MushroomPiece> piece = GrowOnCrate();
    Tick(0.1f);
    target->Launch(piece);
    EXPECT_FALSE(target->get_IsLaunched()) << "0.1 s old";
    piece->Fire();
    piece->Release();
    target->Launch(piece);
    EXPECT_FALSE(target->get_IsLaunched()) << "withering";
}

TEST_F(MushroomPieceTest, ATargetOnItsOwnObjectOutlivesItsRemovedCreature)
{
    Walker creature = MakeWalker("creature", 3.0f, 0.5f);
    Ref<MushroomLaunchTarget> target = New<GameObject>(Str("launcher"))->AddComponent<MushroomLaunchTarget>();
    target->creature = creature.character;
    Ref<MushroomPiece> piece = GrowOnCrate();
    Object::DestroyImmediate(creature.character->get_gameObject(), false);
    EXPECT_NO_THROW(target->Launch(piece));
    EXPECT_FALSE(target->get_IsLaunched()) << "nothing to throw";
    EXPECT_FALSE(target->get_Body());

    // Launched, and the creature removed before the target's time runs out.
    Walker other = MakeWalker("other", 3.0f, 0.5f);
    target->creature = other.character;
    target->Launch(piece);
    ASSERT_TRUE(target->get_IsLaunched());
    Object::DestroyImmediate(other.character->get_gameObject(), false);
    for (int32_t frames = 0; target->get_enabled() && frames < 200; ++frames)
    {
        Frame();
        ASSERT_NO_THROW(target->Update());
    }
    EXPECT_FALSE(target->get_enabled());
}
} // namespace CharacterTests
