#include "engine/audio/tests/AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioSource.h"
#include <cstring>
#include "engine/animation/AnimationCurveTransfer.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/tests/StoredData2D.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/FsbWriter.h"

namespace
{
// An AudioSource as version 2 stored it: curves over distances, not over distance / MaxDistance.
struct SourceVersion2
{
    float MaxDistance = 500.0f;
    AnimationCurveTpl<float> panLevelCustomCurve;
    static const char* GetTypeString() { return "AudioSource"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(MaxDistance, "MaxDistance");
        TransferAnimationCurve(transfer, panLevelCustomCurve, "panLevelCustomCurve");
    }
};

// Version 1: a volume range and a roll-off factor instead of curves.
struct SourceVersion1
{
    float m_Volume = 0.5f;
    float m_MinVolume = 0.0f;
    float m_MaxVolume = 1.0f;
    float m_RolloffFactor = 1.0f;
    static const char* GetTypeString() { return "AudioSource"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_MinVolume, "m_MinVolume");
        transfer.Transfer(m_MaxVolume, "m_MaxVolume");
        transfer.Transfer(m_RolloffFactor, "m_RolloffFactor");
    }
};

int s_SourcePlays = 0;
void CountSourcePlay(AudioSource*)
{
    ++s_SourcePlays;
}
} // namespace

class AudioSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        s_SourcePlays = 0;
        GetAudioManagedCallbacks().sourcePlay = &CountSourcePlay;
    }
    FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
    {
        FMOD::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }
};

TEST_F(AudioSourceTest, ConstructedAndResetSourcesDifferInTheirSpatialBlend)
{
    AudioSource& constructed = *NewObject<AudioSource>();
    EXPECT_EQ(constructed.GetSpatialBlend(), 1.0f);
    constructed.ResetToDefaults();
    EXPECT_EQ(constructed.GetSpatialBlend(), 0.0f);
    ASSERT_EQ(constructed.GetCustomRolloff().GetKeyCount(), 2);
    EXPECT_EQ(constructed.GetCustomRolloff().GetKey(1).time, 1.0f);
    EXPECT_EQ(constructed.GetCustomRolloff().GetKey(1).value, 0.0f);
    // Consistency: an empty custom roll-off gets its two keys; equal distances part.
    AudioSource& checked = *NewObject<AudioSource>();
    checked.MinDistance = checked.MaxDistance = 10.0f;
    checked.m_Volume = 3.0f;
    checked.Priority = 999;
    checked.CheckConsistency();
    EXPECT_FLOAT_EQ(checked.MaxDistance, 10.0f + 0.000001f);
    EXPECT_EQ(checked.m_Volume, 1.0f);
    EXPECT_EQ(checked.Priority, 256);
    ASSERT_EQ(checked.GetCustomRolloff().GetKeyCount(), 2);
    EXPECT_EQ(checked.GetCustomRolloff().GetKey(0).value, 1.0f);
    checked.SetSpatialBlend(7.0f);
    EXPECT_EQ(checked.GetSpatialBlend(), 1.0f);
}

