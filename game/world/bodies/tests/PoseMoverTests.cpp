// The body pose mover element and the kinematic body animator on the real 2D world.
#include <cmath>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/bodies/BodyPoseMoverElement.h"
#include "game/world/bodies/KinematicMoverElement.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
namespace RE = RederEngine;

class PoseMoverTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<RE::GameObject> crate = New<RE::GameObject>(Str("crate"));
        body = crate->AddComponent<RE::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        mover = New<RE::GameObject>(Str("mover"))->AddComponent<BodyPoseMoverElement>();
        mover->duration = 0.5f;
        mover->body = body;
        probe = New<RE::GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("out");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        mover->Connect(0, probe, 1);
        Frame();
    }
    // Poses (x, 0) chained in order; the last ends the chain.
    void SetPoses(std::initializer_list<float> xs, float delay)
    {
        mover->poses = System::Array<MoverPose>::New(static_cast<int32_t>(xs.size()));
        int32_t i = 0;
        for (float x : xs)
        {
            Ref<MoverPose> pose = New<MoverPose>();
            pose->x = x;
            pose->delay = delay;
            pose->next = i + 1 < static_cast<int32_t>(xs.size()) ? i + 1 : -1;
            (*mover->poses)[i++] = pose;
        }
    }
    // The element's frame, then the world's.
    void Step(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (mover->get_enabled())
                mover->Update();
            Frame();
        }
    }
    int32_t TakeOutputs()
    {
        const int32_t n = probe->log->get_Count();
        probe->log->Clear();
        return n;
    }

    Ref<RE::Rigidbody2D> body;
    Ref<BodyPoseMoverElement> mover;
    Ref<GameTests::WireProbe> probe;
};

TEST_F(PoseMoverTest, APoseDelayShorterThanAFrameChainsInTheArrivalFrameAndOutputZeroFiresWhileMoving)
{
    SetPoses({1.0f, 2.0f}, 0.0f);
    mover->OnInput(0, nullptr);
    EXPECT_TRUE(mover->get_enabled());
    Step(29);
    EXPECT_EQ(TakeOutputs(), 29);
    EXPECT_GT(body->get_velocity().x, 0.0f);
    Step(1); // the first move ends and the second starts in the same update
    EXPECT_EQ(mover->timers->get_Count(), 1);
    Ref<TimerEntry> entry;
    ASSERT_TRUE(mover->moving->TryGetValue(body->GetInstanceID(), entry));
    EXPECT_FALSE(entry->get_IsDone());
    Step(30);
    EXPECT_EQ(body->get_velocity().x, 0.0f) << "the chain's end halts the body";
    TakeOutputs();
    Step(3);
    EXPECT_FALSE(mover->get_enabled());
    EXPECT_EQ(TakeOutputs(), 0) << "nothing fires once every chain has ended";
}

TEST_F(PoseMoverTest, ASwitchedOffBodyStaysAndItsMoveLastsThatMuchLonger)
{
    SetPoses({3.0f}, 0.0f);
    mover->OnInput(0, nullptr);
    Step(10);
    body->set_simulated(false);
    const float held = body->get_position().x;
    Step(12);
    EXPECT_EQ(body->get_position().x, held);
    body->set_simulated(true);
    Step(19);
    EXPECT_TRUE(mover->moving->ContainsKey(body->GetInstanceID())) << "30 frames of moving are not over yet";
    Step(2);
    EXPECT_FALSE(mover->moving->ContainsKey(body->GetInstanceID()));
}

TEST_F(PoseMoverTest, TheQueryAnswersThePosePlusTheLocalPoint)
{
    SetPoses({3.0f}, 0.0f);
    (*mover->poses)[0]->y = 4.0f;
    mover->pointX = 1.0f;
    mover->pointY = 2.0f;
    const RE::Vector3 answer = Unbox<RE::Vector3>(mover->OnInput(BodyPoseMoverElement::kPosePoint, Box<float>(0.7f)));
    EXPECT_EQ(answer.x, 4.0f);
    EXPECT_EQ(answer.y, 6.0f);
    EXPECT_EQ(answer.z, 0.0f);
    EXPECT_EQ(mover->OnInput(600, nullptr).Get(), nullptr);

    Ref<BodyPoseMoverElement> unwired = New<RE::GameObject>(Str("unwired"))->AddComponent<BodyPoseMoverElement>();
    unwired->poses = mover->poses;
    unwired->body = body;
    unwired->OnInput(0, nullptr);
    unwired->Update();
    EXPECT_GT(body->get_velocity().x, 0.0f) << "an element without wires moves all the same";
}

TEST_F(PoseMoverTest, AReferenceBodyCarriesThePosesAndANewReferenceKeepsTheWorldPoint)
{
    Ref<RE::GameObject> platform = New<RE::GameObject>(Str("platform"));
    Ref<RE::Rigidbody2D> carrier = platform->AddComponent<RE::Rigidbody2D>();
    carrier->set_gravityScale(0.0f);
    platform->get_transform()->set_position({5.0f, 1.0f, 0.0f});
    Frame();
    mover->pointX = 7.0f;
    mover->pointY = 1.0f;
    mover->SetReference(platform);
    EXPECT_FLOAT_EQ(mover->GetWorldPoint(nullptr).x, 7.0f) << "the world point stays";
    EXPECT_FLOAT_EQ(mover->pointX, 2.0f);
    EXPECT_FLOAT_EQ(mover->pointY, 0.0f);
    mover->SetReference(platform);
    EXPECT_FLOAT_EQ(mover->pointX, 2.0f) << "the same reference changes nothing";
    EXPECT_FLOAT_EQ(mover->ToWorld({1.0f, 0.0f}).x, 6.0f);
    mover->SetReferenceDirect(nullptr);
    EXPECT_FLOAT_EQ(mover->ToWorld({1.0f, 0.0f}).x, 1.0f);
}

