#include "engine/audio/tests/AudioFixture.h"
#include <algorithm>
#include <cmath>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDownloadStream.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/FsbWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace
{
// A download in memory that the test completes by hand.
class FakeDownload : public IWWWStream
{
public:
    void Retain() override { ++references; }
    void Release() override { --references; }
    bool IsInError() const override { return failed; }
    bool IsDone() const override { return done; }
    bool AreHeadersDone() const override { return headersDone; }
    const uint8_t* GetData() const override { return bytes.data(); }
    uint32_t GetBytesDownloaded() const override { return uint32_t(bytes.size()); }
    float GetProgress() const override { return 0.25f; }
    double GetTimeRemaining() const override { return 0.0; }
    bool IsSizeKnown() const override { return done || sizeKnown; }
    uint32_t GetTotalSize() const override { return uint32_t(bytes.size()); }

    std::vector<uint8_t> bytes;
    int references = 0;
    bool failed = false;
    bool done = false;
    bool headersDone = false;
    bool sizeKnown = false;
};

double s_Clock = 0.0;
double TestClock()
{
    return s_Clock;
}
void TestSleep(double seconds)
{
    s_Clock += seconds;
}

// Counts each piece the clip's reader is asked for, and fills it with its running sample index.
class CountingReader : public AudioClipPCMReader
{
public:
    explicit CountingReader(std::vector<uint32_t>& pieces) : m_Pieces(pieces) {}
    bool Read(float* samples, uint32_t count) override
    {
        m_Pieces.push_back(count);
        for (uint32_t i = 0; i < count; ++i)
            samples[i] = float(m_Next++) / 65536.0f;
        return true;
    }
    void SetPosition(int32_t) override {}

private:
    std::vector<uint32_t>& m_Pieces;
    uint32_t m_Next = 0;
};
} // namespace

class AudioClipTest : public AudioTest
{
protected:
    AudioClip& MakeClip(int32_t channels, float length, int32_t loadType, int32_t compressionFormat)
    {
        AudioClip& clip = *NewObject<AudioClip>();
        clip.m_Channels = channels;
        clip.m_Length = length;
        clip.m_LoadType = loadType;
        clip.m_CompressionFormat = compressionFormat;
        return clip;
    }
    // A bank of one 0.5 s stereo tone in a resource file.
    AudioClip& ClipOfBank(uint32_t codec)
    {
        FsbBank bank;
        bank.codec = codec;
        FsbSubsound subsound;
        EXPECT_TRUE(MakeFsbSubsound(MakeTone(440.0, 0.5, 0.5, 48000, 2), 2, 48000, codec, subsound));
        bank.subsounds.push_back(subsound);
        std::vector<uint8_t> bytes = WriteFsb(bank);
        // Something before the bank, as in a resource file with several clips.
        bytes.insert(bytes.begin(), 64, 0xAB);
        AddFile("Data/level.resource", bytes);
        AudioClip& clip = MakeClip(2, 0.5f, SampleClip::kDecompressOnLoad, codec == kFsbVorbis ? 1 : 0);
        clip.m_Frequency = 48000;
        clip.m_Resource.m_Source = "Data/level.resource";
        clip.m_Resource.m_Offset = 64;
        clip.m_Resource.m_Size = bytes.size() - 64;
        return clip;
    }
};

