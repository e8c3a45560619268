#include "engine/serialize/TransferImplement.h"
#include "engine/audio/AudioSource.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "engine/animation/AnimationCurveTransfer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCustomFilter.h"
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/IPhysics.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"

REDER_IMPLEMENT_CLASS(AudioBehaviour, "AudioBehaviour", "", 180, kTypeAbstract)
REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(AudioSource, "AudioSource", "", 82, kTypeConcrete, AudioSource::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(AudioListener, "AudioListener", "", 81, kTypeConcrete, AudioListener::InitializeClass, nullptr, nullptr)

// A script filter added later to the GameObject joins the source's chain or the listener's group.
void AudioSource::InitializeClass()
{
    RegisterMessageMethod<AudioSource, &AudioSource::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
}

void AudioSource::OnDidAddComponent(const MessageData&)
{
    RebuildEffectChain();
}

void AudioListener::InitializeClass()
{
    RegisterMessageMethod<AudioListener, &AudioListener::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
}

void AudioListener::OnDidAddComponent(const MessageData&)
{
    ApplyFilters();
}

namespace
{
const char kSourceFile[] = "Modules/Audio/Public/AudioSource";

KeyframeTpl<float> Key(float time, float value)
{
    KeyframeTpl<float> key;
    key.time = time;
    key.value = value;
    key.inSlope = key.outSlope = 0.0f;
    key.weightedMode = 0;
    key.inWeight = key.outWeight = 1.0f / 3.0f;
    return key;
}

void SetSingleKey(AnimationCurveTpl<float>& curve, float value)
{
    KeyframeTpl<float> key = Key(0.0f, value);
    curve.Assign(&key, &key + 1);
}

// No keys: the default; one key: its value kept in range.
void RepairCurve(AnimationCurveTpl<float>& curve, float empty, float maximum)
{
    if (curve.GetKeyCount() == 0)
        SetSingleKey(curve, empty);
    else if (curve.GetKeyCount() == 1)
        curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, 0.0f, maximum);
}

AudioManager* Manager()
{
    return GetAudioManagerPtr();
}

bool Usable(AudioManager* manager)
{
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr;
}
} // namespace

// Version-2 curves ran over distance; they run over distance / MaxDistance now. A maximum that is
// not above 0 leaves them as they are (the division would spoil every key).
template<class TransferFunction>
void AudioSource::UpgradeCurves(TransferFunction& transfer)
{
    m_NeedsLegacyUpgrade = transfer.IsVersionSmallerOrEqual(3);
    if (!transfer.IsVersionSmallerOrEqual(2) || transfer.IsVersionSmallerOrEqual(1) || !(MaxDistance > 0.0f))
        return;
    for (AnimationCurveTpl<float>* curve : {&rolloffCustomCurve, &panLevelCustomCurve, &spreadCustomCurve})
    {
        for (int i = 0; i < curve->GetKeyCount(); ++i)
        {
            KeyframeTpl<float>& key = curve->GetKey(i);
            key.time /= MaxDistance;
            key.inSlope *= MaxDistance;
            key.outSlope *= MaxDistance;
        }
        curve->InvalidateCache();
    }
}

template<class TransferFunction>
void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    // What a version-1 record lacks keeps these.
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(Loop, "Loop");
    RebuildLegacyRolloff(minVolume, maxVolume, rolloffFactor);
    rolloffMode = Custom;
    m_NeedsLegacyUpgrade = true;
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            return TransferVersion1(transfer);
    }
    transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(Loop, "Loop");
    transfer.Transfer(Mute, "Mute");
    transfer.Transfer(Spatialize, "Spatialize");
    transfer.Transfer(SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(Priority, "Priority");
    transfer.Transfer(DopplerLevel, "DopplerLevel");
    transfer.Transfer(MinDistance, "MinDistance");
    transfer.Transfer(MaxDistance, "MaxDistance");
    transfer.Transfer(Pan2D, "Pan2D");
    transfer.Transfer(rolloffMode, "rolloffMode");
    transfer.Transfer(BypassEffects, "BypassEffects");
    transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    TransferAnimationCurve(transfer, rolloffCustomCurve, "rolloffCustomCurve");
    TransferAnimationCurve(transfer, panLevelCustomCurve, "panLevelCustomCurve");
    TransferAnimationCurve(transfer, spreadCustomCurve, "spreadCustomCurve");
    TransferAnimationCurve(transfer, reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::kIsReading)
        UpgradeCurves(transfer);
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

REDER_IMPLEMENT_TRANSFER(AudioSource)
REDER_IMPLEMENT_TRANSFER(AudioListener)

void AudioSource::RebuildLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor)
{
    const float a = rolloffFactor, volume = m_Volume;
    auto clamp = [&](float x) { return std::max(std::min(x, maxVolume), minVolume); };
    auto gain = [&](float t) {
        float d = (t - 1.0f) * a + 1.0f;
        return clamp(d > 0.0f ? volume * (1.0f / d) : volume);
    };
    std::vector<KeyframeTpl<float>> keys;
    keys.push_back(Key(0.0f, clamp(volume * (1.0f - a > 0.0f ? 1.0f / (1.0f - a) : 1.0f))));
    for (float t = 0.1f; t < MaxDistance; t *= 2.0f)
    {
        KeyframeTpl<float> key = Key(t, gain(t));
        key.inSlope = (gain(t) - gain(t - t / 10.0f)) / (t / 10.0f);
        key.outSlope = (gain(t + t / 10.0f) - gain(t)) / (t / 10.0f);
        keys.push_back(key);
    }
    keys.push_back(Key(MaxDistance, gain(MaxDistance)));
    rolloffCustomCurve.Assign(keys.data(), keys.data() + keys.size());
}

AudioSource::AudioSource(MemLabelId label) : AudioBehaviour(label)
{
    // A constructed source is 3D; Reset makes it 2D.
    SetSingleKey(panLevelCustomCurve, 1.0f);
    SetSingleKey(spreadCustomCurve, 0.0f);
    SetSingleKey(reverbZoneMixCustomCurve, 1.0f);
}

AudioSource::~AudioSource()
{
    m_ScheduledNode.Unlink();
    m_SourceNode.Unlink();
    m_MainChannel = SoundChannel();
}

