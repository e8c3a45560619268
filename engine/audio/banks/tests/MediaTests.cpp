#include <cstring>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankMediaChunks.h"
#include "engine/audio/banks/tests/BankFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace AK;
using soundbank::MediaItem;

namespace
{
MediaItem Media(uint32_t id, size_t size, uint8_t fill = 1)
{
    return MediaItem{id, std::vector<uint8_t>(size, fill), {}};
}

void CountUnload(uint32_t, const void*, AKRESULT result, void* cookie)
{
    if (result == ResultSuccess)
        ++*static_cast<int*>(cookie);
}
} // namespace

TEST_F(BankFixture, DataBeforeTheIndexRegistersNoMedia)
{
    soundbank::MediaLayout layout = soundbank::LayOutMedia({Media(5, 10), Media(6, 10)});
    std::vector<uint8_t> bank = CurrentBank().Chunk("DATA", layout.data).Chunk("DIDX", layout.index).Bytes();
    EXPECT_EQ(LoadCopied(bank), ResultSuccess);
    EXPECT_EQ(manager.Media().Count(), 0u);
    EXPECT_EQ(manager.GetMedia(5).data, nullptr);
}

TEST_F(BankFixture, AnIndexEntryWithIDZeroIsSkipped)
{
    std::vector<uint8_t> bank = CurrentBank().Media({Media(5, 10, 5), Media(0, 10), Media(6, 10, 6)}).Bytes();
    EXPECT_EQ(LoadInPlace(bank), ResultSuccess);
    EXPECT_EQ(manager.Media().Count(), 2u);
    MediaView six = manager.GetMedia(6);
    ASSERT_NE(six.data, nullptr);
    EXPECT_EQ(six.data[0], 6);
    EXPECT_EQ(six.size, 10u);
    manager.ReleaseMedia(6, six.bank);
}

TEST_F(BankFixture, IndexEntriesOutsideTheDataFailTheBank)
{
    soundbank::MediaLayout layout = soundbank::LayOutMedia({Media(5, 10)});
    LogCapture log;
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("DIDX", layout.index).Chunk("DATA", std::vector<uint8_t>(9, 0)).Bytes()), ResultInvalidFile);
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("DIDX", layout.index).Chunk("DATA", {}).Bytes()), ResultInvalidFile);
    EXPECT_EQ(manager.Media().Count(), 0u);
    EXPECT_EQ(manager.BankCount(), 0u);
}

TEST_F(BankFixture, AnOddHeaderAlignmentIsRoundedUpForTheCopiedData)
{
    uint32_t id = 0;
    ASSERT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 3, 20).Media({Media(5, 10)}).Bytes(), &id), ResultSuccess);
    EXPECT_EQ(manager.FindBank(id)->alignment, 32u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(manager.FindBank(id)->dataBlock) % 32, 0u);
}

TEST_F(BankFixture, APreparedBankHoldsItsMediaInBlocksOfTheirOwnDecodedWhenAsked)
{
    AK::UseTestCodec(true);
    std::vector<uint8_t> vorbis = soundbank::RiffMediaWriter().Format(0xFFFF, 1, 0x4101, 10).Data(std::vector<uint8_t>(6, 3)).Bytes();
    WriteFile("Voices.bnk", CurrentBank().Media({MediaItem{5, vorbis, {}}, Media(0, 4), Media(6, 30, 6)}).Bytes());
    ASSERT_EQ(manager.PrepareBank("Voices", 1, true), ResultSuccess);
    MediaView decoded = manager.GetMedia(5);
    ASSERT_NE(decoded.data, nullptr);
    EXPECT_EQ(decoded.bank, nullptr);
    // "fmt " of 28 bytes puts the samples at 56: 10 frames of one channel follow.
    EXPECT_EQ(decoded.size, 56u + 20u);
    EXPECT_EQ(LoadLE16(decoded.data + 56 + 2 * 9), 9u);
    MediaView plain = manager.GetMedia(6);
    ASSERT_EQ(plain.size, 30u);
    EXPECT_EQ(plain.data[29], 6);
    manager.ReleaseMedia(5, nullptr);
    manager.ReleaseMedia(6, nullptr);
    EXPECT_EQ(manager.UnprepareBank("Voices"), ResultSuccess);
    EXPECT_EQ(manager.Media().Count(), 0u);
}

