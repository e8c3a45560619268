// Helpers acting on 2D bodies stepped at 60 Hz: the velocity damper, the steering operations and
// the trampoline.
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/body/BodyControl.h"
#include "game/world/effects/FacingContactAnimator.h"
#include "game/world/elements/tests/GameplayDoubles.h"
#include "game/world/elements/Trampoline.h"
#include "game/world/effects/VelocityDamper.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Rigidbody2D;

class BodyHelperTest : public CharacterWorldTest
{
protected:
    Ref<Rigidbody2D> MakeBody(const char* name, float x, float y)
    {
        Ref<GameObject> object = New<GameObject>(Str(name));
        object->get_transform()->set_position({x, y, 0.0f});
        Ref<Rigidbody2D> body = object->AddComponent<Rigidbody2D>();
        body->set_gravityScale(0.0f);
        object->AddComponent<RederEngine::BoxCollider2D>();
        return body;
    }
};

TEST_F(BodyHelperTest, VelocityDamperKeepsTheHorizontalSpeed)
{
    struct Case
    {
        float acceleration;
        float vx;
        float dt;
        float expected;
    };
    const Case cases[] = {
        {-1.0f, 0.5f, 0.02f, 3.0f},  // snaps
        {-1.0f, 0.0f, 0.02f, -3.0f}, // at rest counts as moving left
        {10.0f, 1.0f, 0.02f, 1.2f},  // accelerates
        {10.0f, 2.9f, 0.02f, 3.0f},  // without passing the speed
        {10.0f, 5.0f, 0.02f, 5.0f},  // a faster body is not slowed
        {10.0f, -1.0f, 0.02f, -1.2f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VelocityDamper::KeptSpeed(c.vx, 3.0f, c.acceleration, c.dt), c.expected) << c.acceleration << " " << c.vx;

    Ref<Rigidbody2D> body = MakeBody("shot", 0.0f, 0.0f);
    Ref<VelocityDamper> damper = body->get_gameObject()->AddComponent<VelocityDamper>();
    damper->body = body;
    EXPECT_EQ(damper->acceleration, -1.0f);
    damper->SetVelocity(-3.0f, 0.0f);
    EXPECT_EQ(damper->speed, 3.0f);
    body->set_velocity({0.5f, 2.0f});
    damper->FixedUpdate();
    EXPECT_FLOAT_EQ(body->get_velocity().x, 3.0f);
    EXPECT_FLOAT_EQ(body->get_velocity().y, 2.0f);

    Ref<BounceVelocitySetter> bouncer = body->get_gameObject()->AddComponent<BounceVelocitySetter>();
    bouncer->body = body;
    int32_t* bounces = new int32_t(0);
    bouncer->onBounce->AddCallback(RederEngine::Events::RederAction::FromLambda([bounces]() { ++*bounces; }));
    body->set_velocity({0.5f, -4.0f});
    bouncer->FixedUpdate();
    EXPECT_FLOAT_EQ(body->get_velocity().x, 0.5f) << "the bouncer keeps x";
    EXPECT_FLOAT_EQ(body->get_velocity().y, 10.0f);
    EXPECT_EQ(*bounces, 1);
    delete bounces;
}

TEST_F(BodyHelperTest, TorqueIsProportionalWithinAQuarterTurnAndFullBeyond)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case
    {
        float error;
        float share;
    };
    const Case cases[] = {{kPi / 2.0f, 1.0f}, {-kPi / 2.0f, -1.0f}, {3.0f, 1.0f}, {kPi / 4.0f, 0.5f}, {0.0f, 0.0f}};
    Ref<Rigidbody2D> reference = MakeBody("reference", -20.0f, 0.0f);
    BodyControl::TorqueTowardAngle(reference, 1.0f, kPi / 2.0f);
    Ref<System::Collections::Generic::List<Rigidbody2D>> bodies = New<System::Collections::Generic::List<Rigidbody2D>>();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        bodies->Add(MakeBody("turned", 5.0f * static_cast<float>(i), 0.0f));
        EXPECT_FLOAT_EQ(BodyControl::TorqueTowardAngle((*bodies)[static_cast<int32_t>(i)], 1.0f, cases[i].error), cases[i].error);
    }
    Frame();
    const float full = reference->get_angularVelocity();
    ASSERT_GT(full, 0.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR((*bodies)[static_cast<int32_t>(i)]->get_angularVelocity(), full * cases[i].share, std::fabs(full) * 1e-4f) << cases[i].error;
}

