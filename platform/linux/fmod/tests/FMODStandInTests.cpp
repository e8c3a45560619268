#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace fmodstandin;

namespace
{
// A RIFF WAV image of 16-bit PCM frames.
std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int rate)
{
    std::vector<uint8_t> bytes(44 + samples.size() * 2);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(bytes.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(bytes.data() + at, &v, 2); };
    memcpy(bytes.data(), "RIFF", 4);
    put32(4, uint32_t(36 + samples.size() * 2));
    memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, uint16_t(channels));
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate * channels * 2));
    put16(32, uint16_t(channels * 2));
    put16(34, 16);
    memcpy(bytes.data() + 36, "data", 4);
    put32(40, uint32_t(samples.size() * 2));
    memcpy(bytes.data() + 44, samples.data(), samples.size() * 2);
    return bytes;
}

// Big-endian and little-endian fields of tracker module files.
void PutBe16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}
void Append16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    Append16(out, uint16_t(v));
    Append16(out, uint16_t(v >> 16));
}

// A 4-channel "M.K." module of one pattern: a looped 32-byte square wave played at C-2 on the first
// row of channel 1.
std::vector<uint8_t> MakeMod()
{
    std::vector<uint8_t> out(1084, 0);
    memcpy(out.data(), "reder test", 10);
    const size_t sample = 20;
    memcpy(out.data() + sample, "square", 6);
    PutBe16(out, sample + 22, 16);     // length in words
    out[sample + 25] = 64;             // volume
    PutBe16(out, sample + 26, 0);      // loop start
    PutBe16(out, sample + 28, 16);     // loop length in words
    for (size_t i = 1; i < 31; ++i)
        PutBe16(out, 20 + i * 30 + 28, 1);   // empty samples keep the one-word loop
    out[950] = 1;                      // song length
    out[951] = 127;
    memcpy(out.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    pattern[0] = uint8_t(0x00 | (428 >> 8));   // sample 1 (high nibble 0), period 428
    pattern[1] = uint8_t(428 & 0xFF);
    pattern[2] = 0x10;                         // sample 1 (low nibble), no effect
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i)
        out.push_back(i < 16 ? 0x60 : 0xA0);
    return out;
}

// An XM module of one channel, one pattern of 16 rows and one instrument with one looped 8-bit
// square-wave sample, whose note C-4 starts on the first row.
std::vector<uint8_t> MakeXm()
{
    std::vector<uint8_t> out;
    const char id[] = "Extended Module: ";
    out.insert(out.end(), id, id + 17);
    out.resize(out.size() + 20, ' ');   // module name
    out.push_back(0x1A);
    out.resize(out.size() + 20, ' ');   // tracker name
    Append16(out, 0x0104);
    Append32(out, 276);                 // header size, from this field on
    Append16(out, 1);                   // song length
    Append16(out, 0);                   // restart
    Append16(out, 1);                   // channels
    Append16(out, 1);                   // patterns
    Append16(out, 1);                   // instruments
    Append16(out, 1);                   // linear frequencies
    Append16(out, 6);                   // tempo
    Append16(out, 125);                 // BPM
    out.resize(out.size() + 256, 0);    // order table: pattern 0
    // Pattern: 16 rows of one channel; a packed note on the first row, empty rows after.
    std::vector<uint8_t> rows = {0x83, 49, 1};   // note C-4 and instrument 1
    rows.resize(rows.size() + 15, 0x80);
    Append32(out, 9);
    out.push_back(0);
    Append16(out, 16);
    Append16(out, uint16_t(rows.size()));
    out.insert(out.end(), rows.begin(), rows.end());
    // Instrument: its header (243 bytes with the sample header size), then the sample header and data.
    const size_t instrument = out.size();
    Append32(out, 243);
    out.resize(out.size() + 22, ' ');
    out.push_back(0);
    Append16(out, 1);                   // samples
    Append32(out, 40);                  // sample header size
    out.resize(instrument + 243, 0);    // key map, envelopes, vibrato, fade-out: all 0
    Append32(out, 32);                  // sample length
    Append32(out, 0);                   // loop start
    Append32(out, 32);                  // loop length
    out.push_back(64);                  // volume
    out.push_back(0);                   // finetune
    out.push_back(1);                   // forward loop, 8-bit
    out.push_back(128);                 // panning
    out.push_back(0);                   // relative note
    out.push_back(0);
    out.resize(out.size() + 22, ' ');
    // 8-bit samples are stored as differences from the one before.
    int8_t previous = 0;
    for (int i = 0; i < 32; ++i)
    {
        const int8_t value = i < 16 ? 96 : -96;
        out.push_back(uint8_t(int8_t(value - previous)));
        previous = value;
    }
    return out;
}