void AudioSource::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ExtensionProperties.Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    Loop = Mute = Spatialize = SpatializePostEffects = false;
    Priority = 128;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    Pan2D = 0.0f;
    rolloffMode = Logarithmic;
    BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    KeyframeTpl<float> rolloff[2] = {Key(0.0f, 1.0f), Key(1.0f, 0.0f)};
    rolloffCustomCurve.Assign(rolloff, rolloff + 2);
    SetSingleKey(panLevelCustomCurve, 0.0f);
    SetSingleKey(spreadCustomCurve, 0.0f);
    SetSingleKey(reverbZoneMixCustomCurve, 1.0f);
    m_Cache = ParameterCache();
    m_HasCachedPosition = false;
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    Priority = std::clamp(Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    DopplerLevel = std::clamp(DopplerLevel, 0.0f, 5.0f);
    MinDistance = std::max(MinDistance, 0.0f);
    MaxDistance = std::max(MaxDistance, MinDistance + 0.000001f);
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        KeyframeTpl<float> rolloff[2] = {Key(0.0f, 1.0f), Key(1.0f, 0.0f)};
        rolloffCustomCurve.Assign(rolloff, rolloff + 2);
    }
    else if (rolloffCustomCurve.GetKeyCount() == 1)
        rolloffCustomCurve.GetKey(0).value = std::clamp(rolloffCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    RepairCurve(panLevelCustomCurve, 0.0f, 1.0f);
    RepairCurve(spreadCustomCurve, 0.0f, 1.0f);
    RepairCurve(reverbZoneMixCustomCurve, 1.0f, 1.1f);
    // A source of a legacy 2D clip becomes 2D.
    AudioClip* clip = m_audioClip.Resolve();
    if (m_NeedsLegacyUpgrade && clip != nullptr && panLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        panLevelCustomCurve.GetKey(0).value = 0.0f;
        if (reverbZoneMixCustomCurve.GetKeyCount() > 0)
            reverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
    }
    panLevelCustomCurve.InvalidateCache();
    reverbZoneMixCustomCurve.InvalidateCache();
}

void AudioSource::AwakeAfterLoad(AwakeMode mode)
{
    AudioManager* manager = Manager();
    GameObject* object = GetGameObjectPtr();
    const bool activeAndEnabled = object != nullptr && object->IsActive() && GetEnabled();
    if (activeAndEnabled && (int(mode) & 0xD) != 0)
    {
        // The first velocity of a loaded or moved source is not a jump from the origin.
        if (object->GetTransform() != nullptr)
        {
            Vector3f position = object->GetTransform()->GetPosition();
            m_Cache.position[0] = position.x;
            m_Cache.position[1] = position.y;
            m_Cache.position[2] = position.z;
            m_HasCachedPosition = true;
        }
        if (Usable(manager))
            ApplySettings();
    }
    else if (!activeAndEnabled && manager != nullptr && manager->GetAudioListener() != nullptr)
        UpdateParameterCache(CurrentDeltaTime());
    Super::AwakeAfterLoad(mode);
}

float AudioSource::CurrentDeltaTime() const
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

void AudioSource::CleanupBeforeDestroy()
{
    // Other producers' voices routed here end with the source: their groups go with it.
    for (SoundChannel& external : m_ExternalChannels)
        if (SoundChannelInstance* instance = external.operator->())
            instance->Stop();
    m_ExternalChannels.clear();
    ReleaseResources();
    Super::CleanupBeforeDestroy();
}

void AudioSource::AddToManager()
{
    AudioManager* manager = Manager();
    if (!Usable(manager))
        return;
    if (m_PlayOnAwake && !m_MainChannel.IsValid() && IsWorldPlaying())
    {
        if (manager->GetAudioListener() != nullptr)
        {
            m_PlayOnAwakePending = false;
            Play(0.0);
        }
        else
        {
            // Without a listener the start waits for the first update; the clip loads meanwhile.
            m_PlayOnAwakePending = true;
            if (AudioClip* clip = GetClip())
                clip->RequestLoad();
            manager->AddSource(this);
        }
    }
    ReattachExternalChannels();
}

void AudioSource::ReattachExternalChannels()
{
    if (m_ExternalChannels.empty())
        return;
    EnsureChannelGroups();
    m_ExternalChannels.erase(std::remove_if(m_ExternalChannels.begin(), m_ExternalChannels.end(), [](const SoundChannel& held) { return !held.IsValid(); }),
                             m_ExternalChannels.end());
    for (SoundChannel& external : m_ExternalChannels)
    {
        external.setChannelGroup(m_dryGroup);
        ApplyChannelParameters(external);
        external.setMute(Mute);
    }
    RebuildEffectChain();
    ApplySettings();
    CopySpatializerMatrices();
    CopyAmbisonicMatrices();
    if (!m_ExternalChannels.empty())
        Manager()->AddSource(this);
}

void AudioSource::RemoveFromManager()
{
    ReleaseResources();
}

void AudioSource::AwakeAfterKitReload()
{
    m_dryGroup = m_wetGroup = nullptr;
    if (m_PlayOnAwake && IsAddedToManager())
        Play(0.0);
}

void AudioSource::ReleaseKitResources()
{
    ReleaseResources();
}

void AudioSource::EnsureChannelGroups()
{
    AudioManager* manager = Manager();
    FMOD::System* system = manager->GetFMODSystem();
    if (m_dryGroup == nullptr)
        CheckFMODResult(system->createChannelGroup("ASrcDryGroup", &m_dryGroup), kSourceFile, __LINE__,
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_wetGroup == nullptr)
        CheckFMODResult(system->createChannelGroup("ASrcWetGroup", &m_wetGroup), kSourceFile, __LINE__,
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    EnsureSpatializer();
    ApplyOutputRouting();
    // A suspended mixer (and every one downstream) hears the source again.
    if (AudioMixerGroup* group = GetOutputMixerGroup())
        if (AudioMixer* mixer = group->m_AudioMixer.Resolve())
            mixer->WakeUp();
}

void AudioSource::ApplyOutputRouting()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    AudioManager* manager = Manager();
    FMOD::ChannelGroup* parent = nullptr;
    if (AudioMixerGroup* group = GetOutputMixerGroup())
        if (AudioMixer* mixer = group->m_AudioMixer.Resolve())
            parent = mixer->GetGroupChannelGroup(group->m_GroupID);
    if (parent == nullptr)
        parent = BypassListenerEffects ? manager->GetChannelGroup_NoFX_UseVol() : manager->GetChannelGroup_FX_UseVol();
    FMOD::ChannelGroup* current = nullptr;
    FMOD::ChannelGroup* dryTarget = BypassEffects ? parent : m_wetGroup;
    CheckFMODResult(m_dryGroup->getParentGroup(&current), kSourceFile, __LINE__, "m_dryGroup->getParentGroup(&parentGroup)");
    if (current != dryTarget)
        CheckFMODResult(dryTarget->addGroup(m_dryGroup), kSourceFile, __LINE__, BypassEffects ? "newParentGroup->addGroup(m_dryGroup)" : "m_wetGroup->addGroup(m_dryGroup)");
    CheckFMODResult(m_wetGroup->getParentGroup(&current), kSourceFile, __LINE__, "m_wetGroup->getParentGroup(&parentGroup)");
    if (current != parent)
        CheckFMODResult(parent->addGroup(m_wetGroup), kSourceFile, __LINE__, "newParentGroup->addGroup(m_wetGroup)");
    RebuildEffectChain();
}

