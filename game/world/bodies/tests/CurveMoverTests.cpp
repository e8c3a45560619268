// Curve-driven movers, pooled runners, body sequences and the method relay.
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/bodies/CurveMovers.h"
#include "game/world/relays/MethodRelay.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/contraptions/ExplodingProjectile.h"
#include "game/world/bodies/BodyPool.h"
#include "game/world/bodies/PooledRunnerElement.h"
#include "game/world/bodies/BodySequenceElement.h"
#include "game/world/contraptions/tests/BodyWorld.h"

namespace RopeTests
{
using RederEngine::AnimationCurve;
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

class CurveMoverTest : public BodyWorldTest
{
protected:
    static Ref<System::Array<CurveHolder>> Path(float x1, float y1)
    {
        Ref<System::Array<CurveHolder>> curves = System::Array<CurveHolder>::New(2);
        (*curves)[0] = New<CurveHolder>();
        (*curves)[0]->curve = AnimationCurve::Linear(0, 0, 1, x1);
        (*curves)[1] = New<CurveHolder>();
        (*curves)[1]->curve = AnimationCurve::Linear(0, 0, 1, y1);
        return curves;
    }
    // Wires output positions 0..count-1 of the element's table to the probe's inputs of the same number.
    void ListenAt(const Ref<LevelElement>& element, int32_t count)
    {
        Listen(element, {});
        Ref<LevelElement::OutputTable> table = New<LevelElement::OutputTable>();
        table->outputs = System::Array<LevelElement::ConnectionList>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
            wire->target = probe;
            wire->inputId = i;
            (*table->outputs)[i] = New<LevelElement::ConnectionList>();
            (*table->outputs)[i]->connections = System::Array<LevelElement::Connection>::New(1);
            (*(*table->outputs)[i]->connections)[0] = wire;
        }
        element->outputs = table;
    }
    Ref<CurveMover> MakeCurveMover(float duration)
    {
        Ref<CurveMover> mover = New<GameObject>(Str("curve mover"))->AddComponent<CurveMover>();
        mover->curves = Path(2, 1);
        mover->angleCurve = AnimationCurve::Linear(0, 0, 1, 0);
        mover->duration = duration;
        ListenAt(mover, 2);
        mover->OnInput(0, MakeFloating(0, 0));
        return mover;
    }
    void RunFrames(const Ref<CurveMover>& mover, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            mover->Update();
        }
    }
    // A path mover at the origin over (0, 0) -> (2, 1), four physics steps a run.
    Ref<PathMover> MakePathMover(int32_t endMode)
    {
        Ref<PathMover> mover = New<GameObject>(Str("path mover"))->AddComponent<PathMover>();
        mover->axisCurves = Path(2, 1);
        mover->rotationCurve = AnimationCurve::Linear(0, 0, 1, 0);
        mover->parameter = 4.0f * RederEngine::Time::get_fixedDeltaTime();
        mover->set_EndMode(endMode);
        Listen(mover, {0, 1, 2});
        mover->OnInput(0, MakeFloating(0, 0));
        return mover;
    }
    void RunSteps(const Ref<PathMover>& mover, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
        {
            Frame();
            mover->FixedUpdate();
        }
    }
};

TEST_F(CurveMoverTest, ALoopingCurveMoverWrapsWithoutOutput)
{
    Ref<CurveMover> mover = MakeCurveMover(0.1f);
    mover->loop = true;
    mover->OnInput(1, nullptr);
    RunFrames(mover, 8);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(mover->state, CurveMover::kForward);
    EXPECT_NEAR(mover->get_Time(), 8.0f / 60.0f - 0.1f, 1e-4f);
}

