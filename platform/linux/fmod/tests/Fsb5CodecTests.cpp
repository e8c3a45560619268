#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>
#include "engine/core/hash/Crc32.h"
#include "platform/linux/fmod/FMODStandIn.h"
#include "platform/linux/fmod/Fsb5Codec.h"
#include "platform/linux/fmod/FsbVorbis.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/CodecMemoryFile.h"
#include "tools/audio/FsbWriter.h"
#include "fuzz/FuzzRegression.h"

using namespace fmodstandin;

namespace
{
// A bank in memory opened by the reader directly, the way the kit's codec host drives it.
class BankFile
{
public:
    explicit BankFile(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)), m_File(std::make_unique<CodecMemoryFile>(m_Bytes.data(), m_Bytes.size())) {}
    ~BankFile() { Close(); }
    BankFile(const BankFile&) = delete;
    BankFile& operator=(const BankFile&) = delete;

    FMOD_RESULT Open(FMOD_MODE mode = FMOD_SOFTWARE | FMOD_CREATESAMPLE, FMOD_CREATESOUNDEXINFO* exinfo = nullptr)
    {
        Close();
        FMOD_RESULT result = GetFsb5Codec().open(&State(), mode, exinfo);
        m_Open = result == FMOD_OK;
        return result;
    }
    FMOD_RESULT Close()
    {
        if (!m_Open)
            return FMOD_OK;
        m_Open = false;
        return GetFsb5Codec().close(&State());
    }
    FMOD_RESULT SetPosition(int subsound, uint32_t position, FMOD_TIMEUNIT unit = FMOD_TIMEUNIT_PCM)
    {
        return GetFsb5Codec().setposition(&State(), subsound, position, unit);
    }
    FMOD_RESULT Read(std::vector<uint8_t>& out, uint32_t bytes)
    {
        out.assign(bytes, 0xEE);
        unsigned int got = 0;
        FMOD_RESULT result = GetFsb5Codec().read(&State(), out.data(), bytes, &got);
        out.resize(got);
        return result;
    }
    std::vector<int16_t> ReadPcm16(uint32_t bytes)
    {
        std::vector<uint8_t> raw;
        Read(raw, bytes);
        std::vector<int16_t> samples(raw.size() / 2);
        memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    }
    FMOD_CODEC_STATE& State() { return m_File->State(); }
    const FMOD_CODEC_WAVEFORMAT& Format(int i) { return State().waveformat[i]; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    std::unique_ptr<CodecMemoryFile> m_File;
    bool m_Open = false;
};

FsbSubsound Subsound(uint32_t codec, int channels, int rate, double seconds, const char* name = "", double hz = 440.0)
{
    FsbSubsound subsound;
    EXPECT_TRUE(MakeFsbSubsound(MakeTone(hz, 0.5, seconds, rate, channels), channels, rate, codec, subsound));
    subsound.name = name;
    return subsound;
}

// A bank of constant 16-bit PCM subsounds: value v at every sample of subsound v.
FsbBank ConstantBank(const std::vector<int>& channels, uint32_t frames = 100)
{
    FsbBank bank;
    bank.codec = kFsbPcm16;
    for (size_t i = 0; i < channels.size(); ++i)
    {
        FsbSubsound subsound;
        subsound.name = "sound" + std::to_string(i);
        subsound.channels = channels[i];
        subsound.sampleCount = frames;
        for (uint32_t s = 0; s < frames * uint32_t(channels[i]); ++s)
        {
            subsound.data.push_back(uint8_t(i + 1));
            subsound.data.push_back(0);
        }
        bank.subsounds.push_back(subsound);
    }
    return bank;
}

void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    memcpy(bytes.data() + at, &value, 4);
}

double ZeroCrossingFrequency(const std::vector<int16_t>& samples, int channels, int rate, size_t first, size_t last)
{
    size_t crossings = 0;
    for (size_t i = first + 1; i < last; ++i)
        if ((samples[(i - 1) * size_t(channels)] < 0) != (samples[i * size_t(channels)] < 0))
            ++crossings;
    return double(crossings) / 2.0 / (double(last - first) / double(rate));
}

uint32_t SetupKey(int channels, int rate)
{
    FsbSubsound subsound = Subsound(kFsbVorbis, channels, rate, 0.1);
    uint32_t key = 0;
    memcpy(&key, subsound.vorbisChunk.data(), 4);
    return key;
}
} // namespace

TEST(Fsb5Headers, AVersion0BankOf64HeaderBytesReadsItsTagAt40AndOneOf60ReadsAsVersion1)
{
    for (bool longHeader : {true, false})
    {
        FsbBank bank = ConstantBank({1});
        bank.version = 0;
        bank.longVersion0Header = longHeader;
        memcpy(bank.tag, "TAGBYTES", 8);
        bank.identity[0] = 7;
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK) << longHeader;
        uint8_t tag[8];
        ASSERT_EQ(Fsb5GetBankTag(&file.State(), tag), FMOD_OK);
        EXPECT_EQ(memcmp(tag, "TAGBYTES", 8), 0) << longHeader;
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        EXPECT_EQ(file.ReadPcm16(4)[0], 1) << "the data section is placed after the computed header";
    }
}