TEST_F(AudioSourceTest, ANegativePitchNeedsDecodedData)
{
    StartAudio();
    AudioSource& source = MakeSource();
    AudioClip& compressed = MakeClip(1, SampleClip::kCompressedInMemory);
    source.SetClip(&compressed);
    LogCapture capture;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), 1.0f);
    EXPECT_TRUE(capture.HasMessage("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips "
                                   "which are stored in an uncompressed format or will be decompressed at load time."));
    AudioClip& decoded = MakeClip(1, SampleClip::kDecompressOnLoad);
    source.SetClip(&decoded);
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);
    // Values that are not numbers are refused with their own words.
    source.SetPitch(std::numeric_limits<float>::infinity());
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source.GetPitch(), -1.0f);
    EXPECT_TRUE(capture.HasMessage("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(capture.HasMessage("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
}

TEST_F(AudioSourceTest, PlayingStartsAtTheNextUpdateInTheSourcesOwnGroups)
{
    StartAudio();
    AudioSource& source = MakeSource();
    AudioClip& clip = MakeClip();
    source.SetClip(&clip);
    source.Play();
    EXPECT_EQ(s_SourcePlays, 1);
    ASSERT_TRUE(source.m_MainChannel.IsValid());
    EXPECT_TRUE(source.IsPlaying()) << "waiting for its start";
    EXPECT_EQ(ParentOf(source.GetDryGroup()), source.GetWetGroup());
    EXPECT_EQ(ParentOf(source.GetWetGroup()), manager->GetChannelGroup_FX_UseVol());
    SoundChannel first = source.m_MainChannel;
    Frame();
    bool paused = true;
    source.m_MainChannel.GetFMODChannel()->getPaused(&paused);
    EXPECT_FALSE(paused);
    // The same clip again keeps the channel; playing again stops the first.
    source.SetClip(&clip);
    EXPECT_TRUE(first.IsValid());
    source.Play();
    EXPECT_FALSE(first.IsValid()) << "the first channel was stopped";
    EXPECT_TRUE(source.m_MainChannel.IsValid());
    // A source without a clip still announces the play.
    AudioSource& silent = MakeSource();
    silent.Play();
    EXPECT_EQ(s_SourcePlays, 3);
    EXPECT_FALSE(silent.m_MainChannel.IsValid());
}

TEST_F(AudioSourceTest, ANegativeDelayStartsThatLongAfterTheManagersClock)
{
    StartAudio();
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play(-1.0);
    uint64_t now = manager->GetDSPClock();
    Frame();
    unsigned int hi = 0, lo = 0;
    source.m_MainChannel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, now + 48000u);
    EXPECT_TRUE(source.m_HasScheduledStart);
    // A 2 s pause moves the waiting start 96000 ticks.
    manager->SetPause(true);
    Kit().Mix(96000);
    manager->SetPause(false);
    source.m_MainChannel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, now + 48000u + 96000u);
}

TEST_F(AudioSourceTest, BypassingEffectsAndDisablingRouteTheGroups)
{
    StartAudio();
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.BypassEffects = true;
    source.BypassListenerEffects = true;
    source.Play();
    EXPECT_EQ(ParentOf(source.GetDryGroup()), manager->GetChannelGroup_NoFX_UseVol());
    source.SetEnabled(false);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(source.GetWetGroup(), nullptr);
    EXPECT_FALSE(source.m_MainChannel.IsValid());
    LogCapture capture;
    source.Play();
    EXPECT_TRUE(capture.HasMessage("Can not play a disabled audio source"));
}

TEST_F(AudioSourceTest, AnIdleSourcesGroupsGoWithTheOldKitAtARestart)
{
    StartAudio();
    size_t baseline = Kit().groups.size();
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.m_SourceNode.IsLinked()) << "idle";
    EXPECT_EQ(Kit().groups.size(), baseline + 2);
    manager->ReloadFMOD(nullptr);
    EXPECT_EQ(Kit().groups.size(), baseline);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
}

TEST_F(AudioSourceTest, ADisabledSourceHoldsAnExternalChannelSilentUntilEnabled)
{
    StartAudio();
    AudioSource& source = MakeSource();
    AudioClip& clip = MakeClip();
    source.SetEnabled(false);
    SoundChannel external = clip.CreateChannel(false, 0);
    ASSERT_TRUE(external.IsValid());
    source.AttachExternalChannel(external);
    Frame();
    EXPECT_FALSE(source.m_SourceNode.IsLinked()) << "not updated while disabled";
    EXPECT_EQ(source.GetDryGroup(), nullptr) << "not routed while disabled";
    EXPECT_TRUE(fmodstandin::AsImpl(external.GetFMODChannel()).mute);
    source.AddChannelForUpdate(external);
    EXPECT_FALSE(source.m_SourceNode.IsLinked());
    source.SetEnabled(true);
    ASSERT_NE(source.GetDryGroup(), nullptr);
    EXPECT_TRUE(source.m_SourceNode.IsLinked());
    EXPECT_EQ(fmodstandin::AsImpl(external.GetFMODChannel()).group, &fmodstandin::AsImpl(source.GetDryGroup()));
    EXPECT_FALSE(fmodstandin::AsImpl(external.GetFMODChannel()).mute);
    // Destroying a source ends the channels it holds.
    AudioSource& other = MakeSource();
    other.SetEnabled(false);
    SoundChannel held = clip.CreateChannel(false, 0);
    other.AttachExternalChannel(held);
    DestroyObjectHighLevel(other.GetGameObjectPtr());
    EXPECT_FALSE(held.IsValid());
}

