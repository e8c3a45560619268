// The step's job forms: task splitting, the contact phases, island groups, the continuous
// pass, and results that do not depend on the number of workers.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/physics2d/solver/Island.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/SolverTasks.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/physics2d/solver/tests/WorldFixture.h"

namespace
{
// Replaces the job queues with a chosen number of workers and turns multithreading on; both
// are put back afterwards.
class ParallelWorldTest : public WorldTest
{
protected:
    p2SolverTuning savedTuning = GetSolverTuning();

    void SetUp() override
    {
        WorldTest::SetUp();
        GetSolverTuning().jobOptions.useMultithreading = true;
        UseWorkers(0);
    }
    void TearDown() override
    {
        GetSolverTuning() = savedTuning;
        ShutdownJobQueues();
    }
    static void UseWorkers(int workers)
    {
        ShutdownJobQueues();
        InitializeJobQueuesWithWorkers(workers);
    }
    static PhysicsJobOptions2D& Options() { return GetSolverTuning().jobOptions; }

    void NewWorld(p2Vector2 gravity)
    {
        world = std::make_unique<p2PhysicsWorld>(gravity);
        world->SetContactListener(&listener);
    }
    // Thirty stacks of two boxes on one ground, with or without the job forms, stepped until
    // they rest: 60 touching contacts in 30 islands.
    void StackedPairs(bool parallel)
    {
        Options().useMultithreading = parallel;
        NewWorld({0.0f, -10.0f});
        Ground(100.0f);
        for (int i = 0; i < 30; ++i)
        {
            DynamicBox({3.0f * float(i) - 45.0f, 0.49f});
            DynamicBox({3.0f * float(i) - 45.0f, 1.48f});
        }
        Steps(2);
    }
    p2RigidBody* Bullet(p2Vector2 position, p2Vector2 velocity, float radius = 0.1f)
    {
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.position = position;
        record.linearVelocity = velocity;
        record.continuousDetection = true;
        p2RigidBody* body = world->CreateBody(record);
        Attach(body, CircleShape(radius));
        return body;
    }
};

// Counts the visits of every item, and the ranges the calling thread ran.
class ItemCountingTask : public p2RangedTask
{
public:
    std::vector<std::atomic<int>> visits;
    std::atomic<int> rangesHere{0};
    const std::thread::id caller = std::this_thread::get_id();

    ItemCountingTask(int32_t items, int32_t perJob) : p2RangedTask(nullptr, perJob), visits(size_t(items)) {}
    int32_t GetItemCount() const override { return int32_t(visits.size()); }
    void Execute() override { Run(&Job, this, true); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<ItemCountingTask*>(userData);
        if (std::this_thread::get_id() == task.caller)
            task.rangesHere.fetch_add(1);
        for (int64_t i = task.ranges[index].first; i < task.ranges[index].first + task.ranges[index].count; ++i)
            task.visits[size_t(i)].fetch_add(1);
    }
};

// A phase over items that counts their visits, and one of a single job behind a guard that
// notes when it ran; both on a batch.
class ItemCountingBatchTask : public p2BatchRangedTask
{
public:
    std::vector<std::atomic<int>> visits;

    ItemCountingBatchTask(JobBatchDispatcher& batch, int32_t items, int32_t perJob)
        : p2BatchRangedTask(&batch, nullptr, perJob), visits(size_t(items))
    {
    }
    int32_t GetItemCount() const override { return int32_t(visits.size()); }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = static_cast<ItemCountingBatchTask&>(*static_cast<p2BatchRangedTask*>(userData));
        for (int64_t i = task.ranges[index].first; i < task.ranges[index].first + task.ranges[index].count; ++i)
            task.visits[size_t(i)].fetch_add(1);
    }
};

class GuardedBatchTask : public p2BatchTask
{
public:
    bool guard;
    std::atomic<int>* order; // the running count of phases that ran, shared by a chain
    int ranAs = -1;

    GuardedBatchTask(JobBatchDispatcher& batch, bool open, std::atomic<int>& ran) : p2BatchTask(&batch, nullptr), guard(open), order(&ran) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(guard, &Job, dependsOn); }
    void RunInline() override
    {
        if (guard)
            Job(static_cast<p2BatchTask*>(this));
    }

private:
    static void Job(void* userData)
    {
        auto& task = static_cast<GuardedBatchTask&>(*static_cast<p2BatchTask*>(userData));
        task.ranAs = task.order->fetch_add(1);
    }
};

class RejectingParallelFilter : public p2ContactFilter
{
public:
    std::atomic<int> asked{0};
    bool AllowCollision(p2ShapeAttachment*, p2ShapeAttachment*) override
    {
        asked.fetch_add(1);
        return false;
    }
};

int32_t ContactProxyIdOf(const p2ShapeAttachment* attachment, int32_t child)
{
    return attachment->proxies[child].proxyId;
}