TEST(Fsb5Headers, FrequencyCodesAndChunkSizes)
{
    FsbBank bank = ConstantBank({1});
    bank.subsounds[0].frequency = 11000;
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        EXPECT_EQ(file.Format(0).frequency, 11000);
    }
    {
        std::vector<uint8_t> bytes = WriteFsb(bank);
        bytes[60] = uint8_t((bytes[60] & ~0x1E) | (11 << 1));   // frequency code 11
        BankFile file(bytes);
        EXPECT_EQ(file.Open(), FMOD_ERR_INTERNAL);
    }
    bank.subsounds[0].extraChunks = {FsbChunk{0, {1, 2, 3, 4}}};
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        EXPECT_EQ(file.Format(0).lengthpcm, 100u) << "the length comes from the sample header";
    }
    bank.subsounds[0].extraChunks = {FsbChunk{0, {1, 2, 3, 4, 5}}};
    BankFile bad(WriteFsb(bank));
    EXPECT_EQ(bad.Open(), FMOD_ERR_INTERNAL);
}

TEST(Fsb5Headers, AnInclusionListExposesItsSubsoundsOnly)
{
    FsbBank bank = ConstantBank({1, 1, 1}, 40);
    std::vector<uint8_t> bytes = WriteFsb(bank);
    BankFile file(bytes);
    int32_t list[1] = {1};
    FMOD_CREATESOUNDEXINFO info{};
    info.numsubsounds = 1;
    info.inclusionlist = list;
    info.inclusionlistnum = 1;
    ASSERT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE, &info), FMOD_OK);
    EXPECT_EQ(file.State().numsubsounds, 1);
    EXPECT_STREQ(file.Format(0).name, "sound1");
    EXPECT_EQ(info.inclusionlist, nullptr);
    EXPECT_EQ(info.inclusionlistnum, 0);
    // Its data runs to the third subsound's offset: 80 bytes padded to 96.
    ASSERT_EQ(file.SetPosition(0, 0, FMOD_TIMEUNIT_RAWBYTES), FMOD_OK);
    std::vector<uint8_t> raw;
    EXPECT_EQ(file.Read(raw, 1000), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(raw.size(), 96u);
    EXPECT_EQ(raw[0], 2);

    for (std::vector<int32_t> refused : {std::vector<int32_t>{3}, std::vector<int32_t>{1, 1}})
    {
        FMOD_CREATESOUNDEXINFO again{};
        again.numsubsounds = int32_t(refused.size());
        again.inclusionlist = refused.data();
        again.inclusionlistnum = int32_t(refused.size());
        EXPECT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE, &again), FMOD_ERR_INVALID_PARAM);
    }
}

namespace
{
// MSB-first bit packing, as MPEG frames are laid out.
struct BitWriter
{
    std::vector<uint8_t> bytes;
    uint32_t bit = 0;
    void Put(uint32_t value, uint32_t width)
    {
        for (uint32_t i = width; i-- > 0; ++bit)
        {
            if (bit % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= uint8_t(((value >> i) & 1u) << (7 - bit % 8));
        }
    }
};

// One MPEG-1 layer III frame, mono, 48 kHz, 128 kbit/s (384 bytes, 1152 samples). With a line,
// each granule holds spectral line 0 at full scale (a count1 quadruple of table B and its sign),
// so the frame decodes to a low tone; without, to silence.
std::vector<uint8_t> MpegFrame(bool line)
{
    BitWriter frame;
    frame.Put(0xFFFB, 16);   // sync, MPEG-1, layer III, no CRC
    frame.Put(0x94C0, 16);   // 128 kbit/s, 48 kHz, no padding, mono
    frame.Put(0, 9);         // main data begins in this frame
    frame.Put(0, 5);         // private bits
    frame.Put(0, 4);         // no shared scale factors
    for (int granule = 0; granule < 2; ++granule)
    {
        frame.Put(line ? 5 : 0, 12);   // part 2 and 3 length: the quadruple's 4 bits and a sign
        frame.Put(0, 9);                // no big values
        frame.Put(210, 8);              // global gain of 1
        frame.Put(0, 4);                // no scale factor bits
        frame.Put(0, 1);                // long blocks
        frame.Put(0, 15);               // table selects
        frame.Put(0, 7);                // region counts
        frame.Put(0, 1);                // no pre-emphasis
        frame.Put(0, 1);                // scale factor scale
        frame.Put(1, 1);                // count1 table B
    }
    if (line)
        for (int granule = 0; granule < 2; ++granule)
        {
            frame.Put(0x7, 4);   // table B codes a quadruple by its bits' complement: v = 1
            frame.Put(0, 1);     // positive
        }
    frame.bytes.resize(384, 0);
    return frame.bytes;
}

FsbBank MpegBank(int frames, bool line)
{
    FsbBank bank;
    bank.codec = kFsbMpeg;
    FsbSubsound subsound;
    subsound.sampleCount = uint32_t(frames) * 1152;
    for (int i = 0; i < frames; ++i)
    {
        const std::vector<uint8_t> frame = MpegFrame(line);
        subsound.data.insert(subsound.data.end(), frame.begin(), frame.end());
    }
    bank.subsounds.push_back(subsound);
    return bank;
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t s : samples)
        sum += double(s) * double(s);
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}
} // namespace

TEST(Fsb5Headers, AThreeChannelMpegBankOpensAsAStreamOnly)
{
    FsbBank bank;
    bank.codec = kFsbMpeg;
    FsbSubsound subsound;
    subsound.channels = 3;
    subsound.sampleCount = 1152;
    subsound.data.assign(418, 0);
    bank.subsounds.push_back(subsound);
    BankFile file(WriteFsb(bank));
    EXPECT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE), FMOD_ERR_TOOMANYCHANNELS);
    EXPECT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESTREAM), FMOD_OK);
    EXPECT_EQ(Fsb5CanPoint(&file.State()), FMOD_ERR_MEMORY_CANTPOINT);
}