TEST_F(AudioSourceTest, AChannelQueuedForTheUpdateKeepsAnIdleSourceInTheList)
{
    StartAudio();
    AudioSource& source = MakeSource();
    Frame();
    ASSERT_FALSE(source.m_SourceNode.IsLinked());
    SoundChannel channel = MakeClip().CreateChannel(false, 0);
    source.AddChannelForUpdate(channel);
    ASSERT_TRUE(source.m_SourceNode.IsLinked());
    ASSERT_NE(source.GetDryGroup(), nullptr);
    Frame();
    EXPECT_TRUE(source.m_SourceNode.IsLinked()) << "the queued channel was updated, not dropped";
    Frame();
    EXPECT_FALSE(source.m_SourceNode.IsLinked()) << "nothing queued: idle";
}

TEST_F(AudioSourceTest, PlayOnAwakeWaitsForAListener)
{
    StartAudio();
    AudioSource& source = MakeSource(false);
    source.SetClip(&MakeClip());
    source.SetEnabled(false);
    source.m_PlayOnAwake = true;
    source.SetEnabled(true);
    EXPECT_TRUE(source.m_PlayOnAwakePending);
    EXPECT_FALSE(source.m_MainChannel.IsValid());
    GameObject* camera = CreateGameObject("Camera", {"Transform"});
    auto* listener = static_cast<AudioListener*>(AddComponentUnchecked(*camera, TypeOf<AudioListener>()));
    listener->SetEnabled(true);
    EXPECT_EQ(manager->GetAudioListener(), listener);
    Frame();
    EXPECT_TRUE(source.m_MainChannel.IsValid());
    EXPECT_FALSE(source.m_PlayOnAwakePending);
}