TEST_F(CurveMoverTest, ACurveMoverThatFinishesReportsBodyThenItselfAndIdles)
{
    Ref<CurveMover> mover = MakeCurveMover(0.1f);
    mover->OnInput(1, nullptr);
    RunFrames(mover, 5);
    EXPECT_GT(mover->body->get_velocity().x, 0.0f) << "on its way";
    RunFrames(mover, 2);
    EXPECT_EQ(TakeLog(), (Log{"out:1", "out:0"}));
    EXPECT_EQ(mover->state, CurveMover::kIdle);
    EXPECT_FLOAT_EQ(mover->get_Time(), 0.0f);
    EXPECT_EQ(mover->body->get_bodyType(), RederEngine::RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(mover->body->get_velocity().x, 0.0f);
    RunFrames(mover, 3);
    EXPECT_EQ(TakeLog(), Log{}) << "idle";
    EXPECT_THROW(mover->OnInput(0, Box(1.0f)), ThrownException);
}

TEST_F(CurveMoverTest, APausedFrameWritesNoVelocity)
{
    Ref<CurveMover> mover = MakeCurveMover(1.0f);
    mover->OnInput(1, nullptr);
    RunFrames(mover, 2);
    RederEngine::Time::set_timeScale(0.0f);
    Frame();
    ASSERT_EQ(RederEngine::Time::get_deltaTime(), 0.0f);
    mover->Update();
    RederEngine::Time::set_timeScale(1.0f);
    EXPECT_TRUE(std::isfinite(mover->body->get_velocity().x));
}

TEST_F(CurveMoverTest, EndModeFourRepeatsThePathOnwardWithoutStopping)
{
    Ref<PathMover> mover = MakePathMover(4);
    mover->OnInput(1, nullptr);
    RunSteps(mover, 13); // wraps at steps 5, 9 and 13
    EXPECT_FLOAT_EQ(mover->pointX, 6.0f);
    EXPECT_FLOAT_EQ(mover->pointY, 3.0f);
    EXPECT_EQ(mover->state, 1) << "never stops";
    const Log log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "out:0"), 0) << "never arrives";
}

TEST_F(CurveMoverTest, EndModeFiveContinuesEachRunFromTheLastEnd)
{
    Ref<PathMover> mover = MakePathMover(5);
    for (int32_t run = 0; run < 2; ++run)
    {
        mover->OnInput(1, nullptr);
        RunSteps(mover, 5);
        EXPECT_EQ(mover->state, 0) << "stops after each run";
    }
    EXPECT_FLOAT_EQ(mover->pointX, 4.0f);
    EXPECT_FLOAT_EQ(mover->pointY, 2.0f);
    const Vector2 at = mover->body->get_position();
    EXPECT_FLOAT_EQ(at.x, 4.0f) << "twice p(1) - p(0)";
    EXPECT_FLOAT_EQ(at.y, 2.0f);
}

TEST_F(CurveMoverTest, PlacingThePathMoverAnswersHowFarItsOriginMovedAndShowsIt)
{
    Ref<PathMover> mover = MakePathMover(0);
    const Vector2 moved = mover->MoveWorldPoint(nullptr, {3.0f, -1.5f, 0.0f});
    EXPECT_FLOAT_EQ(moved.x, 3.0f);
    EXPECT_FLOAT_EQ(moved.y, -1.5f);
    EXPECT_FLOAT_EQ(mover->EvaluatePosition(0.0f).x, 3.0f) << "the path starts at the new point";
    EXPECT_EQ(mover->get_OriginText()->ToUtf8(), "(3.00, -1.50)");
    const Vector2 again = mover->MoveWorldPoint(nullptr, {3.0f, -1.5f, 0.0f});
    EXPECT_FLOAT_EQ(again.x, 0.0f) << "already there";
}

TEST_F(CurveMoverTest, AStepFasterThanFiftyUnitsASecondTeleports)
{
    Ref<PathMover> mover = MakePathMover(0);
    mover->axisCurves = Path(10, 0);
    mover->parameter = 0.1f;
    mover->OnInput(1, nullptr);
    Frame();
    mover->FixedUpdate();
    EXPECT_NEAR(mover->moved->get_position().x, 10.0f * mover->t, 1e-4f);
    EXPECT_FLOAT_EQ(mover->body->get_velocity().x, 0.0f) << "no velocity written";
}