// Every listener call of a run folded into one hash: kind and both proxy ids of the contact.
class HashingListener : public p2ContactListener
{
public:
    uint64_t hash = 14695981039346656037ull;
    void ContactBegan(p2Contact* c) override { Mix(1, c); }
    void ContactEnded(p2Contact* c) override { Mix(2, c); }
    void BeforeContactSolve(p2Contact* c, const p2ManifoldSnapshot*) override { Mix(3, c); }
    void AfterContactSolve(p2Contact* c, const p2PostSolveImpulses* impulses) override
    {
        Mix(4, c);
        uint32_t bits;
        std::memcpy(&bits, &impulses->normalImpulses[0], sizeof(bits));
        MixWord(bits);
    }

private:
    void Mix(uint32_t kind, const p2Contact* c)
    {
        MixWord(kind);
        MixWord(uint32_t(ContactProxyIdOf(c->attachmentA, c->childIndexA)));
        MixWord(uint32_t(ContactProxyIdOf(c->attachmentB, c->childIndexB)));
    }
    void MixWord(uint32_t word)
    {
        hash = (hash ^ word) * 1099511628211ull;
    }
};

// Circles, boxes and polygons of 5 to 8 sides dropped into an open container, never sleeping.
void BuildParallelTestPile(p2PhysicsWorld& world, int count)
{
    auto attach = [](p2RigidBody* body, const p2Shape& shape, float density) {
        p2ShapeAttachmentSpec record;
        record.shape = &shape;
        record.density = density;
        record.friction = 0.6f;
        body->CreateAttachment(record, true);
    };
    p2RigidBodySpec groundRecord;
    p2RigidBody* container = world.CreateBody(groundRecord);
    const p2Vector2 ends[3][2] = {{{-30.0f, 0.0f}, {30.0f, 0.0f}}, {{-30.0f, 0.0f}, {-30.0f, 200.0f}}, {{30.0f, 0.0f}, {30.0f, 200.0f}}};
    for (const auto& e : ends)
    {
        p2EdgeShape edge;
        edge.SetEnds(e[0], e[1]);
        attach(container, edge, 0.0f);
    }
    uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i)
    {
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.position = {-25.0f + float(i % 40) * 1.25f, 2.0f + float(i / 40) * 1.25f};
        record.allowSleep = false;
        p2RigidBody* body = world.CreateBody(record);
        if (i % 4 == 0)
        {
            p2CircleShape circle;
            circle.radius = 0.25f + 0.25f * next();
            attach(body, circle, 1.0f);
            continue;
        }
        p2Vector2 points[8];
        int sides = 4;
        if (i % 4 == 1)
        {
            float w = 0.25f + 0.25f * next();
            float h = 0.25f + 0.25f * next();
            points[0] = {-w, -h};
            points[1] = {w, -h};
            points[2] = {w, h};
            points[3] = {-w, h};
        }
        else
        {
            sides = 5 + int(std::floor(4.0f * next()));
            float radius = 0.3f + 0.2f * next();
            for (int k = 0; k < sides; ++k)
            {
                float angle = p2TwoPi * float(k) / float(sides);
                points[k] = {radius * std::cos(angle), radius * std::sin(angle)};
            }
        }
        p2PolygonShape polygon;
        polygon.BuildFromPoints(points, sides);
        attach(body, polygon, 1.0f);
    }
}

// Tasks

TEST(SolverTasks, JobSplitsFollowTheWorkerCountAndTheItemsPerJob)
{
    struct Case
    {
        int64_t items, perJob;
        int workers;
        std::vector<int64_t> counts;
    };
    const Case cases[] = {
        {1000, 50, 3, std::vector<int64_t>(8, 125)},
        {5000, 1, 20, std::vector<int64_t>(16, 313)},
        {1000, 50, 0, {1000}},
    };
    for (const Case& c : cases)
    {
        ParallelForRange ranges[kMaxParallelForJobs];
        int jobs = ComputeParallelForJobCount(c.items, c.perJob, c.workers);
        int count = SetupParallelForRanges(ranges, c.items, jobs);
        ASSERT_EQ(count, int(c.counts.size())) << c.items << " items, " << c.workers << " workers";
        for (int i = 0; i < count - 1; ++i)
            EXPECT_EQ(ranges[i].count, c.counts[size_t(i)]);
    }
    ParallelForRange ranges[kMaxParallelForJobs];
    ASSERT_EQ(SetupParallelForRanges(ranges, 9, 4), 3) << "ranges of 3, 3, 3";
    ASSERT_EQ(SetupParallelForRanges(ranges, 10, 4), 4);
    EXPECT_EQ(ranges[3].first, 9);
    EXPECT_EQ(ranges[3].count, 1);
}

