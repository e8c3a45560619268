// The mixer runtime over the kit stand-in: creation and the start snapshot, faders at silence,
// which effects a wet level bypasses, sends without a target, exposed overrides, the creation
// messages and suspension.
#include "engine/audio/tests/AudioFixture.h"
#include <cmath>
#include <limits>
#include "engine/audio/AudioClip.h"
#include "engine/audio/mixer/MixerRuntime.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
constexpr const char* kInstantiationFailed = "AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n";

std::string InstantiationMessage(int32_t type)
{
    char text[256];
    snprintf(text, sizeof(text), kInstantiationFailed, type);
    return text;
}

// A master and one child ("Music"); parameters: 0 master volume, 1 child volume, 2 child pitch,
// then whatever the test adds.
MixerDefinition TwoGroups(std::vector<float> values)
{
    MixerDefinition definition;
    definition.groups = {MixerGroupDef{0, 0, -1, false, false, false}, MixerGroupDef{0, 1, 2, false, false, false}};
    definition.groupGuids = {MixerGuid{{1, 0, 0, 0}}, MixerGuid{{2, 0, 0, 0}}};
    definition.groupNames = {"Master", "Music"};
    MixerSnapshotDef snapshot;
    snapshot.values = std::move(values);
    definition.snapshots = {snapshot};
    return definition;
}

MixerEffectDef Effect(int32_t type, int32_t wetLevel = -1, int32_t sendTarget = -1)
{
    MixerEffectDef effect;
    effect.type = type;
    effect.group = 1;
    effect.wetLevelParameter = wetLevel;
    effect.sendTarget = sendTarget;
    return effect;
}

bool Bypassed(const MixerEffectInstance& effect)
{
    bool bypass = false;
    effect.dsp->getBypass(&bypass);
    return bypass;
}
} // namespace

class MixerRuntimeTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
    }
    void TearDown() override
    {
        if (runtime != nullptr)
            DestroyMixerRuntime(runtime, definition, System(), allocator);
        AudioTest::TearDown();
    }
    FMOD::System* System() { return manager->GetFMODSystem(); }
    MixerRuntime& Create(int32_t startSnapshot = 0, bool suspend = false)
    {
        runtime = CreateMixerRuntime(definition, System(), allocator, startSnapshot, suspend);
        EXPECT_NE(runtime, nullptr);
        return *runtime;
    }
    // A voice of a one-second tone of 0.5 in the group.
    SoundChannel PlayInto(FMOD::ChannelGroup* group)
    {
        SoundChannel channel = MakeClip().CreateChannel(false, 0);
        channel.setChannelGroup(group);
        Frame();
        return channel;
    }
    float Peak()
    {
        float peak = 0.0f;
        for (float sample : Kit().capture)
            peak = std::max(peak, std::abs(sample));
        return peak;
    }

    MixerDefinition definition;
    MixerAllocator allocator;
    MixerRuntime* runtime = nullptr;
};

TEST_F(MixerRuntimeTest, CreationAppliesTheStartSnapshotCompletelyWithTheIndexClamped)
{
    definition = TwoGroups({0.0f, -6.0f, 1.0f});
    MixerSnapshotDef louder;
    louder.values = {0.0f, -12.0f, 2.0f};
    definition.snapshots.push_back(louder);
    MixerRuntime& past = Create(5);
    EXPECT_EQ(past.snapshotIndex, 1) << "past the count: the last snapshot";
    EXPECT_FLOAT_EQ(past.vuFaders[1].targetGain, DbToGain(-12.0f));
    EXPECT_EQ(fmodstandin::AsImpl(past.groups[1]).pitch, 2.0f);
    EXPECT_EQ(past.previousValues, past.currentValues) << "every parameter applied once";
    EXPECT_GT(allocator.GetUsedBytes(), sizeof(MixerRuntime)) << "the record and its arrays";
    DestroyMixerRuntime(runtime, definition, System(), allocator);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u) << "all given back";
    MixerRuntime& negative = Create(-3);
    EXPECT_EQ(negative.snapshotIndex, 0);
    EXPECT_FLOAT_EQ(negative.vuFaders[1].targetGain, DbToGain(-6.0f));
}