TEST_F(CurveMoverTest, InputEightWhileDisabledClampsAndSteps)
{
    Ref<PathMover> mover = MakePathMover(0);
    mover->set_enabled(false);
    TakeLog();
    mover->OnInput(8, Box(1.5f));
    EXPECT_FLOAT_EQ(mover->t, 1.0f);
    ASSERT_EQ(TakeLog(), Log{"out:2"});
    mover->OnInput(8, Box(0.5f));
    EXPECT_FLOAT_EQ(Unbox<float>(probe->values->get_Item(0)), 0.5f);
    mover->set_enabled(true);
    mover->OnInput(8, Box(1.5f));
    EXPECT_FLOAT_EQ(mover->t, 1.5f) << "while enabled only t changes";
    EXPECT_THROW(mover->OnInput(0, Box(1.0f)), ThrownException) << "not a body";
    EXPECT_THROW(mover->OnInput(4, MakeFloating(1, 1)), ThrownException) << "a body is no transform";
    mover->OnInput(4, New<GameObject>(Str("bare"))->get_transform());
    EXPECT_FLOAT_EQ(mover->t, 0.0f);
}

class PooledRunnerTest : public CurveMoverTest
{
protected:
    Ref<PooledRunnerElement> MakeRunner(int32_t poolSize)
    {
        Ref<PooledRunnerElement> runner = New<GameObject>(Str("runner"))->AddComponent<PooledRunnerElement>();
        runner->area = {0.0f, 0.0f, 10.0f, 8.0f};
        runner->laneCount = 4;
        runner->pointY = 1.0f;
        runner->runsRight = true;
        runner->runCurve = AnimationCurve::Linear(0, 0, 1, 1);
        runner->timers = New<TimerService>();
        runner->pools = System::Array<BodyPool>::New(1);
        (*runner->pools)[0] = New<BodyPool>();
        (*runner->pools)[0]->templateBody = MakeFloating(0, 0);
        (*runner->pools)[0]->size = poolSize;
        Frame(); // Start fills the pools
        Listen(runner, {0, 1, 2, 3});
        return runner;
    }
};

TEST_F(PooledRunnerTest, APoolHoldsTheTemplateAndClonesBehindIt)
{
    Ref<PooledRunnerElement> runner = MakeRunner(3);
    Ref<BodyPool> pool = (*runner->pools)[0];
    EXPECT_EQ(pool->get_Count(), 3);
    EXPECT_TRUE(Object::OperatorEquals(pool->Take(), pool->templateBody)) << "the template was pushed last";
    EXPECT_NEAR(pool->Take()->get_transform()->get_localPosition().z, 0.008f, 1e-6f);
    EXPECT_NEAR(pool->Take()->get_transform()->get_localPosition().z, 0.004f, 1e-6f);
    EXPECT_EQ(pool->Take().Get(), nullptr);
}

TEST_F(PooledRunnerTest, ALaunchRunsInItsLaneAndAStopEndsTheRun)
{
    Ref<PooledRunnerElement> runner = MakeRunner(1);
    runner->OnInput(2, Box(0.0f));
    runner->OnInput(2, Box(0.0f));
    EXPECT_FLOAT_EQ(Unbox<Vector3>(probe->values->get_Item(0)).y, 2.0f) << "1 + 0.5 x 8 / 4";
    Frame();
    runner->timers->Update(0.01f);
    runner->timers->Update(0.5f);
    EXPECT_EQ(TakeLog(), (Log{"out:0", "out:2", "out:0", "out:2"})) << "the second launch found the pool empty";
    Ref<Rigidbody2D> body = (*runner->pools)[0]->templateBody;
    EXPECT_TRUE(body->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(body->get_transform()->get_position().y, 2.0f);
    EXPECT_GT(body->get_velocity().x, 0.0f);

    runner->OnInput(4, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"out:1", "out:3"}));
    EXPECT_FALSE(body->get_gameObject()->get_activeSelf());
    EXPECT_EQ((*runner->pools)[0]->get_Count(), 1);
    runner->timers->Update(5.0f);
    EXPECT_EQ(TakeLog(), Log{}) << "nothing runs on";
}