AudioMixerGroup* AudioSource::GetOutputMixerGroup() const
{
    return dynamic_cast<AudioMixerGroup*>(ResolveInstanceID(OutputAudioMixerGroup.m_InstanceID));
}

void AudioSource::ApplySettings()
{
    ApplyOutputRouting();
    DopplerLevel = std::clamp(DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    Priority = std::clamp(Priority, 0, 256);
    MinDistance = MinDistance < 0.0f ? 0.0f : std::min(MinDistance, MaxDistance);
    MaxDistance = std::max(MaxDistance, MinDistance);
    Pan2D = std::clamp(Pan2D, -1.0f, 1.0f);
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    SetSpatialize(Spatialize);
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
    {
        channel->setPriority(Priority);
        channel->SetLoop(Loop);
        channel->setMute(Mute);
        channel->m_SourceVolume = m_Volume;
        channel->UpdateVolume();
        channel->setPan(Pan2D);
        channel->set3DMinMaxDistance(MinDistance, MaxDistance);
        channel->set3DPanLevel(GetSpatialBlend());
    }
    UpdateParameterCache(CurrentDeltaTime());
}

void AudioSource::SetSpatialize(bool value)
{
    Spatialize = value;
    AudioManager* manager = Manager();
    if (!Usable(manager))
        return;
    // The spatializer effect follows the flag; without a usable plug-in there is none to make (and
    // its warning was given when the groups were made).
    const bool hasEffect = m_SpatializerDSP != nullptr;
    if (value ? !hasEffect && manager->GetSpatializerPlugin() != nullptr : hasEffect)
        EnsureChannelGroups();
}

void AudioSource::Play(double delay)
{
    AudioManager* manager = Manager();
    if (!Usable(manager))
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioClip* clip = GetClip();
    if (clip != nullptr && clip->m_Ambisonic && Spatialize)
        WarningStringObject("Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and "
                            "SetSpatializerFloat script calls may not work as expected.",
                            GetInstanceID());
    EnsureChannelGroups();
    if (clip != nullptr && clip->GetLoadState() == SoundHandleAPI::kLoadStateNone)
        clip->RequestLoad();
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
    {
        channel->setChannelGroup(m_dryGroup);
        // A channel held by a pause resumes with fresh settings.
        if (channel->m_Paused && (manager->m_IsPaused || manager->m_IsApplicationPaused || m_Paused))
        {
            m_Paused = false;
            ApplySettings();
            ApplyChannelParameters(m_MainChannel);
            CopySpatializerMatrices();
            CopyAmbisonicMatrices();
            UpdatePauseState();
            return;
        }
        Stop();
    }
    m_Paused = false;
    m_PlayOnAwakePending = false;
    if (clip != nullptr)
        m_MainChannel = clip->CreateChannel(true, 0);
    else if (!PlayScriptFilter())
        return;
    if (m_MainChannel.IsValid())
    {
        m_MainChannel.setChannelGroup(m_dryGroup);
        if (clip != nullptr && clip->m_Ambisonic)
            SetupAmbisonicDecoder(m_MainChannel);
        RebuildEffectChain();
        ApplySettings();
        ApplyChannelParameters(m_MainChannel);
        CopySpatializerMatrices();
        CopyAmbisonicMatrices();
        manager->AddScheduledSource(this, delay);
    }
    // "InvokeOnAudioSourcePlay", with or without a channel.
    if (AudioManagedCallbacks& callbacks = GetAudioManagedCallbacks(); callbacks.sourcePlay != nullptr)
        callbacks.sourcePlay(this);
}

namespace
{
// The script components of the GameObject, in component order.
template<class F>
void ForEachScriptComponent(GameObject* object, F&& function)
{
    if (object == nullptr)
        return;
    for (int32_t i = 0; i < object->GetComponentCount(); ++i)
    {
        Reder::Component& component = object->GetComponentAtIndex(i);
        if (component.Is<MonoBehaviour>())
            function(static_cast<MonoBehaviour&>(component));
    }
}
} // namespace

template<class F>
void AudioSource::ForEachFilterDSP(bool create, F&& function)
{
    ForEachScriptComponent(GetGameObjectPtr(), [&](MonoBehaviour& behaviour) {
        if (FMOD::DSP* dsp = GetScriptFilterDSP(behaviour, create))
            function(behaviour, *dsp);
    });
}

bool AudioSource::PlayScriptFilter()
{
    AudioCustomFilter* played = nullptr;
    ForEachFilterDSP(true, [&](MonoBehaviour& behaviour, FMOD::DSP&) {
        if (played == nullptr)
            played = GetScriptFilter(behaviour, false);
    });
    if (played == nullptr)
        return true;
    FMOD::DSP* dsp = played->GetDSP();
    m_CustomFilter = played;
    played->m_Source = this;
    CheckFMODResult(dsp->remove(), kSourceFile, __LINE__, "dsp->remove()");
    FMOD::System* system = Manager()->GetFMODSystem();
    FMOD::Channel* fmodChannel = nullptr;
    FMOD_RESULT result = system->playDSP(FMOD_CHANNEL_FREE, dsp, true, &fmodChannel);
    if (result == FMOD_ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return false;
    }
    if (result != FMOD_OK)
    {
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(), GetInstanceID());
        return false;
    }
    CheckFMODResult(fmodChannel->setMode(FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE), kSourceFile, __LINE__, "fmodChannel->setMode(mode)");
    int samplerate = 0;
    CheckFMODResult(system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr), kSourceFile, __LINE__,
                    "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)");
    CheckFMODResult(fmodChannel->setFrequency(float(samplerate)), kSourceFile, __LINE__, "fmodChannel->setFrequency(samplerate)");
    m_MainChannel = SoundChannel::Create(SoundHandle(), true);
    m_MainChannel->SetFMODChannel(fmodChannel);
    return true;
}