TEST_F(BankFixture, MediaLoadedOneByOneMustNotGoBackwards)
{
    std::vector<MediaItem> media = {MediaItem{5, std::vector<uint8_t>(8, 1), 32u}, MediaItem{6, std::vector<uint8_t>(8, 2), 0u}};
    WriteFile("Backwards.bnk", CurrentBank().Media(media).Bytes());
    EXPECT_EQ(manager.PrepareBank("Backwards", 1), ResultInvalidFile);
    EXPECT_EQ(manager.Media().Count(), 0u);
    EXPECT_EQ(manager.BankCount(), 0u);
}

class QueuedBankFixture : public BankFixture
{
protected:
    QueuedBankFixture() : BankFixture(BankManager::Variant::Queued) {}
};

TEST_F(QueuedBankFixture, MediaInTwoBanksAreServedFromTheLargerUntilItsBankUnloads)
{
    uint32_t small = 0, large = 0;
    ASSERT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 1).Media({Media(77, 1000, 1)}).Bytes(), &small), ResultSuccess);
    ASSERT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 2).Media({Media(77, 4000, 2)}).Bytes(), &large), ResultSuccess);
    MediaView voice = manager.GetMedia(77);
    ASSERT_EQ(voice.size, 4000u);
    LoadedBank* largeBank = manager.FindBank(large);
    ASSERT_EQ(voice.bank, largeBank);

    int unloaded = 0;
    ASSERT_EQ(manager.UnloadBank(large, nullptr, &CountUnload, &unloaded), ResultSuccess);
    // Runs after the unload on the bank manager's thread.
    EXPECT_EQ(manager.UnloadBank(12345, nullptr), ResultUnknownBank);
    EXPECT_EQ(unloaded, 0);
    MediaView other = manager.GetMedia(77);
    EXPECT_EQ(other.size, 1000u);
    EXPECT_EQ(other.data[0], 1);
    manager.ReleaseMedia(77, other.bank);

    manager.ReleaseMedia(77, voice.bank);
    EXPECT_EQ(unloaded, 1);
    MediaView last = manager.GetMedia(77);
    EXPECT_EQ(last.size, 1000u);
    manager.ReleaseMedia(77, last.bank);
}

TEST(MediaDecoding, AnUnalignedDataOffsetGetsAJunkChunk)
{
    AK::UseTestCodec(true);
    soundbank::ByteWriter format;
    format.U16(0xFFFF).U16(1).U32(48000).U32(96000).U16(0).U16(0).U16(0);
    std::vector<uint8_t> media = soundbank::RiffMediaWriter().Chunk("fmt ", format.Data()).Data(std::vector<uint8_t>(20, 9)).Bytes();
    const uint32_t dataOffset = 46;
    ASSERT_EQ(std::memcmp(media.data() + dataOffset - 8, "data", 4), 0);
    std::vector<uint8_t> decoded(56 + 64, 0xEE);
    uint32_t header = 0;
    ASSERT_EQ(DecodeMedia(decoded.data(), static_cast<uint32_t>(decoded.size()), media.data(), static_cast<uint32_t>(media.size()), 20, dataOffset, &header), ResultSuccess);
    EXPECT_EQ(header, 56u);
    EXPECT_EQ(std::memcmp(decoded.data() + 38, "JUNK", 4), 0);
    EXPECT_EQ(LoadLE32(decoded.data() + 42), 2u);
    EXPECT_EQ(std::memcmp(decoded.data() + 48, "data", 4), 0);
    EXPECT_EQ(LoadLE32(decoded.data() + 52), 64u);
    EXPECT_EQ(LoadLE16(decoded.data() + 20), 0xFFFEu);
    EXPECT_EQ(LoadLE16(decoded.data() + 20 + 12), 2u);
    EXPECT_EQ(LoadLE16(decoded.data() + 20 + 14), 16u);
    EXPECT_EQ(LoadLE16(decoded.data() + 56 + 2), 1u);
    AK::UseTestCodec(false);
}

TEST(MediaDecoding, TheDecodedSizeCountsHeaderPaddingAndSamples)
{
    std::vector<uint8_t> media = soundbank::RiffMediaWriter().Format(0xFFFF, 2, 0x3102, 1000).Data(std::vector<uint8_t>(8, 0)).Bytes();
    // "fmt " of 28 bytes ends at 48; the samples start at 56.
    EXPECT_EQ(DecodedMediaSize(media.data(), static_cast<uint32_t>(media.size()), 20, 28, 56), 56u + 4000u);
    EXPECT_EQ(DecodedMediaSize(media.data(), static_cast<uint32_t>(media.size()), 20, 24, 56), 0u);
    EXPECT_EQ(DecodedMediaSize(media.data(), static_cast<uint32_t>(media.size()), 20, 28, 5000), 0u);
}
