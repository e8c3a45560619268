#include <cmath>
#include <cstring>
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/tests/AudioFixture.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerPause.h"

using namespace fmodstandin;

namespace
{
AudioEffectDefinition MakeDefinition(const char* name, uint64_t flags)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

AudioEffectDefinition s_Spatializer = MakeDefinition("foo", kAudioEffectSpatializer);
AudioEffectDefinition s_Echo = MakeDefinition("Echo", 0);
AudioEffectDefinition* s_LibraryA[] = {&s_Spatializer, &s_Echo};
AudioEffectDefinition* s_LibraryB[] = {&s_Echo};

int32_t LibraryA(AudioEffectDefinition*** definitions)
{
    *definitions = s_LibraryA;
    return 2;
}

int32_t LibraryB(AudioEffectDefinition*** definitions)
{
    *definitions = s_LibraryB;
    return 1;
}

int s_Processed = 0;
int32_t CountProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels, int32_t)
{
    ++s_Processed;
    EXPECT_EQ(state->structSize, 80u);
    EXPECT_EQ(state->hostAPIVersion, 0x10402u);
    memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
    return 0;
}

class RigidbodyStandIn : public Reder::Component
{
    REDER_DECLARE_CLASS(RigidbodyStandIn, Reder::Component)
public:
    explicit RigidbodyStandIn(MemLabelId label) : Reder::Component(label) {}
};
} // namespace

REDER_IMPLEMENT_CLASS(RigidbodyStandIn, "Rigidbody", "", 30054, kTypeConcrete)

class AudioUpdateTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        AddFile("Data/tone.wav", MakeTestWav(48000 * 5, 1, 48000));
        source = NewObject<AudioSource>();
    }
    void TearDown() override
    {
        source->m_MainChannel = SoundChannel();
        sound.Release();
        UnregisterAudioPluginLibrary(&LibraryA);
        UnregisterAudioPluginLibrary(&LibraryB);
        ShutdownAudioModule();
        AudioTest::TearDown();
    }
    void PlayOnSource()
    {
        sound = Sounds().GetHandle(Resource("Data/tone.wav"), -1, FMOD_LOOP_OFF, 0, nullptr, false);
        source->m_MainChannel = sound.CreateChannel(true);
    }
    uint64_t StartDelay()
    {
        unsigned int hi = 0, lo = 0;
        source->m_MainChannel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
        return (uint64_t(hi) << 32) | lo;
    }

    SoundHandle sound;
    AudioSource* source = nullptr;
};

TEST_F(AudioUpdateTest, APositiveDelayCountsOnTheClockWithoutPausedTime)
{
    StartAudio();
    PlayOnSource();
    manager->SetPause(true);
    uint64_t pausedAt = manager->m_PauseStartTick;
    Kit().Mix(96000);
    manager->SetPause(true);   // a second pause changes nothing
    EXPECT_EQ(manager->m_PauseStartTick, pausedAt);
    manager->SetPause(false);
    EXPECT_EQ(manager->m_AccumulatedPauseTicks, 96000u);
    manager->AddScheduledSource(source, 2.0);
    manager->Update();
    EXPECT_EQ(StartDelay(), 192000u);
    EXPECT_TRUE(source->m_HasScheduledStart);
    EXPECT_TRUE(source->m_SourceNode.IsLinked());
    EXPECT_TRUE(manager->m_ScheduledSources.Empty());
    bool paused = true;
    source->m_MainChannel.GetFMODChannel()->getPaused(&paused);
    EXPECT_FALSE(paused);
}

TEST_F(AudioUpdateTest, ANegativeDelayCountsFromTheUpdatesClock)
{
    manager->m_SampleRate = 44100;
    StartAudio();
    EXPECT_EQ(manager->GetOutputSampleRate(), 44100);
    PlayOnSource();
    uint64_t now = manager->GetDSPClock();
    manager->AddScheduledSource(source, -0.5);
    manager->Update();
    EXPECT_EQ(StartDelay(), now + 22050u);
    // A source without a channel just loses its schedule.
    AudioSource& silent = *NewObject<AudioSource>();
    manager->AddScheduledSource(&silent, 1.0);
    manager->Update();
    EXPECT_FALSE(silent.m_SourceNode.IsLinked());
    EXPECT_TRUE(manager->m_ScheduledSources.Empty());
}