TEST_F(PooledRunnerTest, ASequenceWaitsAtTypeFourStepsAndEndsOnce)
{
    Ref<BodySequenceElement> sequence = New<GameObject>(Str("sequence"))->AddComponent<BodySequenceElement>();
    sequence->area = {0.0f, 0.0f, 4.0f, 3.0f};
    sequence->actors = System::Array<SequenceActor>::New(1);
    Ref<SequenceActor> actor = New<SequenceActor>();
    actor->body = MakeFloating(2, 1);
    actor->steps = System::Array<ActorStep>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*actor->steps)[i] = New<ActorStep>();
        (*actor->steps)[i]->type = 4;
    }
    (*sequence->actors)[0] = actor;
    Listen(sequence, {4, 5, 6, 7, 8, 9});
    sequence->OnInput(0, Box(Vector3{10, 0, 0}));
    EXPECT_FLOAT_EQ(actor->body->get_position().x, 10.0f) << "base + offset from the area's bottom centre";
    EXPECT_FLOAT_EQ(actor->body->get_position().y, 13.0f) << "drop height 12 above, offset 1";
    for (int32_t i = 0; i < 120; ++i)
    {
        Frame();
        sequence->Update();
    }
    EXPECT_EQ(TakeLog(), (Log{"out:6", "out:4", "out:108"})) << "restart, pause, actor raised";
    EXPECT_NEAR(actor->body->get_position().y, 6.0f, 0.3f) << "at base + offset + rise height";
    sequence->Update();
    EXPECT_EQ(TakeLog(), Log{}) << "waits at the type-4 step";
    sequence->OnInput(2, nullptr);
    EXPECT_EQ(TakeLog(), Log{});
    sequence->OnInput(2, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"out:5", "out:6"}));
    EXPECT_FALSE(sequence->get_enabled());
    sequence->OnInput(2, nullptr);
    EXPECT_EQ(TakeLog(), Log{}) << "once";
}

TEST_F(CurveMoverTest, TheEditorViewsPathDrawingMakesTheMissingCurveHolders)
{
    Ref<CurveMover> mover = New<GameObject>(Str("mover"))->AddComponent<CurveMover>();
    mover->DrawGizmos();
    ASSERT_TRUE(mover->curves);
    ASSERT_EQ(mover->curves->get_Length(), 2);
    EXPECT_EQ(mover->PathPoint(0.5f).x, mover->pointX) << "empty curves draw the origin";
}