TEST_F(BodyHelperTest, StepUprightLandsExactlyUprightWithinOneStep)
{
    Ref<Rigidbody2D> body = MakeBody("tilted", 0.0f, 0.0f);
    body->set_rotation(370.0f);
    EXPECT_NEAR(BodyControl::StepUpright(body, 0.5f), 10.0f * std::numbers::pi_v<float> / 180.0f, 1e-5f);
    EXPECT_NEAR(body->get_rotation(), 360.0f, 1e-4f);
    body->set_rotation(-90.0f);
    BodyControl::StepUpright(body, 0.1f);
    EXPECT_NEAR(body->get_rotation(), -90.0f + 5.729578f, 1e-4f) << "one step of at most maxStep";
}

TEST_F(BodyHelperTest, LiftCancelsGravityAndStopsForAFasterBody)
{
    Ref<Rigidbody2D> body = MakeBody("lifted", 0.0f, 0.0f);
    body->set_gravityScale(1.0f);
    body->set_velocity({0.0f, 0.001f});
    RederEngine::Vector2 impulse = BodyControl::LiftToVerticalSpeed(body, 0.0f, 100.0f);
    EXPECT_EQ(impulse.y, 0.0f) << "rising 0.001 faster";
    body->set_velocity({0.0f, 2.0f});
    impulse = BodyControl::LiftToVerticalSpeed(body, 2.0f, 100.0f);
    const float dt = RederEngine::Time::get_deltaTime();
    EXPECT_FLOAT_EQ(impulse.y, dt * body->get_mass() * 9.81f) << "at the target speed gravity is still cancelled";
    impulse = BodyControl::LiftToVerticalSpeed(body, 50.0f, 1.0f);
    EXPECT_FLOAT_EQ(impulse.y, dt * 1.0f) << "capped by the acceleration";
}

TEST_F(BodyHelperTest, FacingAnimatorReactsToMovingBodiesByTheirDirection)
{
    Ref<GameObject> sign = New<GameObject>(Str("sign"));
    Ref<GameplayTests::PoseProbe> pose = sign->AddComponent<GameplayTests::PoseProbe>();
    Ref<FacingContactAnimator> animator = sign->AddComponent<FacingContactAnimator>();
    animator->idleAnimation = 1;
    animator->withFacingAnimation = 2;
    animator->againstFacingAnimation = 3;
    animator->set_Target(pose);
    animator->Awake();
    EXPECT_EQ(pose->TakeCalls(), "queue 1");

    Ref<RederEngine::BoxCollider2D> wall = MakeGround(5.0f, 0.0f, 1.0f, 1.0f);
    animator->OnTriggerEnter2D(wall);
    Ref<Rigidbody2D> body = MakeBody("walker", 0.0f, 0.0f);
    Ref<RederEngine::BoxCollider2D> collider = body->GetComponent<RederEngine::BoxCollider2D>();
    animator->OnTriggerEnter2D(collider);
    EXPECT_EQ(pose->TakeCalls(), "") << "no body, or a body at rest";

    body->set_velocity({1.0f, 0.0f});
    animator->OnTriggerEnter2D(collider);
    sign->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    animator->OnTriggerEnter2D(collider);
    EXPECT_EQ(pose->TakeCalls(), "blend 2 0.5, queue 1, blend 3 0.5, queue 1") << "facing left swaps the reactions";
    EXPECT_FLOAT_EQ(pose->queued->blendTime, 0.5f) << "the idle after a reaction blends in too";
}