double RmsOf(const KitBuffer& samples)
{
    double sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
        sum += double(samples.data()[i]) * double(samples.data()[i]);
    return samples.size() > 0 ? std::sqrt(sum / double(samples.size())) : 0.0;
}

std::vector<FMOD_CHANNEL*> s_Ended;
FMOD_RESULT RecordEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
        s_Ended.push_back(channel);
    return FMOD_OK;
}

class FMODStandInTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetHostSettings();
        ClearInjectedResults();
        s_Ended.clear();
    }
    void TearDown() override
    {
        if (system != nullptr)
            system->release();
        ClearInjectedResults();
        ResetHostSettings();
    }
    void Start(int maxChannels = 32, int realChannels = 32)
    {
        ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
        ASSERT_EQ(system->setSoftwareChannels(realChannels), FMOD_OK);
        ASSERT_EQ(system->init(maxChannels, 0, nullptr), FMOD_OK);
    }
    // A mono or stereo sample of constant value, decoded at once.
    FMOD::Sound* MakeConstant(float value, int channels, uint32_t frames, int rate = 48000)
    {
        std::vector<int16_t> samples(size_t(frames) * size_t(channels), int16_t(value * 32768.0f));
        wavImages.push_back(MakeWav16(samples, channels, rate));
        return OpenMemory(wavImages.back(), FMOD_LOOP_OFF | FMOD_2D);
    }
    FMOD::Sound* OpenMemory(const std::vector<uint8_t>& image, FMOD_MODE mode)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(image.size());
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(image.data()), mode | FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
        return sound;
    }
    SystemImpl& Impl() { return AsImpl(system); }
    size_t FirstNonZeroFrame() const
    {
        const std::vector<float>& out = AsImpl(system).capture;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0.0f)
                return i / 2;
        return SIZE_MAX;
    }

    FMOD::System* system = nullptr;
    std::vector<std::vector<uint8_t>> wavImages;
};

TEST_F(FMODStandInTest, AChannelStartedPausedIsSilentUntilUnpaused)
{
    Start();
    FMOD::Sound* sound = MakeConstant(0.5f, 1, 48000);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    Impl().Mix(1024);
    EXPECT_EQ(FirstNonZeroFrame(), SIZE_MAX);
    unsigned int position = 1;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(position, 0u);

    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    Impl().Mix(16);
    EXPECT_EQ(FirstNonZeroFrame(), 1024u);
    // A mono sound at the centre: √½ on each side.
    const std::vector<float>& out = Impl().capture;
    EXPECT_NEAR(out[2048], 0.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(out[2049], 0.5f * std::sqrt(0.5f), 1e-5f);
}

TEST_F(FMODStandInTest, StereoAtTheCentreKeepsGainOneAndPanMovesPower)
{
    Start();
    FMOD::Sound* sound = MakeConstant(0.25f, 2, 4800);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    Impl().Mix(4);
    EXPECT_FLOAT_EQ(Impl().capture[0], 0.25f);
    EXPECT_FLOAT_EQ(Impl().capture[1], 0.25f);
    channel->setPan(1.0f);
    Impl().capture.clear();
    Impl().Mix(4);
    EXPECT_NEAR(Impl().capture[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Impl().capture[1], 0.25f);
}

TEST_F(FMODStandInTest, AnotherKitsVoicesJoinEveryMixedBlock)
{
    // The other kit adds 0.5 to the first channel of each frame; its block already holds ours.
    GetHostSettings().mixOtherKit = [](float* block, uint32_t frames, int channels, int rate) {
        EXPECT_EQ(rate, 48000);
        for (uint32_t f = 0; f < frames; ++f)
            block[f * uint32_t(channels)] += 0.5f;
    };
    Start();
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.25f, 2, 4800), false, &channel), FMOD_OK);
    Impl().Mix(4);
    EXPECT_FLOAT_EQ(Impl().capture[0], 0.75f);
    EXPECT_FLOAT_EQ(Impl().capture[1], 0.25f);
}

