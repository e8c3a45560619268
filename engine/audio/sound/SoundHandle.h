// Counted weak handles of the sound kit's sounds. Code outside the sound manager never holds an
// instance: it holds a SoundHandle, and the last handle's release queues the sound for disposal.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundWeakPtr.h"
#include "engine/serialize/StreamedResource.h"

class SampleClip;
class SoundChannel;
class SoundChannelInstance;

enum SoundFlags : uint32_t
{
    // The sound can serve one channel at a time (streams).
    kSoundFlagExclusive = 1,
};

// Logs "Function %s may only be called from main thread!" and stops at a debug trap off the main
// thread.
void AssertMainThread(const char* signature);

class SoundHandleAPI
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        kLoadStateLoadingBase = 1,
        kLoadStateLoadingSubsound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };
};

class SoundHandle
{
public:
    typedef SoundHandleAPI::LoadState LoadState;
    class Instance;

    SoundHandle() = default;
    SoundHandle(const SoundHandle& other);
    explicit SoundHandle(Instance* instance);
    ~SoundHandle();
    SoundHandle& operator=(const SoundHandle& other);

    void Release() { *this = SoundHandle(); }
    bool IsNull() const { return m_Data == nullptr; }
    // The instance, or null for an empty handle or a disposed instance.
    Instance* operator->() const;
    Instance* GetInstance() const;
    SoundChannel CreateChannel(bool paused);

    // Queries; 0 for an empty handle, a disposed instance, or (except the load state) one that is
    // not loaded.
    LoadState GetLoadState() const;
    unsigned int GetLengthPCM() const;
    float GetLengthMS() const;
    float GetFrequency() const;
    SampleClip* GetSampleClip() const;

private:
    void Drop();
    WeakPtr<Instance>::SharedData* m_Data = nullptr;
};

class SoundHandle::Instance : public SoundHandleAPI
{
public:
    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    SampleClip* GetSampleClip() const { return m_SampleClip != nullptr ? m_SampleClip->GetTarget() : nullptr; }
    int32_t GetClipInstanceID() const;

    AudioListNode<Instance> m_ManagerNode{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    AudioList<SoundChannelInstance> m_PlayingChannels;
    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateNone;
    FMOD_MODE m_Mode = 0;
    WeakPtr<SampleClip>::SharedData* m_SampleClip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    AudioList<SoundChannelInstance> m_PendingChannels;
    bool m_Disposed = false;
    WeakPtr<Instance>::SharedData* m_SharedData;
};

// Makes an instance and its kit sound without entering it in any list. clip must not be null.
FMOD_RESULT CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, FMOD_MODE mode, SampleClip* clip, uint32_t length, uint32_t fileOffset,
                            FMOD_CREATESOUNDEXINFO* exinfo);
// The instance whose user data a kit sound carries; null for any other user data.
SoundHandle::Instance* SoundInstanceFromUserData(void* userData);
// The subsound at index, or null (index -1 stands for none).
FMOD::Sound* GetSubSound(FMOD::Sound* sound, int index);
