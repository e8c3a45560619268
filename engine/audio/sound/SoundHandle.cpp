#include "engine/audio/sound/SoundHandle.h"
#include <cstring>
#include "engine/audio/AudioManager.h"
#include "engine/audio/SampleClip.h"
#include "engine/audio/sound/SoundChannel.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/CurrentThread.h"

namespace
{
const char* const kInstanceTypeName = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

uint32_t InstanceTag()
{
    static const uint32_t s_Tag = SoundUserDataTag(kInstanceTypeName);
    return s_Tag;
}
} // namespace

uint32_t SoundUserDataTag(const char* typeName)
{
    return Crc32Update(kCrc32Start, typeName, strlen(typeName)) ^ 0xFFFFFFFFu;
}

void AssertMainThread(const char* signature)
{
    if (CurrentThread::IsMainThread())
        return;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature).c_str());
    __builtin_trap();
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle::SoundHandle(Instance* instance) : m_Data(instance != nullptr ? instance->m_SharedData : nullptr)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle::~SoundHandle()
{
    if (m_Data == nullptr)
        return;
    Instance* target = m_Data->GetTarget();
    if (target != nullptr)
        AssertMainThread("SoundHandle::~SoundHandle()");
    Drop();
    if (target != nullptr)
        target->ReleaseIfNotReferenced();
}

void SoundHandle::Drop()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (m_Data == other.m_Data)
        return *this;
    AssertMainThread("void SoundHandle::operator=(const SoundHandle &)");
    WeakPtr<Instance>::SharedData* old = m_Data;
    m_Data = other.m_Data;
    if (m_Data != nullptr)
        m_Data->Retain();
    Instance* oldTarget = old != nullptr ? old->GetTarget() : nullptr;
    if (old != nullptr)
        old->Release();
    if (oldTarget != nullptr)
        oldTarget->ReleaseIfNotReferenced();
    return *this;
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    AssertMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return GetInstance();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    if (m_Data == nullptr)
        return nullptr;
    Instance* instance = m_Data->GetTarget();
    return instance != nullptr && !instance->m_Disposed ? instance : nullptr;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == SoundHandleAPI::kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_LoadState : SoundHandleAPI::kLoadStateNone;
}

unsigned int SoundHandle::GetLengthPCM() const
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState != SoundHandleAPI::kLoadStateLoaded)
        return 0;
    unsigned int length = 0;
    FMOD_RESULT result = instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    CheckFMODResult(result, "Modules/Audio/Public/sound/SoundManager", __LINE__, "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
    return result == FMOD_OK ? length : 0;
}

float SoundHandle::GetLengthMS() const
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState != SoundHandleAPI::kLoadStateLoaded)
        return 0.0f;
    unsigned int length = 0;
    FMOD_RESULT result = instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS);
    CheckFMODResult(result, "Modules/Audio/Public/sound/SoundManager", __LINE__, "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
    return result == FMOD_OK ? float(length) : 0.0f;
}

float SoundHandle::GetFrequency() const
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState != SoundHandleAPI::kLoadStateLoaded)
        return 0.0f;
    float frequency = 0.0f;
    FMOD_RESULT result = instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    CheckFMODResult(result, "Modules/Audio/Public/sound/SoundManager", __LINE__, "instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
    return result == FMOD_OK ? frequency : 0.0f;
}

SampleClip* SoundHandle::GetSampleClip() const
{
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->GetSampleClip() : nullptr;
}

SoundHandle::Instance::Instance() : m_SharedData(WeakPtr<Instance>::CreateSharedData(kMemAudio, this))
{
    m_UserData.tag = InstanceTag();
    m_UserData.owner = this;
    m_UserData.typeName = kInstanceTypeName;
}

SoundHandle::Instance::~Instance()
{
    while (!m_PlayingChannels.Empty())
    {
        SoundChannelInstance* channel = m_PlayingChannels.Front();
        channel->Stop();
        // A channel whose kit channel did not report its end leaves the list here.
        if (!m_PlayingChannels.Empty() && m_PlayingChannels.Front() == channel)
            channel->m_SoundNode.Unlink();
    }
    m_SharedData->ClearTarget();
    m_SharedData->Release();
    m_SharedData = nullptr;
    if (m_FSB != nullptr)
        FMOD_ASSERT(m_FSB->release());
    else if (m_Sound != nullptr)
        FMOD_ASSERT(m_Sound->release());
    m_ManagerNode.Unlink();
    m_PlayingChannels.Clear();
    m_PendingChannels.Clear();
    if (m_SampleClip != nullptr)
        m_SampleClip->Release();
}