void AudioSource::EnsureSpatializer()
{
    AudioManager* manager = Manager();
    if (!Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            CheckFMODResult(m_SpatializerDSP->release(), kSourceFile, __LINE__, "m_SpatializerDSP->release()");
        m_SpatializerDSP = nullptr;
        return;
    }
    if (m_SpatializerDSP != nullptr || manager->m_SpatializerPlugin.empty())
        return;
    AudioEffectPluginRef* plugin = manager->GetSpatializerPlugin();
    if (plugin == nullptr)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project settings, but the "
                            "associated plugin was not found or initialized properly. Please make sure that the selected spatializer is compatible with "
                            "the target.",
                            GetInstanceID());
        return;
    }
    m_SpatializerDSP = plugin->CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr, &m_SpatializerData);
    if (m_SpatializerDSP == nullptr)
        WarningStringObject("Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure that the "
                            "selected spatializer is compatible with the target.",
                            GetInstanceID());
}

void AudioSource::SetupAmbisonicDecoder(SoundChannel& handle)
{
    AudioManager* manager = Manager();
    if (m_AmbisonicData == nullptr)
    {
        m_AmbisonicData = std::make_unique<AmbisonicData>();
        for (int i = 0; i < 4; ++i)
            m_AmbisonicData->listenerMatrix[i * 5] = m_AmbisonicData->sourceMatrix[i * 5] = 1.0f;
        m_AmbisonicData->volume = 1.0f;
    }
    const float notSet = std::numeric_limits<float>::infinity();
    if (AudioEffectPluginRef* plugin = manager->GetAmbisonicDecoderPlugin(kAudioEffectAmbisonicDecoder))
        if (plugin->plugin != nullptr && m_AmbisonicParameters.size() != plugin->plugin->definition.parameterCount)
            m_AmbisonicParameters.assign(plugin->plugin->definition.parameterCount, notSet);
    SoundChannelInstance* channel = handle.operator->();
    if (channel == nullptr || channel->m_AmbisonicDSP != nullptr)
        return;
    FMOD::DSP* decoder = channel->AttachAmbisonicDecoder(int(kAudioEffectAmbisonicDecoder), m_AmbisonicData.get());
    if (decoder == nullptr)
    {
        WarningStringObject("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. Make sure an "
                            "ambisonic decoder is selected in the audio settings.",
                            GetInstanceID());
        return;
    }
    // Stored values go to the decoder; the decoder's own fill the rest.
    for (size_t i = 0; i < m_AmbisonicParameters.size(); ++i)
    {
        if (m_AmbisonicParameters[i] != notSet)
            decoder->setParameter(int(i), m_AmbisonicParameters[i]);
        else if (float value = 0.0f; decoder->getParameter(int(i), &value, nullptr, 0) == FMOD_OK)
            m_AmbisonicParameters[i] = value;
    }
}

void AudioSource::RebuildEffectChain()
{
    if (m_wetGroup == nullptr)
        return;
    FMOD::DSP* played = m_CustomFilter != nullptr ? m_CustomFilter->GetDSP() : nullptr;
    ForEachFilterDSP(true, [&](MonoBehaviour&, FMOD::DSP& dsp) {
        if (&dsp == played)
            return;
        CheckFMODResult(dsp.remove(), kSourceFile, __LINE__, "dsp->remove()");
        CheckFMODResult(m_wetGroup->addDSP(&dsp, nullptr), kSourceFile, __LINE__, "m_wetGroup->addDSP(dsp, 0)");
    });
    // The spatializer before the script filters, or after them.
    if (m_SpatializerDSP != nullptr)
    {
        CheckFMODResult(m_SpatializerDSP->remove(), kSourceFile, __LINE__, "m_SpatializerDSP->remove()");
        if (BypassEffects || !SpatializePostEffects)
            CheckFMODResult(m_dryGroup->addDSP(m_SpatializerDSP, nullptr), kSourceFile, __LINE__, "m_dryGroup->addDSP(m_SpatializerDSP, NULL)");
        else
            CheckFMODResult(m_wetGroup->addDSP(m_SpatializerDSP, nullptr), kSourceFile, __LINE__, "m_wetGroup->addDSP(m_SpatializerDSP, NULL)");
    }
    SetEffectsActive(!m_EffectsVirtualized);
}

void AudioSource::AttachExternalChannel(SoundChannel channel)
{
    AudioManager* manager = Manager();
    if (!Usable(manager) || !channel.IsValid())
        return;
    // A disabled source is silent and not updated: the channel is held, muted, until it is enabled.
    if (!IsAddedToManager())
    {
        channel.setMute(true);
        m_ExternalChannels.push_back(channel);
        return;
    }
    EnsureChannelGroups();
    channel.setChannelGroup(m_dryGroup);
    RebuildEffectChain();
    ApplySettings();
    ApplyChannelParameters(channel);
    CopySpatializerMatrices();
    CopyAmbisonicMatrices();
    manager->AddSource(this);
    m_ExternalChannels.push_back(channel);
}

void AudioSource::AddChannelForUpdate(const SoundChannel& channel)
{
    AudioManager* manager = Manager();
    if (!Usable(manager) || !IsAddedToManager())
        return;
    if (!m_SourceNode.IsLinked())
    {
        EnsureChannelGroups();
        RebuildEffectChain();
        ApplySettings();
        manager->AddSource(this);
    }
    if (!channel.IsValid())
        return;
    for (const SoundChannel& queued : m_UpdateChannels)
        if (queued.operator->() == channel.operator->())
            return;
    m_UpdateChannels.push_back(channel);
}

void AudioSource::DetachExternalChannel(const SoundChannel& channel)
{
    SoundChannelInstance* detached = channel.operator->();
    m_ExternalChannels.erase(std::remove_if(m_ExternalChannels.begin(), m_ExternalChannels.end(),
                                            [&](const SoundChannel& held) { return !held.IsValid() || held.operator->() == detached; }),
                             m_ExternalChannels.end());
    // A detached voice is no longer heard through this source.
    if (detached != nullptr)
        detached->setMute(true);
    ReleaseIfIdle(false);
}

void AudioSource::Stop()
{
    m_PlayOnAwakePending = false;
    m_HasScheduledStart = false;
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
        channel->Stop();
    m_MainChannel = SoundChannel();
    if (m_CustomFilter != nullptr)
    {
        if (FMOD::DSP* dsp = m_CustomFilter->GetDSP())
            CheckFMODResult(dsp->remove(), kSourceFile, __LINE__, "dsp->remove()");
        m_CustomFilter->m_Source = nullptr;
        m_CustomFilter = nullptr;
    }
    ReleaseIfIdle(false);
}

