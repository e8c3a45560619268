// The small level pieces on the real 2D world: the curve conveyor carrying bodies around its loop,
// the counter's comparisons, the snap trap on a real hero, and the surface contact probe's rays,
// hold time, suspension and alignment.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/logic/CounterElement.h"
#include "game/world/bodies/CurveConveyor.h"
#include "game/world/contraptions/HangingPieces.h"
#include "game/characters/body/SurfaceContactProbe.h"

namespace CharacterTests
{
using RederEngine::AnimationCurve;
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;
using StringList = System::Collections::Generic::List<System::String>;

namespace
{
Ref<CurveHolder> Holder(Ref<AnimationCurve> curve)
{
    Ref<CurveHolder> holder = New<CurveHolder>();
    holder->curve = curve;
    return holder;
}

// Outputs 0 and 1 of the element wired to a probe's inputs 0 and 1.
Ref<StringList> WireOutputs(const Ref<LevelElement>& element)
{
    Ref<StringList> log = New<StringList>();
    Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
    probe->label = Str("out");
    probe->log = log;
    probe->values = New<System::Collections::Generic::List<System::Object>>();
    element->outputs = GameTests::OutputTableTo(probe, 2);
    return log;
}

std::vector<std::string> Take(const Ref<StringList>& log)
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < log->get_Count(); ++i)
        taken.push_back(log->get_Item(i)->ToUtf8());
    log->Clear();
    return taken;
}
} // namespace

class ConveyorTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        conveyor = New<GameObject>(Str("conveyor"))->AddComponent<CurveConveyor>();
        // Along x from 0 to 8 over the loop, turning from 0 to 90 degrees.
        conveyor->axisCurves = System::Array<CurveHolder>::New(2);
        (*conveyor->axisCurves)[0] = Holder(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 8.0f));
        (*conveyor->axisCurves)[1] = Holder(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f));
        conveyor->rotationCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f);
        conveyor->riders = System::Array<ConveyorRider>::New(2);
        (*conveyor->riders)[1].phase = 0.25f;
        for (int32_t i = 0; i < 2; ++i)
            conveyor->OnInput(CurveConveyor::kFirstRiderInput + i, MakeRider());
    }
    Ref<RederEngine::Rigidbody2D> MakeRider()
    {
        Ref<GameObject> object = New<GameObject>(Str("car"));
        Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        return body;
    }
    void Run(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            conveyor->Update();
        }
    }
    Ref<RederEngine::Rigidbody2D> Rider(int32_t slot) { return (*conveyor->riders)[slot].body; }
    Ref<CurveConveyor> conveyor;
};

TEST_F(ConveyorTest, ForwardForTwoSecondsMovesEveryRiderHalfALoop)
{
    EXPECT_NEAR(Rider(1)->get_transform()->get_position().x, 2.0f, 1e-4f) << "placed at once in its slot";
    conveyor->OnInput(0, nullptr);
    EXPECT_TRUE(conveyor->get_enabled());
    Run(120);
    EXPECT_NEAR(conveyor->cycle, 0.5f, 1e-3f);
    EXPECT_NEAR(conveyor->ParameterOf((*conveyor->riders)[0]), 0.5f, 1e-3f);
    EXPECT_NEAR(conveyor->ParameterOf((*conveyor->riders)[1]), 0.75f, 1e-3f);
    EXPECT_NEAR(Rider(0)->get_position().x, 4.0f, 0.1f) << "driven along behind its target";
    EXPECT_NEAR(Rider(1)->get_position().x, 6.0f, 0.1f);
}

// The riders are stored with the conveyor, as a level places them: a copy keeps each slot's body
// and phase.
TEST_F(ConveyorTest, ACopyKeepsEverySlotsRider)
{
    Ref<CurveConveyor> copy = GameUtils::InstantiateTyped(conveyor);
    ASSERT_TRUE(copy->riders);
    ASSERT_EQ(copy->riders->get_Length(), 2);
    EXPECT_EQ((*copy->riders)[0].body.Get(), Rider(0).Get());
    EXPECT_EQ((*copy->riders)[1].body.Get(), Rider(1).Get());
    EXPECT_FLOAT_EQ((*copy->riders)[1].phase, 0.25f);
}

TEST_F(ConveyorTest, BackwardWrapsBelowZeroToTheEndOfTheLoop)
{
    conveyor->OnInput(1, nullptr);
    Run(1);
    EXPECT_LT(conveyor->cycle, 0.0f);
    EXPECT_NEAR(conveyor->ParameterOf((*conveyor->riders)[0]), 1.0f - 1.0f / 240.0f, 1e-4f);
}