TEST(Fsb5Headers, MoreChannelsThanTheSoftwareMixerTakesAreRefusedInSoftwareMode)
{
    std::vector<uint8_t> bytes = WriteFsb(ConstantBank({1, kMaxInputChannels + 1}, 10));
    BankFile file(bytes);
    EXPECT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE), FMOD_ERR_TOOMANYCHANNELS);
    EXPECT_EQ(file.Open(FMOD_CREATESAMPLE), FMOD_OK);
    BankFile widest(WriteFsb(ConstantBank({kMaxInputChannels}, 10)));
    EXPECT_EQ(widest.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE), FMOD_OK);
}

TEST(Fsb5Samples, MpegFramesDecodeInBlocksOf1152AndSeekBySamples)
{
    BankFile tone(WriteFsb(MpegBank(4, true)));
    ASSERT_EQ(tone.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE), FMOD_OK);
    EXPECT_EQ(tone.Format(0).format, FMOD_SOUND_FORMAT_PCM16);
    EXPECT_EQ(tone.Format(0).lengthpcm, 4u * 1152u);
    ASSERT_EQ(tone.SetPosition(0, 0), FMOD_OK);
    const std::vector<int16_t> all = tone.ReadPcm16(4 * 1152 * 2);
    ASSERT_EQ(all.size(), 4u * 1152u);
    EXPECT_GT(Rms(std::vector<int16_t>(all.begin() + 1152, all.end())), 100.0) << "the spectral line sounds";
    std::vector<uint8_t> rest;
    EXPECT_EQ(tone.Read(rest, 64), FMOD_ERR_FILE_EOF);
    EXPECT_TRUE(rest.empty());

    // A position inside the third frame gives the same samples as reading there from the start.
    ASSERT_EQ(tone.SetPosition(0, 2 * 1152 + 100), FMOD_OK);
    const std::vector<int16_t> later = tone.ReadPcm16(200 * 2);
    EXPECT_EQ(later, std::vector<int16_t>(all.begin() + 2 * 1152 + 100, all.begin() + 2 * 1152 + 300));

    BankFile silent(WriteFsb(MpegBank(2, false)));
    ASSERT_EQ(silent.Open(FMOD_SOFTWARE | FMOD_CREATESTREAM), FMOD_OK);
    ASSERT_EQ(silent.SetPosition(0, 0), FMOD_OK);
    EXPECT_EQ(silent.ReadPcm16(2 * 1152 * 2), std::vector<int16_t>(2 * 1152, 0));
}

TEST(Fsb5Samples, MpegDataThatIsNotMpegReadsAsAFailureNotSamples)
{
    FsbBank bank = MpegBank(2, true);
    std::fill(bank.subsounds[0].data.begin(), bank.subsounds[0].data.end(), uint8_t(0x5A));
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE), FMOD_OK);
    ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
    std::vector<uint8_t> out;
    EXPECT_NE(file.Read(out, 1152 * 2), FMOD_OK);
    EXPECT_TRUE(out.empty());
}

TEST(Fsb5Samples, NarrowerSubsoundsAreWidenedToTheBanksChannels)
{
    {
        BankFile file(WriteFsb(ConstantBank({1, 2})));
        ASSERT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESTREAM), FMOD_OK);
        EXPECT_EQ(file.Format(0).channels, 2) << "the kit reads the stream at the bank's width";
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        std::vector<int16_t> frames = file.ReadPcm16(16);
        EXPECT_EQ(frames, (std::vector<int16_t>{1, 1, 1, 1, 1, 1, 1, 1}));
    }
    BankFile file(WriteFsb(ConstantBank({2, 6})));
    ASSERT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESTREAM), FMOD_OK);
    ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
    std::vector<int16_t> frames = file.ReadPcm16(24);
    EXPECT_EQ(frames, (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
}

TEST(Fsb5Samples, Pcm8IsSignedAndBigEndianPcmIsSwapped)
{
    FsbBank bank;
    bank.codec = kFsbPcm8;
    FsbSubsound subsound;
    subsound.sampleCount = 2;
    subsound.data = {0x80, 0xFF};
    bank.subsounds.push_back(subsound);
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        std::vector<uint8_t> raw;
        file.Read(raw, 2);
        EXPECT_EQ(raw, (std::vector<uint8_t>{0x00, 0x7F}));
    }
    bank.codec = kFsbPcm16;
    bank.flags = 1;
    bank.subsounds[0].data = {0x12, 0x34, 0xFF, 0xFE};
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(), FMOD_OK);
    ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
    EXPECT_EQ(file.ReadPcm16(4), (std::vector<int16_t>{0x1234, -2}));
    EXPECT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESAMPLE | FMOD_OPENMEMORY_POINT), FMOD_ERR_MEMORY_CANTPOINT);
}

TEST(Fsb5Samples, AnAdpcmPositionSeeksToItsBlockAndDropsTheSamplesBefore)
{
    for (int channels : {1, 2, 3})
    {
        FsbBank bank;
        bank.codec = kFsbImaAdpcm;
        bank.subsounds.push_back(Subsound(kFsbImaAdpcm, channels, 48000, 0.01));
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        std::vector<int16_t> straight = file.ReadPcm16(uint32_t(200 * channels * 2));
        ASSERT_EQ(straight.size(), size_t(200 * channels));
        // The decoder follows the tone closely.
        std::vector<float> tone = MakeTone(440.0, 0.5, 0.01, 48000, channels);
        for (size_t i = 0; i < straight.size(); ++i)
            EXPECT_NEAR(straight[i] / 32768.0, tone[i], 0.02) << channels << " channels, sample " << i;
        ASSERT_EQ(file.SetPosition(0, 100), FMOD_OK);
        std::vector<int16_t> seeked = file.ReadPcm16(uint32_t(100 * channels * 2));
        EXPECT_TRUE(std::equal(seeked.begin(), seeked.end(), straight.begin() + 100 * channels)) << channels;
    }
}