// Two sounds of 0.625 each add up to 1.25, above full scale: the mix holds them at the limiter's
// ceiling instead, and once one of them stops the gain comes back to 1 over the release time, so
// the other one sounds at its own level again. A mix that stays under the ceiling is untouched.
TEST_F(FMODStandInTest, SoundsThatAddUpAboveFullScaleAreHeldUnderIt)
{
    Start();
    FMOD::Channel* first = nullptr;
    FMOD::Channel* second = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.625f, 2, 48000), false, &first), FMOD_OK);
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.625f, 2, 48000), false, &second), FMOD_OK);
    Impl().Mix(4800);
    const std::vector<float>& out = Impl().capture;
    const float loudest = *std::max_element(out.begin(), out.end());
    EXPECT_LE(loudest, MixLimiter::kCeiling);
    EXPECT_NEAR(out.back(), MixLimiter::kCeiling, 1e-4f);

    ASSERT_EQ(second->stop(), FMOD_OK);
    Impl().capture.clear();
    Impl().Mix(uint32_t(10 * MixLimiter::kReleaseSeconds * 48000));
    EXPECT_NEAR(out.back(), 0.625f, 1e-3f) << "back at gain 1";
    EXPECT_LT(out.front(), out.back()) << "coming back, not jumping";
}

TEST_F(FMODStandInTest, StopDeliversTheEndCallbackBeforeItReturns)
{
    Start();
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.5f, 1, 4800), true, &channel), FMOD_OK);
    channel->setCallback(&RecordEnd);
    ASSERT_EQ(channel->stop(), FMOD_OK);
    ASSERT_EQ(s_Ended.size(), 1u);
    EXPECT_EQ(s_Ended[0], channel);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);

    // A natural end is reported from the mix, once.
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.5f, 1, 100), false, &channel), FMOD_OK);
    channel->setCallback(&RecordEnd);
    Impl().Mix(1024);
    Impl().Mix(1024);
    EXPECT_EQ(s_Ended.size(), 2u);
}

TEST_F(FMODStandInTest, DelaysAreExactToTheTick)
{
    Start();
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.5f, 1, 48000), true, &channel), FMOD_OK);
    channel->setCallback(&RecordEnd);
    ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 1000), FMOD_OK);
    ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 2500), FMOD_OK);
    channel->setPaused(false);
    Impl().Mix(4096);
    EXPECT_EQ(FirstNonZeroFrame(), 1000u);
    const std::vector<float>& out = Impl().capture;
    EXPECT_NE(out[2499 * 2], 0.0f);
    EXPECT_EQ(out[2500 * 2], 0.0f);
    EXPECT_EQ(s_Ended.size(), 1u);
    unsigned int hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    EXPECT_EQ(lo, 4096u);
}

TEST_F(FMODStandInTest, VoiceLimitsGiveChannelAllocAndVirtualVoices)
{
    Start(3, 2);
    FMOD::Sound* sound = MakeConstant(0.5f, 1, 48000);
    FMOD::Channel* channels[4] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channels[i]), FMOD_OK);
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channels[3]), FMOD_ERR_CHANNEL_ALLOC);
    bool isVirtual = false;
    channels[1]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    channels[2]->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    // Only two voices reach the output.
    Impl().Mix(4);
    EXPECT_NEAR(Impl().capture[0], 2 * 0.5f * std::sqrt(0.5f), 1e-5f);
}

TEST_F(FMODStandInTest, ANonBlockingOpenIsReadyAtTheNextUpdate)
{
    Start();
    std::vector<uint8_t> image = MakeWav16(std::vector<int16_t>(480, 1000), 1, 48000);
    FMOD::Sound* sound = OpenMemory(image, FMOD_NONBLOCKING);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, FMOD_OPENSTATE_LOADING);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_NOTREADY);
    system->update();
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(length, 480u);
    FMOD::Sound* subsound = sound;
    EXPECT_NE(sound->getSubSound(-1, &subsound), FMOD_OK);
    EXPECT_EQ(subsound, nullptr);

    // Bad data fails the background open the same way.
    std::vector<uint8_t> junk(64, 7);
    FMOD::Sound* broken = OpenMemory(junk, FMOD_NONBLOCKING);
    system->update();
    broken->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, FMOD_OPENSTATE_ERROR);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(junk.size());
    const FMOD_RESULT refused = system->createSound(reinterpret_cast<const char*>(junk.data()), FMOD_OPENMEMORY, &info, &broken);
    EXPECT_EQ(refused, FMOD_ERR_FORMAT);
    EXPECT_STREQ(FMOD_ErrorString(refused), "Unsupported file or audio format. ");
}