TEST_F(AudioUpdateTest, ScriptDelaysSaturateInsteadOfWrapping)
{
    StartAudio();
    PlayOnSource();
    manager->m_AccumulatedPauseTicks = 5;
    manager->AddScheduledSource(source, 1e30);
    manager->Update();
    EXPECT_EQ(StartDelay(), UINT64_MAX);
    manager->AddScheduledSource(source, std::nan(""));
    manager->Update();
    EXPECT_EQ(StartDelay(), manager->GetDSPClock() - 800u);
}

TEST_F(AudioUpdateTest, ThePlayerPauseOnTheEmulatedOutputRestartsTheKitOnce)
{
    SetBatchModeFlag(false);
    GetHostSettings().driverCount = 0;
    LogCapture capture;
    StartAudio();
    EXPECT_NE(capture.ConsoleText().find("FMOD failed to initialize any audio devices, running on emulated software output with no sound."), std::string::npos);
    EXPECT_TRUE(manager->m_RunningOnEmulatedOutput);
    manager->SetApplicationPaused(true);
    Kit().host.driverCount = 1;
    manager->SetApplicationPaused(false);
    EXPECT_FALSE(manager->m_RunningOnEmulatedOutput);
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_UNKNOWN;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_MEMORY);
    EXPECT_EQ(s_ConfigurationAnnouncements, 1);
}

TEST_F(AudioUpdateTest, ListenersAndVelocityModes)
{
    StartAudio();
    EXPECT_EQ(manager->GetAudioListener(), nullptr);
    AudioListener& listener = *NewObject<AudioListener>();
    manager->AddAudioListener(&listener);
    EXPECT_EQ(manager->GetAudioListener(), &listener);
    listener.m_Matrix[12] = 5.0f;
    manager->UpdateListener(FMOD_VECTOR{1, 0, 0}, FMOD_VECTOR{}, FMOD_VECTOR{0, 1, 0}, FMOD_VECTOR{0, 0, 1});
    EXPECT_EQ(manager->m_ListenerSpatializerData.listenerMatrix[12], 5.0f);
    EXPECT_EQ(Kit().listenerPos.x, 1.0f);
    manager->RemoveAudioListener(&listener);
    EXPECT_EQ(manager->GetAudioListener(), nullptr);

    GameObject* plain = CreateGameObject("Plain", {"Transform"});
    EXPECT_EQ(GetAutomaticVelocityUpdateMode(*plain), 2);
}

class VelocityModeTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // The type registry is rebuilt with a "Rigidbody" class.
        SetGameManagerByIndex(kManagerAudioManager, nullptr);
        DestroyObject(manager);
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        AudioManager::RegisterClass("Audio");
        RigidbodyStandIn::RegisterClass("Physics");
        InitializeTypeRegistry();
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        manager = NewObject<AudioManager>();
        SetGameManagerByIndex(kManagerAudioManager, manager);
    }
};

TEST_F(VelocityModeTest, ARigidbodyOnAGrandparentUpdatesVelocitiesInTheFixedStep)
{
    GameObject* grandparent = CreateGameObject("Body", {"Transform", "Rigidbody"});
    GameObject* parent = CreateGameObject("Arm", {"Transform"});
    GameObject* child = CreateGameObject("Hand", {"Transform"});
    parent->QueryComponent<Transform>()->SetParent(grandparent->QueryComponent<Transform>());
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    EXPECT_EQ(GetAutomaticVelocityUpdateMode(*child), 1);
    GameObject* loose = CreateGameObject("Loose", {"Transform"});
    EXPECT_EQ(GetAutomaticVelocityUpdateMode(*loose), 2);
}

