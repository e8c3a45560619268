// A playable that mixes its inputs: a kit mixer unit at the head of its group, whose output
// connection carries the weight with which the mix feeds the playable above.
#pragma once
#include "engine/audio/Director/AudioPlayable.h"

class AudioMixerPlayable : public AudioPlayable
{
public:
    explicit AudioMixerPlayable(bool normalizeInputVolumes = false) : m_NormalizeInputVolumes(normalizeInputVolumes) {}

    ManagedClass* GetScriptType() const override;
    bool IsOfScriptType(ManagedClass* klass) const override;
    void Cleanup() override;

    void Attach(FMOD::System* system) override;
    void Bind(FMOD::System* system) override;
    void AfterAttach(FMOD::System*) override { m_DSPConnection = nullptr; }
    void Detach(FMOD::System* system) override;
    void StopAudio() override;
    void SetWeight(float weight) override;

    FMOD::DSP* GetDSP() const { return m_DSP; }
    bool GetNormalizeInputVolumes() const { return m_NormalizeInputVolumes; }

private:
    FMOD::DSP* m_DSP = nullptr;
    FMOD::DSPConnection* m_DSPConnection = nullptr;
    bool m_NormalizeInputVolumes;
};
