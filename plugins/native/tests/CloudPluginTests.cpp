#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/cloudkit/CloudKit.h"
#include "platform/linux/paths/HostPaths.h"
#include "platform/linux/view/UIAlertController.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/ZintraICloud.h"
#include "plugins/native/tests/PluginTestSupport.h"

namespace
{
class CloudPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        caches = std::filesystem::temp_directory_path() / ("cloud-plugin-" + std::to_string(getpid()));
        std::filesystem::create_directories(caches);
        SetHostCachesPath(caches.c_str());
        CloudKitReset();
        CloudKitSetClock([this] { return now; });
        ZintraICloud::sharedInstance().reset();
        CloudSetContainerName("iCloud.test");
        InstallRecordingAnswerSink();
    }
    void TearDown() override
    {
        SetPluginAnswerSink(nullptr);
        CloudKitReset();
        UIAlertControllerDismissAll();
        SetHostCachesPath("");
        std::filesystem::remove_all(caches);
    }

    static void Drain()
    {
        while (CloudKitRunCompletions() > 0)
        {
        }
    }

    void Save(const char* table, const char* name, const std::string& bytes)
    {
        CloudSaveObject(table, name, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), "saved", now);
        Drain();
    }

    std::filesystem::path caches;
    double now = 1577836800.0;   // 2020-01-01 00:00:00 UTC
};

TEST_F(CloudPluginTest, AccountChecksWaitingForThePlatformShareOneRequestAndAnswerInOrder)
{
    CloudKitSetAccountStatus(CKAccountStatus::NoAccount);
    CloudCheckAccountStatus("a");
    CloudCheckAccountStatus("b");
    CloudCheckAccountStatus("c");
    EXPECT_EQ(CloudLoginStatus(), 1);
    EXPECT_TRUE(TakeCallbackAnswers().empty()) << "nothing answers inside the call";
    Drain();
    EXPECT_EQ(CloudKitAccountStatusRequests(), 1);
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CloudLoginStatus(), 3);

    // Cached from now on: answered at once without asking again, until the account changes.
    CloudCheckAccountStatus("d");
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"d"});
    ZintraICloud::sharedInstance().didReceiveLocalNotification(kCKAccountChangedNotification);
    CloudKitSetAccountStatus(CKAccountStatus::Restricted);
    CloudCheckAccountStatus("e");
    Drain();
    EXPECT_EQ(CloudKitAccountStatusRequests(), 2);
    EXPECT_EQ(CloudLoginStatus(), 2) << "every status but no-account counts as an account";
}

TEST_F(CloudPluginTest, DownloadedSetCountsOnlyNamedRecordsAndAFailedDownloadKeepsIt)
{
    EXPECT_EQ(CloudDownloadedRecordCount("saves"), -1);
    CloudDownloadAll("saves", "empty");
    Drain();
    EXPECT_EQ(CloudDownloadedRecordCount("saves"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(caches / "saves"));

    Save("saves", "first", "abc");
    CKRecord nameless("saves", "saves.nameless");
    nameless.setObjectForKey("data", std::vector<uint8_t>{1});
    CKContainer::containerWithIdentifier("iCloud.test").privateCloudDatabase().saveRecord(nameless, [](std::optional<CKRecord>, const CKErrorRef&) {});
    Drain();
    TakeCallbackAnswers();
    CloudDownloadAll("saves", "full");
    Drain();
    ASSERT_EQ(CloudDownloadedRecordCount("saves"), 1);

    CloudKitInjectError(CloudKitCall::Query, CKError{4, "network"});
    CloudDownloadAll("saves", "failed");
    Drain();
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"full", "failed"}));
    EXPECT_EQ(CloudDownloadedRecordCount("saves"), 1) << "a failed download keeps the previous set";
    CloudDropDownloadedRecords("saves");
    EXPECT_EQ(CloudDownloadedRecordCount("saves"), -1);
}

TEST_F(CloudPluginTest, ReadingChecksTheBufferAndTheIndex)
{
    Save("saves", "big", "0123456789");
    Save("saves", "empty", "");
    CloudDownloadAll("saves", "d");
    Drain();
    uint8_t buffer[4] = {9, 9, 9, 9};
    uint64_t length = 77;
    double date = 1;

    char* name = CloudReadDownloadedRecord("saves", 0, buffer, sizeof buffer, &length, &date);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "big");
    std::free(name);
    EXPECT_EQ(length, 10u) << "the length tells the caller how much room it needs";
    EXPECT_EQ(buffer[0], 9) << "a record larger than the buffer copies nothing";
    EXPECT_DOUBLE_EQ(date, now);

    name = CloudReadDownloadedRecord("saves", 1, buffer, sizeof buffer, &length, &date);
    EXPECT_STREQ(name, "empty");
    std::free(name);
    EXPECT_EQ(length, 0u);

    for (int32_t index : {2, -1})
    {
        length = 5;
        date = 5;
        EXPECT_EQ(CloudReadDownloadedRecord("saves", index, buffer, sizeof buffer, &length, &date), nullptr) << index;
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(date, 0.0);
    }
    EXPECT_EQ(CloudReadDownloadedRecord("never", 0, buffer, sizeof buffer, &length, &date), nullptr);
}