TEST(Fsb5Samples, WriterBanksOfEveryCodecRoundTripThroughTheKit)
{
    FMOD::System* system = nullptr;
    ResetHostSettings();
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(32, 0, nullptr), FMOD_OK);
    for (uint32_t codec : {kFsbPcm8, kFsbPcm16, kFsbPcmFloat, kFsbImaAdpcm, kFsbVorbis})
    {
        FsbBank bank;
        bank.codec = codec;
        bank.subsounds = {Subsound(codec, 2, 48000, 0.5, "first"), Subsound(codec, 2, 44100, 0.25, "second")};
        bank.subsounds[0].loopStart = 100;
        bank.subsounds[0].loopEnd = 20000;
        bank.subsounds[1].syncPoints = {{10, "cue one"}, {2000, "cue two"}};
        std::vector<uint8_t> bytes = WriteFsb(bank);
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(bytes.size());
        info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM, FMOD_CREATECOMPRESSEDSAMPLE})
        {
            FMOD::Sound* sound = nullptr;
            ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | FMOD_SOFTWARE | mode, &info, &sound), FMOD_OK) << codec;
            int count = 0;
            sound->getNumSubSounds(&count);
            ASSERT_EQ(count, 2);
            FMOD::Sound* first = nullptr;
            FMOD::Sound* second = nullptr;
            sound->getSubSound(0, &first);
            sound->getSubSound(1, &second);
            unsigned int length = 0, loopStart = 0, loopEnd = 0;
            first->getLength(&length, FMOD_TIMEUNIT_PCM);
            EXPECT_EQ(length, 24000u) << codec;
            first->getLoopPoints(&loopStart, FMOD_TIMEUNIT_PCM, &loopEnd, FMOD_TIMEUNIT_PCM);
            EXPECT_EQ(loopStart, 100u);
            EXPECT_EQ(loopEnd, 20000u);
            second->getLength(&length, FMOD_TIMEUNIT_PCM);
            EXPECT_EQ(length, 11025u);
            int points = 0;
            second->getNumSyncPoints(&points);
            ASSERT_EQ(points, 2) << codec;
            char name[64];
            unsigned int offset = 0;
            second->getSyncPointInfo(1, name, sizeof(name), &offset, FMOD_TIMEUNIT_PCM);
            EXPECT_STREQ(name, "cue two");
            EXPECT_EQ(offset, 2000u);
            if ((mode & FMOD_CREATESAMPLE) != 0)
            {
                // The decoded tone is there: a quarter period in, the sine is near its peak.
                float peak = AsImpl(first).Sample(27, 0);
                EXPECT_NEAR(peak, 0.5f, 0.06f) << codec;
            }
            sound->release();
        }
    }
    system->release();
}

TEST(Fsb5Samples, CompressedSamplesMakeTheirCodecsDecoderPoolOncePerSystem)
{
    FMOD::System* system = nullptr;
    ResetHostSettings();
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    FMOD_ADVANCEDSETTINGS settings{};
    settings.cbsize = sizeof(settings);
    settings.maxMPEGcodecs = 4;
    ASSERT_EQ(system->setAdvancedSettings(&settings), FMOD_OK);
    ASSERT_EQ(system->init(32, 0, nullptr), FMOD_OK);
    auto create = [&](const std::vector<uint8_t>& bytes, FMOD_MODE mode) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(bytes.size());
        FMOD::Sound* sound = nullptr;
        FMOD_RESULT result = system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | FMOD_SOFTWARE | mode, &info, &sound);
        if (sound != nullptr)
            sound->release();
        return result;
    };
    const std::vector<uint8_t> mpeg = WriteFsb(MpegBank(2, true));
    FsbBank adpcm;
    adpcm.codec = kFsbImaAdpcm;
    adpcm.subsounds = {Subsound(kFsbImaAdpcm, 3, 22050, 0.05)};
    const std::vector<uint8_t> wideAdpcm = WriteFsb(adpcm);
    FsbBank vorbis;
    vorbis.codec = kFsbVorbis;
    vorbis.subsounds = {Subsound(kFsbVorbis, 2, 48000, 0.1)};

    const std::vector<DecoderPool>& pools = AsImpl(system).DecoderPools();
    EXPECT_EQ(create(mpeg, FMOD_CREATESAMPLE), FMOD_OK);
    EXPECT_EQ(create(mpeg, FMOD_CREATESTREAM), FMOD_OK);
    EXPECT_TRUE(pools.empty()) << "plain samples and streams decode without a pool";
    EXPECT_EQ(create(mpeg, FMOD_CREATECOMPRESSEDSAMPLE), FMOD_OK);
    EXPECT_EQ(create(mpeg, FMOD_CREATECOMPRESSEDSAMPLE), FMOD_OK);
    EXPECT_EQ(create(WriteFsb(vorbis), FMOD_CREATECOMPRESSEDSAMPLE), FMOD_OK);
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0].kind, 1);
    EXPECT_EQ(pools[0].blockSamples, 1152u);
    EXPECT_EQ(pools[0].decoders, 4) << "the system's MPEG setting";
    EXPECT_EQ(pools[1].kind, 6);
    EXPECT_EQ(pools[1].blockSamples, 1024u);
    EXPECT_EQ(pools[1].decoders, 32) << "no setting: 32";

    // Compressed samples decode two channels at most; a plain sample of the same bank opens.
    EXPECT_EQ(create(wideAdpcm, FMOD_CREATECOMPRESSEDSAMPLE), FMOD_ERR_TOOMANYCHANNELS);
    EXPECT_EQ(pools.size(), 2u);
    EXPECT_EQ(create(wideAdpcm, FMOD_CREATESAMPLE), FMOD_OK);
    system->release();
}

