#include "engine/audio/sound/SoundChannel.h"
#include <algorithm>
#include <cstring>
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/SampleClip.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

namespace
{
const char* const kChannelTypeName = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char* const kChannelFile = "Modules/Audio/Public/sound/SoundChannel";

uint32_t ChannelTag()
{
    static const uint32_t s_Tag = SoundUserDataTag(kChannelTypeName);
    return s_Tag;
}

} // namespace

SoundChannelInstance::SoundChannelInstance(SoundHandle handle, bool paused)
    : m_SoundHandle(handle), m_Paused(paused), m_SharedData(WeakPtr<SoundChannelInstance>::CreateSharedData(kMemAudio, this))
{
    memset(&m_Buffer, 0, sizeof(m_Buffer));
    m_UserData.tag = ChannelTag();
    m_UserData.owner = this;
    m_UserData.typeName = kChannelTypeName;
    AssertMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    if (SoundManager* manager = GetSoundManager())
        manager->m_AllChannels.PushBack(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    AssertMainThread("virtual SoundChannelInstance::~SoundChannelInstance()");
    if (m_AmbisonicDSP != nullptr)
    {
        m_AmbisonicDSP->release();
        m_AmbisonicDSP = nullptr;
    }
    m_SoundNode.Unlink();
    m_WaitingNode.Unlink();
    m_ManagerNode.Unlink();
    // A streamed clip opens a fresh stream for its next play.
    if (SoundHandle::Instance* sound = m_SoundHandle.GetInstance())
        if ((sound->m_Mode & FMOD_CREATESTREAM) != 0 && sound->m_Resource.m_Size != 0)
            if (SampleClip* clip = sound->GetSampleClip())
                clip->ReleaseSoundIfCurrent(SoundHandle(m_SoundHandle));
    m_SharedData->ClearTarget();
    m_SharedData->Release();
    m_SharedData = nullptr;
}

#define STORE_OR_SEND(bits, call)                   \
    do                                              \
    {                                               \
        if (m_FMODChannel == nullptr)               \
        {                                           \
            m_Buffer.dirty |= (bits) | kDirtyAny;   \
            return FMOD_OK;                         \
        }                                           \
        m_Buffer.dirty &= ~(bits);                  \
        FMOD_RESULT result_ = (call);               \
        CheckFMODResult(result_, kChannelFile, __LINE__, #call); \
        return result_;                             \
    } while (0)

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    uint32_t bits = 0;
    if (pos != nullptr)
    {
        m_Buffer.pos = *pos;
        bits |= kDirtyPos;
    }
    if (vel != nullptr)
    {
        m_Buffer.vel = *vel;
        bits |= kDirtyVel;
    }
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= bits | kDirtyAny;
        return FMOD_OK;
    }
    m_Buffer.dirty &= ~bits;
    FMOD_RESULT result = m_FMODChannel->set3DAttributes(pos, vel);
    CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_Buffer.minDist = minDist;
    m_Buffer.maxDist = maxDist;
    // Not above 0 (NaN included) becomes 0; a maximum not above the minimum becomes the minimum.
    float sendMin = minDist > 0.0f ? minDist : 0.0f;
    float sendMax = maxDist > sendMin ? maxDist : sendMin;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= kDirtyMinDist | kDirtyMaxDist | kDirtyAny;
        return FMOD_OK;
    }
    m_Buffer.dirty &= ~(kDirtyMinDist | kDirtyMaxDist);
    FMOD_RESULT result = m_FMODChannel->set3DMinMaxDistance(sendMin, sendMax);
    CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
    return result;
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)");
    m_Buffer.panlevel = level;
    float panlevel = level < 0.0f ? 0.0f : std::min(level, 1.0f);
    STORE_OR_SEND(kDirtyPanLevel, m_FMODChannel->set3DPanLevel(panlevel));
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spreadAngle)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)");
    m_Buffer.spread = spreadAngle;
    float spread = spreadAngle < 0.0f ? 0.0f : std::min(spreadAngle, 360.0f);
    STORE_OR_SEND(kDirtySpread, m_FMODChannel->set3DSpread(spread));
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)");
    m_Buffer.group = group;
    STORE_OR_SEND(kDirtyGroup, m_FMODChannel->setChannelGroup(group));
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    if (delaytype < 0 || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayhi[delaytype] = delayhi;
    m_Buffer.delaylo[delaytype] = delaylo;
    STORE_OR_SEND((kDirtyDelayHi << delaytype) | (kDirtyDelayLo << delaytype), m_FMODChannel->setDelay(delaytype, delayhi, delaylo));
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)");
    m_Buffer.mute = mute;
    STORE_OR_SEND(kDirtyMute, m_FMODChannel->setMute(mute));
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)");
    m_Buffer.pan = pan;
    STORE_OR_SEND(kDirtyPan, m_FMODChannel->setPan(pan));
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)");
    m_Buffer.priority = priority;
    STORE_OR_SEND(kDirtyPriority, m_FMODChannel->setPriority(priority));
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES *)");
    if (reverbproperties == nullptr)
    {
        if (m_FMODChannel == nullptr)
            return FMOD_OK;
        FMOD_RESULT result = m_FMODChannel->setReverbProperties(reverbproperties);
        CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->setReverbProperties(reverbproperties)");
        return result;
    }
    m_Buffer.reverbproperties = *reverbproperties;
    STORE_OR_SEND(kDirtyReverb, m_FMODChannel->setReverbProperties(reverbproperties));
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)");
    m_Buffer.loop = loop;
    STORE_OR_SEND(kDirtyLoop, m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
}

FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Buffer.position_pcm = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= kDirtyPosition | kDirtyAny;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
        m_Buffer.dirty |= kDirtyPosition | kDirtyAny;
    else if (result != FMOD_OK)
        CheckFMODResult(result, kChannelFile, __LINE__, "result");
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* hi, unsigned int* lo)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    if (delaytype < 0 || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    if (hi != nullptr)
        *hi = m_Buffer.delayhi[delaytype];
    if (lo != nullptr)
        *lo = m_Buffer.delaylo[delaytype];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (reverbproperties == nullptr)
        return FMOD_OK;
    *reverbproperties = m_Buffer.reverbproperties;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    FMOD_RESULT result = m_FMODChannel->getReverbProperties(reverbproperties);
    CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    if (m_FMODChannel == nullptr)
    {
        *playing = false;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->isPlaying(playing);
    CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->isPlaying(playing)");
    return result;
}

FMOD_RESULT SoundChannelInstance::isVirtual(bool* isVirtual)
{
    AssertMainThread("FMOD_RESULT SoundChannelInstance::isVirtual(bool *)");
    if (m_FMODChannel == nullptr)
    {
        *isVirtual = true;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->isVirtual(isVirtual);
    CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    float mixVolume = (m_AttenuationVolume * m_SourceVolume) * m_PlayableVolume;
    CheckFMODResult(m_FMODChannel->setVolume(mixVolume), kChannelFile, __LINE__, "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel == nullptr)
        return;
    CheckFMODResult(m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency), kChannelFile, __LINE__,
                    "m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel == nullptr)
        return;
    bool paused = m_Paused;
    CheckFMODResult(m_FMODChannel->setPaused(paused), kChannelFile, __LINE__, "m_FMODChannel->setPaused(paused)");
}

void SoundChannelInstance::SetFMODChannel(FMOD::Channel* fmodchannel)
{
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    if (m_AmbisonicDSP != nullptr)
        fmodchannel->addDSP(m_AmbisonicDSP, nullptr);
    CheckFMODResult(fmodchannel->setUserData(&m_UserData), kChannelFile, __LINE__, "fmodchannel->setUserData(&m_UserData)");
    CheckFMODResult(fmodchannel->setCallback(FMODChannelCallback), kChannelFile, __LINE__, "fmodchannel->setCallback(FMODChannelCallback)");
    CheckFMODResult(fmodchannel->getFrequency(&m_BaseFrequency), kChannelFile, __LINE__, "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if ((dirty & kDirtyAny) == 0)
        return;
    dirty &= ~kDirtyAny;
    const char* file = kChannelFile;
    if (dirty & kDirtyMute)
    {
        dirty &= ~kDirtyMute;
        CheckFMODResult(channel->setMute(mute), file, __LINE__, "channel->setMute(mute)");
    }
    if (dirty & kDirtyLoop)
    {
        dirty &= ~kDirtyLoop;
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    }
    if (dirty & kDirtyPosition)
    {
        dirty &= ~kDirtyPosition;
        CheckFMODResult(channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM), file, __LINE__, "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    }
    if (dirty & kDirtyGroup)
    {
        dirty &= ~kDirtyGroup;
        CheckFMODResult(channel->setChannelGroup(group), file, __LINE__, "channel->setChannelGroup(group)");
    }
    if (dirty & kDirtyPriority)
    {
        dirty &= ~kDirtyPriority;
        CheckFMODResult(channel->setPriority(priority), file, __LINE__, "channel->setPriority(priority)");
    }
    if (dirty & kDirtyReverb)
    {
        dirty &= ~kDirtyReverb;
        CheckFMODResult(channel->setReverbProperties(&reverbproperties), file, __LINE__, "channel->setReverbProperties(&reverbproperties)");
    }
    if (dirty & (kDirtyDelayHi << FMOD_DELAYTYPE_DSPCLOCK_START))
    {
        dirty &= ~((kDirtyDelayHi | kDirtyDelayLo) << FMOD_DELAYTYPE_DSPCLOCK_START);
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START]), file, __LINE__,
                        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])");
    }
    if (dirty & (kDirtyDelayHi << FMOD_DELAYTYPE_DSPCLOCK_END))
    {
        dirty &= ~((kDirtyDelayHi | kDirtyDelayLo) << FMOD_DELAYTYPE_DSPCLOCK_END);
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END]), file, __LINE__,
                        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])");
    }
    if (dirty & (kDirtyDelayHi << FMOD_DELAYTYPE_DSPCLOCK_PAUSE))
    {
        dirty &= ~((kDirtyDelayHi | kDirtyDelayLo) << FMOD_DELAYTYPE_DSPCLOCK_PAUSE);
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE]), file, __LINE__,
                        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])");
    }
    if (dirty & kDirtyPan)
    {
        dirty &= ~kDirtyPan;
        CheckFMODResult(channel->setPan(pan), file, __LINE__, "channel->setPan(pan)");
    }
    if (dirty & kDirtyPos)
    {
        dirty &= ~(kDirtyPos | kDirtyVel);
        CheckFMODResult(channel->set3DAttributes(&pos, &vel), file, __LINE__, "channel->set3DAttributes(&pos, &vel)");
    }
    if (dirty & kDirtyMinDist)
    {
        dirty &= ~(kDirtyMinDist | kDirtyMaxDist);
        CheckFMODResult(channel->set3DMinMaxDistance(minDist, maxDist), file, __LINE__, "channel->set3DMinMaxDistance(minDist, maxDist)");
    }
    if (dirty & kDirtyPanLevel)
    {
        dirty &= ~kDirtyPanLevel;
        CheckFMODResult(channel->set3DPanLevel(panlevel), file, __LINE__, "channel->set3DPanLevel(panlevel)");
    }
    if (dirty & kDirtySpread)
    {
        dirty &= ~kDirtySpread;
        CheckFMODResult(channel->set3DSpread(spread), file, __LINE__, "channel->set3DSpread(spread)");
    }
}