TEST_F(AudioSourceTest, RolloffModesAttenuateByDistance)
{
    StartAudio();
    AudioSource& source = *NewObject<AudioSource>();
    source.ResetToDefaults();
    struct Case
    {
        int32_t mode;
        float minDistance, maxDistance, rolloffScale, distance, expected;
    };
    const Case cases[] = {
        {AudioSource::Logarithmic, 1, 500, 1, 0.5f, 1.0f},
        {AudioSource::Logarithmic, 1, 500, 1, 2.0f, 0.5f},
        {AudioSource::Logarithmic, 1, 500, 2, 2.0f, 1.0f / 3.0f},
        {AudioSource::Linear, 1, 11, 1, 6.0f, 0.5f},
        {AudioSource::Linear, 1, 11, 1, 12.0f, 0.0f},
        {AudioSource::Linear, 1, 11, 1, 0.5f, 1.0f},
        {AudioSource::Custom, 1, 0, 1, 7.0f, 1.0f},
        {AudioSource::Custom, 1, 10, 1, 5.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        source.rolloffMode = c.mode;
        source.MinDistance = c.minDistance;
        source.MaxDistance = c.maxDistance;
        manager->m_RolloffScale = c.rolloffScale;
        EXPECT_FLOAT_EQ(source.ComputeRolloffAttenuation(c.distance), c.expected) << "mode " << c.mode << " at " << c.distance;
    }
    EXPECT_EQ(ReverbLevelOfMix(1.1f), 1000);
    EXPECT_EQ(ReverbLevelOfMix(0.5f), -602);
    EXPECT_EQ(ReverbLevelOfMix(0.0f), -10000);
}

TEST_F(AudioSourceTest, DopplerFollowsTheTrackedVelocityOfA3DSource)
{
    StartAudio();
    GameObject* camera = CreateGameObject("Camera", {"Transform"});
    auto* listener = static_cast<AudioListener*>(AddComponentUnchecked(*camera, TypeOf<AudioListener>()));
    listener->SetEnabled(true);
    AudioSource& source = MakeSource();
    Transform& transform = *source.GetGameObject().GetTransform();
    const float step = 1.0f / 60.0f;
    // 2D: exactly 1 whatever moves.
    source.UpdateParameterCache(step);
    transform.SetLocalPosition(Vector3f(34.0f * step, 0.0f, 0.0f));
    source.UpdateParameterCache(step);
    EXPECT_EQ(source.GetParameterCache().dopplerPitch, 1.0f);
    // 3D, moving away at 34 units a second.
    source.SetSpatialBlend(1.0f);
    transform.SetLocalPosition(Vector3f(2.0f * 34.0f * step, 0.0f, 0.0f));
    source.UpdateParameterCache(step);
    EXPECT_NEAR(source.GetParameterCache().dopplerPitch, 0.9f, 0.0001f);
    EXPECT_EQ(source.GetParameterCache().reverbLevel, 0) << "a send of 1";
}

TEST_F(AudioSourceTest, TheListenerTracksVelocityAndKeepsUnitAxes)
{
    StartAudio();
    GameObject* camera = CreateGameObject("Camera", {"Transform"});
    auto* listener = static_cast<AudioListener*>(AddComponentUnchecked(*camera, TypeOf<AudioListener>()));
    listener->SetEnabled(true);
    Transform& transform = *camera->GetTransform();
    transform.SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    listener->DoUpdate(1.0f / 60.0f);
    transform.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    listener->DoUpdate(1.0f / 60.0f);
    EXPECT_NEAR(listener->GetVelocity()[0], 60.0f, 0.001f);
    EXPECT_NEAR(Kit().listenerPos.x, 1.0f, 0.0001f);
    EXPECT_NEAR(Kit().listenerVel.x, 60.0f, 0.001f);
    EXPECT_NEAR(Kit().listenerForward.z, 1.0f, 0.0001f);
    EXPECT_NEAR(Kit().listenerUp.y, 1.0f, 0.0001f);
    // Without a body the frame update moves it, the fixed step does not.
    transform.SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    listener->FixedUpdate();
    EXPECT_NEAR(Kit().listenerPos.x, 1.0f, 0.0001f);
    listener->Update();
    EXPECT_NEAR(Kit().listenerPos.x, 3.0f, 0.0001f);
    // Enabling places the kit's listener at once, with no jump in its first velocity.
    listener->SetEnabled(false);
    transform.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    listener->SetEnabled(true);
    EXPECT_NEAR(Kit().listenerPos.x, 5.0f, 0.0001f);
    EXPECT_EQ(Kit().listenerVel.x, 0.0f);
}

TEST_F(AudioSourceTest, Version2CurvesAreRescaledByTheMaximumDistanceUnlessItIsNotPositive)
{
    for (float maxDistance : {500.0f, 0.0f})
    {
        SourceVersion2 stored;
        stored.MaxDistance = maxDistance;
        KeyframeTpl<float> key;
        key.time = 250.0f;
        key.value = 0.75f;
        stored.panLevelCustomCurve.Assign(&key, &key + 1);
        AudioSource& source = *NewObject<AudioSource>();
        source.ResetToDefaults();
        ReadOlderLayout(source, stored);
        ASSERT_EQ(source.GetPanLevelCurve().GetKeyCount(), 1);
        EXPECT_FLOAT_EQ(source.GetPanLevelCurve().GetKey(0).time, maxDistance > 0.0f ? 0.5f : 250.0f) << maxDistance;
        EXPECT_TRUE(source.m_NeedsLegacyUpgrade);
    }
}

TEST_F(AudioSourceTest, ASourceWithoutARigidBodyFollowsTheFramePassOnly)
{
    StartAudio();
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    source.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    source.FixedUpdate();
    EXPECT_EQ(source.GetParameterCache().position[0], 0.0f);
    source.Update();
    EXPECT_EQ(source.GetParameterCache().position[0], 5.0f);
    EXPECT_EQ(source.m_UpdatePass, 2);
}

TEST_F(AudioSourceTest, Version1VolumesBecomeACustomRolloffCurve)
{
    SourceVersion1 stored;
    AudioSource& source = *NewObject<AudioSource>();
    source.ResetToDefaults();
    source.MaxDistance = 10.0f;
    ReadOlderLayout(source, stored);
    EXPECT_EQ(source.rolloffMode, AudioSource::Custom);
    EXPECT_EQ(source.m_Volume, 0.5f);
    const AnimationCurveTpl<float>& curve = source.GetCustomRolloff();
    // Keys at 0, 0.1, 0.2 ... 6.4 and at the maximum distance; g(t) = V / ((t - 1) a + 1).
    ASSERT_EQ(curve.GetKeyCount(), 9);
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 0.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(8).time, 10.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(8).value, 0.05f);
    EXPECT_TRUE(source.m_NeedsLegacyUpgrade);
}