void AudioSource::Pause()
{
    m_Paused = true;
    UpdatePauseState();
}

bool AudioSource::IsPlaying() const
{
    if (m_DrivenByPlayable || m_ScheduledNode.IsLinked())
        return true;
    SoundChannelInstance* channel = m_MainChannel.operator->();
    if (channel == nullptr)
        return m_PlayOnAwakePending;
    if (channel->m_Paused)
        return false;
    bool playing = false;
    if (channel->isPlaying(&playing) == FMOD_OK)
        return playing;
    return channel->m_WaitingNode.IsLinked();
}

void AudioSource::ShiftScheduledDelays(uint64_t ticks)
{
    SoundChannelInstance* channel = m_MainChannel.operator->();
    if (!m_HasScheduledStart || channel == nullptr)
        return;
    unsigned int hi = 0, lo = 0;
    if (channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo) != FMOD_OK)
        return;
    uint64_t start = uint64_t(hi) << 32 | lo;
    start = ticks > UINT64_MAX - start ? UINT64_MAX : start + ticks;
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = Manager();
    bool systemPaused = manager != nullptr && (manager->m_IsApplicationPaused || (manager->m_IsPaused && !m_IgnoreListenerPause));
    uint64_t now = manager != nullptr && manager->GetFMODSystem() != nullptr ? manager->GetDSPClock() : 0;
    if (systemPaused)
    {
        if (m_PausedAtDSPClock == 0)
            m_PausedAtDSPClock = now;
    }
    else if (m_PausedAtDSPClock != 0)
    {
        if (m_HasScheduledStart && now > m_PausedAtDSPClock)
            ShiftScheduledDelays(now - m_PausedAtDSPClock);
        m_PausedAtDSPClock = 0;
    }
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
    {
        channel->m_Paused = systemPaused || m_Paused;
        channel->UpdatePauseState();
    }
}

bool AudioSource::InPass(int32_t pass)
{
    if (m_UpdatePass == 0)
        m_UpdatePass = GetGameObjectPtr() != nullptr ? GetAutomaticVelocityUpdateMode(GetGameObject()) : 2;
    return m_UpdatePass == pass;
}

void AudioSource::Update()
{
    if (m_PlayOnAwakePending)
    {
        m_PlayOnAwakePending = false;
        UpdateParameterCache(CurrentDeltaTime());
        Play(0.0);
    }
    if (!IsPlaying() && m_UpdateChannels.empty())
    {
        ReleaseIfIdle(false);
        // Channels of other producers keep the source in the list and still follow it.
        if (!m_SourceNode.IsLinked())
            return;
    }
    if (InPass(2))
        UpdateChannels(CurrentDeltaTime());
}

void AudioSource::FixedUpdate()
{
    TimeManager* time = FindTimeManager();
    if (InPass(1))
        UpdateChannels(time != nullptr ? time->GetFixedDeltaTime() : 0.0f);
}

void AudioSource::UpdateChannels(float deltaTime)
{
    if (!IsAddedToManager())
        return;
    if (!m_MainChannel.IsValid())
    {
        m_HasScheduledStart = false;
        m_ScheduledNode.Unlink();
    }
    m_ExternalChannels.erase(std::remove_if(m_ExternalChannels.begin(), m_ExternalChannels.end(), [](const SoundChannel& held) { return !held.IsValid(); }),
                             m_ExternalChannels.end());
    std::vector<SoundChannel> queued;
    queued.swap(m_UpdateChannels);
    if (!m_MainChannel.IsValid() && m_ExternalChannels.empty() && queued.empty())
        return;
    UpdateParameterCache(deltaTime);
    bool allVirtual = ApplyChannelParameters(m_MainChannel);
    for (SoundChannel& external : m_ExternalChannels)
        allVirtual = ApplyChannelParameters(external) && allVirtual;
    for (SoundChannel& playable : queued)
        allVirtual = ApplyChannelParameters(playable) && allVirtual;
    // Nothing is heard: the spatializer may rest until a channel is real again.
    AudioManager* manager = Manager();
    const bool virtualized = allVirtual && manager != nullptr && manager->m_VirtualizeEffects;
    if (virtualized != m_EffectsVirtualized)
    {
        SetEffectsActive(!virtualized);
        m_EffectsVirtualized = virtualized;
    }
    CopySpatializerMatrices();
    CopyAmbisonicMatrices();
}

void AudioSource::SetEffectsActive(bool active)
{
    if (m_SpatializerDSP != nullptr)
        CheckFMODResult(m_SpatializerDSP->setActive(active), kSourceFile, __LINE__, "m_SpatializerDSP->setActive(active)");
}

void AudioSource::CopySpatializerMatrices()
{
    if (m_SpatializerData == nullptr)
        return;
    memcpy(m_SpatializerData->listenerMatrix, m_Cache.listenerMatrix, sizeof(m_Cache.listenerMatrix));
    memcpy(m_SpatializerData->sourceMatrix, m_Cache.sourceMatrix, sizeof(m_Cache.sourceMatrix));
}

void AudioSource::CopyAmbisonicMatrices()
{
    if (m_AmbisonicData == nullptr)
        return;
    memcpy(m_AmbisonicData->listenerMatrix, m_Cache.listenerMatrix, sizeof(m_Cache.listenerMatrix));
    memcpy(m_AmbisonicData->sourceMatrix, m_Cache.sourceMatrix, sizeof(m_Cache.sourceMatrix));
    m_AmbisonicData->outputChannels = m_Cache.outputChannelCount;
}