void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr || (m_Buffer.dirty & kDirtyPosition) == 0)
        return;
    if (m_FMODChannel->setPosition(m_Buffer.position_pcm, FMOD_TIMEUNIT_PCM) == FMOD_OK)
        m_Buffer.dirty &= ~kDirtyPosition;
}

void SoundChannelInstance::Stop()
{
    AssertMainThread("void SoundChannelInstance::Stop()");
    if (m_AmbisonicDSP != nullptr)
    {
        m_AmbisonicDSP->release();
        m_AmbisonicDSP = nullptr;
    }
    if (m_FMODChannel != nullptr)
    {
        // The kit reports the end from inside stop, which destroys this instance.
        FMOD::Channel* channel = m_FMODChannel;
        FMOD_RESULT result = channel->stop();
        CheckFMODResult(result, kChannelFile, __LINE__, "m_FMODChannel->stop()");
        if (result != FMOD_OK)
        {
            // No end report will come: the kit channel must not keep pointing at this instance.
            channel->setUserData(nullptr);
            REDER_DELETE(this, kMemAudio);
        }
        return;
    }
    REDER_DELETE(this, kMemAudio);
}

FMOD::DSP* SoundChannelInstance::AttachAmbisonicDecoder(int kind, void* data)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return m_AmbisonicDSP;
    AudioEffectPluginRef* plugin = manager->GetAmbisonicDecoderPlugin(uint64_t(kind));
    if (plugin != nullptr && m_AmbisonicDSP == nullptr)
        m_AmbisonicDSP = plugin->CreateDSP(manager->GetFMODSystem(), data, nullptr, static_cast<AmbisonicData*>(data), nullptr);
    if (m_AmbisonicDSP != nullptr && m_FMODChannel != nullptr)
        m_FMODChannel->addDSP(m_AmbisonicDSP, nullptr);
    return m_AmbisonicDSP;
}

FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* fmodchannel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    SoundUserDataGeneric* userData = nullptr;
    FMOD_RESULT result = fmodchannel->getUserData(reinterpret_cast<void**>(&userData));
    CheckFMODResult(result, kChannelFile, __LINE__, "fmodchannel->getUserData((void**)&userData)");
    if (result != FMOD_OK || userData == nullptr)
        return FMOD_OK;
    if (userData->tag != ChannelTag() || type != FMOD_CHANNEL_CALLBACKTYPE_END || userData->owner == nullptr)
        return FMOD_OK;
    CheckFMODResult(fmodchannel->setUserData(nullptr), kChannelFile, __LINE__, "fmodchannel->setUserData(NULL)");
    SoundChannelInstance* owner = static_cast<SoundChannelInstance*>(userData->owner);
    owner->m_FMODChannel = nullptr;
    REDER_DELETE(owner, kMemAudio);
    return FMOD_OK;
}

SoundChannel::SoundChannel(SoundChannelInstance* instance) : m_Data(instance != nullptr ? instance->m_SharedData : nullptr)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (m_Data == other.m_Data)
        return *this;
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

SoundChannel SoundChannel::Create(SoundHandle handle, bool paused)
{
    AssertMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    return SoundChannel(REDER_NEW(SoundChannelInstance, kMemAudio)(handle, paused));
}

SoundChannelInstance* SoundChannel::operator->() const
{
    AssertMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return m_Data != nullptr ? m_Data->GetTarget() : nullptr;
}

FMOD::Channel* SoundChannel::GetFMODChannel() const
{
    SoundChannelInstance* instance = m_Data != nullptr ? m_Data->GetTarget() : nullptr;
    return instance != nullptr ? instance->m_FMODChannel : nullptr;
}

#define FORWARD_TO_INSTANCE(call)                                                     \
    SoundChannelInstance* instance = m_Data != nullptr ? m_Data->GetTarget() : nullptr; \
    return instance != nullptr ? instance->call : FMOD_ERR_INVALID_HANDLE

