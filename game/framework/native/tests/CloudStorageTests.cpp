// The game's cloud storage over the cloud record plug-in and the kit stand-in under it: answers
// come back through the callback dispatcher when the test pumps.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/native/CloudStorage.h"
#include "platform/linux/cloudkit/CloudKit.h"
#include "platform/linux/view/UIAlertController.h"
#include "engine/core/string/CoreString.h"

namespace
{
using Records = Ref<System::Array<CloudFileInfo>>;

class CloudStorageTest : public testing::Test
{
protected:
    void SetUp() override { CloudStorage::ClearTables(); }
    void TearDown() override
    {
        CloudStorage::ClearTables();
        UIAlertControllerDismissAll();
    }

    static Ref<System::Array<uint8_t>> Bytes(const std::string& text)
    {
        Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
        return bytes;
    }
    static std::string Text(const Ref<System::Array<uint8_t>>& bytes) { return std::string(bytes->begin(), bytes->end()); }
    static void Save(const char* table, const char* name, const std::string& data, System::DateTime date)
    {
        CloudStorage::Save(Str(table), Str(name), Bytes(data), date, nullptr);
        CloudStorage::Pump();
    }
    // The download's answer; downloaded is false until it came.
    Records Download(const char* table)
    {
        downloaded = false;
        Records result;
        CloudStorage::DownloadAll(Str(table), System::ActionOf<System::Array<CloudFileInfo>>::FromLambda([this, &result](Records records) {
            downloaded = true;
            result = records;
        }));
        CloudStorage::Pump();
        return result;
    }

    bool downloaded = false;
    const System::DateTime newYear{2020, 1, 1, 0, 0, 0, System::DateTimeKind::Utc};
};

TEST_F(CloudStorageTest, AccountChecksShareOneKitRequestAndAnswerInCallOrder)
{
    std::vector<std::string> answers;
    for (const char* label : {"a", "b", "c"})
        CloudStorage::CheckAccountStatus(System::ActionOf<int32_t>::FromLambda([&answers, label](int32_t status) {
            answers.push_back(std::string(label) + std::to_string(status));
        }));
    EXPECT_TRUE(answers.empty()) << "answered only when pumped";
    CloudStorage::Pump();
    EXPECT_EQ(answers, (std::vector<std::string>{"a2", "b2", "c2"}));
    EXPECT_EQ(CloudKitAccountStatusRequests(), 1);

    CloudStorage::SetAccountStatus(3);
    answers.clear();
    CloudStorage::CheckAccountStatus(System::ActionOf<int32_t>::FromLambda([&answers](int32_t status) { answers.push_back(std::to_string(status)); }));
    CloudStorage::Pump();
    EXPECT_EQ(answers, std::vector<std::string>{"3"}) << "a changed account is asked for again";
}

TEST_F(CloudStorageTest, RecordsComeBackWithTheirBytesNamesAndDates)
{
    Records empty = Download("saves");
    ASSERT_TRUE(downloaded);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get_Length(), 0) << "a table without records is an empty array";

    Save("saves", "first", "one", newYear);
    Save("saves", "empty", "", newYear);
    Save("saves", "first", "uno", newYear.AddSeconds(90));
    Records records = Download("saves");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->get_Length(), 2) << "saving a name again replaces its record";
    EXPECT_EQ((*records)[0].name->ToUtf8(), "first");
    EXPECT_EQ(Text((*records)[0].data), "uno");
    EXPECT_EQ((*records)[0].date.get_Ticks(), newYear.AddSeconds(90).get_Ticks());
    EXPECT_EQ((*records)[1].data->get_Length(), 0);
    EXPECT_EQ((*records)[1].date.get_Ticks(), newYear.get_Ticks());

    CloudFileInfo stored;
    ASSERT_TRUE(CloudStorage::TryGetRecord(Str("saves"), Str("first"), stored));
    EXPECT_EQ(Text(stored.data), "uno");
    EXPECT_FALSE(CloudStorage::TryGetRecord(Str("saves"), Str("missing"), stored));
}

TEST_F(CloudStorageTest, AFailedDownloadAnswersNothing)
{
    Save("saves", "a", "x", newYear);
    CloudStorage::SetDownloadsFail(true);
    EXPECT_FALSE(Download("saves"));
    EXPECT_TRUE(downloaded);
    CloudStorage::SetDownloadsFail(false);
    ASSERT_TRUE(Download("saves"));
}

TEST_F(CloudStorageTest, ARecordLargerThanTheBufferGrowsItAndArrivesWhole)
{
    EXPECT_EQ(CloudStorage::get_BufferSize(), CloudStorage::kInitialBufferSize);
    CloudStorage::SetBufferSize(4);
    Ref<System::Array<uint8_t>> before = StaticsOf<CloudStorage>().buffer;
    CloudStorage::SetBufferSize(4);
    EXPECT_EQ(StaticsOf<CloudStorage>().buffer.Get(), before.Get()) << "the same length keeps the buffer";
    Save("saves", "long", "0123456789", newYear);
    Records records = Download("saves");
    ASSERT_TRUE(records);
    EXPECT_EQ(Text((*records)[0].data), "0123456789");
    EXPECT_EQ(CloudStorage::get_BufferSize(), 10);
    CloudStorage::SetBufferSize(CloudStorage::kInitialBufferSize);
}

TEST_F(CloudStorageTest, ChangeDatesAlertsAndDeletions)
{
    std::vector<int64_t> dates;
    const auto record = System::ActionOf<System::DateTime>::FromLambda([&dates](System::DateTime date) { dates.push_back(date.get_Ticks()); });
    CloudStorage::FindLastChangeTime(Str("never"), record);
    CloudKitSetClock([] { return 1577836800.0 + 60; });
    Save("saves", "a", "x", newYear);
    CloudStorage::FindLastChangeTime(Str("saves"), record);
    CloudStorage::Pump();
    EXPECT_EQ(dates, (std::vector<int64_t>{System::DateTime(1970, 1, 1, 0, 0, 0).get_Ticks(), newYear.AddSeconds(60).get_Ticks()}));

    int taps = 0;
    CloudStorage::ShowAlert(Str("Saved"), Str("OK"), System::Action::FromLambda([&taps] { ++taps; }));
    EXPECT_TRUE(UIAlertControllerTapButton(0));
    EXPECT_FALSE(UIAlertControllerTapButton(0));
    CloudStorage::Pump();
    EXPECT_EQ(taps, 1);

    int deleted = 0;
    CloudStorage::Delete(Str("saves"), Str("a"), System::Action::FromLambda([&deleted] { ++deleted; }));
    CloudStorage::Pump();
    CloudFileInfo stored;
    EXPECT_FALSE(CloudStorage::TryGetRecord(Str("saves"), Str("a"), stored));
    EXPECT_EQ(deleted, 0) << "deletions are not answered";
}
} // namespace