// Corrupt banks fail their open with a result and never read outside the bytes.
TEST(Fsb5Samples, SizesAndOffsetsAreCheckedAgainstTheBank)
{
    FsbBank bank = ConstantBank({1, 1});
    const std::vector<uint8_t> good = WriteFsb(bank);
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        FMOD_RESULT expected;
    };
    const Case cases[] = {
        {"sample headers past the end", kFsbSampleHeadersSizeOffset, 100000, FMOD_ERR_FILE_BAD},
        {"name table past the end", kFsbNameTableSizeOffset, 100000, FMOD_ERR_FILE_BAD},
        {"data past the end", kFsbDataSizeOffset, 100000, FMOD_ERR_FILE_BAD},
        {"no subsounds", kFsbSubsoundCountOffset, 0, FMOD_ERR_FILE_BAD},
        {"more subsounds than headers", kFsbSubsoundCountOffset, 40, FMOD_ERR_INTERNAL},
        {"a name offset outside the table", 60 + 16, 5000, FMOD_ERR_INTERNAL},
        {"a data offset past the data", 60 + 8 + 4, 0x7FFFFFFF, FMOD_ERR_INTERNAL},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        Set32(bytes, c.at, c.value);
        BankFile file(bytes);
        EXPECT_EQ(file.Open(), c.expected) << c.what;
    }
    for (size_t length = 0; length < good.size(); length += 7)
    {
        BankFile file(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(length)));
        EXPECT_NE(file.Open(), FMOD_OK) << "truncated to " << length;
    }
    // An empty subsound with a loop chunk keeps a loop end of 0.
    FsbBank empty = ConstantBank({1}, 0);
    empty.subsounds[0].extraChunks = {FsbChunk{3, {6, 0, 0, 0, 5, 0, 0, 0}}};
    BankFile file(WriteFsb(empty));
    ASSERT_EQ(file.Open(), FMOD_OK);
    EXPECT_EQ(file.Format(0).loopend, 0);
}

// A sample count is checked against the data where the codec fixes the bytes a frame takes; where
// it does not (Vorbis), the decoded block holds what the data gave and the rest reads as silence.
// The saved input is a PCM bank of no data whose headers claim a billion frames each.
TEST(Fsb5Samples, SampleCountsTheDataCannotHoldAreRefusedOrDecodeOnlyWhatIsThere)
{
    FMOD::System* system = nullptr;
    ResetHostSettings();
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(32, 0, nullptr), FMOD_OK);
    const auto open = [&](const std::vector<uint8_t>& bytes, FMOD_MODE mode, FMOD::Sound** sound) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(bytes.size());
        info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        return system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | FMOD_SOFTWARE | mode, &info, sound);
    };
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_wav_reader-1");
    ASSERT_GT(input.size(), 1u);
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(open(std::vector<uint8_t>(input.begin() + 1, input.end()), FMOD_CREATESAMPLE, &sound), FMOD_ERR_FILE_BAD);

    for (uint32_t codec : {kFsbPcm8, kFsbPcm16, kFsbPcmFloat, kFsbImaAdpcm})
    {
        FsbBank bank;
        bank.codec = codec;
        bank.subsounds = {Subsound(codec, 2, 48000, 0.1)};
        const uint32_t frames = bank.subsounds[0].sampleCount;
        bank.subsounds[0].sampleCount = frames + 64;
        EXPECT_EQ(open(WriteFsb(bank), FMOD_CREATESAMPLE, &sound), FMOD_ERR_FILE_BAD) << codec;
        bank.subsounds[0].sampleCount = frames;
        ASSERT_EQ(open(WriteFsb(bank), FMOD_CREATESAMPLE, &sound), FMOD_OK) << codec;
        sound->release();
    }

    FsbBank vorbis;
    vorbis.codec = kFsbVorbis;
    vorbis.subsounds = {Subsound(kFsbVorbis, 1, 48000, 0.1)};
    const uint32_t frames = vorbis.subsounds[0].sampleCount;
    vorbis.subsounds[0].sampleCount = 0x3FFFFFFF;
    ASSERT_EQ(open(WriteFsb(vorbis), FMOD_CREATESAMPLE, &sound), FMOD_OK);
    FMOD::Sound* only = nullptr;
    sound->getSubSound(0, &only);
    ASSERT_NE(only, nullptr);
    unsigned int length = 0;
    only->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(length, 0x3FFFFFFFu);
    EXPECT_LE(AsImpl(only).samples.size(), size_t(frames) + 4096);
    EXPECT_GE(AsImpl(only).samples.size(), size_t(frames) / 2);
    // Frames past the decoded ones play as silence.
    EXPECT_EQ(AsImpl(only).Sample(uint64_t(frames) * 4, 0), 0.0f);
    sound->release();
    system->release();
}

TEST(FsbVorbis, CompactBanksWithOneKeyShareTheirSetup)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 2, 48000, 0.2));
    uint32_t key = SetupKey(2, 48000);
    std::vector<uint8_t> bytes = WriteFsb(bank);
    BankFile first(bytes), second(bytes);
    ASSERT_EQ(first.Open(), FMOD_OK);
    ASSERT_EQ(second.Open(), FMOD_OK);
    EXPECT_EQ(FsbVorbisSetupReferences(key), 2);
    first.Close();
    EXPECT_EQ(FsbVorbisSetupReferences(key), 1);
    second.Close();
    EXPECT_EQ(FsbVorbisSetupReferences(key), 0);
    EXPECT_EQ(FsbVorbisReleaseSetupHeader(key), FMOD_ERR_INTERNAL);

    Set32(bytes, 60 + 8 + 4, 0x12345678);   // the chunk's key
    BankFile unknown(bytes);
    EXPECT_EQ(unknown.Open(), FMOD_ERR_INTERNAL);
}