FMOD_RESULT SoundChannel::setPriority(int priority) { FORWARD_TO_INSTANCE(setPriority(priority)); }
FMOD_RESULT SoundChannel::set3DMinMaxDistance(float minDist, float maxDist) { FORWARD_TO_INSTANCE(set3DMinMaxDistance(minDist, maxDist)); }
FMOD_RESULT SoundChannel::set3DPanLevel(float level) { FORWARD_TO_INSTANCE(set3DPanLevel(level)); }
FMOD_RESULT SoundChannel::set3DSpread(float spread) { FORWARD_TO_INSTANCE(set3DSpread(spread)); }
FMOD_RESULT SoundChannel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel) { FORWARD_TO_INSTANCE(set3DAttributes(pos, vel)); }
FMOD_RESULT SoundChannel::setPan(float pan) { FORWARD_TO_INSTANCE(setPan(pan)); }
FMOD_RESULT SoundChannel::setMute(bool mute) { FORWARD_TO_INSTANCE(setMute(mute)); }
FMOD_RESULT SoundChannel::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo) { FORWARD_TO_INSTANCE(setDelay(type, hi, lo)); }
FMOD_RESULT SoundChannel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties) { FORWARD_TO_INSTANCE(setReverbProperties(properties)); }
FMOD_RESULT SoundChannel::SetPositionPCM(unsigned int position) { FORWARD_TO_INSTANCE(SetPositionPCM(position)); }
FMOD_RESULT SoundChannel::setChannelGroup(FMOD::ChannelGroup* group) { FORWARD_TO_INSTANCE(setChannelGroup(group)); }
FMOD_RESULT SoundChannel::SetLoop(bool loop) { FORWARD_TO_INSTANCE(SetLoop(loop)); }

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AssertMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    if ((m_Flags & kSoundFlagExclusive) != 0 && !m_PlayingChannels.Empty())
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, GetSampleClip(), true);
        SoundHandle::Instance* instance = fresh.GetInstance();
        if (instance == nullptr)
            return SoundChannel();
        if (instance->m_LoadState == kLoadStateFailed)
        {
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        handle = fresh;
        if (instance->m_LoadState == kLoadStateLoaded)
            return instance->CreateChannel(handle, paused);
        SoundChannel waiting = SoundChannel::Create(handle, paused);
        instance->m_PendingChannels.PushBack(waiting->m_WaitingNode);
        instance->m_PlayingChannels.PushBack(waiting->m_SoundNode);
        return waiting;
    }
    if (m_LoadState == kLoadStateLoaded)
    {
        SoundChannel channel = SoundChannel::Create(handle, paused);
        FMOD::System* system = GetAudioManagerPtr() != nullptr ? GetAudioManagerPtr()->GetFMODSystem() : nullptr;
        FMOD::Channel* fmodChannel = nullptr;
        FMOD_RESULT result = system != nullptr ? system->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &fmodChannel) : FMOD_ERR_UNINITIALIZED;
        int32_t context = GetClipInstanceID();
        if (result == FMOD_OK && fmodChannel != nullptr)
        {
            channel->SetFMODChannel(fmodChannel);
            m_PlayingChannels.PushBack(channel->m_SoundNode);
            return channel;
        }
        if (result == FMOD_ERR_NOTREADY)
        {
            WarningStringObject(FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)).c_str(), context);
            m_PendingChannels.PushBack(channel->m_WaitingNode);
            m_PlayingChannels.PushBack(channel->m_SoundNode);
            return channel;
        }
        if (result == FMOD_ERR_CHANNEL_ALLOC)
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", context);
        else
            ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(), context);
        channel->Stop();
        return SoundChannel();
    }
    SoundChannel waiting = SoundChannel::Create(handle, paused);
    m_PendingChannels.PushBack(waiting->m_WaitingNode);
    m_PlayingChannels.PushBack(waiting->m_SoundNode);
    return waiting;
}