TEST_F(PoseMoverTest, AStoppedGameClockWritesNoVelocityWhileTheTimersRunOn)
{
    SetPoses({3.0f}, 0.0f);
    mover->OnInput(0, nullptr);
    body->set_velocity({0.5f, 0.0f});
    RE::Time::set_timeScale(0.0f);
    Frame();
    ASSERT_EQ(RE::Time::get_deltaTime(), 0.0f);
    mover->timers->Update(0.1f);
    EXPECT_EQ(body->get_velocity().x, 0.5f) << "no step: the velocity is left alone, never infinite";
    RE::Time::set_timeScale(1.0f);
}

TEST_F(PoseMoverTest, AKinematicAnimatorStopsTheSpinOnArrivalEvenWithoutRotation)
{
    Ref<KinematicBodyPoseAnimator> animator = body->get_gameObject()->AddComponent<KinematicBodyPoseAnimator>();
    animator->body = body;
    animator->poses = System::Array<MoverPose>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*animator->poses)[i] = New<MoverPose>();
        (*animator->poses)[i]->x = static_cast<float>(i);
    }
    std::vector<int32_t> arrivals;
    animator->arrived = System::ActionOf<int32_t>::FromLambda([&](int32_t state) { arrivals.push_back(state); });
    animator->MoveTo(1);
    body->set_angularVelocity(5.0f);
    // The default transition is 0.2 s: twelve frames.
    for (int32_t i = 0; i < 11; ++i)
    {
        animator->FixedUpdate();
        Frame();
    }
    EXPECT_GT(body->get_velocity().x, 0.0f);
    EXPECT_GT(body->get_angularVelocity(), 4.0f) << "without rotate the spin is not driven";
    EXPECT_TRUE(arrivals.empty());
    for (int32_t i = 0; i < 3 && animator->get_enabled(); ++i)
    {
        animator->FixedUpdate();
        Frame();
    }
    EXPECT_EQ(arrivals, std::vector<int32_t>{1});
    EXPECT_EQ(body->get_angularVelocity(), 0.0f);
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_FALSE(animator->get_enabled());
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(PoseMoverTest, AKinematicMoverElementPlacesAtItsFirstStateAndMovesOnItsPoseInputs)
{
    Ref<KinematicMoverElement> element = New<RE::GameObject>(Str("kinematic"))->AddComponent<KinematicMoverElement>();
    element->pointX = 10.0f;
    element->initialState = 0;
    element->poses = System::Array<MoverPose>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*element->poses)[i] = New<MoverPose>();
        (*element->poses)[i]->x = static_cast<float>(i);
    }
    element->OnInput(KinematicMoverElement::kSetBody, body);
    EXPECT_EQ(body->get_transform()->get_position().x, 10.0f) << "the poses are moved to the element's point";
    element->OnInput(KinematicMoverElement::kSetBody, body);
    EXPECT_EQ((*element->poses)[1]->x, 11.0f) << "only once";
    element->OnInput(KinematicMoverElement::kSetDuration, Box<float>(2.0f));
    EXPECT_FLOAT_EQ(element->mover->speed, 0.5f);
    element->OnInput(KinematicMoverElement::kFirstPoseInput + 1, nullptr);
    EXPECT_EQ(element->mover->state, 1);
    EXPECT_TRUE(element->mover->get_enabled());
    EXPECT_FALSE(element->get_Outputs()) << "no outputs unless they fire on arrival";
    element->OnInput(KinematicMoverElement::kFirePose, Box<float>(1.0f));
    element->OnInput(KinematicMoverElement::kStop, nullptr);
    EXPECT_FALSE(element->mover->get_enabled());
}
// Without a first state the body stays where the level put it and the animator waits, disabled,
// for the first pose input.
TEST_F(PoseMoverTest, AKinematicMoverElementWithoutAFirstStateWaitsForItsFirstMove)
{
    Ref<KinematicMoverElement> element = New<RE::GameObject>(Str("kinematic"))->AddComponent<KinematicMoverElement>();
    element->initialState = -1;
    element->poses = System::Array<MoverPose>::New(1);
    (*element->poses)[0] = New<MoverPose>();
    (*element->poses)[0]->y = 3.0f;
    body->set_position({5.0f, 1.0f});
    element->Start();
    element->OnInput(KinematicMoverElement::kSetBody, body);
    EXPECT_FALSE(element->mover->get_enabled()) << "nothing to step toward";
    EXPECT_EQ(body->get_position().x, 5.0f);
    element->OnInput(KinematicMoverElement::kFirstPoseInput, nullptr);
    EXPECT_TRUE(element->mover->get_enabled());
    EXPECT_EQ(element->mover->state, 0);
}
} // namespace CharacterTests