TEST_F(AudioClipTest, TheOpenModeFollowsTheLoadTypeChannelsAndFormat)
{
    struct Case
    {
        int32_t channels;
        float length;
        int32_t loadType;
        int32_t format;
        FMOD_MODE mode;
    };
    const Case cases[] = {
        {2, 0.3f, SampleClip::kStreaming, 1, 0x252},          // a short stream stays in memory
        {2, 3.0f, SampleClip::kStreaming, 1, 0xD2},
        {6, 3.0f, SampleClip::kCompressedInMemory, 2, 0xD2},  // multichannel compressed data streams
        {6, 3.0f, SampleClip::kCompressedInMemory, 0, 0x252},
        {2, 3.0f, SampleClip::kCompressedInMemory, 4, 0x232},
        {1, 3.0f, SampleClip::kDecompressOnLoad, 0, 0x152},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = MakeClip(c.channels, c.length, c.loadType, c.format);
        EXPECT_EQ(clip.GetOpenMode(), c.mode) << c.channels << " channels, load type " << c.loadType << ", format " << c.format;
        EXPECT_EQ(clip.IsStreamed(), (c.mode & FMOD_CREATESTREAM) != 0);
    }
    AudioClip& tracker = MakeClip(2, 3.0f, SampleClip::kDecompressOnLoad, 0);
    tracker.m_IsTrackerFormat = true;
    tracker.m_LoadInBackground = true;
    LogCapture capture;
    EXPECT_EQ(tracker.GetOpenMode(), 0x4152u);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(AudioClipTest, AClipWithoutDataGetsNoSoundAndCountsFromItsFields)
{
    StartAudio();
    AudioClip& clip = MakeClip(2, 1.25f, SampleClip::kDecompressOnLoad, 0);
    clip.m_Frequency = 44100;
    clip.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(clip.GetSound().GetInstance(), nullptr);
    EXPECT_EQ(clip.GetSampleCount(), 55125u);
    clip.m_Length = -2.0f;
    EXPECT_EQ(clip.GetSampleCount(), 0u) << "saturates";
    EXPECT_FALSE(clip.CreateChannel(false, 0).IsValid());
}

TEST_F(AudioClipTest, AnAssetClipLoadsItsSubsoundFromTheResourceAndPlays)
{
    StartAudio();
    for (uint32_t codec : {kFsbPcm16, kFsbImaAdpcm, kFsbVorbis})
    {
        AudioClip& clip = ClipOfBank(codec);
        clip.AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_NE(clip.GetSound().GetInstance(), nullptr) << codec;
        EXPECT_EQ(clip.GetSound().GetLengthPCM(), 24000u);
        EXPECT_EQ(clip.GetLoadState(), SoundHandleAPI::kLoadStateLoaded);
        SoundChannel channel = clip.CreateChannel(false, 0);
        EXPECT_TRUE(channel.IsValid());
        DestroyObject(&clip);
    }
}

TEST_F(AudioClipTest, DownloadTypesComeFromTheExtension)
{
    EXPECT_EQ(AudioTypeFromExtension("MP3"), 13);
    EXPECT_EQ(AudioTypeFromExtension("wav"), 20);
    EXPECT_EQ(AudioTypeFromExtension("flac"), 0);
    EXPECT_TRUE(IsAudioTypeSupported("http://host/a.ogg?x=1"));
    EXPECT_FALSE(IsAudioTypeSupported("http://host/a.mp3"));
    StartAudio();
    FakeDownload download;
    AudioClip& clip = *NewObject<AudioClip>();
    LogCapture capture;
    EXPECT_FALSE(clip.InitStream(&download, "http://host/song.flac", nullptr, false, false, 0));
    EXPECT_TRUE(capture.HasMessage("Unable to determine the audio type from the URL (http://host/song.flac). Please specify the type."));
    EXPECT_FALSE(clip.InitStream(&download, "http://host/song.xm", nullptr, true, false, 0));
    EXPECT_TRUE(capture.HasMessage("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."));
    EXPECT_EQ(download.references, 0);
}

TEST_F(AudioClipTest, ADownloadedOggPlaysAndADownloadedModuleIsATrackerClip)
{
    StartAudio();
    std::vector<float> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 22050.0f);
    FakeDownload ogg;
    ogg.bytes = soundbank::OggVorbisStream(tone, 1, 22050);
    ogg.done = true;
    AudioClip& music = *NewObject<AudioClip>();
    ASSERT_TRUE(music.InitStream(&ogg, "http://host/theme.ogg", nullptr, false, false, 0));
    EXPECT_FALSE(music.m_IsTrackerFormat);
    EXPECT_EQ(music.GetSampleCount(), 11025u);
    EXPECT_EQ(music.GetFrequency(), 22050u);
    DestroyObject(&music);

    // A module plays with the kit's accurate time, as every tracker clip does.
    FakeDownload module;
    AudioClip& song = *NewObject<AudioClip>();
    ASSERT_TRUE(song.InitStream(&module, "http://host/song.XM", nullptr, false, false, 0));
    EXPECT_TRUE(song.m_IsTrackerFormat);
    EXPECT_NE(song.GetOpenMode() & FMOD_ACCURATETIME, 0u);
    DestroyObject(&song);
}

