#include <atomic>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <vector>
#include "engine/scripting/runtime/ManagedReachability.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

namespace
{
// Filled while other threads are stopped: storage is reserved up front, nothing allocates.
struct Reports
{
    std::vector<System::Object*> objects;
    std::vector<int32_t> batchSizes;
    std::atomic<uint64_t>* workerCounter = nullptr;
    bool workerMoved = false;
    bool stopNoticed = false;
    bool restartNoticed = false;

    Reports()
    {
        objects.reserve(4096);
        batchSizes.reserve(256);
    }
};

void Report(System::Object** objects, int32_t count, void* userData)
{
    Reports& reports = *static_cast<Reports*>(userData);
    reports.batchSizes.push_back(count);
    reports.objects.insert(reports.objects.end(), objects, objects + count);
    if (reports.workerCounter != nullptr)
    {
        const uint64_t seen = reports.workerCounter->load();
        for (int i = 0; i < 200; ++i)
            sched_yield();
        reports.workerMoved |= reports.workerCounter->load() != seen;
    }
}

int Count(const Reports& reports, System::Object* object)
{
    int count = 0;
    for (System::Object* reported : reports.objects)
        count += reported == object;
    return count;
}
} // namespace

class ManagedReachabilityTest : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }
};

TEST_F(ManagedReachabilityTest, ReportsEachReachedObjectOnceInBatchesWhileOtherThreadsStop)
{
    // A chain of 150 nodes whose every node also points at one shared node.
    Ref<Node> shared = New<Node>(-1);
    Ref<Node> head;
    for (int32_t i = 0; i < 150; ++i)
    {
        Ref<Node> node = i % 10 == 0 ? Ref<Node>(New<Derived>()) : New<Node>(i);
        node->next = head;
        node->other = shared;
        head = node;
    }

    std::atomic<uint64_t> counter{0};
    std::atomic<bool> quit{false};
    std::thread worker([&] {
        AttachThreadToRuntime(GetManagedDomain());
        while (!quit.load())
            counter.fetch_add(1);
    });
    while (counter.load() == 0)
        sched_yield();

    Reports reports;
    reports.workerCounter = &counter;
    ManagedReachability* calculation = BeginManagedReachability(nullptr, 10, Report, &reports,
        [](void* user) { static_cast<Reports*>(user)->restartNoticed = true; },
        [](void* user) { static_cast<Reports*>(user)->stopNoticed = true; });
    ManagedReachabilityFromRoot(head.Get(), calculation);
    ManagedReachabilityFromRoot(shared.Get(), calculation); // a second root reaching known objects
    EndManagedReachability(calculation);

    const uint64_t afterEnd = counter.load();
    while (counter.load() == afterEnd)
        sched_yield(); // restarted
    quit = true;
    worker.join();

    EXPECT_FALSE(reports.workerMoved) << "the attached worker stays stopped during the calculation";
    EXPECT_TRUE(reports.stopNoticed);
    EXPECT_TRUE(reports.restartNoticed);
    EXPECT_EQ(151u, reports.objects.size());
    EXPECT_EQ(1, Count(reports, shared.Get()));
    EXPECT_EQ(1, Count(reports, head.Get()));
    for (int32_t size : reports.batchSizes)
        EXPECT_LE(size, kManagedReachabilityBatch);
    EXPECT_EQ(3u, reports.batchSizes.size());
}

TEST_F(ManagedReachabilityTest, FiltersByClassAndFollowsValuesArraysAndStatics)
{
    Ref<System::Array<Tagged>> values = System::Array<Tagged>::New(2);
    (*values)[1].tag = Str("in a value");
    Ref<System::Array<Node>> nodes = System::Array<Node>::New(3);
    (*nodes)[0] = New<Derived>();
    (*nodes)[2] = New<Node>(2);
    (*nodes)[2]->tagged.tag = Str("in a field");

    Reports all;
    ManagedReachability* calculation = BeginManagedReachability(nullptr, 0, Report, &all, nullptr, nullptr);
    ManagedReachabilityFromRoot(values.Get(), calculation);
    ManagedReachabilityFromRoot(nodes.Get(), calculation);
    EndManagedReachability(calculation);
    EXPECT_EQ(6u, all.objects.size()) << "two arrays, two nodes, two strings";

    Reports derivedOnly;
    calculation = BeginManagedReachability(Derived::ClassOf(), 0, Report, &derivedOnly, nullptr, nullptr);
    ManagedReachabilityFromRoot(nodes.Get(), calculation);
    EndManagedReachability(calculation);
    ASSERT_EQ(1u, derivedOnly.objects.size());
    EXPECT_EQ((*nodes)[0].Get(), derivedOnly.objects[0]);

    Node* staticRoot = StaticsOf<Node>().root.Get();
    Reports fromStatics;
    calculation = BeginManagedReachability(Node::ClassOf(), 0, Report, &fromStatics, nullptr, nullptr);
    ManagedReachabilityFromStatics(calculation);
    EndManagedReachability(calculation);
    EXPECT_EQ(1, Count(fromStatics, staticRoot));
}
