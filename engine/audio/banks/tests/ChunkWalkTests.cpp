#include "engine/audio/banks/tests/BankFixture.h"
#include "engine/core/logging/LogCapture.h"

using namespace AK;
using soundbank::BankWriter;
using soundbank::MediaItem;

namespace
{
std::vector<MediaItem> TwoMedia()
{
    return {MediaItem{11, std::vector<uint8_t>(100, 1), {}}, MediaItem{12, std::vector<uint8_t>(50, 2), {}}};
}

struct WalkCase
{
    const char* name;
    std::vector<uint8_t> bank;
    AKRESULT expected;
    size_t media;
};

std::vector<WalkCase> WalkCases()
{
    std::vector<WalkCase> cases;
    for (uint32_t cut = 1; cut <= 7; ++cut)
    {
        std::vector<uint8_t> head = BankWriter().Chunk("ABCD", std::vector<uint8_t>(4, 0)).BytesCutAt(cut);
        cases.push_back({"HeadCut", CurrentBank().Raw(head).Bytes(), ResultInvalidFile, 0});
    }
    cases.push_back({"UnknownSkipped", CurrentBank().Chunk("ZZZZ", std::vector<uint8_t>(40, 7)).Media(TwoMedia()).Bytes(), ResultSuccess, 2});
    cases.push_back({"UnknownPastEnd", CurrentBank().Chunk("ZZZZ", std::vector<uint8_t>(4, 7), 400).Bytes(), ResultInvalidFile, 0});
    cases.push_back({"EmptyAfterHeader", CurrentBank().Bytes(), ResultSuccess, 0});
    cases.push_back({"Version117", BankWriter().Header(117, 5).Bytes(), ResultWrongVersion, 0});
    cases.push_back({"Version136", BankWriter().Header(136, 5).Bytes(), ResultWrongVersion, 0});
    cases.push_back({"Version118Media", BankWriter().Header(118, 5).Media(TwoMedia()).Bytes(), ResultSuccess, 2});
    cases.push_back({"Version134Media", BankWriter().Header(134, 5).Media(TwoMedia()).Bytes(), ResultSuccess, 2});
    cases.push_back({"Version120Hierarchy", BankWriter().Header(120, 5).Hierarchy({}).Bytes(), ResultWrongVersion, 0});
    cases.push_back({"Header24", BankWriter().Header(135, 5, 16, 24).Media(TwoMedia()).Bytes(), ResultSuccess, 2});
    cases.push_back({"Header16", BankWriter().Header(135, 5, 16, 16).Chunk("ZZZZ", std::vector<uint8_t>(8, 0)).Bytes(), ResultReadError, 0});
    cases.push_back({"NoHeader", BankWriter().Chunk("DIDX", std::vector<uint8_t>(24, 0)).Bytes(), ResultInvalidFile, 0});
    return cases;
}
} // namespace

class ChunkWalk : public BankFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ChunkWalk, EachBankLoadsOrFailsWithItsCode)
{
    bool fromFile = GetParam();
    StandInStreamManager().blockSize = 16;
    manager.Reader().SetReadBufferSetting(32);
    for (const WalkCase& c : WalkCases())
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AKRESULT result = fromFile ? LoadFile("walk.bnk", c.bank) : LoadCopied(c.bank);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(manager.Media().Count(), c.media);
        EXPECT_EQ(manager.BankCount(), result == ResultSuccess ? 1u : 0u);
        EXPECT_EQ(log.Count(), result == ResultSuccess ? 0u : 1u);
        manager.ClearBanks();
        EXPECT_EQ(manager.Media().Count(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ChunkWalk, ::testing::Values(false, true));

TEST_F(BankFixture, ALargeUnknownChunkInAFileIsSkippedByMovingThePosition)
{
    StandInStreamManager().blockSize = 16;
    manager.Reader().SetReadBufferSetting(32);
    std::vector<uint8_t> bank = CurrentBank().Chunk("ZZZZ", std::vector<uint8_t>(100000, 3)).Bytes();
    EXPECT_EQ(LoadFile("big.bnk", bank), ResultSuccess);
    EXPECT_LT(StandInStreamManager().bytesRead, 1000u);
}
