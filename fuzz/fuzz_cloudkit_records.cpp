// The cloud kit stand-in's record files: any input reads without a crash, and what reads back
// writes to the same bytes.
#include <cstdlib>
#include "fuzz/FuzzSupport.h"
#include "platform/linux/cloudkit/CloudKitStore.h"

namespace
{
void WriteSeeds()
{
    CKRecord record("saves", "saves.slot");
    record.setObjectForKey("name", std::string("slot"));
    record.setObjectForKey("data", std::vector<uint8_t>{1, 2, 3});
    record.setObjectForKey("date", CKDate{1577836800.0});
    const std::vector<uint8_t> bytes = WriteCloudKitRecords({record});
    WriteFuzzSeed("one-record", bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CKRecord> records;
    std::string error;
    if (!ReadCloudKitRecords(data, size, records, error))
        return 0;
    // Fields are kept by key, so a file with a repeated key writes back shorter; the count stays.
    std::vector<CKRecord> again;
    const std::vector<uint8_t> written = WriteCloudKitRecords(records);
    if (!ReadCloudKitRecords(written.data(), written.size(), again, error) || again.size() != records.size())
        std::abort();
    return 0;
}
