#include "engine/audio/tests/AudioFixture.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/audio/SampleClip.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/WeakPtr.h"

using namespace fmodstandin;

class SoundManagerTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        AddFile("Data/tone.wav", MakeTestWav(4800, 1, 48000));
        StartAudio();
    }
    size_t KitSounds() { return Kit().sounds.size(); }
};

TEST_F(SoundManagerTest, EqualRequestsShareOneSoundAndOthersDoNot)
{
    StreamedResource tone = Resource("Data/tone.wav");
    SoundHandle a = Sounds().GetHandle(tone, -1, FMOD_LOOP_OFF, 0, nullptr, false);
    SoundHandle b = Sounds().GetHandle(tone, -1, FMOD_LOOP_OFF, 0, nullptr, false);
    ASSERT_NE(a.GetInstance(), nullptr);
    EXPECT_EQ(a.GetInstance(), b.GetInstance());
    EXPECT_EQ(a.GetLoadState(), SoundHandleAPI::kLoadStateLoaded);
    EXPECT_EQ(a.GetLengthPCM(), 4800u);
    EXPECT_EQ(a.GetFrequency(), 48000.0f);
    SoundHandle otherMode = Sounds().GetHandle(tone, -1, FMOD_LOOP_NORMAL, 0, nullptr, false);
    SoundHandle forced = Sounds().GetHandle(tone, -1, FMOD_LOOP_OFF, 0, nullptr, true);
    StreamedResource shorter = tone;
    shorter.m_Size -= 100;
    SoundHandle otherSize = Sounds().GetHandle(shorter, -1, FMOD_LOOP_OFF, 0, nullptr, false);
    EXPECT_NE(otherMode.GetInstance(), a.GetInstance());
    EXPECT_NE(forced.GetInstance(), a.GetInstance());
    EXPECT_NE(otherSize.GetInstance(), a.GetInstance());
    EXPECT_EQ(KitSounds(), 4u);
}

TEST_F(SoundManagerTest, AnExclusiveSoundOpensASecondInstanceForASecondChannel)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, kSoundFlagExclusive, nullptr, false);
    SoundHandle::Instance* first = handle.GetInstance();
    SoundChannel one = handle.CreateChannel(true);
    ASSERT_NE(one.GetFMODChannel(), nullptr);
    EXPECT_EQ(handle.GetInstance(), first);
    SoundChannel two = handle.CreateChannel(true);
    ASSERT_NE(two.GetFMODChannel(), nullptr);
    EXPECT_NE(handle.GetInstance(), first);
    EXPECT_EQ(two->m_SoundHandle.GetInstance(), handle.GetInstance());
    // The cache never hands out an exclusive sound.
    SoundHandle again = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, kSoundFlagExclusive, nullptr, false);
    EXPECT_NE(again.GetInstance(), first);
}

TEST_F(SoundManagerTest, FormatSevenSkipsTheEncoderPrimingInItsLoop)
{
    AddFile("Data/long.wav", MakeTestWav(48000, 1, 44100));
    SampleClip& clip = *NewObject<SampleClip>();
    clip.m_CompressionFormat = 7;
    clip.m_Length = 1.0f;
    clip.m_Frequency = 44100;
    SoundHandle handle = Sounds().GetHandle(Resource("Data/long.wav"), -1, FMOD_LOOP_NORMAL, 0, &clip, false);
    ASSERT_NE(handle.GetInstance(), nullptr);
    SoundImpl& sound = AsImpl(handle->m_Sound);
    EXPECT_EQ(sound.loopStart, 2112u);
    EXPECT_EQ(sound.loopEnd, 46212u);
    EXPECT_EQ(handle.GetSampleClip(), &clip);
}

TEST_F(SoundManagerTest, TheLastHandleFreesTheSoundAfterItsOpeningEnds)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_NONBLOCKING, 0, nullptr, false);
    ASSERT_EQ(handle.GetLoadState(), SoundHandleAPI::kLoadStateLoadingBase);
    handle.Release();
    EXPECT_FALSE(Sounds().m_DisposedSounds.Empty());
    Sounds().Update();   // still opening: kept
    EXPECT_EQ(KitSounds(), 1u);
    Frame();             // the kit finishes the open, the update polls it
    EXPECT_EQ(KitSounds(), 1u);
    Sounds().Update();   // loaded and disposed: released
    EXPECT_EQ(KitSounds(), 0u);
    EXPECT_TRUE(Sounds().m_DisposedSounds.Empty());
}