TEST_F(ConveyorTest, ARiderFarBehindIsMovedByItsTransformAndStopZeroesEveryVelocity)
{
    conveyor->direction = CurveConveyor::kForward;
    Frame();
    Rider(0)->set_position({-3.0f, 0.0f});
    Rider(0)->set_velocity({0.0f, 0.0f});
    conveyor->DriveRider((*conveyor->riders)[0], 1.0f / 60.0f);
    EXPECT_NEAR(Rider(0)->get_transform()->get_position().x, 0.0f, 1e-4f) << "180 units a second is too fast to drive";
    EXPECT_EQ(Rider(0)->get_velocity().x, 0.0f);

    Rider(1)->set_velocity({1.0f, 2.0f});
    Rider(1)->set_angularVelocity(5.0f);
    conveyor->OnInput(2, nullptr);
    EXPECT_EQ(Rider(1)->get_velocity().x, 0.0f);
    EXPECT_EQ(Rider(1)->get_velocity().y, 0.0f);
    EXPECT_EQ(Rider(1)->get_angularVelocity(), 0.0f);
    EXPECT_FALSE(conveyor->get_enabled());

    Ref<RederEngine::Rigidbody2D> spare = MakeRider();
    conveyor->OnInput(CurveConveyor::kFirstRiderInput, spare);
    EXPECT_TRUE((*conveyor->riders)[0].body != spare) << "an occupied slot ignores a new body";
}

TEST_F(CharacterWorldTest, TheCounterComparesAfterEveryChange)
{
    Ref<CounterElement> counter = New<GameObject>(Str("counter"))->AddComponent<CounterElement>();
    Ref<StringList> log = WireOutputs(counter);
    counter->mode = CounterElement::kGreater;
    counter->threshold = 3;
    for (int32_t i = 0; i < 4; ++i)
        counter->OnInput(0, nullptr);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"out:1", "out:1", "out:1", "out:0"}));

    struct Case
    {
        float input;
        int32_t value;
    };
    for (const Case& c : {Case{2.7f, 2}, Case{-0.5f, -1}})
    {
        counter->OnInput(2, Box(c.input));
        EXPECT_EQ(counter->get_Value(), c.value) << c.input;
    }
    counter->silent = true;
    counter->OnInput(1, nullptr);
    counter->mode = 7;
    counter->OnInput(3, nullptr);
    counter->mode = CounterElement::kLess;
    Take(log);
    counter->OnInput(3, nullptr);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"out:0"})) << "silent changes compare only when asked";
    counter->StartInLevel(nullptr);
    EXPECT_FALSE(counter->get_enabled()) << "switched off when the level starts";
}

class SnapTrapTest : public HeroWorldTest
{
};

TEST_F(SnapTrapTest, TheFirstHeroContactKillsAndASprungTrapIgnoresTheNext)
{
    MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
    HeroRig rig = MakeHeroRig(0.0f, 0.0f);
    Walker plate = MakeWalker("trap", 5.0f, 0.0f);
    Ref<SnapTrap> trap = plate.character->get_gameObject()->AddComponent<SnapTrap>();
    trap->animStates = plate.player;
    Ref<RederEngine::Collider2D> heroCollider = rig.walker.rigidbody->GetComponent<RederEngine::Collider2D>();
    plate.player->set_CurrentIndex(1);
    plate.player->TakeCalls();
    trap->Refresh();
    EXPECT_EQ(plate.player->TakeCalls(), (std::vector<std::string>{"start 0"})) << "no rope segments: the idle state";
    rig.walker.character->get_gameObject()->set_layer(2);
    trap->OnTriggerEnter2D(heroCollider);
    EXPECT_FALSE(trap->sprung) << "only the hero's layer counts";

    rig.walker.character->get_gameObject()->set_layer(SnapTrap::kHeroLayer);
    plate.player->TakeCalls();
    trap->OnTriggerEnter2D(heroCollider);
    EXPECT_TRUE(trap->sprung);
    EXPECT_FALSE(rig.walker.rigidbody->get_simulated());
    EXPECT_EQ(plate.player->TakeCalls(), (std::vector<std::string>{"start 2"}));
    trap->OnTriggerEnter2D(heroCollider);
    trap->Refresh();
    EXPECT_TRUE(plate.player->TakeCalls().empty()) << "a sprung trap does nothing more";
    for (int32_t i = 0; i < 30; ++i)
    {
        Frame();
        ActionManager::get_Instance()->Update();
    }
    EXPECT_FALSE(rig.walker.character->get_gameObject()->get_activeSelf()) << "removed 0.4 s later";
    TakeLog();
}

class ProbeTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<GameObject> object = New<GameObject>(Str("feet"));
        object->get_transform()->set_position({0.0f, 0.5f, 0.0f});
        probe = object->AddComponent<SurfaceContactProbe>();
        probe->body = object->AddComponent<RederEngine::Rigidbody2D>();
        probe->body->set_gravityScale(0.0f);
        probe->probeTransform = object->get_transform();
        probe->rayLength = 1.0f;
        probe->minNormalY = 0.5f;
        Frame();
    }
    Ref<SurfaceContactProbe> probe;
};

TEST_F(ProbeTest, TheDefaultMaskFindsFloorsOnlyOnTheSurfaceLayers)
{
    EXPECT_EQ(probe->get_EffectiveMask(), (1 << 0) | (1 << 7) | (1 << 16) | (1 << 19));
    struct Case
    {
        int32_t layer;
        bool counts;
    };
    for (const Case& c : {Case{0, true}, Case{7, true}, Case{16, true}, Case{19, true}, Case{3, false}, Case{12, false}})
    {
        Ref<RederEngine::BoxCollider2D> floor = MakeGround(0.0f, -0.5f, 4.0f, 1.0f, c.layer);
        Frame();
        probe->UpdateProbe(false);
        EXPECT_EQ(probe->get_InContact(), c.counts) << "layer " << c.layer;
        EXPECT_EQ(Object::OperatorBool(probe->contact), c.counts);
        Object::DestroyImmediate(floor->get_gameObject());
        probe->Suspend(0.0f);
    }
}

TEST_F(ProbeTest, WallsTriggersAndCollidersTheRayStartsInAreNoContact)
{
    Ref<RederEngine::BoxCollider2D> wall = MakeGround(-1.0f, 0.5f, 1.0f, 4.0f);
    probe->probeTransform->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, -90.0f)); // down is -x
    Frame();
    probe->UpdateProbe(false);
    EXPECT_FALSE(probe->get_InContact()) << "a wall's normal (1, 0) is not a floor";
    probe->probeTransform->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    Object::DestroyImmediate(wall->get_gameObject());

    Ref<RederEngine::BoxCollider2D> trigger = MakeGround(0.0f, -0.5f, 4.0f, 1.0f);
    trigger->set_isTrigger(true);
    Frame();
    probe->UpdateProbe(false);
    EXPECT_FALSE(probe->get_InContact()) << "a trigger";
    Object::DestroyImmediate(trigger->get_gameObject());

    Ref<RederEngine::BoxCollider2D> around = MakeGround(0.0f, 0.0f, 4.0f, 2.0f);
    Frame();
    probe->UpdateProbe(false);
    EXPECT_FALSE(probe->get_InContact()) << "the ray starts inside";
    EXPECT_EQ(probe->contactNormal.y, 1.0f);
    (void)around;
}

TEST_F(ProbeTest, AContactHoldsForSeventyMillisecondsAndASuspensionEndsItAtOnce)
{
    Ref<RederEngine::BoxCollider2D> floor = MakeGround(0.0f, -0.5f, 4.0f, 1.0f);
    Frame();
    probe->UpdateProbe(false);
    const float hit = Now();
    ASSERT_TRUE(probe->get_InContact());
    floor->get_transform()->set_position({50.0f, -0.5f, 0.0f});
    for (int32_t i = 1; i <= 6; ++i)
    {
        Frame();
        probe->UpdateProbe(false);
        EXPECT_EQ(probe->get_InContact(), Now() < hit + 0.07f) << i << " frames after the hit";
    }
    EXPECT_FALSE(Object::OperatorBool(probe->contact)) << "dropped once the hold ends";

    floor->get_transform()->set_position({0.0f, -0.5f, 0.0f});
    Frame();
    probe->UpdateProbe(false);
    ASSERT_TRUE(probe->get_InContact());
    probe->Suspend(1.0f);
    EXPECT_FALSE(probe->get_InContact());
    const float suspended = Now();
    Frame(30);
    probe->UpdateProbe(false);
    EXPECT_FALSE(probe->get_InContact()) << "no probing while suspended";
    EXPECT_EQ(probe->lastFreeTime, Now());
    EXPECT_NEAR(probe->get_SuspendedUntil(), suspended + 1.0f, 1e-5f);
}

TEST_F(ProbeTest, AlignmentClosesATenthOfTheAngleEachUpdate)
{
    probe->contactNormal = {std::sin(30.0f * 0.017453292f), std::cos(30.0f * 0.017453292f)};
    probe->AlignRotation();
    EXPECT_NEAR(probe->body->get_rotation(), -3.0f, 1e-3f);
    probe->AlignRotation();
    EXPECT_NEAR(probe->body->get_rotation(), -5.7f, 1e-3f);
    probe->FreezeRotation();
    EXPECT_EQ(int32_t(probe->body->get_constraints()) & 4, 4);
}
} // namespace CharacterTests
