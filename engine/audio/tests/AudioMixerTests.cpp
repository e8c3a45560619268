// The mixer object over its runtime: suspension and waking along the output chain, mute and
// solo, sinks, and an output group its mixer does not know.
#include "engine/audio/tests/AudioFixture.h"
#include <cmath>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
MixerGuid Guid(uint32_t value)
{
    return MixerGuid{{value, 0, 0, 0}};
}

// Groups: 0 the master, then one child per entry of `children`, each under the master.
MixerDefinition Groups(uint32_t firstGuid, const std::vector<MixerGroupDef>& children)
{
    MixerDefinition definition;
    definition.groups.push_back(MixerGroupDef{0, 0, -1, false, false, false});
    definition.groupGuids.push_back(Guid(firstGuid));
    definition.groupNames.push_back("Master");
    MixerSnapshotDef snapshot;
    snapshot.values.push_back(0.0f);
    for (size_t i = 0; i < children.size(); ++i)
    {
        definition.groups.push_back(children[i]);
        definition.groups.back().volumeParameter = int32_t(snapshot.values.size());
        snapshot.values.push_back(0.0f);
        definition.groupGuids.push_back(Guid(firstGuid + 1 + uint32_t(i)));
        definition.groupNames.push_back("Child");
    }
    definition.snapshots = {snapshot};
    return definition;
}

FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
{
    FMOD::ChannelGroup* parent = nullptr;
    if (group != nullptr)
        group->getParentGroup(&parent);
    return parent;
}
} // namespace

class AudioMixerTest : public AudioTest
{
protected:
    void RegisterMoreClasses() override
    {
        AudioMixer::RegisterClass("Audio");
        AudioMixerGroup::RegisterClass("Audio");
        AudioMixerSnapshot::RegisterClass("Audio");
    }
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }
    AudioMixer& NewMixer(const char* name, const MixerDefinition& definition)
    {
        AudioMixer& mixer = *NewObject<AudioMixer>();
        mixer.SetName(name);
        mixer.m_Definition = &definition;
        return mixer;
    }
    AudioMixerSnapshot& NewSnapshot(AudioMixer& mixer)
    {
        AudioMixerSnapshot& snapshot = *NewObject<AudioMixerSnapshot>();
        snapshot.m_AudioMixer = PPtr<AudioMixer>(&mixer);
        mixer.m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(&snapshot));
        return snapshot;
    }
    AudioMixerGroup& NewGroup(AudioMixer& mixer, const MixerGuid& guid)
    {
        AudioMixerGroup& group = *NewObject<AudioMixerGroup>();
        group.m_AudioMixer = PPtr<AudioMixer>(&mixer);
        group.m_GroupID = guid;
        return group;
    }
};

TEST_F(AudioMixerTest, ASourceStartingInASuspendedMixerWakesItAndEveryMixerDownstream)
{
    const MixerDefinition downstreamDefinition = Groups(100, {MixerGroupDef{}});
    const MixerDefinition upstreamDefinition = Groups(200, {MixerGroupDef{}});
    AudioMixer& downstream = NewMixer("Downstream", downstreamDefinition);
    AudioMixer& upstream = NewMixer("Upstream", upstreamDefinition);
    upstream.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(downstream, Guid(101)));
    ASSERT_TRUE(upstream.EnsureRuntime());
    ASSERT_TRUE(downstream.EnsureRuntime());
    EXPECT_EQ(ParentOf(upstream.GetRuntime()->groups[0]), downstream.GetRuntime()->groups[1]) << "mixers nest";
    EXPECT_TRUE(IsMixerSuspended(*upstream.GetRuntime()));
    EXPECT_TRUE(IsMixerSuspended(*downstream.GetRuntime()));

    AudioSource& source = MakeSource();
    source.OutputAudioMixerGroup.m_InstanceID = NewGroup(upstream, Guid(201)).GetInstanceID();
    source.SetClip(&MakeClip());
    source.Play();
    EXPECT_EQ(ParentOf(source.GetWetGroup()), upstream.GetRuntime()->groups[1]);
    EXPECT_FALSE(IsMixerSuspended(*upstream.GetRuntime()));
    EXPECT_FALSE(IsMixerSuspended(*downstream.GetRuntime()));
}