TEST_F(SoundManagerTest, ABackgroundSoundStartsItsWaitingChannelWhenLoaded)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(channel.GetFMODChannel(), nullptr);
    Frame();
    ASSERT_NE(channel.GetFMODChannel(), nullptr);
    bool paused = true;
    channel.GetFMODChannel()->getPaused(&paused);
    EXPECT_FALSE(paused);
    EXPECT_EQ(handle.GetLoadState(), SoundHandleAPI::kLoadStateLoaded);
}

TEST_F(SoundManagerTest, ACopiedHandleFindsNothingAfterDispose)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, 0, nullptr, false);
    SoundHandle copy = handle;
    SoundChannel channel = handle.CreateChannel(false);
    handle->Dispose();
    EXPECT_EQ(copy.GetLoadState(), SoundHandleAPI::kLoadStateNone);
    EXPECT_EQ(copy.GetLengthPCM(), 0u);
    EXPECT_EQ(copy.GetInstance(), nullptr);
    EXPECT_FALSE(copy.CreateChannel(false).IsValid());
    EXPECT_FALSE(channel.IsValid());
    Sounds().Update();
    EXPECT_EQ(KitSounds(), 0u);
}

TEST_F(SoundManagerTest, AFormatErrorRetriesCreateSoundOnce)
{
    std::vector<std::string> trace;
    SetCallTrace(&trace);
    InjectResult("System::createSound", FMOD_ERR_FORMAT, 1);
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, 0, nullptr, false);
    SetCallTrace(nullptr);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "System::createSound"), 2);
    EXPECT_EQ(handle.GetLoadState(), SoundHandleAPI::kLoadStateLoaded);

    // A caller's record is sent again unchanged; a second failure is reported with the clip.
    SampleClip& clip = *NewObject<SampleClip>();
    clip.SetName("Jingle");
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = 10;
    SoundHandle made;
    InjectResult("System::createSound", FMOD_ERR_FORMAT, 2);
    LogCapture capture;
    EXPECT_EQ(Sounds().CreateSoundInternal("\x01\x02", FMOD_OPENMEMORY, &info, made, 0, &clip), FMOD_ERR_FORMAT);
    EXPECT_TRUE(made.IsNull());
    EXPECT_TRUE(capture.HasMessage(std::string("Error: Cannot create FMOD::Sound instance for resource Jingle, (") + FMOD_ErrorString(FMOD_ERR_FORMAT) + ")"));
}

TEST_F(SoundManagerTest, ResourcesBeyondFourGigabytesAreRefused)
{
    StreamedResource huge = Resource("Data/tone.wav");
    huge.m_Offset = (uint64_t(1) << 32) + 44;
    LogCapture capture;
    SoundHandle handle = Sounds().GetHandle(huge, -1, FMOD_LOOP_OFF, 0, nullptr, false);
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(KitSounds(), 0u);
}

TEST_F(SoundManagerTest, AChannelThatMetNotReadyIsStartedByALaterUpdate)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, 0, nullptr, false);
    InjectResult("System::playSound", FMOD_ERR_NOTREADY, 1);
    LogCapture capture;
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(channel.GetFMODChannel(), nullptr);
    EXPECT_TRUE(capture.HasMessage(std::string("Streaming system overload -- deferring playback. FMOD Error: ") + FMOD_ErrorString(FMOD_ERR_NOTREADY)));
    Sounds().Update();
    EXPECT_NE(channel.GetFMODChannel(), nullptr);
}

TEST_F(SoundManagerTest, RunningOutOfChannelsGivesAnEmptyChannel)
{
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, 0, nullptr, false);
    InjectResult("System::playSound", FMOD_ERR_CHANNEL_ALLOC, 1);
    LogCapture capture;
    SoundChannel channel = handle.CreateChannel(false);
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(capture.HasMessage("Ran out of virtual channels. Sound will not be played."));
    EXPECT_TRUE(Sounds().m_AllChannels.Empty());
}

