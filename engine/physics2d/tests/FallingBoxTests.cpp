#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
int32_t StepIndexOf(const char* name)
{
    for (int32_t i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == name)
            return i;
    return -1;
}

struct FallingBoxRun
{
    std::vector<ReceivedContact> log;
    float restingY = 0.0f;
    float asleepAfter = -1.0f;
};
} // namespace

class FallingBoxTest : public Physics2DTest
{
protected:
    // A 1x1 box dropped from y 5 onto a static ground box whose top is at 0, stepped for 3 s
    // through the loop's fixed-update step.
    FallingBoxRun Run()
    {
        m_Time->SetFixedDeltaTime(0.02f);
        GameObject& ground = MakeBox("Ground", Vector2f(0.0f, -0.5f), Vector2f(20.0f, 1.0f), kRigidbodyStatic);
        GameObject& box = MakeBox("Box", Vector2f(0.0f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
        Record(ground);
        Record(box);
        PlayerLoopStepTable::NativeStepFunction fixedStep = GetPlayerLoopStepTable().nativeSteps[StepIndexOf("FixedUpdate/Physics2DFixedUpdate")];
        EXPECT_NE(fixedStep, nullptr);
        FallingBoxRun run;
        for (int32_t i = 1; i <= 150 && fixedStep != nullptr; ++i)
        {
            fixedStep();
            if (run.asleepAfter < 0.0f && BodyOf(box).IsSleeping())
                run.asleepAfter = 0.02f * float(i);
        }
        run.log = ContactRecorder::Log();
        run.restingY = box.GetTransform()->GetPosition().y;
        return run;
    }
};

TEST_F(FallingBoxTest, ADroppedBoxLandsOnceStaysUntilAsleepAndRestsOnTheGround)
{
    FallingBoxRun run = Run();
    // One Enter on each object, no Exit.
    std::vector<ReceivedContact> enters = Messages("OnCollisionEnter2D");
    ASSERT_EQ(enters.size(), 2u);
    EXPECT_NE(enters[0].receiverObject, enters[1].receiverObject);
    EXPECT_GT(enters[0].pointCount, 0);
    EXPECT_TRUE(Messages("OnCollisionExit2D").empty());

    ASSERT_GT(run.asleepAfter, 0.0f) << "the box never fell asleep";
    EXPECT_LE(run.asleepAfter, 3.0f);
    EXPECT_NEAR(run.restingY, 0.5f, 0.03f);

    // Stay while awake, none once asleep: every Stay comes before the sleep.
    int32_t stays = int32_t(Messages("OnCollisionStay2D").size());
    EXPECT_GT(stays, 0);
    EXPECT_EQ(stays % 2, 0);
    ContactRecorder::Log().clear();
    GetPlayerLoopStepTable().nativeSteps[StepIndexOf("FixedUpdate/Physics2DFixedUpdate")]();
    EXPECT_TRUE(ContactRecorder::Log().empty());
}

TEST_F(FallingBoxTest, TheMessageSequenceIsTheSameWithTheReportInJobs)
{
    FallingBoxRun serial = Run();
    TearDown();
    SetUp();
    Settings().GetJobOptions().useMultithreading = true;
    Settings().ApplyToSolver();
    FallingBoxRun jobs = Run();
    ASSERT_EQ(serial.log.size(), jobs.log.size());
    for (size_t i = 0; i < serial.log.size(); ++i)
        EXPECT_EQ(serial.log[i].message, jobs.log[i].message) << i;
    EXPECT_EQ(serial.restingY, jobs.restingY);
}