int32_t ReverbLevelOfMix(float mix)
{
    if (mix > 1.0f)
        return int32_t((mix - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return int32_t(std::log10(mix) * 2000.0f);
    return -10000;
}

float AudioSource::ComputeRolloffAttenuation(float distance) const
{
    float result = 1.0f;
    switch (rolloffMode)
    {
    case Logarithmic:
    {
        AudioManager* manager = Manager();
        float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        float scaled = scale != 1.0f && MinDistance < distance ? MinDistance + scale * (distance - MinDistance) : distance;
        result = MinDistance / std::max(scaled, 0.000001f);
        break;
    }
    case Linear: result = MaxDistance - MinDistance <= 0.0f ? 1.0f : (MaxDistance - distance) / (MaxDistance - MinDistance); break;
    case Custom: result = MaxDistance > 0.0f ? rolloffCustomCurve.Evaluate(distance / MaxDistance) : 1.0f; break;
    default: break;
    }
    return std::isfinite(result) ? std::clamp(result, 0.0f, 1.0f) : 1.0f;
}

namespace
{
// A distance curve: evaluated at the normalised distance unless it has one key or no maximum.
float ReadCurve(const AnimationCurveTpl<float>& curve, float distance, float maxDistance)
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKey(0).value;
}

// The velocity of the GameObject's own 3D rigid body, through the physics module.
bool RigidbodyVelocity(GameObject* object, Vector3f& velocity)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    const TypeRecord* rigidbodyType = physics != nullptr && object != nullptr ? FindTypeByName("Rigidbody") : nullptr;
    Reder::Component* body = rigidbodyType != nullptr ? object->QueryComponentByType(rigidbodyType) : nullptr;
    if (body == nullptr)
        return false;
    velocity = physics->GetRigidbodyVelocity(*body);
    return true;
}
} // namespace

namespace
{
int32_t OutputChannelsOfSpeakerMode(int32_t mode)
{
    switch (mode)
    {
    case 1: return 1;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 8;
    default: return 2;
    }
}

// An effect that attenuates by distance itself answers through its data's callback.
float EffectAttenuation(FMOD::DSP* dsp, void* callback, float distance, float attenuation)
{
    AudioEffectState* state = callback != nullptr ? GetEffectStateOfDSP(dsp) : nullptr;
    if (state == nullptr)
        return attenuation;
    float out = attenuation;
    return reinterpret_cast<AudioEffectDistanceAttenuationCallback>(callback)(state, distance, attenuation, &out) == 0 ? out : attenuation;
}
} // namespace