TEST_F(AudioUpdateTest, TheModuleInterfaceAndItsSteps)
{
    SetGameManagerByIndex(kManagerAudioManager, nullptr);
    InitializeAudioModule();
    IAudio* audio = GetAudioModuleInterface();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetOutputDriverCount(), 0);
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    int updateStep = -1;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string(GetPlayerLoopStepName(i)) == "PostLateUpdate/UpdateAudio")
            updateStep = i;
    ASSERT_GE(updateStep, 0);
    EXPECT_NE(GetPlayerLoopStepTable().nativeSteps[updateStep], nullptr);

    SetGameManagerByIndex(kManagerAudioManager, manager);
    StartAudio();
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetOutputDriverCount(), 1);
    uint64_t before = audio->GetDSPClock();
    GetPlayerLoopStepTable().nativeSteps[updateStep]();
    EXPECT_EQ(audio->GetDSPClock(), before + 800u);
    ShutdownAudioModule();
    EXPECT_EQ(GetAudioModuleInterface(), nullptr);
    EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[updateStep], nullptr);
}

class AudioPlayerPauseTest : public AudioUpdateTest
{
protected:
    void RegisterMoreClasses() override { BuildSettings::RegisterClass("Core"); }
};

TEST_F(AudioPlayerPauseTest, ThePlayersPauseIsTheApplicationPauseOfTheAudio)
{
    InitializeAudioModule();
    StartAudio();
    SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
    SetPlayerPause(kPlayerPaused);
    EXPECT_TRUE(manager->m_IsApplicationPaused);
    Frame();
    SetPlayerPause(kPlayerRunning);
    EXPECT_FALSE(manager->m_IsApplicationPaused);
    EXPECT_EQ(manager->m_AccumulatedPauseTicks, 800u) << "the paused frame does not count on the audio clock";

    ShutdownAudioModule();
    SetPlayerPause(kPlayerPaused);
    EXPECT_FALSE(manager->m_IsApplicationPaused) << "without the module the player's pause reaches no audio";
    SetPlayerPause(kPlayerRunning, false);
    SetGameManagerByIndex(kManagerBuildSettings, nullptr);
}

