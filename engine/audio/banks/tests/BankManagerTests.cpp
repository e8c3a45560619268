#include <cstring>
#include "engine/audio/banks/tests/BankFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "tools/soundbank/NodeBlockWriter.h"

using namespace AK;

namespace
{
struct Completion
{
    uint32_t id;
    const void* address;
    AKRESULT result;
};

void Record(uint32_t id, const void* address, AKRESULT result, void* cookie)
{
    static_cast<std::vector<Completion>*>(cookie)->push_back({id, address, result});
}

std::vector<uint8_t> MixerBank(uint32_t bankID, uint32_t nodeID)
{
    return CurrentBank(bankID).Hierarchy({soundbank::HierarchyItem(7, soundbank::ActorMixerPayload(nodeID, soundbank::NodeBlock()))}).Bytes();
}
} // namespace

class QueuedManager : public BankFixture
{
protected:
    QueuedManager() : BankFixture(BankManager::Variant::Queued) {}
};

TEST(BankNames, TheBankIDOfANameIsItsLowerCaseHashWithoutExtension)
{
    EXPECT_EQ(BankManager::BankIDFromName("Init.bnk"), 1355168291u);
    EXPECT_EQ(BankManager::BankIDFromName("INIT"), 1355168291u);
}

TEST_F(BankFixture, LoadingABankTwiceAnswersAlreadyLoaded)
{
    WriteFile("Music.bnk", CurrentBank().Bytes());
    std::vector<Completion> done;
    uint32_t id = 0;
    EXPECT_EQ(manager.LoadBank("Music", &Record, &done, &id), ResultSuccess);
    EXPECT_EQ(manager.LoadBank("music.bnk", &Record, &done, nullptr), ResultSuccess);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].result, ResultSuccess);
    EXPECT_EQ(done[0].id, id);
    EXPECT_EQ(done[1].result, ResultAlreadyLoaded);
    EXPECT_EQ(manager.LoadBank("Music", nullptr), ResultAlreadyLoaded);
    EXPECT_EQ(manager.BankCount(), 1u);
}

TEST_F(BankFixture, UnloadingAPreparedOrUnknownBankFails)
{
    WriteFile("Prepared.bnk", MixerBank(1, 300));
    ASSERT_EQ(manager.PrepareBank("Prepared"), ResultSuccess);
    uint32_t prepared = BankManager::BankIDFromName("Prepared");
    EXPECT_EQ(manager.UnloadBank(prepared, nullptr), ResultFail);
    EXPECT_EQ(manager.UnloadBank(4321, nullptr), ResultUnknownBank);
    EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 1u);
    EXPECT_EQ(manager.UnprepareBank("Prepared"), ResultSuccess);
    EXPECT_EQ(manager.BankCount(), 0u);
    EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 0u);
}

TEST_F(BankFixture, AFailedLoadOverAPreparedBankLeavesThePreparation)
{
    WriteFile("Shared.bnk", MixerBank(1, 300));
    ASSERT_EQ(manager.PrepareBank("Shared"), ResultSuccess);
    WriteFile("Shared.bnk", CurrentBank().Chunk("ZZZZ", {}, 100).Bytes());
    LogCapture log;
    EXPECT_EQ(manager.LoadBank("Shared", nullptr), ResultInvalidFile);
    LoadedBank* bank = manager.FindBank(BankManager::BankIDFromName("Shared"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->users.load(), 0);
    EXPECT_EQ(bank->prepares.load(), 1);
    EXPECT_EQ(bank->objects.size(), 1u);
}

TEST_F(BankFixture, KindNineDoesNothingAtAll)
{
    std::vector<Completion> done;
    BankRequest request;
    request.kind = 9;
    request.callback = &Record;
    request.cookie = &done;
    EXPECT_EQ(manager.QueueRequest(request), ResultSuccess);
    EXPECT_TRUE(done.empty());
}

TEST_F(BankFixture, AnInPlaceImageMustBeAlignedAsItsHeaderAsks)
{
    std::vector<uint8_t> bank = soundbank::BankWriter().Header(135, 7, 32).Media({{5, std::vector<uint8_t>(8, 1), {}}}).Bytes();
    const uint8_t* at16 = Place(bank, 16);
    EXPECT_EQ(manager.LoadBankFromMemory(at16, static_cast<uint32_t>(bank.size()), true, nullptr), ResultMisaligned);
    EXPECT_EQ(manager.LoadBankFromMemory(at16, static_cast<uint32_t>(bank.size()), false, nullptr), ResultSuccess);
    EXPECT_EQ(manager.LoadBankFromMemory(at16, 27, false, nullptr), ResultInvalidParameter);
    const uint8_t* at32 = Place(bank, 32);
    std::vector<Completion> done;
    EXPECT_EQ(manager.LoadBankFromMemory(at32, static_cast<uint32_t>(bank.size()), true, &Record, &done, nullptr), ResultSuccess);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].address, at32);
    EXPECT_EQ(done[0].result, ResultSuccess);
    // In place, the media are the caller's bytes.
    ASSERT_NE(manager.FindBank(7, at32), nullptr);
    EXPECT_EQ(manager.FindBank(7, at32)->dataBlock, nullptr);
}

TEST_F(BankFixture, AMixedHeaderIsReadThroughTheManagersMixingValues)
{
    BankHeaderMixing mixing;
    mixing.word = 1;
    mixing.version = 0x11111111u;
    mixing.idWord = 0x2222222233333333ull;
    mixing.alignment = 0x44440060u;
    // Stored mixed: version 135, bank 7 and alignment 32 once combined.
    std::vector<uint8_t> bank = soundbank::BankWriter().Header(135 ^ mixing.version, 7 ^ 0x33333333u, 32 ^ 0x60).Media({{5, std::vector<uint8_t>(8, 1), {}}}).Bytes();
    const uint8_t* at32 = Place(bank, 32);
    const uint32_t size = static_cast<uint32_t>(bank.size());
    EXPECT_EQ(manager.LoadBankFromMemory(at32, size, true, nullptr), ResultMisaligned) << "as stored it asks for 64";
    EXPECT_EQ(manager.LoadBankFromMemory(at32, size, false, nullptr), ResultWrongVersion);

    manager.SetHeaderMixing(mixing);
    uint32_t id = 0;
    EXPECT_EQ(manager.LoadBankFromMemory(at32, size, true, &id), ResultSuccess);
    EXPECT_EQ(id, 7u);
    ASSERT_NE(manager.FindBank(7, at32), nullptr);
    EXPECT_EQ(manager.FindBank(7, at32)->mediaCount, 1u);
}

TEST_F(QueuedManager, RequestsRunInOrderOnTheBankManagersThread)
{
    WriteFile("A.bnk", MixerBank(1, 301));
    WriteFile("B.bnk", MixerBank(2, 302));
    std::vector<Completion> done;
    uint32_t a = 0, b = 0;
    manager.LoadBank("A", &Record, &done, &a);
    manager.LoadBank("B", &Record, &done, &b);
    manager.UnloadBank(a, nullptr, &Record, &done);
    manager.UnloadBank(a, nullptr, &Record, &done);
    EXPECT_EQ(manager.ClearBanks(), ResultSuccess);
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0].id, a);
    EXPECT_EQ(done[1].id, b);
    EXPECT_EQ(done[2].result, ResultSuccess);
    EXPECT_EQ(done[3].result, ResultUnknownBank);
    EXPECT_EQ(manager.BankCount(), 0u);
    EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 0u);
}