TEST_F(ParallelWorldTest, ARangedTaskRunsEveryItemOnceInOneJobPerRange)
{
    ItemCountingTask none(0, 50);
    none.Execute();
    EXPECT_EQ(none.fence.group, nullptr);
    EXPECT_EQ(none.jobCount, 0);

    struct Case
    {
        int workers;
        int32_t items, perJob, ranges;
    };
    // Fewer items than one job takes, or no workers: one range, run by the calling thread.
    for (const Case& c : {Case{0, 1000, 50, 1}, Case{3, 40, 50, 1}, Case{3, 1000, 50, 8}})
    {
        UseWorkers(c.workers);
        ItemCountingTask task(c.items, c.perJob);
        task.Execute();
        EXPECT_EQ(task.fence.group, nullptr) << "waited and cleared";
        ASSERT_EQ(task.jobCount, c.ranges) << c.workers << " workers, " << c.items << " items";
        EXPECT_EQ(task.ranges[0].count, c.items / c.ranges);
        if (c.ranges == 1)
        {
            EXPECT_EQ(task.rangesHere.load(), 1);
        }
        for (const std::atomic<int>& visits : task.visits)
            ASSERT_EQ(visits.load(), 1);
    }
}

TEST_F(ParallelWorldTest, ABatchTaskTakesOneJobPerRangeAndItsJobsCoverEveryItemOnce)
{
    UseWorkers(3);
    struct Case
    {
        int32_t perJob, jobs;
    };
    for (const Case& c : {Case{1000, 1}, Case{400, 3}, Case{50, 8}})
    {
        JobBatchDispatcher batch(0, -1);
        ItemCountingBatchTask task(batch, 1000, c.perJob);
        JobFence start;
        JobFence& scheduled = task.Schedule(start);
        EXPECT_EQ(&scheduled, &task.fence);
        batch.KickJobs();
        SyncFence(task.fence);
        ASSERT_EQ(task.jobCount, c.jobs) << c.perJob << " per job";
        for (const std::atomic<int>& visits : task.visits)
            ASSERT_EQ(visits.load(), 1);

        ItemCountingBatchTask here(batch, 1000, c.perJob);
        here.RunInline();
        for (const std::atomic<int>& visits : here.visits)
            ASSERT_EQ(visits.load(), 1);
    }
}

// A phase with nothing to do hands on the fence it was given, so the next phase of the chain
// waits for the last real job.
TEST_F(ParallelWorldTest, APhaseWithNothingToDoPassesOnTheFenceItWasGiven)
{
    UseWorkers(3);
    JobBatchDispatcher batch(0, -1);
    std::atomic<int> ran{0};
    GuardedBatchTask first(batch, true, ran);
    ItemCountingBatchTask empty(batch, 0, 50);
    GuardedBatchTask closed(batch, false, ran);
    GuardedBatchTask last(batch, true, ran);

    JobFence start;
    JobFence& afterFirst = first.Schedule(start);
    EXPECT_EQ(&empty.Schedule(afterFirst), &first.fence);
    EXPECT_EQ(&closed.Schedule(first.fence), &first.fence);
    EXPECT_EQ(empty.fence.group, nullptr);
    EXPECT_EQ(closed.fence.group, nullptr);
    JobFence& end = last.Schedule(first.fence);
    EXPECT_EQ(&end, &last.fence);
    batch.KickJobs();
    SyncFence(last.fence);
    EXPECT_EQ(first.ranAs, 0);
    EXPECT_EQ(last.ranAs, 1) << "after the first phase";
    EXPECT_EQ(closed.ranAs, -1);
}

// Contact phases

TEST_F(ParallelWorldTest, ThePairSearchEmptiesTheMoveBufferInBothMergeOrders)
{
    for (bool sorted : {false, true})
    {
        Options().useConsistencySorting = sorted;
        NewWorld({0.0f, 0.0f});
        world->FindNewContactsParallel();
        EXPECT_EQ(ContactCount(), 0);

        DynamicBox({0.0f, 0.0f});
        ASSERT_EQ(world->contacts.broadPhase.moveBuffer.size(), 1u);
        world->FindNewContactsParallel();
        EXPECT_EQ(ContactCount(), 0) << "no neighbour";
        EXPECT_TRUE(world->contacts.broadPhase.moveBuffer.empty());
    }
}

TEST_F(ParallelWorldTest, AnOverlapFoundByTwoJobsMakesOneContactInBothMergeOrders)
{
    UseWorkers(3);
    Options().m_NewContactsPerJob = 1;
    for (bool sorted : {false, true})
    {
        Options().useConsistencySorting = sorted;
        NewWorld({0.0f, 0.0f});
        DynamicBox({0.0f, 0.0f});
        DynamicBox({0.5f, 0.0f});
        world->FindNewContactsParallel();
        EXPECT_EQ(ContactCount(), 1) << (sorted ? "sorted" : "job order");
        EXPECT_TRUE(world->contacts.broadPhase.moveBuffer.empty());
    }
}

