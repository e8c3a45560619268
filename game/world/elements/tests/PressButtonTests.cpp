// The pressure button: its sensor and block, the squash tween and who may press it.
#include <gtest/gtest.h>
#include "api/physics2d/Collider2D.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/world/elements/PressurePlateElement.h"
#include "game/world/elements/PressButton.h"
#include "game/world/elements/tests/CreatureWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class PressButtonTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        Ref<SheetSprite> sprite = New<GameObject>(Str("button"))->AddComponent<SheetSprite>();
        sprite->frame = New<AtlasFrame>();
        sprite->frame->bottomRight = {200.0f, 100.0f};
        pose = sprite->get_gameObject()->AddComponent<FakePoseTarget>();
        button = New<GameObject>(Str("press"))->AddComponent<PressButton>();
        button->visual = sprite;
        button->animated = System::Array<RederEngine::MonoBehaviour>::New(1);
        (*button->animated)[0] = pose;
        button->releasedObject = New<GameObject>(Str("released"))->get_transform();
        EXPECT_TRUE(button->IsFresh());
        button->Start();
        sensor = GetSensor();
    }
    Ref<PlateSensor> GetSensor()
    {
        Ref<RederEngine::GameObject> box = RederEngine::GameObject::Find(Str("PressButtonSensor"));
        return box->GetComponent<PlateSensor>();
    }
    void Wait(float seconds)
    {
        CreatureWorldTest::Wait(seconds);
    }
    float ScaleY() { return button->visual->get_transform()->get_localScale().y; }

    Ref<PressButton> button;
    Ref<FakePoseTarget> pose;
    Ref<PlateSensor> sensor;
};

TEST_F(PressButtonTest, StartBuildsATriggerAboveASolidBlockOnLayerSeven)
{
    EXPECT_FALSE(button->IsFresh());
    EXPECT_TRUE(sensor->ignoreKinematic);
    EXPECT_EQ(sensor->ignoredLayers, 64);
    EXPECT_EQ(sensor->get_gameObject()->get_layer(), 7);
    Ref<RederEngine::BoxCollider2D> trigger = sensor->GetComponent<RederEngine::BoxCollider2D>();
    Ref<RederEngine::BoxCollider2D> block = button->visual->GetComponent<RederEngine::BoxCollider2D>();
    EXPECT_TRUE(trigger->get_isTrigger());
    EXPECT_FALSE(block->get_isTrigger());
    EXPECT_NEAR(trigger->get_size().x, 1.4f, 1e-5f) << "0.7 of the 2-unit sprite";
    EXPECT_NEAR(block->get_size().y, trigger->get_size().y * 0.8f, 1e-5f);
    EXPECT_EQ(button->visual->get_gameObject()->get_layer(), 7);
    EXPECT_EQ(pose->current->rangeIndex, 0);
}

TEST_F(PressButtonTest, AReleaseWithinTheSquashStopsItAndStartsTheReturn)
{
    sensor->pressed = true;
    button->OnChanged(sensor);
    Ref<GameAction> squash = (*button->tweens)[0];
    EXPECT_FALSE(button->releasedObject->get_gameObject()->get_activeSelf());
    Wait(0.05f);
    EXPECT_LT(ScaleY(), 1.0f);
    EXPECT_GT(ScaleY(), 0.7f);

    sensor->pressed = false;
    button->OnChanged(sensor);
    EXPECT_TRUE(squash->get_IsDone()) << "the squash ends where it is";
    EXPECT_NE((*button->tweens)[0].Get(), squash.Get());
    EXPECT_TRUE(button->releasedObject->get_gameObject()->get_activeSelf());
    Wait(0.15f);
    EXPECT_NEAR(ScaleY(), 1.0f, 1e-5f) << "back at rest";
}

TEST_F(PressButtonTest, KinematicBodiesAndMushroomPiecesDoNotPress)
{
    for (auto [layer, kinematic, presses] : {std::tuple{6, false, false}, {0, true, false}, {0, false, true}})
    {
        Ref<GameObject> thing = New<GameObject>(Str("thing"));
        thing->set_layer(layer);
        Ref<RederEngine::Rigidbody2D> body = thing->AddComponent<RederEngine::Rigidbody2D>();
        if (kinematic)
            body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        sensor->OnTriggerStay2D(thing->AddComponent<RederEngine::BoxCollider2D>());
        sensor->FixedUpdate();
        EXPECT_EQ(sensor->get_IsPressed(), presses) << layer << kinematic;
        for (int32_t i = 0; i < 4; ++i)
            sensor->FixedUpdate();
    }
}
} // namespace CharacterTests
