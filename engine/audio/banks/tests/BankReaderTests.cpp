#include <cstring>
#include <filesystem>
#include <numeric>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/tests/BankFixture.h"

using namespace AK;

TEST_F(BankFixture, AMemoryReadPastTheEndIsShortAndTheExactReadFails)
{
    BankReader& reader = manager.Reader();
    uint8_t memory[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint8_t out[16] = {};
    uint32_t delivered = 0;
    reader.SetMemorySource(memory, 10);
    EXPECT_EQ(reader.Read(out, 16, &delivered), ResultSuccess);
    EXPECT_EQ(delivered, 10u);
    EXPECT_EQ(out[9], 10);
    reader.SetMemorySource(memory, 10);
    EXPECT_EQ(reader.ReadExact(out, 16), ResultReadError);
    reader.SetMemorySource(memory, 10);
    EXPECT_EQ(reader.Fetch(11), nullptr);
    EXPECT_EQ(reader.Fetch(10), memory);
    reader.Close();
}

TEST_F(BankFixture, AFetchAcrossTheTwoBuffersIsACopyAlignedAfterTheFirstPart)
{
    std::vector<uint8_t> file(100);
    std::iota(file.begin(), file.end(), uint8_t(0));
    WriteFile("straddle.bnk", file);
    StandInStreamManager().blockSize = 16;
    BankReader& reader = manager.Reader();
    reader.SetReadBufferSetting(32);
    ASSERT_EQ(reader.OpenByName("straddle.bnk", 0, nullptr), ResultSuccess);
    uint8_t head[5];
    ASSERT_EQ(reader.ReadExact(head, 5), ResultSuccess);
    const uint8_t* fetched = reader.Fetch(40);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fetched + 27) % 32, 0u);
    for (uint32_t i = 0; i < 40; ++i)
        ASSERT_EQ(fetched[i], 5 + i);
    EXPECT_EQ(reader.Fetch(1000), nullptr);
    reader.Close();
}

TEST_F(BankFixture, ALanguageFileIsPreferredAndTheBaseFolderIsTheFallback)
{
    std::filesystem::create_directories(folder + "/English(US)");
    WriteFile("English(US)/voice.bnk", CurrentBank().Bytes());
    WriteFile("plain.bnk", CurrentBank(2).Bytes());
    EXPECT_EQ(manager.LoadBank("voice", nullptr), ResultSuccess);
    EXPECT_EQ(manager.LoadBank("plain.bnk", nullptr), ResultSuccess);
    EXPECT_EQ(StandInStreamManager().openedPaths.back(), folder + "/plain.bnk");
    EXPECT_EQ(manager.LoadBank("missing", nullptr), ResultFail);
}

TEST_F(BankFixture, AStreamErrorFailsTheRead)
{
    StandInStreamManager().failReadAfter = 10;
    EXPECT_EQ(LoadFile("broken.bnk", CurrentBank().Chunk("ZZZZ", std::vector<uint8_t>(100, 0)).Bytes()), ResultInvalidFile);
}

TEST(BankReaderSettings, APriorityAbove100IsRefusedAndChangesNothing)
{
    BankReader reader;
    ASSERT_EQ(reader.Initialise(), ResultSuccess);
    EXPECT_EQ(reader.Initialise(), ResultFail);
    EXPECT_EQ(reader.SetIOSettings(2000.0f, 101), ResultInvalidParameter);
    EXPECT_EQ(reader.SetIOSettings(-1.0f, 10), ResultInvalidParameter);
    EXPECT_FLOAT_EQ(reader.Throughput(), 1048.576f);
    EXPECT_EQ(reader.Priority(), 50);
    EXPECT_EQ(reader.SetIOSettings(2000.0f, 100), ResultSuccess);
    EXPECT_EQ(reader.Priority(), 100);
}

TEST(PackedCount, SevenBitsAByteHighBitFirst)
{
    struct Case
    {
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{5, {0x05}}, Case{127, {0x7F}}, Case{128, {0x81, 0x00}}, Case{257, {0x82, 0x01}}, Case{16384, {0x81, 0x80, 0x00}}})
    {
        soundbank::ByteWriter out;
        out.Packed(c.value);
        EXPECT_EQ(out.Data(), c.bytes) << c.value;
        BankCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cursor.Packed(), c.value);
        EXPECT_TRUE(cursor.Ok());
    }
    uint8_t cut[] = {0x81};
    BankCursor cursor(cut, 1);
    cursor.Packed();
    EXPECT_FALSE(cursor.Ok());
}