TEST_F(MixerRuntimeTest, AGroupAtMinus80DecibelsIsSilentUntilAnOverrideRaisesIt)
{
    definition = TwoGroups({0.0f, -80.0f, 1.0f});
    definition.exposedParameters = {1};
    MixerRuntime& mixer = Create();
    AttachMixerOutput(mixer, manager->GetChannelGroup_FX_UseVol());
    EXPECT_EQ(DbToGain(-80.0f), 0.0f);
    EXPECT_EQ(fmodstandin::AsImpl(mixer.groups[1]).audibilityFactor, 0.0f);
    SoundChannel voice = PlayInto(mixer.groups[1]);
    Kit().capture.clear();
    Frame();
    EXPECT_EQ(Peak(), 0.0f) << "exactly nothing of the voice";
    // A finite override replaces the snapshot's value at every update; -inf leaves it.
    mixer.exposedOverrides[0] = 0.0f;
    UpdateMixerRuntime(mixer, System(), 0.1f, 0.0f);
    UpdateMixerRuntime(mixer, System(), 0.1f, 0.0f);
    EXPECT_EQ(mixer.currentValues[1], 0.0f);
    Frame();
    Kit().capture.clear();
    Frame();
    EXPECT_NEAR(Peak(), 0.5f, 0.01f);
    mixer.exposedOverrides[0] = -std::numeric_limits<float>::infinity();
    UpdateMixerRuntime(mixer, System(), 0.1f, 0.0f);
    EXPECT_EQ(mixer.currentValues[1], -80.0f);
}

TEST_F(MixerRuntimeTest, ASilentWetLevelBypassesOnlyKitEffectsAndSends)
{
    // Parameter 3 is every effect's wet level, at -80 dB.
    definition = TwoGroups({0.0f, 0.0f, 1.0f, -80.0f});
    definition.sideChainBufferCount = 2;
    definition.effects = {Effect(kMixerEffectReceive, 3), Effect(kMixerEffectDuckVolume, 3), Effect(kMixerEffectSend, 3, 0),
                          Effect(kMixerEffectFader, 3), Effect(-1, 3), Effect(FMOD_DSP_TYPE_MIXER, 3)};
    MixerRuntime& mixer = Create();
    struct Case
    {
        size_t effect;
        bool bypassed;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}};
    for (const Case& c : cases)
    {
        ASSERT_NE(mixer.effects[c.effect].dsp, nullptr) << c.effect;
        EXPECT_EQ(Bypassed(mixer.effects[c.effect]), c.bypassed) << "effect " << c.effect;
    }
    EXPECT_EQ(mixer.effects[2].sideChainBuffer, mixer.effects[0].sideChainBuffer) << "the send feeds its receive";
}

TEST_F(MixerRuntimeTest, CreationMessagesNameTheEffectThatCouldNotBeMade)
{
    definition = TwoGroups({0.0f, 0.0f, 1.0f});
    definition.pluginEffectNames = {"Missing Reverb"};
    // A send to nothing, a send to a non-target, a missing plug-in, an unsupported kit type.
    definition.effects = {Effect(kMixerEffectSend, -1, -1), Effect(kMixerEffectSend, -1, 3), Effect(kMixerEffectPluginBase), Effect(5)};
    LogCapture capture;
    MixerRuntime& mixer = Create();
    EXPECT_EQ(mixer.effects[0].dsp, nullptr);
    EXPECT_EQ(mixer.effects[1].dsp, nullptr);
    EXPECT_EQ(mixer.effects[2].dsp, nullptr);
    const std::vector<std::string> expected = {
        "Audio effect Missing Reverb could not be found. Check that the project contains the correct native audio plugin libraries and that the importer "
        "settings are set up correctly.",
        "Could not initialise internal audio effect", InstantiationMessage(5)};
    EXPECT_EQ(capture.Messages(), expected) << "sends without a target say nothing; a missing plug-in no instantiation failure";
}