int32_t SoundHandle::Instance::GetClipInstanceID() const
{
    SampleClip* clip = GetSampleClip();
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_SharedData != nullptr && m_SharedData->GetRefCount() == 1)
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

void SoundHandle::Instance::Dispose()
{
    SoundHandle keep(this);
    m_PlayingChannels.ForEach([](SoundChannelInstance& channel) { channel.Stop(); });
    WeakPtr<Instance>::SharedData* data = m_SharedData;
    m_SharedData = WeakPtr<Instance>::CreateSharedData(kMemAudio, this);
    data->ClearTarget();
    data->Release();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::UpdateLoadState()
{
    FMOD_OPENSTATE openState = FMOD_OPENSTATE_READY;
    if (m_LoadState == kLoadStateLoadingBase)
    {
        if (m_FSB->getOpenState(&openState, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (openState == FMOD_OPENSTATE_READY)
        {
            m_Sound = GetSubSound(m_FSB, m_SubsoundIndex);
            if (m_Sound != nullptr)
                m_LoadState = kLoadStateLoadingSubsound;
            else
            {
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
        }
        else if (openState == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateLoadingSubsound)
    {
        if (m_Sound->getOpenState(&openState, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (openState == FMOD_OPENSTATE_READY)
        {
            FMOD_ASSERT(m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
        else if (openState == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
}

FMOD::Sound* GetSubSound(FMOD::Sound* sound, int index)
{
    int numSubSounds = 0;
    FMOD_RESULT result = sound->getNumSubSounds(&numSubSounds);
    CheckFMODResult(result, "Modules/Audio/Public/sound/SoundManager", __LINE__, "sound->getNumSubSounds(&numSubSounds)");
    if (result != FMOD_OK || numSubSounds < 1)
        return nullptr;
    FMOD::Sound* subsound = nullptr;
    if (sound->getSubSound(index, &subsound) != FMOD_OK)
        return nullptr;
    return subsound;
}

SoundHandle::Instance* SoundInstanceFromUserData(void* userData)
{
    auto* generic = static_cast<SoundUserDataGeneric*>(userData);
    if (generic == nullptr || generic->tag != InstanceTag())
        return nullptr;
    return static_cast<SoundHandle::Instance*>(generic->owner);
}

FMOD_RESULT CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, FMOD_MODE mode, SampleClip* clip, uint32_t length, uint32_t fileOffset,
                            FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_CREATESOUNDEXINFO local{};
    FMOD_CREATESOUNDEXINFO* info = exinfo;
    if (info == nullptr)
    {
        local.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
        local.length = length;
        local.fileoffset = fileOffset;
        if ((mode & FMOD_NONBLOCKING) == 0)
            local.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        info = &local;
    }
    SoundHandle::Instance* instance = REDER_NEW(SoundHandle::Instance, kMemAudio)();
    *out = instance;
    instance->m_LoadState = (mode & FMOD_NONBLOCKING) != 0 ? SoundHandleAPI::kLoadStateLoadingBase : SoundHandleAPI::kLoadStateLoadingSubsound;
    instance->m_Mode = mode;
    if (clip != nullptr)
    {
        instance->m_SampleClip = clip->GetWeakData();
        instance->m_SampleClip->Retain();
    }
    info->userdata = &instance->m_UserData;
    FMOD::Sound* sound = nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    FMOD_RESULT result = system != nullptr ? system->createSound(nameOrData, mode, info, &sound) : FMOD_ERR_UNINITIALIZED;
    if (result == FMOD_ERR_FORMAT && system != nullptr)
    {
        if (info == &local)
            local.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(nameOrData, mode, info, &sound);
    }
    if (result != FMOD_OK)
    {
        // Memory opens have no name to print: the clip's name says what failed.
        bool memory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT | FMOD_OPENUSER)) != 0 || nameOrData == nullptr;
        core::string resource = memory ? (clip != nullptr ? core::string(clip->GetName()) : core::string()) : core::string(nameOrData);
        ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.c_str(), FMOD_ErrorString(result)).c_str());
        REDER_DELETE(instance, kMemAudio);
        *out = nullptr;
        return result;
    }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return FMOD_OK;
}