TEST_F(ParallelWorldTest, APairTheFilterRefusesMakesNoContact)
{
    RejectingParallelFilter filter;
    world->SetContactFilter(&filter);
    Ground();
    DynamicBox({0.0f, 0.4f});
    Steps(1);
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_GT(filter.asked.load(), 0);
}

TEST_F(ParallelWorldTest, AFilteredContactIsDestroyedBeforeLaterCallsOfItsJob)
{
    p2RigidBody* a = DynamicBox({0.0f, 0.49f});
    p2RigidBody* b = DynamicBox({0.99f, 0.49f});
    Ground();
    Steps(1);
    p2Contact* between = nullptr;
    for (p2Contact* c : world->contacts.ordinaryContacts)
    {
        if ((c->BodyA() == a && c->BodyB() == b) || (c->BodyA() == b && c->BodyB() == a))
            between = c;
    }
    ASSERT_NE(between, nullptr);
    ASSERT_TRUE(between->IsTouching());
    // The pair of boxes has the lowest proxy ids: it is collided first, in the one job of this
    // small array, before both boxes' ground contacts.
    ASSERT_EQ(between->arrayIndex, 0);
    ASSERT_EQ(world->contacts.ordinaryContacts.size(), 3u);

    p2WeldJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    world->CreateJoint(record);
    listener.Clear();
    Steps(1);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls[0], "ended");
    EXPECT_EQ(listener.contacts[0], between);
    for (size_t i = 1; i < listener.contacts.size(); ++i)
        EXPECT_NE(listener.contacts[i], between);
}

TEST_F(ParallelWorldTest, ASensorThatStartsToOverlapOnlyBegins)
{
    NewWorld({0.0f, 0.0f});
    p2RigidBodySpec sleeperRecord;
    sleeperRecord.type = kP2DynamicBody;
    sleeperRecord.awake = false;
    p2RigidBody* sleeper = world->CreateBody(sleeperRecord);
    Attach(sleeper, BoxShape(0.5f, 0.5f));
    p2RigidBody* probe = Body(kP2DynamicBody, {0.9f, 0.0f});
    Attach(probe, CircleShape(0.5f), 1.0f, true);
    world->Step(1.0f / 60.0f, 8, 3);
    ASSERT_EQ(ContactCount(), 1);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"began"});
    EXPECT_FALSE(sleeper->IsAwake());
}

TEST_F(ParallelWorldTest, SortedMergesCreateContactsInProxyIdOrderWhateverTheWorkers)
{
    Options().useConsistencySorting = true;
    Options().m_NewContactsPerJob = 1;
    std::vector<std::pair<int32_t, int32_t>> firstOrder;
    for (int workers : {0, 7})
    {
        UseWorkers(workers);
        NewWorld({0.0f, 0.0f});
        for (int i = 0; i < 12; ++i)
            DynamicBox({0.6f * float(i % 4), 0.6f * float(i / 4)});
        world->FindNewContactsParallel();
        std::vector<std::pair<int32_t, int32_t>> order;
        for (p2Contact* c : world->contacts.ordinaryContacts)
        {
            int32_t idA = ContactProxyIdOf(c->attachmentA, c->childIndexA);
            int32_t idB = ContactProxyIdOf(c->attachmentB, c->childIndexB);
            order.push_back({std::min(idA, idB), std::max(idA, idB)});
        }
        ASSERT_GT(order.size(), 12u);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        if (workers == 0)
            firstOrder = order;
        else
            EXPECT_EQ(order, firstOrder);
    }
}

TEST_F(ParallelWorldTest, AStepOfZeroCollidesClearsForcesAndLeavesSleepersAlone)
{
    UseWorkers(3);
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.5f});
    Steps(1);
    box->ApplyForce({100.0f, 0.0f});
    const p2Vector2 before = box->GetPosition();
    listener.Clear();
    world->Step(0.0f, 8, 3);
    EXPECT_EQ(box->force, (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(box->GetPosition(), before);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"before"});

    // Both bodies at rest: the collide phase leaves the contact's manifold and flags alone.
    box->PutToSleep();
    p2Contact* contact = world->contacts.ordinaryContacts[0];
    const uint32_t flags = contact->flags;
    const int32_t points = contact->manifold.pointCount;
    listener.Clear();
    world->CollideParallel();
    EXPECT_EQ(contact->flags, flags);
    EXPECT_EQ(contact->manifold.pointCount, points);
    EXPECT_TRUE(listener.calls.empty());
}

// Island groups

TEST_F(ParallelWorldTest, WithoutAwakeBodiesNoGroupIsMadeButNewShapesStillPair)
{
    Ground();
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.position = {0.0f, 0.4f};
    record.awake = false;
    p2RigidBody* sleeper = world->CreateBody(record);
    Steps(1);
    EXPECT_EQ(world->discreteIslandCount, 0);
    Attach(sleeper, BoxShape(0.5f, 0.5f));
    Steps(1);
    EXPECT_EQ(ContactCount(), 1);
}