TEST_F(FMODStandInTest, HeadlessUpdatesMixTheFramesOfOneHostStep)
{
    GetHostSettings().fixedStepFPS = 60;
    Start();
    for (int i = 0; i < 60; ++i)
        system->update();
    EXPECT_EQ(Impl().framesMixed, 48000u);
    // A step that does not divide the rate carries the remainder.
    Impl().host.fixedStepFPS = 7;
    for (int i = 0; i < 7; ++i)
        system->update();
    EXPECT_EQ(Impl().framesMixed, 96000u);
}

TEST_F(FMODStandInTest, ResamplingInterpolatesLinearly)
{
    Start();
    std::vector<int16_t> ramp = {0, 8192, 16384, 8192, 0};
    wavImages.push_back(MakeWav16(ramp, 1, 24000));
    FMOD::Sound* sound = OpenMemory(wavImages.back(), FMOD_LOOP_OFF);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    channel->setPan(-1.0f);   // everything on the left at gain 1
    Impl().Mix(6);
    const std::vector<float>& out = Impl().capture;
    const float expected[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.375f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[size_t(i) * 2], expected[i], 1e-5f) << i;
}

// A unit that doubles its input, in a group below the master.
FMOD_RESULT DoubleIt(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] * 2.0f;
    return FMOD_OK;
}

TEST_F(FMODStandInTest, GroupsScaleTheirChannelsAndRunTheirUnits)
{
    Start();
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("Music", &group), FMOD_OK);
    FMOD_DSP_DESCRIPTION description{};
    strcpy(description.name, "Double");
    description.read = &DoubleIt;
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), FMOD_OK);
    ASSERT_EQ(group->addDSP(dsp, nullptr), FMOD_OK);
    group->setVolume(0.5f);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.25f, 2, 4800), true, &channel), FMOD_OK);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    Impl().Mix(2);
    EXPECT_FLOAT_EQ(Impl().capture[0], 0.25f);
    dsp->setBypass(true);
    Impl().Mix(2);
    EXPECT_FLOAT_EQ(Impl().capture[4], 0.125f);
    group->setMute(true);
    Impl().Mix(2);
    EXPECT_FLOAT_EQ(Impl().capture[8], 0.0f);

    // The chain reads as the engine expects: the head, the unit, then the group's mix.
    FMOD::DSP* head = nullptr;
    FMOD::DSP* below = nullptr;
    group->getDSPHead(&head);
    head->getInput(0, &below, nullptr);
    EXPECT_EQ(below, dsp);
    EXPECT_EQ(dsp->release(), FMOD_OK);
    int inputs = 0;
    head->getNumInputs(&inputs);
    EXPECT_EQ(inputs, 0);
}

TEST_F(FMODStandInTest, TheWavOutputWritesTheMix)
{
    std::string path = testing::TempDir() + "fmod-standin-out.wav";
    GetHostSettings().wavPath = path;
    Start();
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_UNKNOWN;
    system->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_WAVWRITER);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, MakeConstant(0.5f, 2, 4800), false, &channel);
    Impl().Mix(100);
    system->close();
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes(1024);
    size_t size = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    ASSERT_EQ(size, 44u + 400u);
    uint32_t dataSize = 0;
    memcpy(&dataSize, bytes.data() + 40, 4);
    EXPECT_EQ(dataSize, 400u);
    int16_t first = 0;
    memcpy(&first, bytes.data() + 44, 2);
    EXPECT_EQ(first, 16384);
    remove(path.c_str());
}