TEST_F(CloudPluginTest, SavingAnExistingNameReplacesItsFieldsAndKeepsOthers)
{
    Save("saves", "slot", "old");
    std::optional<CKRecord> record = CloudKitStoredRecord("iCloud.test", "saves.slot");
    ASSERT_TRUE(record);
    record->setObjectForKey("extra", std::string("kept"));
    CKContainer::containerWithIdentifier("iCloud.test").privateCloudDatabase().saveRecord(*record, [](std::optional<CKRecord>, const CKErrorRef&) {});
    Drain();

    now += 60;
    Save("saves", "slot", "new!");
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"saved", "saved"}));
    record = CloudKitStoredRecord("iCloud.test", "saves.slot");
    ASSERT_TRUE(record);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(*record->objectForKey("data")), (std::vector<uint8_t>{'n', 'e', 'w', '!'}));
    EXPECT_DOUBLE_EQ(std::get<CKDate>(*record->objectForKey("date")).secondsSince1970, now);
    EXPECT_EQ(std::get<std::string>(*record->objectForKey("name")), "slot");
    EXPECT_EQ(std::get<std::string>(*record->objectForKey("extra")), "kept");
    EXPECT_EQ(CloudKitRecordCount("iCloud.test", "saves"), 1u);

    CloudKitInjectError(CloudKitCall::Save, CKError{9, "refused"});
    Save("saves", "slot", "lost");
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"saved"}) << "a failed save still answers";
}

TEST_F(CloudPluginTest, LastChangeDateIsZeroUntilFetchedAndKeepsTheNewest)
{
    double seconds = 5;
    CloudLastKnownChangeDate("saves", &seconds);
    EXPECT_EQ(seconds, 0.0);
    Save("saves", "a", "1");
    now += 100;
    Save("saves", "b", "2");
    CloudFindLastChangeTime("saves", "when");
    Drain();
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"saved", "saved", "when"}));
    CloudLastKnownChangeDate("saves", &seconds);
    EXPECT_DOUBLE_EQ(seconds, now);

    CloudFindLastChangeTime("empty table", "none");
    Drain();
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"none"}) << "answered also when no record came";
    CloudLastKnownChangeDate("empty table", &seconds);
    EXPECT_EQ(seconds, 0.0);
}

TEST_F(CloudPluginTest, DeleteAllGoesOnPastTheFirstBatchAndReportsSuccessOnlyWhenEmpty)
{
    CloudKitSetBatchSize(2);
    for (const char* name : {"a", "b", "c", "d", "e"})
        Save("saves", name, "x");
    Save("other", "kept", "y");
    LogCapture log;
    CloudDeleteAll("saves");
    Drain();
    EXPECT_EQ(CloudKitRecordCount("iCloud.test", "saves"), 0u);
    EXPECT_EQ(CloudKitRecordCount("iCloud.test", "other"), 1u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"delete all on saves is successful"});

    Save("saves", "f", "x");
    log.Clear();
    CloudKitInjectError(CloudKitCall::Query, CKError{4, "offline"});
    CloudDeleteAll("saves");
    Drain();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"error at step 1 of delete all operation on saves: offline"});
    EXPECT_EQ(CloudKitRecordCount("iCloud.test", "saves"), 1u);

    CloudDeleteRecord("saves", "f");
    Drain();
    EXPECT_EQ(CloudKitRecordCount("iCloud.test", "saves"), 0u);
    TakeCallbackAnswers();
}

TEST_F(CloudPluginTest, AnAlertAnswersOnceWhenItsButtonIsTapped)
{
    CloudShowAlert("Saved in the cloud", "OK", "tapped");
    EXPECT_EQ(UIAlertControllerPresentedMessages(), std::vector<std::string>{"Saved in the cloud"});
    EXPECT_TRUE(TakeCallbackAnswers().empty());
    EXPECT_TRUE(UIAlertControllerTapButton(0));
    EXPECT_FALSE(UIAlertControllerTapButton(0));
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"tapped"});
}
} // namespace