namespace
{
AudioEffectDefinition MakeSpatializerDefinition()
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = kAudioEffectSpatializer;
    strncpy(definition.name, "Room Spatializer", sizeof(definition.name) - 1);
    return definition;
}
AudioEffectDefinition s_RoomSpatializer = MakeSpatializerDefinition();
AudioEffectDefinition* s_SpatializerLibrary[] = {&s_RoomSpatializer};
int32_t SpatializerLibrary(AudioEffectDefinition*** definitions)
{
    *definitions = s_SpatializerLibrary;
    return 1;
}
} // namespace

TEST_F(AudioSourceTest, ASpatializedSourceCarriesTheProjectsSpatializerBeforeItsFilters)
{
    StartAudio();
    RegisterAudioPluginLibrary(&SpatializerLibrary);
    int32_t count = 0;
    manager->RefreshEffectPlugins(count);
    AudioSource& source = MakeSource();
    source.Spatialize = true;
    source.SetClip(&MakeClip());
    {
        LogCapture capture;
        manager->m_SpatializerPlugin = "Missing Spatializer";
        source.Play();
        EXPECT_TRUE(capture.HasMessage("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project "
                                       "settings, but the associated plugin was not found or initialized properly. Please make sure that the selected "
                                       "spatializer is compatible with the target."));
        EXPECT_EQ(source.m_SpatializerDSP, nullptr);
    }
    manager->m_SpatializerPlugin = "Room Spatializer";
    source.Play();
    ASSERT_NE(source.m_SpatializerDSP, nullptr);
    EXPECT_NE(source.m_SpatializerData, nullptr);
    FMOD::DSP* dryHead = nullptr;
    source.GetDryGroup()->getDSPHead(&dryHead);
    FMOD::DSP* below = nullptr;
    dryHead->getInput(0, &below, nullptr);
    EXPECT_EQ(below, source.m_SpatializerDSP) << "in the dry group: before the script filters";
    // A loaded flag reaches the playing source: the effect goes, and comes back.
    source.Spatialize = false;
    source.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(source.m_SpatializerDSP, nullptr);
    source.Spatialize = true;
    source.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_NE(source.m_SpatializerDSP, nullptr);
    // Without Spatialize the effect goes.
    source.Spatialize = false;
    source.Play();
    EXPECT_EQ(source.m_SpatializerDSP, nullptr);
    UnregisterAudioPluginLibrary(&SpatializerLibrary);
}

// The spatializer learns where the source and the listener are, and rests while nothing of the
// source is heard.
TEST_F(AudioSourceTest, TheSpatializerFollowsTheSourceAndRestsWhileItsChannelIsVirtual)
{
    manager->m_RealVoiceCount = 1;
    StartAudio();
    RegisterAudioPluginLibrary(&SpatializerLibrary);
    int32_t count = 0;
    manager->RefreshEffectPlugins(count);
    manager->m_SpatializerPlugin = "Room Spatializer";
    AudioSource& loud = MakeSource();
    loud.Priority = 0;
    loud.SetClip(&MakeClip());
    loud.Play();
    Frame();
    AudioSource& quiet = MakeSource();
    quiet.Priority = 256;
    quiet.Spatialize = true;
    quiet.SetClip(&MakeClip());
    quiet.GetGameObject().GetTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    quiet.Play();
    Frame();
    Frame();
    ASSERT_NE(quiet.m_SpatializerData, nullptr);
    EXPECT_EQ(quiet.m_SpatializerData->sourceMatrix[12], 3.0f);
    // No listener: the source's own matrix stands in for it.
    EXPECT_EQ(quiet.m_SpatializerData->listenerMatrix[12], 3.0f);
    bool active = true;
    quiet.m_SpatializerDSP->getActive(&active);
    EXPECT_FALSE(active) << "the one real voice is the loud source's";

    loud.Stop();
    Frame();
    Frame();
    quiet.m_SpatializerDSP->getActive(&active);
    EXPECT_TRUE(active);
    // A project that keeps effects running never rests them.
    manager->m_VirtualizeEffects = false;
    loud.Play();
    Frame();
    Frame();
    quiet.m_SpatializerDSP->getActive(&active);
    EXPECT_TRUE(active);
    UnregisterAudioPluginLibrary(&SpatializerLibrary);
}