TEST_F(AudioClipTest, ADownloadedWavLoadsOnceTheDownloadIsComplete)
{
    StartAudio();
    FakeDownload download;
    download.bytes = WriteWav(MakeTone(440.0, 0.5, 0.75, 22050, 1), 1, 22050, WavEncoding::Pcm16);
    AudioClip& clip = *NewObject<AudioClip>();
    ASSERT_TRUE(clip.InitStream(&download, "http://host/jingle.wav", nullptr, false, false, 0));
    EXPECT_EQ(download.references, 1);
    EXPECT_EQ(clip.GetSound().GetInstance(), nullptr) << "a sample waits for the whole download";
    download.done = true;
    ASSERT_TRUE(clip.Reload());
    EXPECT_EQ(clip.GetSampleCount(), 16538u);
    EXPECT_EQ(clip.GetFrequency(), 22050u);
    EXPECT_NEAR(clip.GetLengthSeconds(), 0.75f, 0.001f);
    DestroyObject(&clip);
    EXPECT_EQ(download.references, 0);
    EXPECT_EQ(FindAudioDownloadStream("0x0"), nullptr);
}

TEST_F(AudioClipTest, AStreamedDownloadOutlivesItsClipWhileAChannelPlaysIt)
{
    StartAudio();
    FakeDownload download;
    download.done = true;
    download.bytes = WriteWav(MakeTone(440.0, 0.5, 0.5, 22050, 1), 1, 22050, WavEncoding::Pcm16);
    AudioClip& clip = *NewObject<AudioClip>();
    ASSERT_TRUE(clip.InitStream(&download, "http://host/long.wav", nullptr, true, false, 0));
    SoundChannel channel = clip.CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    DestroyObject(&clip);
    EXPECT_EQ(download.references, 1) << "the playing stream still reads the download";
    channel->Stop();
    Frame();
    Frame();
    EXPECT_EQ(download.references, 0) << "the closed stream gives the download up";
}

TEST_F(AudioClipTest, TheModuleMakesClipsOfDownloadsAndDropsTheOnesItCannot)
{
    StartAudio();
    InitializeAudioModule();
    IAudio* audio = GetAudioModuleInterface();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->IsAudioTypeSupported("http://host/a.WAV"));
    FakeDownload download;
    download.done = true;
    download.bytes = WriteWav(MakeTone(440.0, 0.5, 0.1, 22050, 1), 1, 22050, WavEncoding::Pcm16);
    for (bool threeD : {false, true})
    {
        AudioClip* clip = audio->CreateAudioClipFromDownload(&download, "http://host/a.wav", threeD, false, 0);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetSampleCount(), 2205u);
        EXPECT_EQ(clip->m_Legacy3D, threeD);
        DestroyObject(clip);
    }
    LogCapture capture;
    EXPECT_EQ(audio->CreateAudioClipFromDownload(&download, "http://host/a.flac", false, false, 0), nullptr);
    // Bytes the kit cannot read: no sound, and the kit's reason is kept.
    download.bytes.assign(64, 0x5A);
    RegisterAudioDownloadStream(&download);
    manager->m_LastError = 0;
    EXPECT_EQ(manager->CreateFMODSoundFromStream(&download, FMOD_SOUND_TYPE_WAV, 0, 0, 0, false, false, nullptr), nullptr);
    EXPECT_NE(manager->m_LastError, 0);
    EXPECT_FALSE(manager->m_LastErrorString.empty());
    UnregisterAudioDownloadStream(&download);
    ShutdownAudioModule();
}

