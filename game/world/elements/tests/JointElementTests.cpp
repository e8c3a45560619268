// The placed joints on the real 2D world (fixed step 0.02 s).
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/JointElements.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class JointElementTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        level = owner->AddComponent<LevelRuntime>();
        // The runtime stays asleep; its static body lives on an active object of its own.
        level->worldAnchorBody = New<GameObject>(Str("world"))->AddComponent<RederEngine::Rigidbody2D>();
        level->worldAnchorBody->set_bodyType(RederEngine::RigidbodyType2D::Static);
    }

    // A 1 kg dynamic 1 x 1 box at (x, y) with its body element.
    static Ref<ObjectOperationsElement> MakeCrate(float x, float y)
    {
        Ref<GameObject> crate = New<GameObject>(Str("crate"));
        crate->get_transform()->set_position({x, y, 0.0f});
        crate->AddComponent<RederEngine::BoxCollider2D>()->set_size({1.0f, 1.0f});
        Ref<ObjectOperationsElement> element = crate->AddComponent<ObjectOperationsElement>();
        element->body = crate->AddComponent<RederEngine::Rigidbody2D>();
        element->body->set_mass(1.0f);
        element->Awake();
        return element;
    }

    template<class T>
    Ref<T> MakeJoint(const Ref<ObjectOperationsElement>& crate)
    {
        Ref<T> element = crate->get_gameObject()->template AddComponent<T>();
        element->body = crate;
        const RederEngine::Vector3 at = crate->get_transform()->get_position();
        element->connectedAnchor = {at.x, at.y};
        return element;
    }

    Ref<LevelRuntime> level;
};

// An element placed off its body's centre: the snap meets the anchors in the bodies' spaces,
// as the joint holds them, not the element's own point.
TEST_F(JointElementTest, ASnapMeetsTheAnchorsInTheBodiesSpaces)
{
    Ref<ObjectOperationsElement> a = MakeCrate(0.0f, 0.0f);
    Ref<ObjectOperationsElement> b = MakeCrate(5.0f, 0.0f);
    Ref<GameObject> handle = New<GameObject>(Str("handle"));
    handle->get_transform()->SetParent(a->get_transform(), false);
    handle->get_transform()->set_localPosition({1.0f, 0.0f, 0.0f});
    Ref<ObjectOperationsElement> offset = handle->AddComponent<ObjectOperationsElement>();
    offset->body = a->body;
    Ref<SpringElement> joint = MakeJoint<SpringElement>(offset);
    joint->anchor = {0.0f, 0.0f};
    joint->connected = b;
    joint->connectedAnchor = {0.0f, 0.0f};
    joint->OnInput(0, Box(0.0f));
    EXPECT_NEAR(a->body->get_position().x, 4.0f, 1e-4f) << "A's point (1, 0) now lies on B's centre";
    joint->OnInput(0, Box(1.0f));
    EXPECT_NEAR(b->body->get_position().x, 5.0f, 1e-4f) << "and the other way B's centre goes to it";
}

TEST_F(JointElementTest, AHingeAtTheMotorThresholdNeverDrives)
{
    Ref<HingeElement> hinge = MakeJoint<HingeElement>(MakeCrate(0.0f, 5.0f));
    hinge->maxMotorTorque = 0.01f;
    hinge->motorSpeed = 90.0f;
    EXPECT_THROW(hinge->OnInput(0, nullptr), ThrownException) << "no joint before level start";
    hinge->StartInSpace(level);
    for (int32_t input = 0; input <= 4; ++input)
        hinge->OnInput(input, Box(0.01f));
    hinge->OnInput(0, nullptr);
    Frame(30);
    EXPECT_EQ(hinge->maxMotorTorque, 0.01f);
    EXPECT_EQ(hinge->get_Joint()->get_motor().get_motorSpeed(), 0.01f);
    EXPECT_NEAR(hinge->body->body->get_angularVelocity(), 0.0f, 1e-4f) << "useMotor stayed off";
}