TEST_F(ParallelWorldTest, IslandsArePooledUntilTheirCostReachesTheThreshold)
{
    // Free bodies: islands of one body each, cost 1 with the initial options.
    struct Case
    {
        int bodies;
        int groups;
    };
    for (const Case& c : {Case{1, 1}, Case{99, 1}, Case{100, 1}, Case{101, 2}, Case{250, 3}})
    {
        NewWorld({0.0f, 0.0f});
        for (int i = 0; i < c.bodies; ++i)
            DynamicBox({2.0f * float(i), 0.0f});
        Steps(1);
        EXPECT_EQ(world->discreteIslandCount, c.groups) << c.bodies << " bodies";
    }
    // Boxes resting on one ground: the ground is listed once per group, so each box adds 11 to
    // the group's cost and the ninth closes it at 1 + 9 × 11 = 100.
    for (const Case& c : {Case{9, 1}, Case{10, 2}})
    {
        NewWorld({0.0f, -10.0f});
        Ground(100.0f);
        for (int i = 0; i < c.bodies; ++i)
            DynamicBox({3.0f * float(i) - 40.0f, 0.49f});
        Steps(2);
        ASSERT_EQ(ContactCount(), c.bodies);
        EXPECT_EQ(world->discreteIslandCount, c.groups) << c.bodies << " resting boxes";
    }
}

TEST_F(ParallelWorldTest, AJointToAnInactiveBodyDoesNotPullItIn)
{
    NewWorld({0.0f, -10.0f});
    p2RigidBody* active = DynamicBox({0.0f, 0.0f});
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.position = {2.0f, 0.0f};
    record.awake = false;
    record.active = false;
    p2RigidBody* inactive = world->CreateBody(record);
    p2DistanceJointSpec joint;
    joint.bodyA = active;
    joint.bodyB = inactive;
    ASSERT_NE(world->CreateJoint(joint), nullptr);
    Steps(1);
    EXPECT_EQ(world->discreteIslandCount, 1);
    EXPECT_FALSE(inactive->IsAwake());
    EXPECT_EQ(inactive->GetPosition().x, 2.0f);
}

TEST_F(ParallelWorldTest, PostSolveCallsFollowTheGroupsAndTheirContactsInSearchOrder)
{
    // The serial step reports island by island in the same search order.
    auto afterCalls = [&](bool parallel) {
        StackedPairs(parallel);
        listener.Clear();
        Steps(1);
        std::vector<int32_t> order;
        for (size_t i = 0; i < listener.calls.size(); ++i)
        {
            if (listener.calls[i] == "after")
                order.push_back(listener.contacts[i]->arrayIndex);
        }
        return order;
    };
    UseWorkers(3);
    std::vector<int32_t> parallel = afterCalls(true);
    EXPECT_EQ(parallel.size(), 60u);
    EXPECT_EQ(parallel, afterCalls(false));
    EXPECT_GT(world->discreteIslandCount, 1);
}

// The search only reads the contacts; the groups mark those they solve, and the continuous pass
// after them must find the same marks the serial step leaves.
TEST_F(ParallelWorldTest, TheContactsAStepSolvedCarryTheIslandMarkAsAfterASerialStep)
{
    auto marked = [&](bool parallel) {
        StackedPairs(parallel);
        Steps(1);
        std::vector<int32_t> marks;
        for (const p2Contact* c : world->contacts.ordinaryContacts)
        {
            if (c->Has(p2Contact::Island))
                marks.push_back(c->arrayIndex);
        }
        std::sort(marks.begin(), marks.end());
        return marks;
    };
    UseWorkers(3);
    const std::vector<int32_t> parallel = marked(true);
    EXPECT_EQ(parallel.size(), 60u);
    EXPECT_EQ(parallel, marked(false));
}

TEST_F(ParallelWorldTest, NothingSleepsWhenTheWorldForbidsIt)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    world->allowSleep = false;
    Steps(120);
    EXPECT_TRUE(box->IsAwake());
    world->allowSleep = true;
    Steps(120);
    EXPECT_FALSE(box->IsAwake());
}