void AudioSource::UpdateParameterCache(float deltaTime)
{
    AudioManager* manager = Manager();
    ParameterCache& cache = m_Cache;
    Vector3f position(cache.position[0], cache.position[1], cache.position[2]);
    GameObject* object = GetGameObjectPtr();
    Matrix4x4f localToWorld;
    if (object != nullptr && object->GetTransform() != nullptr)
    {
        position = object->GetTransform()->GetPosition();
        localToWorld = object->GetTransform()->GetLocalToWorldMatrix();
    }
    memcpy(cache.sourceMatrix, localToWorld.m_Data, sizeof(cache.sourceMatrix));
    // A body's own velocity, else the Transform's motion.
    Vector3f velocity;
    if (!RigidbodyVelocity(object, velocity))
    {
        float inverse = deltaTime > 0.0f && m_HasCachedPosition ? 1.0f / deltaTime : 0.0f;
        velocity = Vector3f((position.x - cache.position[0]) * inverse, (position.y - cache.position[1]) * inverse, (position.z - cache.position[2]) * inverse);
    }
    cache.velocity[0] = velocity.x;
    cache.velocity[1] = velocity.y;
    cache.velocity[2] = velocity.z;
    cache.position[0] = position.x;
    cache.position[1] = position.y;
    cache.position[2] = position.z;
    m_HasCachedPosition = true;
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    memcpy(cache.listenerMatrix, listener != nullptr ? listener->m_Matrix : cache.sourceMatrix, sizeof(cache.listenerMatrix));
    cache.outputChannelCount = manager != nullptr && manager->GetFMODSystem() != nullptr ? OutputChannelsOfSpeakerMode(manager->m_AppliedSpeakerMode) : 2;
    if (listener != nullptr)
    {
        for (int i = 0; i < 3; ++i)
        {
            cache.relativePosition[i] = cache.position[i] - listener->GetPosition()[i];
            cache.relativeVelocity[i] = cache.velocity[i] - listener->GetVelocity()[i];
        }
        cache.distance = std::sqrt(cache.relativePosition[0] * cache.relativePosition[0] + cache.relativePosition[1] * cache.relativePosition[1] +
                                   cache.relativePosition[2] * cache.relativePosition[2]);
    }
    else
    {
        cache.relativeVelocity[0] = cache.relativeVelocity[1] = cache.relativeVelocity[2] = 0.0f;
        cache.relativePosition[0] = cache.relativePosition[1] = 0.0f;
        cache.relativePosition[2] = 1.0f;
        cache.distance = 0.0f;
    }
    cache.spatialBlendLevel = std::clamp(ReadCurve(panLevelCustomCurve, cache.distance, MaxDistance), 0.0f, 1.0f);
    float spread = ReadCurve(spreadCustomCurve, cache.distance, MaxDistance);
    cache.spread = spread < 0.0f ? 0.0f : std::min(spread, 1.0f) * 360.0f;
    cache.stereoPan = std::clamp(Pan2D, -1.0f, 1.0f);
    cache.minDistance = MinDistance;
    cache.maxDistance = MaxDistance;
    cache.reverbZoneMix = BypassReverbZones ? 0.0f : std::clamp(ReadCurve(reverbZoneMixCustomCurve, cache.distance, MaxDistance), 0.0f, 1.1f);
    cache.reverbLevel = ReverbLevelOfMix(cache.reverbZoneMix);
    cache.dopplerPitch = 1.0f;
    if (DopplerLevel > 0.0f && cache.spatialBlendLevel > 0.0f)
    {
        float factor = manager != nullptr ? manager->m_DopplerFactor : 1.0f;
        float r = cache.distance;
        float v = r > 0.0f ? (cache.relativeVelocity[0] * cache.relativePosition[0] + cache.relativeVelocity[1] * cache.relativePosition[1] +
                              cache.relativeVelocity[2] * cache.relativePosition[2]) /
                                 r
                           : 0.0f;
        float k = std::max((340.0f - factor * cache.dopplerLevel * v) / 340.0f, 0.000001f);
        cache.dopplerPitch = 1.0f - cache.spatialBlendLevel + cache.spatialBlendLevel * k;
    }
    cache.dopplerLevel = DopplerLevel;
    cache.attenuation = ComputeRolloffAttenuation(cache.distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
        cache.attenuation = EffectAttenuation(m_SpatializerDSP, m_SpatializerData->distanceAttenuationCallback, cache.distance, cache.attenuation);
    cache.volume = SpatializedVolume(cache.attenuation);
    cache.mute = Mute;
    cache.priority = Priority;
}

// Where a spatializer's distance attenuation goes: the effect's own, its input (after the
// filters) or the source's volume; the dry group's audibility follows it.
float AudioSource::SpatializedVolume(float attenuation)
{
    float volume = m_Volume, audibility = 1.0f;
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        const float b = (attenuation - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
        const AudioEffectDefinition* definition = GetEffectDefinitionOfDSP(m_SpatializerDSP);
        float gain = 1.0f;
        if (definition != nullptr && (definition->flags & kAudioEffectAppliesDistanceAttenuation) != 0)
            audibility = b;
        else if (SpatializePostEffects && !BypassEffects)
            gain = audibility = b;
        else
            volume *= b;
        FMOD::DSPConnection* connection = nullptr;
        CheckFMODResult(m_SpatializerDSP->getInput(0, nullptr, &connection), kSourceFile, __LINE__, "dsp->getInput(0, NULL, &dspCon)");
        if (connection != nullptr)
            CheckFMODResult(connection->setMix(gain), kSourceFile, __LINE__, "dspCon->setMix(gain)");
    }
    if (m_dryGroup != nullptr)
        CheckFMODResult(m_dryGroup->setAudibilityFactor(audibility), kSourceFile, __LINE__, "m_dryGroup->setAudibilityFactor(audibilityFactor)");
    return volume;
}

bool AudioSource::ApplyChannelParameters(SoundChannel& handle)
{
    SoundChannelInstance* channel = handle.operator->();
    if (channel == nullptr)
        return true;
    const ParameterCache& cache = m_Cache;
    const bool spatializer = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr;
    const bool ambisonic = channel->m_AmbisonicDSP != nullptr && m_AmbisonicData != nullptr;
    // A spatializer or an ambisonic decoder attenuates by itself.
    channel->m_AttenuationVolume = spatializer || ambisonic ? 1.0f : cache.attenuation * cache.spatialBlendLevel + (1.0f - cache.spatialBlendLevel);
    channel->UpdateVolume();
    if (ambisonic)
    {
        const float a = EffectAttenuation(channel->m_AmbisonicDSP, m_AmbisonicData->distanceAttenuationCallback, cache.distance, cache.attenuation);
        channel->m_SpatializerAttenuation = (a - 1.0f) * m_AmbisonicData->spatialBlend + 1.0f;
    }
    FMOD_VECTOR position = {cache.position[0], cache.position[1], cache.position[2]};
    FMOD_VECTOR velocity = {cache.velocity[0], cache.velocity[1], cache.velocity[2]};
    channel->set3DAttributes(&position, &velocity);
    // The effect pans; the kit's own panning stays out of its way.
    if (m_SpatializerDSP != nullptr || channel->m_AmbisonicDSP != nullptr)
    {
        CheckFMODResult(channel->set3DPanLevel(0.0f), kSourceFile, __LINE__, "channel.set3DPanLevel(0.0f)");
        CheckFMODResult(channel->setPan(0.0f), kSourceFile, __LINE__, "channel.setPan(0.0f)");
    }
    else
    {
        CheckFMODResult(channel->set3DPanLevel(cache.spatialBlendLevel), kSourceFile, __LINE__, "channel.set3DPanLevel(cache.spatialBlendLevel)");
        CheckFMODResult(channel->set3DSpread(cache.spread), kSourceFile, __LINE__, "channel.set3DSpread(cache.spread)");
        CheckFMODResult(channel->setPan(cache.stereoPan), kSourceFile, __LINE__, "channel.setPan(cache.stereoPan)");
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = cache.spatialBlendLevel;
        m_SpatializerData->spread = cache.spread;
        m_SpatializerData->stereoPan = cache.stereoPan;
    }
    if (m_AmbisonicData != nullptr)
    {
        m_AmbisonicData->spatialBlend = cache.spatialBlendLevel;
        m_AmbisonicData->spread = cache.spread;
        m_AmbisonicData->stereoPan = cache.stereoPan;
    }
    CheckFMODResult(channel->set3DMinMaxDistance(cache.minDistance, cache.maxDistance), kSourceFile, __LINE__,
                    "channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance)");
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->minDistance = cache.minDistance;
        m_SpatializerData->maxDistance = cache.maxDistance;
    }
    FMOD_REVERB_CHANNELPROPERTIES properties{};
    CheckFMODResult(channel->getReverbProperties(&properties), kSourceFile, __LINE__, "channel.getReverbProperties(&props)");
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = cache.reverbZoneMix;
    if (m_AmbisonicData != nullptr)
        m_AmbisonicData->reverbZoneMix = cache.reverbZoneMix;
    // The effect sends to the reverb itself.
    properties.Room = m_SpatializerData != nullptr || m_AmbisonicData != nullptr ? -10000 : cache.reverbLevel;
    CheckFMODResult(channel->setReverbProperties(&properties), kSourceFile, __LINE__, "channel.setReverbProperties(&props)");
    channel->m_DopplerPitch = cache.dopplerPitch;
    channel->UpdatePitch();
    float volume = cache.volume;
    if (ambisonic)
    {
        volume *= channel->m_SpatializerAttenuation;
        m_AmbisonicData->volume = cache.mute ? 0.0f : volume;
    }
    channel->m_SourceVolume = volume;
    channel->UpdateVolume();
    channel->setMute(cache.mute);
    CheckFMODResult(channel->setPriority(cache.priority), kSourceFile, __LINE__, "channel.setPriority(cache.priority)");
    if (m_SpatializerDSP != nullptr)
        channel->m_OwnerFlags |= 2u;
    else
        channel->m_OwnerFlags &= ~2u;
    bool isVirtual = true;
    FMOD_RESULT result = channel->isVirtual(&isVirtual);
    CheckFMODResult(result, kSourceFile, __LINE__, "channel->isVirtual(&isVirtual)");
    return result != FMOD_OK || isVirtual;
}

void AudioSource::ReleaseIfIdle(bool ignoreExternal)
{
    if (m_MainChannel.IsValid() || !m_UpdateChannels.empty() || (!ignoreExternal && !m_ExternalChannels.empty()))
        return;
    // An idle source's filters no longer process.
    ForEachFilterDSP(false, [](MonoBehaviour&, FMOD::DSP& dsp) { CheckFMODResult(dsp.remove(), kSourceFile, __LINE__, "dsp->remove()"); });
    if (AudioManager* manager = Manager())
        manager->RemoveSource(this);
}