namespace
{
int32_t QuarterAttenuation(AudioEffectState*, float, float, float* out)
{
    *out = 0.25f;
    return 0;
}
int32_t TakeOverAttenuation(AudioEffectState* state)
{
    state->spatializerData->distanceAttenuationCallback = reinterpret_cast<void*>(&QuarterAttenuation);
    return 0;
}
AudioEffectDefinition MakeAttenuatingSpatializer()
{
    AudioEffectDefinition definition = MakeSpatializerDefinition();
    strncpy(definition.name, "Near Spatializer", sizeof(definition.name) - 1);
    definition.create = &TakeOverAttenuation;
    return definition;
}
AudioEffectDefinition MakeSelfAttenuatingSpatializer()
{
    AudioEffectDefinition definition = MakeAttenuatingSpatializer();
    strncpy(definition.name, "Self Spatializer", sizeof(definition.name) - 1);
    definition.flags |= kAudioEffectAppliesDistanceAttenuation;
    return definition;
}
AudioEffectDefinition s_NearSpatializer = MakeAttenuatingSpatializer();
AudioEffectDefinition s_SelfSpatializer = MakeSelfAttenuatingSpatializer();
AudioEffectDefinition* s_NearLibrary[] = {&s_NearSpatializer, &s_SelfSpatializer};
int32_t NearLibrary(AudioEffectDefinition*** definitions)
{
    *definitions = s_NearLibrary;
    return 2;
}
} // namespace

// With a spatializer the effect pans and its attenuation decides the volume: on the source's
// volume, or, for an effect that attenuates itself, only on the dry group's audibility.
TEST_F(AudioSourceTest, ASpatializerPansAndItsAttenuationGoesWhereTheEffectSays)
{
    StartAudio();
    RegisterAudioPluginLibrary(&NearLibrary);
    int32_t count = 0;
    manager->RefreshEffectPlugins(count);
    manager->m_SpatializerPlugin = "Near Spatializer";
    AudioSource& source = MakeSource();
    source.Spatialize = true;
    source.SetSpatialBlend(1.0f);
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    Frame();
    ASSERT_NE(source.m_SpatializerData, nullptr);
    EXPECT_EQ(source.m_SpatializerData->spatialBlend, 1.0f);
    EXPECT_EQ(source.m_SpatializerData->maxDistance, source.MaxDistance);
    EXPECT_EQ(fmodstandin::AsImpl(source.m_MainChannel.GetFMODChannel()).panLevel3D, 0.0f);
    EXPECT_FLOAT_EQ(source.m_MainChannel->m_SourceVolume, 0.25f);
    EXPECT_EQ(source.m_MainChannel->m_OwnerFlags & 2u, 2u);

    source.Spatialize = false;
    source.Play();
    manager->m_SpatializerPlugin = "Self Spatializer";
    source.Spatialize = true;
    source.Play();
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(source.m_MainChannel->m_SourceVolume, 1.0f);
    EXPECT_FLOAT_EQ(fmodstandin::AsImpl(source.GetDryGroup()).audibilityFactor, 0.25f);
    UnregisterAudioPluginLibrary(&NearLibrary);
}