TEST_F(FMODStandInTest, OggFilesAndTrackerModulesOpenAsTheirTypesAndSound)
{
    Start();
    std::vector<float> tone(5512);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 22050.0f);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        FMOD_SOUND_TYPE type;
        int channels;
    };
    std::vector<Case> cases = {{"ogg", soundbank::OggVorbisStream(tone, 1, 22050), FMOD_SOUND_TYPE_OGGVORBIS, 1},
                               {"mod", MakeMod(), FMOD_SOUND_TYPE_MOD, 2},
                               {"xm", MakeXm(), FMOD_SOUND_TYPE_XM, 2}};
    for (const Case& c : cases)
    {
        FMOD::Sound* sound = OpenMemory(c.bytes, FMOD_LOOP_OFF | FMOD_2D);
        ASSERT_NE(sound, nullptr) << c.name;
        const SoundImpl& impl = AsImpl(sound);
        EXPECT_EQ(impl.type, c.type) << c.name;
        EXPECT_EQ(impl.channels, c.channels) << c.name;
        EXPECT_GT(impl.lengthFrames, 0u) << c.name;
        EXPECT_GT(RmsOf(impl.samples), 0.05) << c.name;
        sound->release();
    }
    FMOD::Sound* ogg = OpenMemory(cases[0].bytes, FMOD_LOOP_OFF | FMOD_2D);
    EXPECT_EQ(AsImpl(ogg).lengthFrames, uint32_t(tone.size())) << "every encoded frame, no more";
    EXPECT_EQ(AsImpl(ogg).frequency, 22050.0f);
    ogg->release();

    // A cut Ogg file or module is refused, not played as noise.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + 40);
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(cut.size());
        FMOD::Sound* broken = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(cut.data()), FMOD_OPENMEMORY, &info, &broken), FMOD_ERR_FORMAT) << c.name;
    }
}

// A file that cannot be opened or written keeps the system's reason for the host and fails the
// start, so the mix never goes nowhere unnoticed.
TEST_F(FMODStandInTest, AWavFileThatCannotBeWrittenFailsTheStartWithItsReason)
{
    const std::pair<std::string, const char*> cases[] = {
        {testing::TempDir() + "no-such-folder/out.wav", "No such file or directory"},
        {testing::TempDir(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& [path, reason] : cases)
    {
        GetHostSettings().wavPath = path;
        GetHostSettings().wavError.clear();
        ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
        EXPECT_EQ(system->init(32, 0, nullptr), FMOD_ERR_OUTPUT_INIT) << path;
        EXPECT_EQ(GetHostSettings().wavError, reason) << path;
        system->release();
        system = nullptr;
    }
}

TEST_F(FMODStandInTest, ImaAdpcmBlocksDecode)
{
    // One mono block: header sample 100, index 0, then nibbles 1 and 9 (up, then down).
    uint8_t block[8] = {100, 0, 0, 0, 0x91, 0x00, 0x00, 0x00};
    int16_t out[9] = {};
    ASSERT_TRUE(DecodeImaAdpcmBlock(block, sizeof(block), 1, out, 9));
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 100 + (7 >> 3) + (7 >> 2));
    EXPECT_EQ(out[2], out[1] - ((7 >> 3) + (7 >> 2)));
    EXPECT_FALSE(DecodeImaAdpcmBlock(block, 3, 1, out, 9));
}

TEST_F(FMODStandInTest, InjectedResultsAndTheCallTrace)
{
    Start();
    std::vector<std::string> trace;
    SetCallTrace(&trace);
    InjectResult("System::getVersion", FMOD_ERR_INTERNAL);
    unsigned int version = 0;
    EXPECT_EQ(system->getVersion(&version), FMOD_ERR_INTERNAL);
    EXPECT_EQ(system->getVersion(&version), FMOD_OK);
    SetCallTrace(nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"System::getVersion", "System::getVersion"}));
    EXPECT_STREQ(FMOD_ErrorString(0), "No errors.");
    EXPECT_STREQ(FMOD_ErrorString(36), "An invalid object handle was used.");
    EXPECT_STREQ(FMOD_ErrorString(96), "Unknown error.");
    // The bank reader's results read as the kit publishes them.
    const std::pair<int, const char*> published[] = {
        {19, "Error loading file. "},
        {20, "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. "},
        {22, "End of file unexpectedly reached while trying to read essential data (truncated data?). "},
        {23, "File not found. "},
        {25, "Unsupported file or audio format. "},
        {33, "An error occured that wasn't supposed to.  Contact support. "},
        {37, "An invalid parameter was passed to this function. "},
        {38, "An invalid seek position was passed to this function. "},
        {43, "Not enough memory or resources. "},
        {44, "Can't use FMOD_OPENMEMORY_POINT on non PCM source data, or non mp3/xma/adpcm data if FMOD_CREATECOMPRESSEDSAMPLE was used. "},
        {54, "Operation could not be performed because specified sound/DSP connection is not ready. "},
        {77, "The sound created exceeds the allowable input channel count.  This can be increased using the maxinputchannels parameter in System::setSoftwareFormat. "},
    };
    for (const auto& [code, text] : published)
        EXPECT_STREQ(FMOD_ErrorString(FMOD_RESULT(code)), text) << code;
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
}
} // namespace