void AudioSource::ReleaseResources()
{
    // Other producers' voices are muted, not stopped: they belong to their producers.
    for (SoundChannel& external : m_ExternalChannels)
        external.setMute(true);
    m_ExternalChannels.clear();
    m_UpdateChannels.clear();
    Stop();
    ForEachFilterDSP(false, [](MonoBehaviour& behaviour, FMOD::DSP&) { GetScriptFilter(behaviour, false)->Cleanup(); });
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        CheckFMODResult(m_SpatializerDSP->release(), kSourceFile, __LINE__, "m_SpatializerDSP->release()");
    m_SpatializerDSP = nullptr;
    // The stopped channel took its decoder with it.
    m_AmbisonicData.reset();
    m_AmbisonicParameters.clear();
    m_ScheduledNode.Unlink();
    m_SourceNode.Unlink();
    if (m_dryGroup != nullptr)
        CheckFMODResult(m_dryGroup->release(), kSourceFile, __LINE__, "m_dryGroup->release()");
    if (m_wetGroup != nullptr)
        CheckFMODResult(m_wetGroup->release(), kSourceFile, __LINE__, "m_wetGroup->release()");
    m_dryGroup = m_wetGroup = nullptr;
}

void AudioSource::SetClip(AudioClip* clip)
{
    InstanceID id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_audioClip.GetInstanceID())
        return;
    Stop();
    m_audioClip = PPtr<AudioClip>(clip);
}

AudioClip* AudioSource::GetClip() const
{
    return m_audioClip.Resolve();
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    // Negative pitch plays backwards, which only decoded data can.
    AudioClip* clip = GetClip();
    if (pitch < 0.0f && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != SampleClip::kDecompressOnLoad)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored "
                            "in an uncompressed format or will be decompressed at load time.",
                            GetInstanceID());
        return;
    }
    // A movie feeds its audio in real time: it cannot run backwards or far ahead.
    if (clip != nullptr && clip->GetMovie() != nullptr)
        pitch = std::clamp(pitch, 0.0f, 3.0f);
    m_Pitch = pitch;
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
    {
        channel->m_Pitch = m_Pitch;
        channel->UpdatePitch();
    }
}

void AudioSource::SetLoop(bool loop)
{
    if (loop == Loop)
        return;
    Loop = loop;
    if (SoundChannelInstance* channel = m_MainChannel.operator->())
        channel->SetLoop(loop);
}

void AudioSource::SetSpatialBlend(float blend)
{
    // A NaN key is no key: the curve is left empty.
    if (std::isnan(blend))
    {
        panLevelCustomCurve.Assign(nullptr, nullptr);
        panLevelCustomCurve.InvalidateCache();
        return;
    }
    SetSingleKey(panLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

float AudioSource::GetSpatialBlend() const
{
    return panLevelCustomCurve.GetKeyCount() > 0 ? panLevelCustomCurve.GetKey(0).value : 0.0f;
}

AudioListener::AudioListener(MemLabelId label) : AudioBehaviour(label)
{
    memset(m_Matrix, 0, sizeof(m_Matrix));
    for (int i = 0; i < 4; ++i)
        m_Matrix[i * 5] = 1.0f;
}

void AudioListener::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ExtensionProperties.Reset();
}

void AudioListener::AddToManager()
{
    m_HasLastPosition = false;
    if (AudioManager* manager = Manager())
    {
        manager->AddAudioListener(this);
        ApplyFilters();
        // The kit hears from the listener's place at once, not from the next listener pass.
        DoUpdate(0.0f);
    }
}

void AudioListener::RemoveFromManager()
{
    // The script filters stay where ApplyFilters put them.
    if (AudioManager* manager = Manager())
        manager->RemoveAudioListener(this);
}

template<class F>
void AudioListener::ForEachScriptFilter(bool create, F&& function)
{
    ForEachScriptComponent(GetGameObjectPtr(), [&](MonoBehaviour& behaviour) {
        if (create)
            GetScriptFilterDSP(behaviour, true);
        if (AudioCustomFilter* filter = GetScriptFilter(behaviour, false))
            function(*filter);
    });
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVol() == nullptr)
        return;
    ForEachScriptFilter(true, [&](AudioCustomFilter& filter) {
        FMOD::DSP* dsp = filter.GetDSP();
        if (dsp == nullptr)
            return;
        if (filter.m_Source != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
                                "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a "
                                "time. In this case it was attached to the AudioSource firstly, so it remains connected to that.",
                                GetInstanceID());
            return;
        }
        filter.m_Listener = this;
        CheckFMODResult(dsp->remove(), kSourceFile, __LINE__, "dsp->remove()");
        CheckFMODResult(manager->GetChannelGroup_FX_IgnoreVol()->addDSP(dsp, nullptr), kSourceFile, __LINE__,
                        "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    });
}

void AudioListener::ReleaseFilters()
{
    ForEachScriptFilter(false, [](AudioCustomFilter& filter) { filter.Cleanup(); });
}

bool AudioListener::InPass(int32_t pass)
{
    if (velocityUpdateMode == 0)
        velocityUpdateMode = GetGameObjectPtr() != nullptr ? GetAutomaticVelocityUpdateMode(GetGameObject()) : 2;
    return velocityUpdateMode == pass;
}

void AudioListener::Update()
{
    TimeManager* time = FindTimeManager();
    if (InPass(2))
        DoUpdate(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void AudioListener::FixedUpdate()
{
    TimeManager* time = FindTimeManager();
    if (InPass(1))
        DoUpdate(time != nullptr ? time->GetFixedDeltaTime() : 0.0f);
}

void AudioListener::DoUpdate(float deltaTime)
{
    GameObject* object = GetGameObjectPtr();
    Transform* transform = object != nullptr ? object->GetTransform() : nullptr;
    AudioManager* manager = Manager();
    if (transform == nullptr || manager == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    FMOD_VECTOR velocity = {0.0f, 0.0f, 0.0f};
    if (m_HasLastPosition && deltaTime > 0.0f)
        velocity = {(position.x - m_LastPosition[0]) / deltaTime, (position.y - m_LastPosition[1]) / deltaTime, (position.z - m_LastPosition[2]) / deltaTime};
    m_LastPosition[0] = position.x;
    m_LastPosition[1] = position.y;
    m_LastPosition[2] = position.z;
    m_Velocity[0] = velocity.x;
    m_Velocity[1] = velocity.y;
    m_Velocity[2] = velocity.z;
    m_HasLastPosition = true;
    // Unit axes whatever the scale: directions are rotated, not scaled.
    Vector3f up = transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
    Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
    memcpy(m_Matrix, &worldToLocal[0], sizeof(m_Matrix));
    manager->UpdateListener({position.x, position.y, position.z}, velocity, {up.x, up.y, up.z}, {forward.x, forward.y, forward.z});
}