TEST(FsbVorbis, ABankDecodingThroughAnotherBanksSetupKeepsItAfterThatBankCloses)
{
    FsbBank owner;
    owner.codec = kFsbVorbis;
    owner.compactVorbis = 0;
    owner.subsounds.push_back(Subsound(kFsbVorbis, 1, 48000, 0.2));
    ASSERT_TRUE(MakeFsbSubsound(MakeTone(440, 0.5, 0.2, 48000, 1), 1, 48000, kFsbVorbis, owner.subsounds[0], false, false));
    FsbBank borrower = owner;
    Set32(borrower.subsounds[0].vorbisChunk, 12, 0);   // no setup of its own
    uint32_t key = 0;
    memcpy(&key, owner.subsounds[0].vorbisChunk.data() + 4, 4);
    BankFile first(WriteFsb(owner)), second(WriteFsb(borrower));
    ASSERT_EQ(first.Open(), FMOD_OK);
    ASSERT_EQ(second.Open(), FMOD_OK);
    ASSERT_EQ(second.SetPosition(0, 0), FMOD_OK);
    EXPECT_EQ(FsbVorbisSetupReferences(key), 2);
    first.Close();
    EXPECT_EQ(FsbVorbisSetupReferences(key), 1);
    EXPECT_EQ(second.ReadPcm16(2000).size(), 1000u);
    second.Close();
    EXPECT_EQ(FsbVorbisSetupReferences(key), 0);
}

TEST(FsbVorbis, TheBuiltInTableHoldsTheWritersSetupsSomeAsPatches)
{
    size_t count = 0;
    const FsbVorbisKnownSetup* setups = FsbVorbisKnownSetups(&count);
    bool patched = false;
    for (size_t i = 0; i < count; ++i)
        patched = patched || setups[i].base != nullptr;
    EXPECT_TRUE(patched);
    for (int channels : {1, 2})
        for (int rate : {44100, 48000})
        {
            uint32_t key = SetupKey(channels, rate);
            ASSERT_EQ(FsbVorbisAcquireSetupHeader(channels, rate, key, nullptr, 0), FMOD_OK) << channels << " " << rate;
            EXPECT_EQ(FsbVorbisReleaseSetupHeader(key), FMOD_OK);
        }
}

TEST(FsbVorbis, AnInlineSetupMustBeAVorbisSetupPacket)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.compactVorbis = 0;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 1, 48000, 0.2));
    {
        FsbSubsound& subsound = bank.subsounds[0];
        ASSERT_TRUE(MakeFsbSubsound(MakeTone(440, 0.5, 0.2, 48000, 1), 1, 48000, kFsbVorbis, subsound, false, false));
    }
    std::vector<uint8_t> chunk = bank.subsounds[0].vorbisChunk;
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        EXPECT_EQ(file.ReadPcm16(2000).size(), 1000u);
    }
    int32_t setupOffset = 0;
    memcpy(&setupOffset, chunk.data() + 8, 4);
    bank.subsounds[0].vorbisChunk[16 + size_t(setupOffset)] = 1;
    BankFile file(WriteFsb(bank));
    EXPECT_EQ(file.Open(), FMOD_ERR_FORMAT);
    bank.subsounds[0].vorbisChunk[16 + size_t(setupOffset)] = 5;
    // A setup whose bytes are not those its key names is refused before libvorbis sees it.
    bank.subsounds[0].vorbisChunk[16 + size_t(setupOffset) + 100] ^= 0x10;
    BankFile changed(WriteFsb(bank));
    EXPECT_EQ(changed.Open(), FMOD_ERR_FILE_BAD);
    bank.subsounds[0].vorbisChunk[16 + size_t(setupOffset) + 100] ^= 0x10;
    // A setup cut short (its key made to match) does not parse.
    Set32(bank.subsounds[0].vorbisChunk, 12, 40);
    Set32(bank.subsounds[0].vorbisChunk, 4, ComputeCrc32(bank.subsounds[0].vorbisChunk.data() + 16 + setupOffset, 40));
    BankFile broken(WriteFsb(bank));
    EXPECT_EQ(broken.Open(), FMOD_ERR_FILE_BAD);
}

// A codebook of no dimensions makes the decoder divide by its dimension count: a setup holding
// one is refused before libvorbis reads it, though its key matches.
TEST(FsbVorbis, ASetupWithACodebookOfNoDimensionsIsRefused)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.compactVorbis = 0;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 1, 48000, 0.2));
    ASSERT_TRUE(MakeFsbSubsound(MakeTone(440, 0.5, 0.2, 48000, 1), 1, 48000, kFsbVorbis, bank.subsounds[0], false, false));
    std::vector<uint8_t>& chunk = bank.subsounds[0].vorbisChunk;
    int32_t setupOffset = 0, setupSize = 0;
    memcpy(&setupOffset, chunk.data() + 8, 4);
    memcpy(&setupSize, chunk.data() + 12, 4);
    uint8_t* setup = chunk.data() + 16 + setupOffset;
    // After the packet type, "vorbis" and the book count, the first book's sync word, then its
    // 16-bit dimension count.
    ASSERT_EQ(memcmp(setup + 8, "BCV", 3), 0);
    setup[11] = 0;
    setup[12] = 0;
    Set32(chunk, 4, ComputeCrc32(setup, size_t(setupSize)));
    BankFile file(WriteFsb(bank));
    EXPECT_EQ(file.Open(), FMOD_ERR_FILE_BAD);
}

