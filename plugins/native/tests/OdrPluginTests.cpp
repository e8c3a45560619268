#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/ZintraODR.h"

namespace
{
class OdrPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        packs = std::filesystem::temp_directory_path() / ("odr-plugin-" + std::to_string(getpid()));
        std::filesystem::create_directories(packs / "a");
        std::filesystem::create_directories(packs / "b");
        std::ofstream(packs / "a" / "level.bundle") << "pack";
        OnDemandResourcesReset();
        OnDemandResourcesSetPackFolder(packs.string());
        ZintraODR::Instance().reset();
    }
    void TearDown() override
    {
        ZintraODR::Instance().reset();
        OnDemandResourcesReset();
        std::filesystem::remove_all(packs);
    }

    static std::string Take(char* text)
    {
        std::string copy = text ? text : "(null)";
        std::free(text);
        return copy;
    }

    std::filesystem::path packs;
};

TEST_F(OdrPluginTest, IdsCountUpAndAreNeverReused)
{
    EXPECT_EQ(OdrNewRequest("a", 0.5f), 1);
    EXPECT_EQ(OdrNewRequest("b", 0.5f), 2);
    EXPECT_EQ(OdrReleaseRequest(1), 1);
    EXPECT_EQ(OdrReleaseRequest(1), 0);
    EXPECT_EQ(OdrNewRequest("a", 0.5f), 3);
}

TEST_F(OdrPluginTest, TagsCollapseAndPrioritiesAboveFiveAreUrgent)
{
    const int32_t id = OdrNewRequest("a;a;b", 10.0f);
    EXPECT_EQ(ZintraODR::Instance().request(id)->request->tags(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(ZintraODR::TagSet("a;;"), (std::set<std::string>{"a", ""})) << "empty pieces are tags too";
    EXPECT_EQ(OdrGetPriority(id), static_cast<float>(NSBundleResourceRequestLoadingPriorityUrgent));
    OdrSetPriority(id, 0.5f);
    EXPECT_EQ(OdrGetPriority(id), 0.5f);
    OdrSetPriority(id, 5.0f);
    EXPECT_EQ(OdrGetPriority(id), 5.0f);
    EXPECT_EQ(OdrGetPriority(99), 0.0f);
}

TEST_F(OdrPluginTest, ARequestLoadsByStepsAndThenFindsItsResources)
{
    const int32_t id = OdrNewRequest("a;b", 0.5f);
    EXPECT_EQ(OdrIsDone(id), 0);
    EXPECT_EQ(OnDemandResourcesStep(), 1u);
    ZintraODRProgress progress = OdrProgress(id);
    EXPECT_EQ(progress.totalUnitCount, 2);
    EXPECT_EQ(progress.completedUnitCount, 1);
    EXPECT_FLOAT_EQ(progress.fraction, 0.5f);
    EXPECT_EQ(OnDemandResourcesStep(), 0u);
    EXPECT_EQ(OdrIsDone(id), 1);
    EXPECT_EQ(OdrErrorCode(id), -1);
    EXPECT_EQ(OdrNativeErrorCode(id), 0);
    EXPECT_EQ(OdrErrorText(id), nullptr);
    EXPECT_EQ(NSBundle::mainBundle().preservationPriority("a"), 1.0);
    EXPECT_EQ(Take(OdrResourcePath(77, "level.bundle")), (packs / "a" / "level.bundle").string()) << "the id is not used";
    EXPECT_EQ(OdrResourcePath(id, "missing"), nullptr);
    LogCapture log;
    EXPECT_EQ(OdrResourcePath(id, "../a/level.bundle"), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(OdrPluginTest, AReleaseBeforeTheAnswerLeavesTheUnknownIdDefaults)
{
    const int32_t id = OdrNewRequest("a", 0.5f);
    EXPECT_EQ(OdrReleaseRequest(id), 1);
    OnDemandResourcesStep();
    EXPECT_EQ(OdrIsDone(id), 0);
    EXPECT_EQ(OdrErrorCode(id), -2);
    EXPECT_EQ(OdrNativeErrorCode(id), -2);
    EXPECT_EQ(OdrProgress(id).totalUnitCount, 0);
}

TEST_F(OdrPluginTest, FailuresAreStoredWithTheirCodes)
{
    OnDemandResourcesSetOutOfSpace(true);
    const int32_t full = OdrNewRequest("a", 0.5f);
    OnDemandResourcesStep();
    EXPECT_EQ(OdrIsDone(full), 1);
    EXPECT_EQ(OdrErrorCode(full), 1);
    EXPECT_EQ(OdrNativeErrorCode(full), 4992);
    EXPECT_NE(Take(OdrErrorText(full)), "(null)");

    OnDemandResourcesSetOutOfSpace(false);
    const int32_t unknown = OdrNewRequest("no such pack", 0.5f);
    OnDemandResourcesStep();
    EXPECT_EQ(OdrErrorCode(unknown), 2);
    EXPECT_EQ(OdrNativeErrorCode(unknown), NSBundleOnDemandResourceInvalidTagError);
}

TEST_F(OdrPluginTest, TheSingleRequestReplacesTheLoadingOneAndOnlyLogs)
{
    LogCapture log;
    OdrRequestResources("a");
    OdrRequestResources("b");
    OnDemandResourcesStep();
    EXPECT_TRUE(log.HasMessage("other errors: The operation was cancelled.")) << "the first one's progress was cancelled";
    EXPECT_TRUE(log.HasMessage("resources available now"));
    log.Clear();
    OdrRequestResources("b");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"resources available from the start"});
}
} // namespace