class TrampolineTest : public BodyHelperTest
{
protected:
    void SetUp() override
    {
        BodyHelperTest::SetUp();
        // The game context reads the registry's entry table when made.
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] =
            Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    }
    Ref<TrampolineTrigger> MakeTrampoline()
    {
        Ref<GameObject> owner = New<GameObject>(Str("trampolines"));
        Ref<TrampolineElement> element = owner->AddComponent<TrampolineElement>();
        // Output position 0 wired to a probe's input 4, position 1 to its input 5.
        probe = owner->AddComponent<GameTests::WireProbe>();
        probe->label = Str("probe");
        probe->log = m_Log.Get();
        element->outputs = New<LevelElement::OutputTable>();
        element->outputs->outputs = System::Array<LevelElement::ConnectionList>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
            wire->target = probe;
            wire->inputId = 4 + i;
            (*element->outputs->outputs)[i] = New<LevelElement::ConnectionList>();
            (*element->outputs->outputs)[i]->connections = System::Array<LevelElement::Connection>::New(1);
            (*(*element->outputs->outputs)[i]->connections)[0] = wire;
        }
        Ref<TrampolineTrigger> trigger = New<GameObject>(Str("pad"))->AddComponent<TrampolineTrigger>();
        trigger->launchFrame = trigger->get_transform();
        trigger->element = element;
        return trigger;
    }
    Ref<GameTests::WireProbe> probe;
};

TEST_F(TrampolineTest, PlacesItsCopyUnderTheOverrideOrTheGivenParent)
{
    Ref<TrampolineTrigger> pad = MakeTrampoline();
    Ref<TrampolineElement> element = pad->element;
    element->prefab = pad;
    element->localPosition = {1.0f, 2.0f, 0.0f};
    element->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(element->get_Position().x, 11.0f) << "the element's own transform without an override";
    element->set_Position({20.0f, 5.0f, 0.0f});
    EXPECT_FLOAT_EQ(element->localPosition.x, 10.0f);

    Ref<RederEngine::Transform> level = New<GameObject>(Str("level"))->get_transform();
    element->localPosition = {1.0f, 2.0f, 0.0f};
    element->Build(level->get_gameObject());
    ASSERT_NE(element->instance.Get(), nullptr);
    EXPECT_EQ(element->instance->get_transform()->get_parent().Get(), level.Get());
    EXPECT_FLOAT_EQ(element->instance->get_transform()->get_localPosition().y, 2.0f);
    EXPECT_EQ(element->instance->element.Get(), element.Get());
    Ref<TrampolineLink> link = element->instance->GetComponent<TrampolineLink>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(link)) << "the kit's companion";
    EXPECT_EQ(link->trampoline.Get(), element->instance.Get());

    Ref<GameObject> holder = New<GameObject>(Str("override"));
    element->parentOverride = holder->get_transform();
    Ref<RederEngine::Transform> disabled = element->SpawnDisabled(level);
    EXPECT_EQ(disabled->get_parent().Get(), holder->get_transform().Get());
    EXPECT_FALSE(disabled->GetComponent<TrampolineTrigger>()->get_enabled());
}

// The level runtime starts the element: the copy goes under the element's own object, once.
TEST_F(TrampolineTest, BuildsItsCopyUnderItsOwnObjectAtLevelStart)
{
    Ref<TrampolineTrigger> pad = MakeTrampoline();
    Ref<TrampolineElement> element = pad->element;
    element->prefab = pad;
    element->localPosition = {3.0f, 0.5f, 0.0f};
    element->StartInSpace(nullptr);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(element->instance));
    EXPECT_EQ(element->instance->get_transform()->get_parent().Get(), element->get_transform().Get());
    EXPECT_FLOAT_EQ(element->instance->get_transform()->get_localPosition().x, 3.0f);
    EXPECT_EQ(element->instance->element.Get(), element.Get()) << "its bounces reach the element's outputs";
    Ref<TrampolineTrigger> first = element->instance;
    element->StartInSpace(nullptr);
    EXPECT_EQ(element->instance.Get(), first.Get()) << "a second start builds no second copy";
}