TEST(FsbVorbis, ATonesSamplesCountFrequencyAndSeeking)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 1, 48000, 1.0));
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(), FMOD_OK);
    EXPECT_EQ(file.Format(0).lengthpcm, 48000u);
    ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
    std::vector<int16_t> straight = file.ReadPcm16(48000 * 2);
    ASSERT_EQ(straight.size(), 48000u) << "the packets cover the whole tone";
    EXPECT_NEAR(ZeroCrossingFrequency(straight, 1, 48000, 2400, 45600), 440.0, 5.0);
    ASSERT_EQ(file.SetPosition(0, 24000), FMOD_OK);
    std::vector<int16_t> seeked = file.ReadPcm16(4800 * 2);
    ASSERT_EQ(seeked.size(), 4800u);
    EXPECT_TRUE(std::equal(seeked.begin(), seeked.end(), straight.begin() + 24000));
}

TEST(FsbVorbis, PositionsAtOrBelowOneSecondStartAtTheBeginningOthersUseTheSeekTable)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 1, 48000, 3.0));
    // Spoil entry 0 so that using it shows: its byte offset points past the data.
    std::vector<uint8_t>& chunk = bank.subsounds[0].vorbisChunk;
    ASSERT_GE(chunk.size(), 8u + 16u);
    std::vector<uint8_t> straightBank = WriteFsb(bank);
    Set32(chunk, 8 + 4, 0x7FFFFFFF);
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(), FMOD_OK);
    EXPECT_EQ(file.SetPosition(0, 48000), FMOD_OK);
    EXPECT_EQ(file.SetPosition(0, 72000), FMOD_ERR_INTERNAL) << "1.5 s uses entry 0";
    EXPECT_EQ(file.SetPosition(0, 120000), FMOD_OK) << "2.5 s uses entry 1";
    EXPECT_EQ(file.SetPosition(0, 0), FMOD_OK);

    BankFile straight(straightBank);
    ASSERT_EQ(straight.Open(), FMOD_OK);
    ASSERT_EQ(straight.SetPosition(0, 0), FMOD_OK);
    std::vector<int16_t> all = straight.ReadPcm16(144000 * 2);
    ASSERT_EQ(file.SetPosition(0, 120000), FMOD_OK);
    std::vector<int16_t> late = file.ReadPcm16(2000 * 2);
    EXPECT_TRUE(std::equal(late.begin(), late.end(), all.begin() + 120000));
}

TEST(FsbVorbis, PacketsAndFrames)
{
    FsbBank bank;
    bank.codec = kFsbVorbis;
    bank.subsounds.push_back(Subsound(kFsbVorbis, 2, 48000, 0.2));
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(FMOD_SOFTWARE | FMOD_CREATESTREAM), FMOD_OK);
        ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
        std::vector<uint8_t> raw;
        EXPECT_EQ(file.Read(raw, 3), FMOD_OK);
        EXPECT_TRUE(raw.empty()) << "below one frame";
        EXPECT_EQ(file.Read(raw, 4), FMOD_OK);
        EXPECT_EQ(raw.size(), 4u);
    }
    // The first packet after a positioning yields nothing, so one frame needs two packets.
    {
        BankFile file(WriteFsb(bank));
        ASSERT_EQ(file.Open(), FMOD_OK);
        FsbVorbisStream stream(file.State(), 2, 2);
        uint32_t key = SetupKey(2, 48000);
        ASSERT_EQ(FsbVorbisAcquireSetupHeader(2, 48000, key, nullptr, 0), FMOD_OK);
        uint32_t dataStart = uint32_t(file.Bytes().size() - ((bank.subsounds[0].data.size() + 31) / 32 * 32));
        ASSERT_EQ(stream.FsbVorbisOpenStream(2, 48000, key, nullptr, 0, dataStart, uint32_t(file.Bytes().size())), FMOD_OK);
        ASSERT_EQ(stream.SetPosition(0), FMOD_OK);
        int16_t frame[2];
        uint32_t delivered = 0;
        ASSERT_EQ(stream.Read(frame, 4, &delivered), FMOD_OK);
        EXPECT_EQ(delivered, 4u);
        EXPECT_EQ(stream.PacketCount(), 2u);
        EXPECT_EQ(FsbVorbisReleaseSetupHeader(key), FMOD_OK);
    }
    // A size prefix above 6144 bytes.
    std::vector<uint8_t>& data = bank.subsounds[0].data;
    data[0] = uint8_t(6145 & 0xFF);
    data[1] = uint8_t(6145 >> 8);
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(), FMOD_OK);
    ASSERT_EQ(file.SetPosition(0, 0), FMOD_OK);
    std::vector<uint8_t> raw;
    EXPECT_EQ(file.Read(raw, 400), FMOD_ERR_INTERNAL);
}


// A second opener that waited on a maker whose open failed reads its own sample headers.
namespace sharedfail
{
FMOD_CODEC_FILE_READCALLBACK g_Read = nullptr;
int g_EntriesBefore = 0;
std::function<void()> g_OnEntryMade;
FMOD_RESULT ReadThenPause(FMOD_CODEC_STATE* state, void* buffer, unsigned int size, unsigned int* got)
{
    if (g_OnEntryMade && Fsb5SharedBankCount() > g_EntriesBefore)
        std::exchange(g_OnEntryMade, nullptr)();
    return g_Read(state, buffer, size, got);
}
} // namespace sharedfail

