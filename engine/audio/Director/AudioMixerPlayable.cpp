#include "engine/audio/Director/AudioMixerPlayable.h"

#include "engine/audio/AudioManager.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
constexpr const char* kMixerPlayableFile = "Modules/Audio/Public/Director/AudioMixerPlayable";
}

ManagedClass* AudioMixerPlayable::GetScriptType() const
{
    return FindManagedClass(kAudioModuleImage, "RederEngine.Audio", "AudioMixerPlayable");
}

bool AudioMixerPlayable::IsOfScriptType(ManagedClass* klass) const
{
    return (klass != nullptr && klass == GetScriptType()) || AudioPlayable::IsOfScriptType(klass);
}

void AudioMixerPlayable::Cleanup()
{
    StopAudio();
    AudioPlayable::Cleanup();
}

void AudioMixerPlayable::Attach(FMOD::System* fmodSystem)
{
    if (m_DSP == nullptr)
        CheckFMODResult(fmodSystem->createDSPByType(FMOD_DSP_TYPE_MIXER, &m_DSP), kMixerPlayableFile, __LINE__,
                        "fmodSystem->createDSPByType(FMOD_DSP_TYPE_MIXER, &m_DSP)");
    if (m_DSP == nullptr)
        return;
    // At the head of its group: everything routed into the group passes it.
    CheckFMODResult(m_DSP->remove(), kMixerPlayableFile, __LINE__, "m_DSP->remove()");
    if (m_ChannelGroup != nullptr)
        CheckFMODResult(m_ChannelGroup->addDSP(m_DSP, nullptr), kMixerPlayableFile, __LINE__, "m_ChannelGroup->addDSP(m_DSP, NULL)");
}

void AudioMixerPlayable::Bind(FMOD::System*)
{
    m_DSPConnection = nullptr;
    if (m_DSP == nullptr)
        return;
    int outputCount = 0;
    CheckFMODResult(m_DSP->getNumOutputs(&outputCount), kMixerPlayableFile, __LINE__, "m_DSP->getNumOutputs(&outputCount)");
    if (outputCount > 0)
        CheckFMODResult(m_DSP->getOutput(0, nullptr, &m_DSPConnection), kMixerPlayableFile, __LINE__, "m_DSP->getOutput(0, NULL, &m_DSPConnection)");
}

void AudioMixerPlayable::Detach(FMOD::System*)
{
    if (m_DSP != nullptr)
        CheckFMODResult(m_DSP->remove(), kMixerPlayableFile, __LINE__, "m_DSP->remove()");
    m_DSPConnection = nullptr;
}

void AudioMixerPlayable::StopAudio()
{
    if (m_DSP != nullptr && GetAudioManagerPtr() != nullptr)
    {
        CheckFMODResult(m_DSP->remove(), kMixerPlayableFile, __LINE__, "m_DSP->remove()");
        CheckFMODResult(m_DSP->release(), kMixerPlayableFile, __LINE__, "m_DSP->release()");
    }
    m_DSP = nullptr;
    m_DSPConnection = nullptr;
}

void AudioMixerPlayable::SetWeight(float attenuation)
{
    if (m_DSPConnection != nullptr)
        CheckFMODResult(m_DSPConnection->setMix(attenuation), kMixerPlayableFile, __LINE__, "m_DSPConnection->setMix(attenuation)");
}