TEST_F(MixerRuntimeTest, AnIdleMixerIsSuspendedAtCreationAndAPlayingVoiceWakesIt)
{
    definition = TwoGroups({0.0f, 0.0f, 1.0f});
    MixerRuntime& mixer = Create(0, true);
    EXPECT_TRUE(IsMixerSuspended(mixer));
    SoundChannel voice = PlayInto(mixer.groups[1]);
    UpdateMixerRuntime(mixer, System(), 0.016f, DbToPower(-60.0f));
    EXPECT_FALSE(IsMixerSuspended(mixer));
    EXPECT_EQ(mixer.vuFaders[0].hold, -1) << "woken, the hold waits for the next update";
    UpdateMixerRuntime(mixer, System(), 0.016f, DbToPower(-60.0f));
    EXPECT_EQ(mixer.vuFaders[0].hold, 48000) << "one second of frames of hold while a voice plays";
}

TEST_F(MixerRuntimeTest, ADefinitionWithAnIndexOutsideItsArraysIsRefused)
{
    definition = TwoGroups({0.0f, 0.0f, 1.0f});
    struct Case
    {
        const char* what;
        void (*spoil)(MixerDefinition&);
    } cases[] = {
        {"parent", [](MixerDefinition& d) { d.groups[1].parent = 7; }},
        {"cycle", [](MixerDefinition& d) { d.groups[1].parent = 1; }},
        {"volume", [](MixerDefinition& d) { d.groups[1].volumeParameter = 3; }},
        {"effect group", [](MixerDefinition& d) { d.effects = {Effect(-1)}; d.effects[0].group = 2; }},
        {"plug-in name", [](MixerDefinition& d) { d.effects = {Effect(kMixerEffectPluginBase + 1)}; }},
        {"snapshot size", [](MixerDefinition& d) { d.snapshots.push_back(MixerSnapshotDef{{0.0f}, 0, {}, {}}); }},
        {"exposed", [](MixerDefinition& d) { d.exposedParameters = {-1}; }},
        {"side-chain buffers", [](MixerDefinition& d) { d.effects = {Effect(kMixerEffectReceive)}; }},
    };
    for (const Case& c : cases)
    {
        MixerDefinition spoilt = definition;
        c.spoil(spoilt);
        LogCapture capture;
        EXPECT_EQ(CreateMixerRuntime(spoilt, System(), allocator, 0, false), nullptr) << c.what;
        EXPECT_TRUE(capture.HasMessage("Mixer is not initialized")) << c.what;
    }
}

TEST_F(MixerRuntimeTest, SideChainBuffersAreMadeOnlyForTheEffectsThatTakeThem)
{
    // A count far past what the effects use must not size the memory.
    definition = TwoGroups({0.0f, 0.0f, 1.0f});
    definition.effects = {Effect(kMixerEffectReceive)};
    definition.sideChainBufferCount = 0xFFFFFFFFu;
    MixerRuntime& made = Create();
    EXPECT_NE(made.effects[0].sideChainBuffer, nullptr);
    EXPECT_EQ(made.sideChainMemory.size() % 1024u, 0u);
    EXPECT_LE(made.sideChainMemory.size(), 1024u * 8u) << "one block of one buffer";
}

TEST(MixerGain, LevelsFarOutsideTheRangeGiveDefinedGains)
{
    EXPECT_LT(DbToGain(std::nanf("")), 1e-30f);
    EXPECT_TRUE(std::isinf(DbToGain(1e20f)));
    EXPECT_TRUE(std::isinf(DbToGain(3000.0f)));
    EXPECT_EQ(DbToGain(-1e20f), 0.0f);
    EXPECT_NEAR(DbToGain(-20.0f), 0.1f, 0.002f);
}