namespace
{
float s_DecoderParameter = 0.0f;
int32_t SetDecoderParameter(AudioEffectState*, int32_t, float value)
{
    s_DecoderParameter = value;
    return 0;
}
AudioEffectParameterDefinition s_DecoderParameters[1] = {{"Width", "", "", 0.0f, 1.0f, 0.5f, 1.0f, 1.0f}};
AudioEffectDefinition MakeDecoderDefinition()
{
    AudioEffectDefinition definition = MakeSpatializerDefinition();
    definition.flags = kAudioEffectAmbisonicDecoder;
    strncpy(definition.name, "Sphere Decoder", sizeof(definition.name) - 1);
    definition.parameterCount = 1;
    definition.parameterDefinitions = s_DecoderParameters;
    definition.setFloatParameter = &SetDecoderParameter;
    return definition;
}
AudioEffectDefinition s_SphereDecoder = MakeDecoderDefinition();
AudioEffectDefinition* s_DecoderLibrary[] = {&s_SphereDecoder};
int32_t DecoderLibrary(AudioEffectDefinition*** definitions)
{
    *definitions = s_DecoderLibrary;
    return 1;
}
} // namespace

TEST_F(AudioSourceTest, AnAmbisonicClipPlaysThroughTheProjectsDecoderWithTheSourcesParameters)
{
    StartAudio();
    RegisterAudioPluginLibrary(&DecoderLibrary);
    int32_t count = 0;
    manager->RefreshEffectPlugins(count);
    AudioSource& source = MakeSource();
    AudioClip& clip = MakeClip();
    clip.m_Ambisonic = true;
    source.SetClip(&clip);
    {
        LogCapture capture;
        source.Play();
        EXPECT_TRUE(capture.HasMessage("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. Make "
                                       "sure an ambisonic decoder is selected in the audio settings."));
    }
    manager->m_AmbisonicDecoderPlugin = "Sphere Decoder";
    source.Stop();
    source.Play();
    ASSERT_NE(source.m_MainChannel->m_AmbisonicDSP, nullptr);
    ASSERT_EQ(source.m_AmbisonicParameters.size(), 1u);
    EXPECT_EQ(source.m_AmbisonicParameters[0], 0.5f) << "unset: read back from the decoder";
    // A stored value is handed to the next decoder.
    source.m_AmbisonicParameters[0] = 0.25f;
    source.Stop();
    source.Play();
    EXPECT_EQ(s_DecoderParameter, 0.25f);
    // Spatializing an ambisonic clip is allowed, with a warning.
    source.Spatialize = true;
    LogCapture capture;
    source.Play();
    EXPECT_TRUE(capture.HasMessage("Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance "
                                   "attenuation, and SetSpatializerFloat script calls may not work as expected."));
    UnregisterAudioPluginLibrary(&DecoderLibrary);
}

// Sources on a 3D rigid body, with the physics module's interface in place.
class AudioSourceOnBodyTest : public AudioSourceTest
{
protected:
    void RegisterMoreClasses() override { RegisterPhysicsClasses(); }
    void SetUp() override
    {
        AudioSourceTest::SetUp();
        m_Physics = NewObject<PhysicsManager>();
        m_Physics->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysicsManager, m_Physics);
        InstallPhysicsModuleInterfaces();
    }
    void TearDown() override
    {
        if (m_Speaker != nullptr)
            DestroyObjectHighLevel(m_Speaker);
        RemovePhysicsModuleInterfaces();
        AudioSourceTest::TearDown();
    }
    PhysicsManager* m_Physics = nullptr;
    GameObject* m_Speaker = nullptr;
};

TEST_F(AudioSourceOnBodyTest, ASourceOnABodyMovesAtTheBodysVelocity)
{
    StartAudio();
    m_Speaker = CreateGameObject("Cart", {"Transform"});
    core::string error;
    auto& body = *static_cast<Rigidbody*>(AddComponent(*m_Speaker, TypeOf<Rigidbody>(), nullptr, error));
    auto& source = *static_cast<AudioSource*>(AddComponent(*m_Speaker, TypeOf<AudioSource>(), nullptr, error));
    body.SetVelocity(Vector3f(3.0f, 0.0f, -2.0f));
    // The Transform stands still: only the body gives the velocity.
    source.UpdateParameterCache(1.0f / 60.0f);
    source.UpdateParameterCache(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(source.GetParameterCache().velocity[0], 3.0f);
    EXPECT_FLOAT_EQ(source.GetParameterCache().velocity[2], -2.0f);
}