TEST_F(ParallelWorldTest, ARestingRangeSleepsWhileAMovingRangeOfItsIslandStaysAwake)
{
    // A box spinning on a free hinge to a box at rest: one island, one body per job range.
    UseWorkers(3);
    Options().m_IslandSolverBodiesPerJob = 1;
    NewWorld({0.0f, 0.0f});
    p2RigidBody* resting = DynamicBox({0.0f, 0.0f});
    p2RigidBody* spinning = DynamicBox({3.0f, 0.0f});
    spinning->angularVelocity = 5.0f;
    p2RevoluteJointSpec hinge;
    hinge.bodyA = resting;
    hinge.bodyB = spinning;
    hinge.localAnchorA = {3.0f, 0.0f};
    world->CreateJoint(hinge);
    bool restingSlept = false;
    for (int i = 0; i < 60 && !restingSlept; ++i)
    {
        Steps(1);
        restingSlept = !resting->IsAwake();
        EXPECT_TRUE(spinning->IsAwake());
    }
    EXPECT_TRUE(restingSlept);
}

// Continuous pass

TEST_F(ParallelWorldTest, WithoutContinuousContactsThePassCompletesAtOnce)
{
    DynamicBox({0.0f, 5.0f});
    world->stepComplete = false;
    Steps(1);
    EXPECT_TRUE(world->stepComplete);
    EXPECT_EQ(world->continuousIslandCount, 0);
}

TEST_F(ParallelWorldTest, AContactWithNineImpactsIsNotChosenAgain)
{
    for (int32_t toiCount : {8, 9})
    {
        NewWorld({0.0f, 0.0f});
        p2RigidBody* wall = Body(kP2StaticBody, {0.0f, 0.0f});
        Attach(wall, BoxShape(0.025f, 5.0f), 0.0f);
        p2RigidBody* ball = Bullet({-0.2f, 0.0f}, {150.0f, 0.0f});
        world->FindNewContactsParallel();
        ASSERT_EQ(world->contacts.continuousContacts.size(), 1u);
        world->contacts.continuousContacts[0]->toiCount = toiCount;
        // Not a complete pass: the counts are kept.
        world->stepComplete = false;
        Steps(1);
        EXPECT_EQ(world->continuousIslandCount, toiCount == 8 ? 1 : 0);
        EXPECT_EQ(ball->GetPosition().x < 0.0f, toiCount == 8);
    }
}

TEST_F(ParallelWorldTest, EqualEarliestImpactsTakeTheLowerIndexWhateverTheWorkers)
{
    Options().m_FindNearestContactsPerJob = 1;
    for (int workers : {0, 3})
    {
        UseWorkers(workers);
        NewWorld({0.0f, 0.0f});
        world->subStepping = true;
        for (float y : {0.0f, 20.0f})
        {
            Attach(Body(kP2StaticBody, {0.0f, y}), BoxShape(0.025f, 5.0f), 0.0f);
            Bullet({-1.0f, y}, {150.0f, 0.0f});
        }
        Steps(1);
        ASSERT_EQ(world->contacts.continuousContacts.size(), 2u);
        EXPECT_EQ(world->continuousIslandCount, 1) << "sub-stepping solves one island";
        EXPECT_FALSE(world->stepComplete);
        EXPECT_EQ(world->contacts.continuousContacts[0]->toiCount, 1);
        EXPECT_EQ(world->contacts.continuousContacts[1]->toiCount, 0);
    }
}

TEST_F(ParallelWorldTest, AContactThatStopsTouchingAfterTheAdvanceRestoresItsBodies)
{
    NewWorld({0.0f, 0.0f});
    Attach(Body(kP2StaticBody, {0.0f, 0.0f}), BoxShape(0.025f, 5.0f), 0.0f);
    p2RigidBody* ball = Bullet({-0.2f, 0.0f}, {0.0f, 0.0f});
    world->FindNewContactsParallel();
    ASSERT_EQ(world->contacts.continuousContacts.size(), 1u);
    p2Contact* contact = world->contacts.continuousContacts[0];
    // A stale impact half-way: the ball does not reach the wall there.
    contact->flags |= p2Contact::TimeOfImpact;
    contact->toi = 0.5f;
    world->stepComplete = false;
    const p2SweptPose before = ball->sweep;
    p2StepInfo step{1.0f / 60.0f, 60.0f, 1.0f, 8, 3, true};
    world->SolveTimeOfImpactParallel(step);
    EXPECT_FALSE(contact->Has(p2Contact::Enabled));
    EXPECT_FALSE(contact->Has(p2Contact::TimeOfImpact));
    EXPECT_EQ(world->continuousIslandCount, 0);
    EXPECT_EQ(std::memcmp(&ball->sweep, &before, sizeof(before)), 0);
    EXPECT_TRUE(world->stepComplete);
}

TEST_F(ParallelWorldTest, ImpactIslandsOfMoreBodiesThanOneJobTakesIntegrateInJobs)
{
    p2SolverIsland island(64, 32, 0, world->scratchStack, nullptr, world.get());
    struct Case
    {
        bool multithreading;
        int32_t bodies;
        bool inJobs;
    };
    for (const Case& c : {Case{true, 50, false}, Case{true, 51, true}, Case{false, 51, false}})
    {
        Options().useMultithreading = c.multithreading;
        island.bodyCount = c.bodies;
        EXPECT_EQ(island.IntegratesInJobs(), c.inJobs) << c.bodies;
    }
    island.bodyCount = 0;
}