TEST(Fsb5Headers, AnOpenerWaitingOnAFailedMakerReadsTheHeadersItself)
{
    FsbBank bank = ConstantBank({1, 2});
    bank.identity[5] = 7;
    std::vector<uint8_t> good = WriteFsb(bank);
    std::vector<uint8_t> bad = good;
    uint32_t headersSize = uint32_t(bad[12]) | uint32_t(bad[13]) << 8 | uint32_t(bad[14]) << 16 | uint32_t(bad[15]) << 24;
    std::fill(bad.begin() + 60, bad.begin() + 60 + headersSize, 0xFF);
    sharedfail::g_EntriesBefore = Fsb5SharedBankCount();

    BankFile maker(bad), waiter(good);
    FMOD_RESULT waited = FMOD_ERR_INTERNAL;
    std::thread second;
    int usersBefore = Fsb5SharedBankUsers();
    sharedfail::g_Read = maker.State().fileread;
    maker.State().fileread = &sharedfail::ReadThenPause;
    sharedfail::g_OnEntryMade = [&] {
        second = std::thread([&] { waited = waiter.Open(); });
        while (Fsb5SharedBankUsers() == usersBefore)
            std::this_thread::yield();
    };
    EXPECT_NE(maker.Open(), FMOD_OK);
    second.join();
    ASSERT_EQ(waited, FMOD_OK);
    EXPECT_EQ(waiter.Format(1).channels, 2);
    ASSERT_EQ(waiter.SetPosition(1, 0), FMOD_OK);
    EXPECT_EQ(waiter.ReadPcm16(4)[1], 2);
    waiter.Close();
    EXPECT_EQ(Fsb5SharedBankCount(), sharedfail::g_EntriesBefore);
}

TEST(Fsb5Headers, BanksWithAnIdentityShareTheirSampleHeadersUntilTheLastClose)
{
    FsbBank bank = ConstantBank({1, 2});
    bank.identity[3] = 9;
    std::vector<uint8_t> bytes = WriteFsb(bank);
    int before = Fsb5SharedBankCount();
    {
        BankFile first(bytes), second(bytes);
        ASSERT_EQ(first.Open(), FMOD_OK);
        ASSERT_EQ(second.Open(), FMOD_OK);
        EXPECT_EQ(Fsb5SharedBankCount(), before + 1);
        first.Close();
        EXPECT_STREQ(second.Format(1).name, "sound1");
        EXPECT_EQ(second.Format(1).channels, 2);
        ASSERT_EQ(second.SetPosition(1, 0), FMOD_OK);
        EXPECT_EQ(second.ReadPcm16(4)[1], 2);
    }
    EXPECT_EQ(Fsb5SharedBankCount(), before);
    // Without an identity nothing is shared.
    BankFile plain(WriteFsb(ConstantBank({1})));
    ASSERT_EQ(plain.Open(), FMOD_OK);
    EXPECT_EQ(Fsb5SharedBankCount(), before);
}

TEST(Fsb5Headers, TheKitReachesEveryOperationThroughTheDescriptionsSlots)
{
    const FMOD_CODEC_DESCRIPTION& codec = GetFsb5Codec();
    EXPECT_EQ(codec.getlength, nullptr) << "no length slot";
    FsbBank bank = ConstantBank({1, 2});
    memcpy(bank.tag, "SLOTTAGS", 8);
    bank.identity[0] = 9;
    BankFile file(WriteFsb(bank));
    ASSERT_EQ(file.Open(), FMOD_OK);
    FMOD_CODEC_STATE* state = &file.State();

    uint32_t position = 0;
    EXPECT_EQ(codec.getposition(state, &position, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    FMOD_CODEC_WAVEFORMAT format{};
    ASSERT_EQ(codec.getwaveformat(state, 1, &format), FMOD_OK);
    EXPECT_EQ(format.lengthpcm, state->waveformat[1].lengthpcm);
    EXPECT_EQ(codec.getwaveformat(state, 2, &format), FMOD_ERR_INVALID_PARAM);
    uint8_t tag[8];
    ASSERT_EQ(codec.getbanktag(state, tag), FMOD_OK);
    EXPECT_EQ(memcmp(tag, "SLOTTAGS", 8), 0);
    EXPECT_EQ(codec.canpoint(state), FMOD_OK) << "PCM data can be pointed at";
    const uint8_t* data = nullptr;
    EXPECT_EQ(codec.findsamplechunk(state, 0, &data, nullptr), FMOD_ERR_FORMAT) << "a PCM subsound has no codec-data chunk";

    // A reset drops nothing a following positioning needs.
    ASSERT_EQ(file.SetPosition(1, 0), FMOD_OK);
    ASSERT_EQ(codec.reset(state), FMOD_OK);
    ASSERT_EQ(file.SetPosition(1, 0), FMOD_OK);
    EXPECT_EQ(file.ReadPcm16(4)[0], 2);

    // One report holds a bank's sizes once; a report without a tracker clears the mark.
    FMOD_CODEC_MEMORYTRACKER tracker{};
    ASSERT_EQ(codec.getmemoryused(state, &tracker), FMOD_OK);
    const uint64_t once = tracker.bytes;
    EXPECT_GT(once, 0u);
    EXPECT_EQ(codec.getmemoryused(state, &tracker), FMOD_OK);
    EXPECT_EQ(tracker.bytes, once) << "already reported";
    EXPECT_EQ(codec.getmemoryused(state, nullptr), FMOD_OK);
    EXPECT_EQ(codec.getmemoryused(state, &tracker), FMOD_OK);
    EXPECT_EQ(tracker.bytes, 2 * once);
}
