#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"
#include "tools/audio/AudioWriters.h"

using namespace fmodstandin;

namespace
{
class AudioWritersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetHostSettings();
        ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
        ASSERT_EQ(system->init(8, 0, nullptr), FMOD_OK);
    }
    void TearDown() override { system->release(); }
    // The kit's decoded samples of a WAV image.
    SoundImpl& Open(const std::vector<uint8_t>& image)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(image.size());
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(image.data()), FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
        return AsImpl(sound);
    }

    FMOD::System* system = nullptr;
};

TEST_F(AudioWritersTest, PcmAndFloatImagesReadBackAsWritten)
{
    std::vector<float> tone = MakeTone(440.0, 0.5, 0.1, 22050, 2);
    SoundImpl& pcm = Open(WriteWav(tone, 2, 22050, WavEncoding::Pcm16, WavLoop{100, 999}));
    EXPECT_EQ(pcm.lengthFrames, 2205u);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frequency, 22050.0f);
    EXPECT_EQ(pcm.loopStart, 100u);
    EXPECT_EQ(pcm.loopEnd, 999u);
    for (size_t i = 0; i < 2205; i += 97)
        EXPECT_NEAR(pcm.Sample(i, 1), tone[i * 2 + 1], 1.0f / 16384.0f) << i;
    SoundImpl& floats = Open(WriteWav(tone, 2, 22050, WavEncoding::Float32));
    for (size_t i = 0; i < 2205; i += 97)
        EXPECT_EQ(floats.Sample(i, 0), tone[i * 2]) << i;
}

TEST_F(AudioWritersTest, ImaAdpcmFollowsATone)
{
    std::vector<float> tone = MakeTone(440.0, 0.5, 1.0, 44100, 1);
    std::vector<uint8_t> image = WriteWav(tone, 1, 44100, WavEncoding::ImaAdpcm);
    // 505 frames a 256-byte block: 88 blocks hold the second (the last one padded).
    EXPECT_EQ(image.size() - 48, 88u * 256u);
    SoundImpl& sound = Open(image);
    EXPECT_EQ(sound.lengthFrames, 88u * 505u);
    double error = 0.0;
    for (size_t i = 0; i < tone.size(); ++i)
        error = std::max(error, std::fabs(double(sound.Sample(i, 0)) - double(tone[i])));
    EXPECT_LT(error, 0.02);
    // Seeking a stream into the second block decodes the same samples.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(image.size());
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(image.data()), FMOD_OPENMEMORY | FMOD_CREATESTREAM, &info, &stream), FMOD_OK);
    SoundImpl& streamed = AsImpl(stream);
    ASSERT_EQ(streamed.Seek(600), FMOD_OK);
    for (size_t i = 600; i < 700; ++i)
        EXPECT_EQ(streamed.Sample(i, 0), sound.Sample(i, 0)) << i;
}

TEST_F(AudioWritersTest, StereoAdpcmBlocksKeepTheirChannelsApart)
{
    std::vector<float> samples(2000);
    for (size_t i = 0; i < 1000; ++i)
    {
        samples[i * 2] = 0.25f;
        samples[i * 2 + 1] = -0.5f;
    }
    SoundImpl& sound = Open(WriteWav(samples, 2, 8000, WavEncoding::ImaAdpcm));
    EXPECT_NEAR(sound.Sample(300, 0), 0.25f, 0.01f);
    EXPECT_NEAR(sound.Sample(300, 1), -0.5f, 0.01f);
    EXPECT_TRUE(EncodeImaAdpcm({1, 2, 3}, 2, 6).empty());
}
} // namespace
