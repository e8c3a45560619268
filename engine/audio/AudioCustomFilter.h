// Script filters: a script component with OnAudioFilterRead becomes a kit DSP whose read callback,
// on the mixer thread, hands each block to the script and plays what the script left in the
// array. On the listener's GameObject it processes the mix, on a source's GameObject that source.
#pragma once
#include <mutex>
#include "engine/audio/fmod/FMODApi.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;
struct ManagedDomain;

class AudioCustomFilter
{
public:
    // Makes the DSP at once (unless audio is disabled).
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Releases the DSP; a source that plays the filter stops first.
    void Cleanup();
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    // The scripting domain the mixer thread attaches to for the script.
    ManagedDomain* GetDomain() const { return m_Domain; }

    bool m_SavedBypassState = false;
    AudioSource* m_Source = nullptr;
    AudioListener* m_Listener = nullptr;

private:
    FMOD::DSP* m_DSP = nullptr;
    ManagedDomain* m_Domain = nullptr;
    MonoBehaviour* m_Behaviour;
};

// The DSP's user data. It outlives the DSP until the kit's release callback has run, so that a
// read still running sees either the filter or a cleared pointer.
struct CustomFilterCallbackData
{
    AudioCustomFilter* filter;
    std::mutex mutex;
};

FMOD_RESULT CustomFilterRead(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
FMOD_RESULT CustomFilterRelease(FMOD_DSP_STATE* state);

// The behaviour's filter: made on demand when its script has a filter method and its GameObject is
// active (create), else only the existing one.
AudioCustomFilter* GetScriptFilter(MonoBehaviour& behaviour, bool create);
// That filter's DSP, made when missing (create), or null.
FMOD::DSP* GetScriptFilterDSP(MonoBehaviour& behaviour, bool create);
// Destroys the behaviour's filter with its DSP.
void DestroyScriptFilter(MonoBehaviour& behaviour);
// The script-filter operations the script components reach through their hooks.
void InstallScriptFilterHooks(bool install);