TEST_F(ParallelWorldTest, TheParallelPassStopsAFastCircleAtAThinWall)
{
    UseWorkers(3);
    NewWorld({0.0f, 0.0f});
    Attach(Body(kP2StaticBody, {0.0f, 0.0f}), BoxShape(0.025f, 5.0f), 0.0f);
    p2RigidBody* ball = Bullet({-1.0f, 0.0f}, {150.0f, 0.0f});
    Steps(1);
    EXPECT_LT(ball->GetPosition().x, 0.0f);
    EXPECT_GT(ball->GetPosition().x, -0.2f);
    EXPECT_EQ(world->continuousIslandCount, 1);
}

TEST_F(ParallelWorldTest, WithoutAJobQueueTheSerialFormsRun)
{
    ShutdownJobQueues();
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 2.0f});
    Steps(30);
    EXPECT_LT(box->GetPosition().y, 2.0f);
    EXPECT_EQ(ContactCount(), 1);
}

// Determinism

// Unit boxes standing in rows on static grounds: one pyramid of 210 on a long ground (one island
// of tall stacks), or 64 piles of 16 far apart on grounds of their own (64 islands); the scene's
// left at x.
void BuildBoxScene(p2PhysicsWorld& world, bool separatePiles, float x = 0.0f)
{
    auto box = [](float halfWidth, float halfHeight) {
        p2Vector2 points[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
        p2PolygonShape shape;
        shape.BuildFromPoints(points, 4);
        return shape;
    };
    p2PolygonShape unit = box(0.5f, 0.5f);
    auto add = [&](int32_t type, p2Vector2 position, const p2Shape& shape) {
        p2RigidBodySpec record;
        record.type = type;
        record.position = position + p2Vector2{x, 0.0f};
        record.allowSleep = false;
        p2ShapeAttachmentSpec attachment;
        attachment.shape = &shape;
        attachment.density = type == kP2DynamicBody ? 1.0f : 0.0f;
        attachment.friction = 0.6f;
        world.CreateBody(record)->CreateAttachment(attachment, true);
    };
    if (!separatePiles)
    {
        add(kP2StaticBody, {0.0f, -0.5f}, box(40.0f, 0.5f));
        for (int row = 0; row < 20; ++row)
            for (int i = 0; i < 20 - row; ++i)
                add(kP2DynamicBody, {-float(20 - row) / 2.0f + float(i) + 0.5f, 0.5f + float(row)}, unit);
        return;
    }
    p2PolygonShape ground = box(4.0f, 0.5f);
    for (int pile = 0; pile < 64; ++pile)
    {
        const p2Vector2 base{float(pile % 8) * 20.0f, float(pile / 8) * 20.0f};
        add(kP2StaticBody, base - p2Vector2{0.0f, 0.5f}, ground);
        for (int i = 0; i < 16; ++i)
            add(kP2DynamicBody, base + p2Vector2{-1.5f + float(i % 4), 0.5f + float(i / 4)}, unit);
    }
}

// Two pyramids are two groups whose velocity set-up is worth several jobs: one goes to the workers
// as a chain of jobs, the other is solved by the stepping thread. With job sizes as large as a
// group every phase is a single range and each chain runs as one job. Both must give the same
// bits.
TEST_F(ParallelWorldTest, AGroupRunAsOneJobMatchesItsChainOfRangedJobs)
{
    auto posesAfterSteps = [] {
        p2PhysicsWorld world({0.0f, -9.81f});
        BuildBoxScene(world, false);
        BuildBoxScene(world, false, 100.0f);
        for (int i = 0; i < 120; ++i)
            world.Step(0.02f, 8, 3);
        std::vector<float> poses;
        for (const p2RigidBody* b = world.bodyList; b != nullptr; b = b->next)
            poses.insert(poses.end(), {b->transform.p.x, b->transform.p.y, b->transform.q.s, b->angularVelocity});
        return poses;
    };
    UseWorkers(3);
    const std::vector<float> ranged = posesAfterSteps();
    Options().m_IslandSolverBodiesPerJob = 100000;
    Options().m_IslandSolverContactsPerJob = 100000;
    const std::vector<float> oneJob = posesAfterSteps();
    ASSERT_EQ(oneJob.size(), ranged.size());
    EXPECT_EQ(std::memcmp(oneJob.data(), ranged.data(), oneJob.size() * sizeof(float)), 0);
}

// A step's island groups and their tasks are temporary job memory of that step: the step frees
// them, and the world keeps none of them. Resting pairs make groups that one job builds and
// solves; a pyramid makes a group solved as a chain of jobs.
TEST_F(ParallelWorldTest, IslandGroupsAreTemporaryJobMemoryOfTheirStep)
{
    StartMemoryLabelUsage();
    UseWorkers(3);
    for (bool pyramid : {false, true})
    {
        if (pyramid)
        {
            Options().useMultithreading = false;
            NewWorld({0.0f, -9.81f});
            BuildBoxScene(*world, false);
            Steps(2);
        }
        else
        {
            StackedPairs(false);
        }
        Options().useMultithreading = true;
        const int64_t kept = GetMemoryLabelUsage(kMemPhysics2D).current;
        const int64_t temporary = GetMemoryLabelUsage(kMemTempJobAlloc).current;
        Steps(1);
        EXPECT_GT(world->discreteIslandCount, 0) << pyramid;
        EXPECT_EQ(GetMemoryLabelUsage(kMemPhysics2D).current, kept) << pyramid;
        EXPECT_EQ(GetMemoryLabelUsage(kMemTempJobAlloc).current, temporary) << pyramid;
    }
}

// With sorted moves each group sweeps its own bodies' proxies inside its chain; without, the
// step sweeps every moving body afterwards. Both must move the same proxies the same way.
TEST_F(ParallelWorldTest, GroupsSweepTheSameProxiesAsTheStepWideSweep)
{
    UseWorkers(3);
    auto fatBoundsAfterAStep = [](bool sorted) {
        Options().useConsistencySorting = sorted;
        p2PhysicsWorld world({0.0f, -9.81f});
        BuildBoxScene(world, true);
        // Fast enough to leave the fat bounds in one step, some sideways and some not at all.
        int k = 0;
        for (p2RigidBody* b = world.bodyList; b != nullptr; b = b->next, ++k)
            b->linearVelocity = {k % 3 == 0 ? 0.0f : 20.0f, k % 2 == 0 ? 0.0f : 10.0f};
        world.Step(0.02f, 8, 3);
        std::vector<float> bounds;
        for (const p2RigidBody* b = world.bodyList; b != nullptr; b = b->next)
        {
            for (const p2ShapeAttachment* a = b->attachmentList; a != nullptr; a = a->next)
            {
                for (int32_t i = 0; i < a->proxyCount; ++i)
                {
                    const p2Bounds& fat = world.contacts.broadPhase.tree.GetFatBounds(a->proxies[i].proxyId);
                    bounds.insert(bounds.end(), {fat.lowerBound.x, fat.lowerBound.y, fat.upperBound.x, fat.upperBound.y});
                }
            }
        }
        return bounds;
    };
    const std::vector<float> inGroups = fatBoundsAfterAStep(true);
    const std::vector<float> afterwards = fatBoundsAfterAStep(false);
    ASSERT_EQ(inGroups.size(), afterwards.size());
    EXPECT_EQ(std::memcmp(inGroups.data(), afterwards.data(), inGroups.size() * sizeof(float)), 0);
}

TEST_F(ParallelWorldTest, ScenesStepBitIdenticallyWithAnyNumberOfWorkers)
{
    Options().useConsistencySorting = true;
    const struct
    {
        const char* name;
        void (*build)(p2PhysicsWorld&);
    } scenes[] = {
        {"pile1000", [](p2PhysicsWorld& w) { BuildParallelTestPile(w, 1000); }},
        {"pyramid", [](p2PhysicsWorld& w) { BuildBoxScene(w, false); }},
        {"islands64", [](p2PhysicsWorld& w) { BuildBoxScene(w, true); }},
    };
    // The stepping thread alone, with one worker, and with every other core's worker (at least
    // three, so that work splits unevenly even on a small machine).
    const int most = std::max(3, int(std::thread::hardware_concurrency()) - 1);
    for (const auto& scene : scenes)
    {
        std::vector<uint32_t> firstPoses;
        uint64_t firstCalls = 0;
        for (int workers : {0, 1, most})
        {
            UseWorkers(workers);
            HashingListener calls;
            p2PhysicsWorld world({0.0f, -9.81f});
            world.SetContactListener(&calls);
            scene.build(world);
            for (int i = 0; i < 150; ++i)
                world.Step(0.02f, 8, 3);

            std::vector<uint32_t> poses;
            for (const p2RigidBody* b = world.bodyList; b != nullptr; b = b->next)
            {
                const float values[4] = {b->transform.p.x, b->transform.p.y, b->transform.q.s, b->transform.q.c};
                for (float v : values)
                {
                    uint32_t bits;
                    std::memcpy(&bits, &v, sizeof(bits));
                    poses.push_back(bits);
                }
            }
            if (workers == 0)
            {
                firstPoses = poses;
                firstCalls = calls.hash;
                continue;
            }
            EXPECT_EQ(poses, firstPoses) << scene.name << ", " << workers << " workers";
            EXPECT_EQ(calls.hash, firstCalls) << scene.name << ", " << workers << " workers";
        }
    }
}
} // namespace
