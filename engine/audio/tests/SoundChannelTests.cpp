#include <algorithm>
#include <functional>
#include "engine/audio/tests/AudioFixture.h"
#include "engine/core/logging/LogCapture.h"

using namespace fmodstandin;

class SoundChannelTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        AddFile("Data/tone.wav", MakeTestWav(4800, 1, 22050));
        StartAudio();
        sound = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF | FMOD_3D, 0, nullptr, false);
    }
    void TearDown() override
    {
        sound.Release();
        AudioTest::TearDown();
    }
    ChannelImpl& KitChannel(const SoundChannel& channel) { return AsImpl(channel.GetFMODChannel()); }

    SoundHandle sound;
};

TEST_F(SoundChannelTest, AWaitingChannelSendsItsBufferInTheFixedOrder)
{
    SoundHandle waitingSound = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel channel = waitingSound.CreateChannel(false);
    FMOD_VECTOR position{1, 2, 3}, velocity{4, 5, 6};
    channel.setMute(true);
    channel.SetLoop(true);
    channel.SetPositionPCM(1000);
    channel.setChannelGroup(manager->GetChannelGroup_FX_UseVol());
    channel.set3DAttributes(&position, &velocity);
    std::vector<std::string> trace;
    SetCallTrace(&trace);
    Frame();
    SetCallTrace(nullptr);
    ASSERT_NE(channel.GetFMODChannel(), nullptr);
    const char* order[] = {"Channel::setMute", "Channel::setMode", "Channel::setPosition", "Channel::setChannelGroup", "Channel::set3DAttributes",
                           "Channel::setVolume", "Channel::setFrequency", "Channel::setPaused"};
    auto at = trace.begin();
    for (const char* call : order)
    {
        auto found = std::find(at, trace.end(), call);
        ASSERT_NE(found, trace.end()) << call;
        at = found + 1;
    }
    ChannelImpl& kit = KitChannel(channel);
    EXPECT_TRUE(kit.mute);
    EXPECT_EQ(kit.position >> 32, 1000u);
    EXPECT_EQ(kit.vel3D.z, 6.0f);
    EXPECT_FALSE(kit.paused);
    EXPECT_EQ(kit.group, &AsImpl(manager->GetChannelGroup_FX_UseVol()));
}

TEST_F(SoundChannelTest, ConnectedSettersClampWhatTheySendAndKeepWhatTheyWereGiven)
{
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_NE(channel.GetFMODChannel(), nullptr);
    EXPECT_EQ(channel.set3DPanLevel(1.5f), FMOD_OK);
    EXPECT_EQ(KitChannel(channel).panLevel3D, 1.0f);
    EXPECT_EQ(channel->m_Buffer.panlevel, 1.5f);
    EXPECT_EQ(channel.set3DMinMaxDistance(-1.0f, -5.0f), FMOD_OK);
    EXPECT_EQ(KitChannel(channel).minDistance, 0.0f);
    EXPECT_EQ(KitChannel(channel).maxDistance, 0.0f);
    EXPECT_EQ(channel->m_Buffer.minDist, -1.0f);
    unsigned int hi = 1, lo = 1;
    channel.setDelay(FMOD_DELAYTYPE_END_MS, 7, 9);
    channel->getDelay(FMOD_DELAYTYPE_END_MS, &hi, &lo);
    EXPECT_EQ(hi, 7u);
    EXPECT_EQ(lo, 9u);
}

TEST_F(SoundChannelTest, VolumeAndPitchAreComposedFromTheirFactors)
{
    SoundChannel channel = sound.CreateChannel(true);
    SoundChannelInstance* instance = channel.operator->();
    EXPECT_EQ(instance->m_BaseFrequency, 22050.0f);
    instance->m_SourceVolume = 0.5f;
    instance->m_AttenuationVolume = 0.5f;
    instance->m_PlayableVolume = 1.0f;
    instance->UpdateVolume();
    EXPECT_EQ(KitChannel(channel).volume, 0.25f);
    instance->m_Pitch = 2.0f;
    instance->UpdatePitch();
    EXPECT_EQ(KitChannel(channel).frequency, 44100.0f);
}

TEST_F(SoundChannelTest, APositionTheKitWasNotReadyForIsSentAgain)
{
    SoundChannel channel = sound.CreateChannel(true);
    InjectResult("Channel::setPosition", FMOD_ERR_NOTREADY, 1);
    LogCapture capture;
    EXPECT_EQ(channel.SetPositionPCM(100), FMOD_OK);
    EXPECT_EQ(KitChannel(channel).position, 0u);
    EXPECT_EQ(capture.Count(), 0u);
    Sounds().UpdateChannels();
    EXPECT_EQ(KitChannel(channel).position >> 32, 100u);
}

TEST_F(SoundChannelTest, AFailingConnectedSetterNamesItsOwnCall)
{
    SoundChannel channel = sound.CreateChannel(true);
    FMOD_REVERB_CHANNELPROPERTIES reverb{};
    struct Case
    {
        const char* kitCall;
        const char* text;
        std::function<FMOD_RESULT()> set;
    } cases[] = {
        {"Channel::setMute", "m_FMODChannel->setMute(mute)", [&] { return channel.setMute(true); }},
        {"Channel::setPriority", "m_FMODChannel->setPriority(priority)", [&] { return channel.setPriority(3); }},
        {"Channel::setMode", "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)", [&] { return channel.SetLoop(true); }},
        {"Channel::set3DPanLevel", "m_FMODChannel->set3DPanLevel(panlevel)", [&] { return channel.set3DPanLevel(0.5f); }},
        {"Channel::setReverbProperties", "m_FMODChannel->setReverbProperties(reverbproperties)", [&] { return channel->setReverbProperties(&reverb); }},
        {"Channel::setReverbProperties", "m_FMODChannel->setReverbProperties(reverbproperties)", [&] { return channel->setReverbProperties(nullptr); }},
    };
    for (const Case& c : cases)
    {
        InjectResult(c.kitCall, FMOD_ERR_INVALID_PARAM, 1);
        LogCapture capture;
        EXPECT_EQ(c.set(), FMOD_ERR_INVALID_PARAM) << c.text;
        ASSERT_EQ(capture.Count(), 1u) << c.text;
        EXPECT_NE(capture.Messages()[0].find(c.text), std::string::npos) << capture.Messages()[0];
    }
}

TEST_F(SoundChannelTest, StoppingAWaitingChannelDestroysItAtOnce)
{
    SoundHandle waitingSound = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_NONBLOCKING, 0, nullptr, false);
    SoundChannel channel = waitingSound.CreateChannel(false);
    SoundChannel copy = channel;
    bool playing = true, isVirtual = false;
    channel->isPlaying(&playing);
    channel->isVirtual(&isVirtual);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(isVirtual);
    channel->Stop();
    EXPECT_EQ(channel.operator->(), nullptr);
    EXPECT_EQ(copy.operator->(), nullptr);
    EXPECT_EQ(copy.setPan(0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(waitingSound->m_PendingChannels.Empty());
}

TEST_F(SoundChannelTest, TheKitsEndReportDestroysTheChannel)
{
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    // 4800 frames at 22050 Hz last well under a second of 48 kHz output.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(Sounds().m_AllChannels.Empty());
    // Stopping a connected channel ends it inside the kit's stop.
    SoundChannel second = sound.CreateChannel(true);
    second->Stop();
    EXPECT_FALSE(second.IsValid());
}
