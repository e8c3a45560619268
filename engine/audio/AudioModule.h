// The audio module's interface: other engine modules reach audio only through IAudio, whose one
// implementation exists while the module is initialised (GetAudioModuleInterface is null
// otherwise). The module also owns its three player-loop steps.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/objects/ModuleInterfaces.h"

class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
class IWWWStream;

class IAudio
{
public:
    virtual void SetPause(bool paused) = 0;
    virtual void SetApplicationPaused(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual uint64_t GetDSPClock() = 0;
    virtual int32_t GetOutputSampleRate() = 0;
    virtual int32_t GetDSPBufferLength() = 0;
    virtual void OnPlayerQuit() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void OnSceneLoaded() = 0;
    virtual void NotifyMediaObjectsA() = 0;
    virtual void NotifyMediaObjectsB() = 0;
    // The web side's DownloadHandlerAudioHelper is the stream; null when the clip cannot be made.
    // threeD marks a legacy 3D clip (what an old source's upgrade reads).
    virtual AudioClip* CreateAudioClipFromDownload(IWWWStream* stream, const char* url, bool threeD, bool streamed, int32_t audioType) = 0;
    virtual bool IsAudioTypeSupported(const char* url) = 0;
    virtual FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual FMOD_RESULT SetCustomFilterBypass(FMOD::DSP* dsp, bool bypass) = 0;
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void ApplySettings(int32_t mode) = 0;
    virtual bool SetOutputDevice(const uint8_t* guid) = 0;
    virtual void SetRequestedOutputDevice(const uint8_t* guid) = 0;
    virtual int32_t GetOutputDriverCount() = 0;
    virtual bool IsAudioDisabled() = 0;

protected:
    ~IAudio() = default;
};

// Creates the module (first call only), publishes IAudio and installs the three steps.
void InitializeAudioModule();
// Clears the steps and the interface (only when created).
void ShutdownAudioModule();
// Adds the module's registration to the engine's module callbacks (initialise and shut down).
void RegisterAudioModule();
