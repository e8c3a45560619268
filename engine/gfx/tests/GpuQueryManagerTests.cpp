#include <gtest/gtest.h>
#include <set>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
// Answers only the queries it was told are done.
class QueryDevice : public RecordingGfxDevice
{
public:
    bool IsQueryResultReady(void* query) override
    {
        RecordingGfxDevice::IsQueryResultReady(query);
        return done.count(query) != 0;
    }
    std::set<void*> done;
};

void AnswerQuery(void* query, void* userData)
{
    static_cast<std::vector<int>*>(userData)->push_back(*static_cast<int*>(query));
}
} // namespace

TEST(GpuQueryManagerTests, ReadyQueriesAreAnsweredAndReleasedInOrderOthersWait)
{
    QueryDevice device;
    GpuQueryManager manager;
    int queries[3] = {1, 2, 3};
    std::vector<int> answers;
    for (int& query : queries)
        manager.Submit(&query, &AnswerQuery, &answers);

    device.done = {&queries[0], &queries[2]};
    manager.CollectReadyResults(device);
    EXPECT_EQ((std::vector<int>{1, 3}), answers);
    EXPECT_EQ((std::vector<std::string>{"ReleaseQuery(#1)", "ReleaseQuery(#3)"}), device.TraceOf({"ReleaseQuery"}));
    EXPECT_EQ(1u, manager.GetPendingCount());

    device.done.insert(&queries[1]);
    manager.CollectReadyResults(device);
    EXPECT_EQ((std::vector<int>{1, 3, 2}), answers);
    EXPECT_EQ(0u, manager.GetPendingCount());
}

TEST(GpuQueryManagerTests, TheFramePointCollectsOnTheDevice)
{
    QueryDevice device;
    SetGfxDevice(&device);
    CreateGpuQueryManager();
    int query = 4;
    std::vector<int> answers;
    GetGpuQueryManager()->Submit(&query, &AnswerQuery, &answers);
    device.done.insert(&query);

    EndGraphicsJobsAt(1);   // not the device's frame point
    EXPECT_TRUE(answers.empty());
    EndGraphicsJobsAt(0);
    EXPECT_EQ((std::vector<int>{4}), answers);

    DestroyGpuQueryManager();
    SetGfxDevice(nullptr);
    EXPECT_EQ(nullptr, GetGpuQueryManager());
}