TEST_F(AudioMixerTest, SoloingAChildMutesTheMasterAndTheGroupsOutsideItsBranch)
{
    MixerGroupDef soloed;
    soloed.solo = true;
    const MixerDefinition definition = Groups(300, {soloed, MixerGroupDef{}});
    AudioMixer& mixer = NewMixer("Solo", definition);
    ASSERT_TRUE(mixer.EnsureRuntime());
    const MixerRuntime& runtime = *mixer.GetRuntime();
    EXPECT_EQ(mixer.GetGroupChannelGroup(Guid(300)), runtime.muteGroup);
    EXPECT_EQ(mixer.GetGroupChannelGroup(Guid(301)), runtime.groups[1]);
    EXPECT_EQ(mixer.GetGroupChannelGroup(Guid(302)), runtime.muteGroup);
    // A source routed to the master plays under the mute group.
    AudioSource& source = MakeSource();
    source.OutputAudioMixerGroup.m_InstanceID = NewGroup(mixer, Guid(300)).GetInstanceID();
    source.SetClip(&MakeClip());
    source.Play();
    EXPECT_EQ(ParentOf(source.GetWetGroup()), runtime.muteGroup);
}

TEST_F(AudioMixerTest, AFullSinkPassesTheSignalAndADetachedOneIsReleased)
{
    const MixerDefinition definition = Groups(400, {MixerGroupDef{}});
    AudioMixer& mixer = NewMixer("Taps", definition);
    mixer.m_EnableSuspend = false;
    ASSERT_TRUE(mixer.EnsureRuntime());
    AttachMixerOutput(*mixer.GetRuntime(), manager->GetChannelGroup_FX_UseVol());
    std::vector<float> recorded(1024, -1.0f);
    mixer.m_Sinks.push_back(std::make_unique<MixerSink>());
    MixerSink& sink = *mixer.m_Sinks.back();
    sink.group = &NewGroup(mixer, Guid(401));
    sink.targetBuffer = recorded.data();
    sink.capacity = uint32_t(recorded.size());
    mixer.SyncSinks();
    ASSERT_NE(sink.dsp, nullptr);
    SoundChannel voice = MakeClip().CreateChannel(false, 0);
    voice.setChannelGroup(mixer.GetRuntime()->groups[1]);
    Frame();
    Kit().capture.clear();
    Kit().Mix(2048);
    EXPECT_EQ(sink.writePosition, sink.capacity) << "full: nothing more is recorded";
    float peak = 0.0f;
    for (float sample : Kit().capture)
        peak = std::max(peak, std::abs(sample));
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the signal goes on past a full sink";
    size_t units = Kit().dsps.size();
    sink.targetBuffer = nullptr;
    mixer.SyncSinks();
    EXPECT_TRUE(mixer.m_Sinks.empty());
    EXPECT_EQ(Kit().dsps.size(), units - 1);
}

TEST_F(AudioMixerTest, AnOutputGroupItsMixerDoesNotKnowRoutesToTheDeviceOutput)
{
    const MixerDefinition otherDefinition = Groups(500, {});
    const MixerDefinition definition = Groups(600, {});
    AudioMixer& other = NewMixer("Other", otherDefinition);
    AudioMixer& mixer = NewMixer("Lost", definition);
    mixer.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(other, Guid(999)));
    LogCapture capture;
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_TRUE(capture.HasMessage("Invalid AudioMixerGroup output for mixer: Lost, routing directly to device output."));
    EXPECT_EQ(ParentOf(mixer.GetRuntime()->groups[0]), manager->GetChannelGroup_FX_UseVol());
}

TEST_F(AudioMixerTest, WakingMixersThatFeedEachOtherStopsAtTheFirstOneSeenAgain)
{
    const MixerDefinition firstDefinition = Groups(700, {MixerGroupDef{}});
    const MixerDefinition secondDefinition = Groups(800, {MixerGroupDef{}});
    AudioMixer& first = NewMixer("First", firstDefinition);
    AudioMixer& second = NewMixer("Second", secondDefinition);
    first.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(second, Guid(801)));
    second.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(first, Guid(701)));
    {
        LogCapture quiet;
        ASSERT_TRUE(first.EnsureRuntime());
        ASSERT_TRUE(second.EnsureRuntime());
    }
    first.WakeUp();
    EXPECT_FALSE(IsMixerSuspended(*first.GetRuntime()));
    EXPECT_FALSE(IsMixerSuspended(*second.GetRuntime()));
}

