#include "engine/audio/AudioModule.h"
#include <algorithm>
#include <cstring>
#include <string_view>
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCustomFilter.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"

namespace
{
class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(paused);
    }
    void SetApplicationPaused(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetApplicationPaused(paused);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return;
        manager->Update();
        if (SoundManager* sounds = GetSoundManager())
            sounds->Update();
    }
    uint64_t GetDSPClock() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDSPClock() : 0;
    }
    int32_t GetOutputSampleRate() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetOutputSampleRate() : 0;
    }
    int32_t GetDSPBufferLength() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDSPBufferLength() : 0;
    }
    // No media module registers objects in this player: the registry they walk stays empty.
    void OnPlayerQuit() override {}
    void UpdateVideoTextures() override {}
    void OnSceneLoaded() override {}
    void NotifyMediaObjectsA() override {}
    void NotifyMediaObjectsB() override {}
    // Download clips and script filters come with the clip and filter work.
    AudioClip* CreateAudioClipFromDownload(IWWWStream* stream, const char* url, bool threeD, bool streamed, int32_t audioType) override
    {
        AudioClip* clip = NewObject<AudioClip>();
        clip->ResetToDefaults();
        clip->m_Legacy3D = threeD;
        if (clip->InitStream(stream, url, nullptr, streamed, false, audioType))
            return clip;
        DestroyObject(clip);
        return nullptr;
    }
    bool IsAudioTypeSupported(const char* url) override { return ::IsAudioTypeSupported(url); }
    FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->GetOrCreateDSP() : nullptr; }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) override { return REDER_NEW(AudioCustomFilter, kMemAudio)(behaviour); }
    void DestroyCustomFilter(AudioCustomFilter* filter) override
    {
        if (filter != nullptr)
            REDER_DELETE(filter, kMemAudio);
    }
    FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->GetDSP() : nullptr; }
    FMOD_RESULT SetCustomFilterBypass(FMOD::DSP* dsp, bool bypass) override { return dsp != nullptr ? dsp->setBypass(bypass) : FMOD_ERR_INVALID_PARAM; }
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void ApplySettings(int32_t mode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->AwakeAfterLoad(AwakeMode(mode));
    }
    bool SetOutputDevice(const uint8_t* guid) override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->SetOutputDevice(guid);
    }
    void SetRequestedOutputDevice(const uint8_t* guid) override
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return;
        if (guid != nullptr)
            memcpy(manager->m_RequestedDeviceGUID, guid, 16);
        else
            memset(manager->m_RequestedDeviceGUID, 0, 16);
    }
    int32_t GetOutputDriverCount() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetOutputDriverCount() : 0;
    }
    bool IsAudioDisabled() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager == nullptr || manager->IsAudioDisabled();
    }
};

// The clock that DSP-clock playable graphs advance by.
class DirectorAudioClock final : public IDirectorAudioClock
{
public:
    uint64_t GetDSPClock() override { return s_Module != nullptr ? s_Module->GetDSPClock() : 0; }
    uint32_t GetOutputSampleRate() override { return s_Module != nullptr ? uint32_t(std::max(s_Module->GetOutputSampleRate(), 0)) : 0; }
    uint32_t GetDSPBufferSize() override { return s_Module != nullptr ? uint32_t(std::max(s_Module->GetDSPBufferLength(), 0)) : 0; }
    static inline AudioModule* s_Module = nullptr;
};
DirectorAudioClock s_DirectorClock;

AudioModule* s_Module = nullptr;

void StepAudioFixedUpdate()
{
    if (IsWorldPlayingThisFrame())
        if (IAudio* audio = GetAudioModuleInterface())
            audio->FixedUpdate();
}

void StepUpdateAudio()
{
    if (IAudio* audio = GetAudioModuleInterface())
        audio->Update();
}

void StepUpdateVideoTextures()
{
    // Video textures are only touched while the graphics device can take uploads.
    const PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (IsNormalFrameUpdate() && device != nullptr && device->IsValidState())
        if (IAudio* audio = GetAudioModuleInterface())
            audio->UpdateVideoTextures();
}

void InstallStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == name)
            GetPlayerLoopStepTable().nativeSteps[i] = function;
}

// The player's pause and shut-down reach the module through these.
void SetApplicationPausedByPlayer(bool paused)
{
    if (IAudio* audio = GetAudioModuleInterface())
        audio->SetApplicationPaused(paused);
}

void ShutdownPlaybackForPlayerQuit()
{
    if (IAudio* audio = GetAudioModuleInterface())
        audio->OnPlayerQuit();
}

// The world switch of a single scene load, before the old scenes go: each registered media
// object gets its tear-down call.
void PrepareForWorldTearDown()
{
    if (IAudio* audio = GetAudioModuleInterface())
        audio->NotifyMediaObjectsA();
}

void InitializeFromRegistry(void*)
{
    InitializeAudioModule();
}

void ShutdownFromRegistry(void*)
{
    ShutdownAudioModule();
}
} // namespace

void InitializeAudioModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = REDER_NEW(AudioModule, kMemAudio)();
    SetAudioModuleInterface(s_Module);
    DirectorAudioClock::s_Module = s_Module;
    SetDirectorAudioClock(&s_DirectorClock);
    InstallScriptFilterHooks(true);
    InstallStep("FixedUpdate/AudioFixedUpdate", &StepAudioFixedUpdate);
    InstallStep("PostLateUpdate/UpdateAudio", &StepUpdateAudio);
    InstallStep("PostLateUpdate/UpdateVideoTextures", &StepUpdateVideoTextures);
    PlayerModuleHooks& player = GetPlayerModuleHooks();
    player.setAudioPaused = &SetApplicationPausedByPlayer;
    player.shutdownAudioPlayback = &ShutdownPlaybackForPlayerQuit;
    player.prepareAudioForWorldTearDown = &PrepareForWorldTearDown;
}

void ShutdownAudioModule()
{
    if (s_Module == nullptr)
        return;
    InstallStep("FixedUpdate/AudioFixedUpdate", nullptr);
    InstallStep("PostLateUpdate/UpdateAudio", nullptr);
    InstallStep("PostLateUpdate/UpdateVideoTextures", nullptr);
    PlayerModuleHooks& player = GetPlayerModuleHooks();
    player.setAudioPaused = nullptr;
    player.shutdownAudioPlayback = nullptr;
    player.prepareAudioForWorldTearDown = nullptr;
    SetDirectorAudioClock(nullptr);
    InstallScriptFilterHooks(false);
    DirectorAudioClock::s_Module = nullptr;
    REDER_DELETE(s_Module, kMemAudio);
    s_Module = nullptr;
    SetAudioModuleInterface(nullptr);
}

void RegisterAudioModule()
{
    ModuleRegistrationCallbacks& registry = GetModuleRegistrationCallbacks();
    registry.initialize.RegisterCallback(&InitializeFromRegistry);
    registry.cleanup.RegisterCallback(&ShutdownFromRegistry);
}