TEST_F(TrampolineTest, LaunchesAlongItsUpAxisAtAGravityCorrectedSpeed)
{
    GetPhysics2DSettings()->SetGravity(Vector2f(0.0f, -25.0f));
    Ref<TrampolineTrigger> pad = MakeTrampoline();
    pad->get_transform()->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f)); // up is -x
    Ref<Rigidbody2D> body = MakeBody("jumper", 0.0f, 0.0f);
    pad->OnTriggerEnter2D(body->GetComponent<RederEngine::BoxCollider2D>());
    const float speed = std::sqrt(25.0f / 9.81f) * 10.0f;
    EXPECT_NEAR(body->get_velocity().x, -speed, 1e-4f);
    EXPECT_NEAR(body->get_velocity().y, 0.0f, 1e-4f);
}

TEST_F(TrampolineTest, BouncesOnceIn0_25SecondsAndNeverKinematicOrLayer6Bodies)
{
    Ref<TrampolineTrigger> pad = MakeTrampoline();
    EXPECT_FLOAT_EQ(pad->element->get_LaunchSpeed(), 10.0f) << "default gravity";
    Ref<Rigidbody2D> body = MakeBody("jumper", 0.0f, 0.0f);
    Ref<RederEngine::BoxCollider2D> collider = body->GetComponent<RederEngine::BoxCollider2D>();
    pad->OnTriggerEnter2D(collider);
    EXPECT_FLOAT_EQ(body->get_velocity().y, 10.0f);
    body->set_velocity({0.0f, 0.0f});
    Frame(12);
    pad->OnTriggerEnter2D(collider);
    EXPECT_EQ(body->get_velocity().y, 0.0f) << "0.2 s after the first bounce";
    Frame(6);
    pad->OnTriggerEnter2D(collider);
    EXPECT_FLOAT_EQ(body->get_velocity().y, 10.0f) << "0.3 s after";

    Frame(30);
    Ref<Rigidbody2D> kinematic = MakeBody("kinematic", 3.0f, 0.0f);
    kinematic->SetKinematic(true);
    pad->OnTriggerEnter2D(kinematic->GetComponent<RederEngine::BoxCollider2D>());
    Ref<Rigidbody2D> ignored = MakeBody("layer 6", 6.0f, 0.0f);
    ignored->get_gameObject()->set_layer(6);
    pad->OnTriggerEnter2D(ignored->GetComponent<RederEngine::BoxCollider2D>());
    EXPECT_EQ(ignored->get_velocity().y, 0.0f);
    EXPECT_EQ(kinematic->get_velocity().y, 0.0f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"probe:5", "probe:5"})) << "one output per bounce";
}

TEST_F(TrampolineTest, AnAcceptingReceiverIsSetOnTheLaunchPointAndReportedOnOutput0)
{
    Ref<TrampolineTrigger> pad = MakeTrampoline();
    pad->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_isTrigger(true);
    pad->get_transform()->set_position({2.0f, 1.0f, 0.0f});
    pad->element->receiverValue = 0.7f;
    Ref<Rigidbody2D> body = MakeBody("hero", 0.0f, 0.0f);
    body->get_transform()->set_position({0.0f, 0.0f, 3.0f});
    Ref<GameplayTests::BounceProbe> receiver = body->get_gameObject()->AddComponent<GameplayTests::BounceProbe>();

    pad->OnTriggerEnter2D(body->GetComponent<RederEngine::BoxCollider2D>());
    EXPECT_FLOAT_EQ(receiver->received, 0.7f) << "asked with the pad's collider and value";
    EXPECT_FLOAT_EQ(body->get_transform()->get_position().x, 0.0f) << "a refusing receiver stays";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"probe:5"}));

    Frame(30);
    receiver->accepts = true;
    pad->OnTriggerEnter2D(body->GetComponent<RederEngine::BoxCollider2D>());
    const RederEngine::Vector3 at = body->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f) << "one unit up from the launch frame";
    EXPECT_FLOAT_EQ(at.z, 3.0f) << "keeps its own depth";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"probe:5", "probe:4"}));
    EXPECT_FLOAT_EQ(body->get_velocity().y, 10.0f) << "and is launched";
}
} // namespace CharacterTests