TEST_F(AudioClipTest, ADownloadWithoutItsSizeFailsAfterFiveSecondsWithOneWarning)
{
    s_Clock = 0.0;
    SetAudioRealClock(&TestClock);
    SetAudioRealSleep(&TestSleep);
    FakeDownload download;
    const std::string registered = RegisterAudioDownloadStream(&download);
    const char* name = registered.c_str();
    unsigned int size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    LogCapture capture;
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &userData), FMOD_ERR_HTTP_TIMEOUT);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.HasMessage("Playback of audio clip not yet possible; headers are not done, 0/? (25.00%) bytes downloaded but size is still not known"));
    EXPECT_GT(s_Clock, 5.0);
    EXPECT_EQ(DownloadFileOpen("0x1234", 0, &size, &handle, &userData), FMOD_ERR_INVALID_PARAM);
    EXPECT_TRUE(capture.HasMessage("Error obtaining IWWWStream from formatted string: 0x1234"));
    // A partial download reads what is there and is not ready past it.
    download.sizeKnown = true;
    download.bytes = {1, 2, 3, 4};
    ASSERT_EQ(DownloadFileOpen(name, 0, &size, &handle, &userData), FMOD_OK);
    uint8_t buffer[8];
    unsigned int got = 0;
    EXPECT_EQ(DownloadFileRead(handle, buffer, 3, &got, userData), FMOD_OK);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(DownloadFileClose(handle, userData), FMOD_OK);
    UnregisterAudioDownloadStream(&download);
    EXPECT_EQ(FindAudioDownloadStream(name), nullptr);
}

TEST_F(AudioClipTest, AScriptReaderIsAskedInPiecesOfTheSharedArray)
{
    StartAudio();
    std::vector<uint32_t> pieces;
    AudioClip& clip = *NewObject<AudioClip>();
    clip.SetName("Generated");
    ASSERT_TRUE(clip.InitUserPCM(10000, 1, 48000, false, new CountingReader(pieces)));
    EXPECT_EQ(pieces, (std::vector<uint32_t>{4096, 4096, 1808}));
    EXPECT_EQ(clip.GetSampleCount(), 10000u);
    fmodstandin::SoundImpl& sound = fmodstandin::AsImpl(clip.GetSound()->m_Sound);
    EXPECT_FLOAT_EQ(sound.Sample(5000, 0), 5000.0f / 65536.0f);
}

TEST_F(AudioClipTest, TheStoredFormIsTheNameThenTheDescriptionWithTheResourceLast)
{
    AudioClip& clip = MakeClip(2, 1.5f, SampleClip::kStreaming, 1);
    clip.SetName("Tone");
    clip.m_Frequency = 48000;
    clip.m_BitsPerSample = 16;
    clip.m_SubsoundIndex = 3;
    clip.m_PreloadAudioData = false;
    clip.m_Resource.m_Source = "resources.resource";
    clip.m_Resource.m_Offset = 96;
    clip.m_Resource.m_Size = 1000;
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(clip);
    // The name, five numbers, two flags padded, the subsound index, three flags padded, the
    // resource's path (padded), offset and size, the compression format.
    EXPECT_EQ(bytes.size(), 8u + 20u + 4u + 4u + 4u + 24u + 16u + 4u);
    int32_t loadType = 0;
    memcpy(&loadType, bytes.data() + 8, 4);
    EXPECT_EQ(loadType, SampleClip::kStreaming);
    AudioClip& copy = *NewObject<AudioClip>();
    ASSERT_TRUE(ReadBinaryBytes(copy, bytes));
    EXPECT_STREQ(copy.GetName(), "Tone");
    EXPECT_EQ(copy.m_Channels, 2);
    EXPECT_EQ(copy.m_Frequency, 48000);
    EXPECT_FLOAT_EQ(copy.m_Length, 1.5f);
    EXPECT_EQ(copy.m_SubsoundIndex, 3);
    EXPECT_FALSE(copy.m_PreloadAudioData);
    EXPECT_TRUE(copy.m_Resource == clip.m_Resource);
    EXPECT_EQ(copy.m_CompressionFormat, 1);
}