TEST_F(AudioUpdateTest, EffectPluginsAreRegisteredOnceAndFoundByExactName)
{
    StartAudio();
    s_Echo.process = &CountProcess;
    RegisterAudioPluginLibrary(&LibraryA);
    RegisterAudioPluginLibrary(&LibraryB);
    int32_t count = 0;
    AudioEffectPluginRef** plugins = manager->RefreshEffectPlugins(count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(plugins, nullptr);
    manager->m_SpatializerPlugin = "Foo";
    EXPECT_EQ(manager->GetSpatializerPlugin(), nullptr);
    EXPECT_STREQ(manager->GetSpatializerPluginName(), "");
    manager->m_SpatializerPlugin = "foo";
    EXPECT_NE(manager->GetSpatializerPlugin(), nullptr);
    EXPECT_STREQ(manager->GetSpatializerPluginName(), "foo");

    // A DSP made from a plug-in outlives the plug-in's registry entry.
    UnregisterAudioPluginLibrary(&LibraryB);
    manager->RefreshEffectPlugins(count);
    AudioEffectPluginRef* echo = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (strcmp(manager->m_EffectPlugins[size_t(i)]->GetName(), "Echo") == 0)
            echo = manager->m_EffectPlugins[size_t(i)];
    ASSERT_NE(echo, nullptr);
    s_Processed = 0;
    FMOD::DSP* dsp = echo->CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    manager->GetChannelGroup_FX_UseVol()->addDSP(dsp, nullptr);
    UnregisterAudioPluginLibrary(&LibraryA);
    manager->RefreshEffectPlugins(count);
    EXPECT_EQ(count, 0);
    Frame();
    EXPECT_GT(s_Processed, 0);
    EXPECT_EQ(dsp->release(), FMOD_OK);
    s_Echo.process = nullptr;
}

namespace
{
float s_SideChainSeen = -1.0f;
int32_t RecordSideChain(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels, int32_t)
{
    s_SideChainSeen = state->sideChainBuffer[0];
    memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
    return 0;
}
} // namespace

TEST_F(AudioUpdateTest, ASideChainTargetThatMissedBlocksHearsSilence)
{
    StartAudio();
    std::vector<float> sideChain(1024 * 2, 1.0f);
    AudioEffectDefinition definition = MakeDefinition("SideChain", kAudioEffectSideChainTarget);
    definition.process = &RecordSideChain;
    AudioEffectPluginRef plugin(definition);
    FMOD::DSP* dsp = plugin.CreateDSP(manager->GetFMODSystem(), nullptr, sideChain.data(), nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    manager->GetChannelGroup_FX_UseVol()->addDSP(dsp, nullptr);
    Kit().Mix(1024);
    std::fill(sideChain.begin(), sideChain.end(), 1.0f);
    Kit().Mix(1024);
    EXPECT_EQ(s_SideChainSeen, 1.0f);   // the block right after: the input stands, then is cleared
    EXPECT_EQ(sideChain[0], 0.0f);
    std::fill(sideChain.begin(), sideChain.end(), 1.0f);
    dsp->setBypass(true);
    for (int i = 0; i < 3; ++i)
        Kit().Mix(1024);
    dsp->setBypass(false);
    Kit().Mix(1024);
    EXPECT_EQ(s_SideChainSeen, 0.0f);
    EXPECT_EQ(dsp->release(), FMOD_OK);
}

namespace
{
const void* s_SeenSpatializerData = nullptr;
int32_t RecordSpatializerData(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels, int32_t)
{
    s_SeenSpatializerData = state->spatializerData;
    memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
    return 0;
}
} // namespace

TEST_F(AudioUpdateTest, AnEffectThatNeedsTheListenersDataGetsItWithoutAnOutPointer)
{
    StartAudio();
    AudioEffectDefinition definition = MakeDefinition("Decoder", kAudioEffectNeedsSpatializerData);
    definition.process = &RecordSpatializerData;
    AudioEffectPluginRef plugin(definition);
    FMOD::DSP* dsp = plugin.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    manager->GetChannelGroup_FX_UseVol()->addDSP(dsp, nullptr);
    Kit().Mix(1024);
    EXPECT_EQ(s_SeenSpatializerData, &manager->m_ListenerSpatializerData);
    dsp->release();
}

namespace
{
int32_t RefuseCreate(AudioEffectState*)
{
    return 1;
}
} // namespace

TEST_F(AudioUpdateTest, ASpatializerWhoseCreateFailsLeavesNothingAllocated)
{
    StartAudio();
    AudioEffectDefinition definition = MakeDefinition("Refuses", kAudioEffectSpatializer);
    definition.create = &RefuseCreate;
    AudioEffectPluginRef plugin(definition);
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemAudio);
    ASSERT_NE(allocator, nullptr);
    int32_t before = allocator->GetAllocationCount();
    SpatializerData* data = nullptr;
    EXPECT_EQ(plugin.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr, &data), nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(allocator->GetAllocationCount(), before);
}

TEST_F(AudioUpdateTest, EffectNamesKeepThirtyOneCharacters)
{
    StartAudio();
    AudioEffectDefinition whole = MakeDefinition("abcdefghijklmnopqrstuvwxyz01234", 0);
    AudioEffectDefinition full{};
    full.structSize = sizeof(AudioEffectDefinition);
    memset(full.name, 'x', sizeof(full.name));   // no terminator
    for (const AudioEffectDefinition* definition : {&whole, &full})
    {
        AudioEffectPluginRef plugin(*definition);
        FMOD::DSP* dsp = plugin.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dsp, nullptr);
        char name[32] = {};
        dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(strlen(name), 31u);
        EXPECT_EQ(std::string(plugin.GetName()), std::string(name));
        dsp->release();
    }
}