TEST_F(AudioMixerTest, ASourceInAGroupAtMinus80DecibelsAddsExactlyNothingToTheMix)
{
    MixerDefinition definition = Groups(900, {MixerGroupDef{}});
    definition.snapshots[0].values[1] = -80.0f;
    AudioMixer& mixer = NewMixer("Quiet", definition);
    mixer.m_EnableSuspend = false;
    AudioSource& source = MakeSource();
    source.OutputAudioMixerGroup.m_InstanceID = NewGroup(mixer, Guid(901)).GetInstanceID();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    Kit().capture.clear();
    Frame();
    ASSERT_FALSE(Kit().capture.empty());
    for (float sample : Kit().capture)
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioMixerTest, ASnapshotTransitionMovesTheValuesInForceTowardsItsOwn)
{
    MixerDefinition definition = Groups(500, {MixerGroupDef{}});
    definition.snapshots.push_back(definition.snapshots[0]);
    definition.snapshots[1].values[1] = -20.0f;
    AudioMixer& mixer = NewMixer("Fade", definition);
    mixer.m_EnableSuspend = false;
    AudioMixerSnapshot& loud = NewSnapshot(mixer);
    AudioMixerSnapshot& quiet = NewSnapshot(mixer);
    ASSERT_TRUE(mixer.EnsureRuntime());
    const MixerArray<float>& values = mixer.GetRuntime()->currentValues;

    quiet.TransitionTo(1.0f);
    mixer.Update(0.5f);
    EXPECT_FLOAT_EQ(values[1], -10.0f);
    // Turning back midway starts from the values in force, not from the other snapshot.
    loud.TransitionTo(2.0f);
    mixer.Update(1.0f);
    EXPECT_FLOAT_EQ(values[1], -5.0f);
    mixer.Update(1.0f);
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    quiet.TransitionTo(0.0f);
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(values[1], -20.0f) << "no time: at once";

    // A snapshot the mixer does not list changes nothing.
    AudioMixer& other = NewMixer("Other", definition);
    AudioMixerSnapshot& stray = NewSnapshot(other);
    stray.m_AudioMixer = PPtr<AudioMixer>(&mixer);
    stray.TransitionTo(0.0f);
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(values[1], -20.0f);
}

TEST_F(AudioMixerTest, AMixerFadesFromItsFirstSnapshotIntoItsStartSnapshot)
{
    MixerDefinition definition = Groups(1000, {MixerGroupDef{}});
    definition.snapshots.push_back(definition.snapshots[0]);
    definition.snapshots[1].values[1] = -20.0f;
    AudioMixer& mixer = NewMixer("Fade in", definition);
    mixer.m_EnableSuspend = false;
    NewSnapshot(mixer);
    mixer.m_StartSnapshot = PPtr<AudioMixerSnapshot>(&NewSnapshot(mixer));
    mixer.m_StartTransitionTime = 0.5f;
    ASSERT_TRUE(mixer.EnsureRuntime());
    const MixerArray<float>& values = mixer.GetRuntime()->currentValues;
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    mixer.Update(0.25f);
    EXPECT_FLOAT_EQ(values[1], -10.0f);
    mixer.Update(0.25f);
    EXPECT_FLOAT_EQ(values[1], -20.0f);

    // A source playing through the group is heard 20 dB down.
    AudioSource& source = MakeSource();
    source.OutputAudioMixerGroup.m_InstanceID = NewGroup(mixer, Guid(1001)).GetInstanceID();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    Kit().capture.clear();
    Kit().Mix(2048);
    float peak = 0.0f;
    for (float sample : Kit().capture)
        peak = std::max(peak, std::abs(sample));
    EXPECT_NEAR(peak, 0.05f, 0.002f);
}

TEST_F(AudioMixerTest, ADefinitionThatDoesNotHoldTogetherIsRefusedWithAMessage)
{
    MixerDefinition definition = Groups(1100, {});
    definition.groups[0].volumeParameter = 5;
    AudioMixer& mixer = NewMixer("Broken", definition);
    LogCapture log;
    EXPECT_FALSE(mixer.EnsureRuntime());
    mixer.Update(0.1f);
    EXPECT_TRUE(log.HasMessage("Mixer is not initialized"));
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
}