namespace
{
double s_FakeSeconds = 0.0;
double FakeClock()
{
    return s_FakeSeconds;
}
void FakeSleep(double seconds)
{
    s_FakeSeconds += seconds;
}
} // namespace

TEST_F(SoundManagerTest, FlushingDisposedSoundsGivesUpAfterTwoSeconds)
{
    s_FakeSeconds = 0.0;
    SetAudioRealClock(&FakeClock);
    SetAudioRealSleep(&FakeSleep);
    SoundHandle handle = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_NONBLOCKING, 0, nullptr, false);
    handle.Release();
    // The kit never gets to finish the open.
    InjectResult("System::update", FMOD_ERR_INTERNAL, 1000);
    LogCapture capture;
    Sounds().FlushDisposedSounds();
    EXPECT_GE(s_FakeSeconds, 2.0);
    EXPECT_LT(s_FakeSeconds, 2.1);
    EXPECT_EQ(capture.Count(), 1u);
    ClearInjectedResults();
    Sounds().FlushDisposedSounds();
    EXPECT_TRUE(Sounds().m_DisposedSounds.Empty());
}

TEST_F(SoundManagerTest, UnloadClipDisposesSoundsOfTheClipAndOfItsResource)
{
    SampleClip& clip = *NewObject<SampleClip>();
    clip.m_Resource = Resource("Data/tone.wav");
    SoundHandle ofClip = Sounds().GetHandle(clip.m_Resource, -1, FMOD_LOOP_OFF, 0, &clip, false);
    SoundHandle ofResource = Sounds().GetHandle(clip.m_Resource, -1, FMOD_LOOP_NORMAL, 0, nullptr, false);
    Sounds().RegisterModifiedClip(&clip);
    Sounds().UnloadClip(&clip);
    EXPECT_EQ(ofClip.GetInstance(), nullptr);
    EXPECT_EQ(ofResource.GetInstance(), nullptr);
    EXPECT_EQ(KitSounds(), 0u);
    EXPECT_TRUE(Sounds().m_ModifiedClips.Empty());
}

TEST_F(SoundManagerTest, TheEndOfPlayModeReloadsUnloadedClipsAndUnloadsLoadedOnes)
{
    SampleClip& preloaded = *NewObject<SampleClip>();
    preloaded.m_Resource = Resource("Data/tone.wav");
    preloaded.LoadSound();
    ASSERT_NE(preloaded.GetSound().GetInstance(), nullptr);
    preloaded.RequestUnload();
    EXPECT_EQ(preloaded.GetSound().GetInstance(), nullptr);
    AddFile("Data/other.wav", MakeTestWav(4800, 1, 48000));
    SampleClip& onDemand = *NewObject<SampleClip>();
    onDemand.m_Resource = Resource("Data/other.wav");
    onDemand.m_PreloadAudioData = false;
    onDemand.RequestLoad();
    ASSERT_NE(onDemand.GetSound().GetInstance(), nullptr);
    ASSERT_FALSE(Sounds().m_ModifiedClips.Empty());
    GetGlobalCallbacks().exitPlayMode.InvokeCallbacks();
    EXPECT_NE(preloaded.GetSound().GetInstance(), nullptr) << "reloaded from its file";
    EXPECT_EQ(onDemand.GetSound().GetInstance(), nullptr) << "unloaded";
    EXPECT_TRUE(Sounds().m_ModifiedClips.Empty());
}

TEST_F(SoundManagerTest, WeakPointersToAClipFindNothingOnceTheClipIsGone)
{
    SampleClip* clip = NewObject<SampleClip>();
    clip->m_Resource = Resource("Data/tone.wav");
    SoundHandle handle = Sounds().GetHandle(clip->m_Resource, -1, FMOD_LOOP_NORMAL, 0, clip, false);
    ASSERT_EQ(handle.GetSampleClip(), clip);
    // The clip's record is the engine's shared weak record, under the audio label.
    WeakPtrSharedData* shared = clip->GetWeakData();
    EXPECT_EQ(shared->GetMemoryLabel(), kMemAudio);
    WeakPtr<SampleClip> weak(clip->GetWeakData());
    EXPECT_EQ(weak.Get(), clip);
    DestroyObject(clip);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_TRUE(handle.GetInstance() == nullptr || handle.GetSampleClip() == nullptr);
}