TEST_F(JointElementTest, AStoppedHingeTakesANewSpeedWithoutStarting)
{
    Ref<HingeElement> hinge = MakeJoint<HingeElement>(MakeCrate(0.0f, 5.0f));
    hinge->maxMotorTorque = 1000.0f;
    hinge->motorSpeed = 30.0f;
    hinge->StartInSpace(level);
    EXPECT_EQ(hinge->get_Joint()->get_motor().get_motorSpeed(), 30.0f);

    hinge->OnInput(2, nullptr);
    hinge->OnInput(3, Box(4.0f));
    EXPECT_TRUE(hinge->motorOff);
    EXPECT_EQ(hinge->motorSpeed, 4.0f);
    EXPECT_EQ(hinge->get_Joint()->get_motor().get_motorSpeed(), 0.0f);
    EXPECT_THROW(hinge->OnInput(3, Str("fast")), ThrownException);
    EXPECT_EQ(hinge->motorSpeed, 4.0f) << "a bad value changes nothing";

    hinge->OnInput(0, nullptr);
    EXPECT_EQ(hinge->get_Joint()->get_motor().get_motorSpeed(), 4.0f);
    Frame(30);
    EXPECT_NEAR(hinge->get_Joint()->get_jointSpeed(), 4.0f, 0.05f);
    hinge->OnInput(1, nullptr);
    EXPECT_EQ(hinge->get_Joint()->get_motor().get_motorSpeed(), -4.0f);
}

TEST_F(JointElementTest, ASliderRunsAtAGivenSpeedAndTravelsToItsUpperLimit)
{
    Ref<SliderElement> slider = MakeJoint<SliderElement>(MakeCrate(2.0f, 1.0f));
    slider->angle = 90.0f;
    slider->maxMotorForce = 1000.0f;
    slider->motorSpeed = 2.0f;
    slider->lowerLimit = 0.0f;
    slider->upperLimit = 3.0f;
    slider->motorOff = true;
    slider->StartInSpace(level);
    EXPECT_EQ(slider->get_Joint()->get_motor().get_motorSpeed(), 0.0f);

    slider->OnInput(3, Box(1.0f));
    EXPECT_EQ(slider->get_Joint()->get_motor().get_motorSpeed(), 1.0f);
    EXPECT_EQ(slider->motorSpeed, 2.0f);
    slider->OnInput(0, nullptr);
    EXPECT_EQ(slider->get_Joint()->get_motor().get_motorSpeed(), 2.0f);
    Frame(120);
    // The translation is the level's anchor seen from the crate, so a forward motor moves the
    // crate against the slide direction, as far as the upper limit allows.
    EXPECT_NEAR(slider->get_Joint()->get_jointTranslation(), 3.0f, 0.02f);
    EXPECT_NEAR(slider->body->body->get_position().y, -2.0f, 0.02f);
    EXPECT_NEAR(slider->body->body->get_position().x, 2.0f, 0.02f);
}

TEST_F(JointElementTest, ASpringWithoutAConnectedElementHoldsToTheLevel)
{
    Ref<SpringElement> spring = MakeJoint<SpringElement>(MakeCrate(0.0f, 0.0f));
    spring->connectedAnchor = {3.0f, 4.0f};
    spring->distance = 1.0f;
    spring->StartInSpace(level);
    Ref<RederEngine::SpringJoint2D> joint = spring->get_Joint();
    EXPECT_EQ(joint->get_connectedBody().Get(), level->worldAnchorBody.Get());
    EXPECT_EQ(joint->get_connectedAnchor().x, 3.0f);
    EXPECT_EQ(joint->get_connectedAnchor().y, 4.0f);
    EXPECT_EQ(spring->dampingRatio, 0.2f);
    EXPECT_EQ(spring->frequency, 1.5f);
    // Input 0 brings the crate onto the level-space point; the other way nothing moves.
    spring->OnInput(0, Box(0.0f));
    EXPECT_NEAR(spring->body->get_Body()->get_position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(spring->body->get_Body()->get_position().y, 4.0f, 1e-4f);
    spring->body->get_Body()->set_position({1.0f, 1.0f});
    spring->OnInput(0, Box(1.0f));
    EXPECT_EQ(spring->body->get_Body()->get_position().x, 1.0f);
    EXPECT_EQ(level->worldAnchorBody->get_position().x, 0.0f);
}
} // namespace CharacterTests