TEST_F(CurveMoverTest, TheMethodRelayCallsOnlyRegisteredInstanceMethodsOfTheExactTypeByReferenceOrByValue)
{
    Ref<CurveMover> target = New<GameObject>(Str("target"))->AddComponent<CurveMover>();
    Ref<MethodRelay> relay = New<GameObject>(Str("relay"))->AddComponent<MethodRelay>();
    relay->target = target;
    relay->methodName = Str("set_Extra");
    Ref<System::Object> argument = Str("value");
    EXPECT_TRUE(relay->Call(argument));
    EXPECT_EQ(target->extra.Get(), argument.Get());

    // A value-type parameter: the boxed float's value arrives, and an argument of another type is refused.
    Ref<ExplodingProjectile> timed = New<GameObject>(Str("timed"))->AddComponent<ExplodingProjectile>();
    Ref<MethodRelay> byValue = New<GameObject>(Str("relay"))->AddComponent<MethodRelay>();
    byValue->target = timed;
    byValue->methodName = Str("set_Lifetime");
    byValue->parameterType = Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(Boxed<float>::ClassOf())));
    EXPECT_TRUE(byValue->Call(Box(2.5f)));
    EXPECT_FLOAT_EQ(timed->get_Lifetime(), 2.5f);
    EXPECT_THROW(byValue->Call(Box(int32_t{3})), ThrownException);

    struct Case
    {
        const char* name;
        bool withCurveType;
    } refused[] = {{"NoSuchMethod", false}, {"Rewind", false}, {"CopyCurve", true}};
    for (const Case& c : refused)
    {
        Ref<MethodRelay> other = New<GameObject>(Str("relay"))->AddComponent<MethodRelay>();
        other->target = c.withCurveType ? Ref<System::Object>(PathLibrary::Create()) : Ref<System::Object>(target);
        other->methodName = Str(c.name);
        if (c.withCurveType)
            other->parameterType = RederEngine::TypeOfClass<AnimationCurve>();
        LogCapture log;
        EXPECT_FALSE(other->Call(nullptr)) << c.name;
        EXPECT_FALSE(other->Call(nullptr)) << c.name << ": refused again without a second search";
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(CurveMoverTest, OutputsOnlyModeReportsThePathWithoutMovingAnything)
{
    Ref<PathMover> mover = MakePathMover(0);
    mover->SetFlags(PathMover::kOutputsOnly);
    Listen(mover, {3});
    const Vector2 start = mover->body->get_position();
    mover->OnInput(1, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"out:2", "out:3"}));
    RunSteps(mover, 2);
    EXPECT_EQ(TakeLog(), (Log{"out:2", "out:3", "out:2", "out:3"}));
    EXPECT_FLOAT_EQ(mover->body->get_position().x, start.x);
    RunSteps(mover, 3);
    EXPECT_EQ(mover->state, 0) << "end mode 0 at the end";
}

TEST_F(PooledRunnerTest, SequenceStepsAskForWaitsAndWalksAndReportPointsAndHeights)
{
    Ref<BodySequenceElement> sequence = New<GameObject>(Str("sequence"))->AddComponent<BodySequenceElement>();
    sequence->area = {0.0f, 0.0f, 4.0f, 3.0f};
    sequence->actors = System::Array<SequenceActor>::New(1);
    Ref<SequenceActor> actor = New<SequenceActor>();
    actor->body = MakeFloating(0, 0);
    struct StepSpec
    {
        int32_t type;
        Vector3 point;
        int32_t outputId;
    } specs[] = {{4, {}, 0}, {1, {1, 0, 0}, 0}, {0, {2, 0, 0}, 0}, {5, {0, 0, 0}, 10}, {6, {0, 2, 0}, 0}, {7, {0, 0, 0.5f}, 0}};
    actor->steps = System::Array<ActorStep>::New(static_cast<int32_t>(std::size(specs)));
    for (int32_t i = 0; i < actor->steps->get_Length(); ++i)
    {
        Ref<ActorStep> step = New<ActorStep>();
        step->type = specs[i].type;
        step->point = specs[i].point;
        step->outputId = specs[i].outputId;
        (*actor->steps)[i] = step;
    }
    (*sequence->actors)[0] = actor;
    Listen(sequence, {0, 1, 5, 6, 10});
    probe->reply = Box(0.5f); // every wait and walk takes 0.5 s
    sequence->basePoint = {0, 0, 0};
    sequence->set_enabled(true);
    sequence->currentStep = -1;
    sequence->NextStep(); // step 0 waits
    sequence->OnInput(2, nullptr);
    EXPECT_EQ(TakeLog(), Log{"out:0"}) << "type 1 asks for the wait";
    sequence->timers->Update(0.69f);
    EXPECT_EQ(TakeLog(), Log{}) << "the reply + 0.2 s";
    sequence->timers->Update(0.02f);
    EXPECT_EQ(TakeLog(), Log{"out:1"}) << "type 0 walks";
    sequence->timers->Update(0.76f);
    EXPECT_EQ(TakeLog(), (Log{"out:10", "out:6"})) << "after w + 0.25: the point output, then the height";
    EXPECT_FLOAT_EQ(sequence->lastHeight, 2.0f);
    sequence->timers->Update(0.51f);
    EXPECT_EQ(TakeLog(), (Log{"out:5", "out:6"})) << "after z seconds the sequence ends";
}
} // namespace RopeTests
