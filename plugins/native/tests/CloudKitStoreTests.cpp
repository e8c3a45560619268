#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/cloudkit/CloudKit.h"
#include "platform/linux/cloudkit/CloudKitStore.h"

namespace
{
std::vector<CKRecord> SampleRecords()
{
    CKRecord a("saves", "saves.slot");
    a.setObjectForKey("name", std::string("slot"));
    a.setObjectForKey("data", std::vector<uint8_t>{0, 1, 2, 255});
    a.setObjectForKey("date", CKDate{1577836800.5});
    a.setModificationDate(CKDate{1600000000.25});
    CKRecord b("other", "other.");
    return {a, b};
}

TEST(CloudKitStoreTest, RecordsComeBackFieldForFieldAndEveryCutIsRefused)
{
    const std::vector<uint8_t> bytes = WriteCloudKitRecords(SampleRecords());
    std::vector<CKRecord> read;
    std::string error;
    ASSERT_TRUE(ReadCloudKitRecords(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].recordID(), "saves.slot");
    EXPECT_EQ(std::get<std::vector<uint8_t>>(*read[0].objectForKey("data")), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(std::get<CKDate>(*read[0].objectForKey("date")).secondsSince1970, 1577836800.5);
    EXPECT_EQ(read[0].modificationDate().secondsSince1970, 1600000000.25);
    EXPECT_EQ(read[1].allKeys().size(), 0u);

    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadCloudKitRecords(bytes.data(), size, read, error)) << size;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadCloudKitRecords(longer.data(), longer.size(), read, error));
    std::vector<uint8_t> huge = bytes;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;   // the record count
    EXPECT_FALSE(ReadCloudKitRecords(huge.data(), huge.size(), read, error));
}

TEST(CloudKitStoreTest, AStorageFolderKeepsRecordsAcrossRunsAndABadFileCountsAsEmpty)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cloudkit-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    CloudKitReset();
    CloudKitSetStorageFolder(folder.string());
    CKRecord record("saves", "saves.kept");
    record.setObjectForKey("name", std::string("kept"));
    CKContainer::containerWithIdentifier("iCloud.a/../b").privateCloudDatabase().saveRecord(record, [](std::optional<CKRecord>, const CKErrorRef&) {});
    CloudKitRunCompletions();
    const std::string file = CloudKitContainerFile(folder.string(), "iCloud.a/../b");
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder) << "the identifier becomes one plain name";
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    CloudKitSetStorageFolder(folder.string());   // a new run: memory forgotten
    EXPECT_TRUE(CloudKitStoredRecord("iCloud.a/../b", "saves.kept"));

    std::filesystem::resize_file(file, 9);
    CloudKitSetStorageFolder(folder.string());
    LogCapture log;
    EXPECT_FALSE(CloudKitStoredRecord("iCloud.a/../b", "saves.kept"));
    EXPECT_EQ(log.Count(), 1u);
    CloudKitSetStorageFolder("");
    CloudKitReset();
    std::filesystem::remove_all(folder);
}
} // namespace
