// The description of a clip's audio data, where it lies (a subsound of a sample bank in a
// streamed resource) and the handle of the kit sound made from it. AudioClip, the serialized
// asset, derives from it; sound instances refer to the clip through its weak-handle block.
#pragma once
#include <cstdint>
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundChannel.h"
#include "engine/audio/sound/SoundHandle.h"
#include "engine/audio/sound/SoundWeakPtr.h"
#include "engine/objects/NamedObject.h"
#include "engine/serialize/StreamedResource.h"

class SampleClip : public NamedObject
{
    REDER_DECLARE_CLASS(SampleClip, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    explicit SampleClip(MemLabelId label);
    ~SampleClip() override;

    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }
    // The clip drops its own handle when it refers to the same sound (streamed clips).
    virtual void ReleaseSoundIfCurrent(const SoundHandle& handle);
    // Before the scripting domain unloads.
    virtual void OnDomainUnload() {}
    // A clip loaded or unloaded at run time goes back to its stored state when play mode ends.
    void RestoreAfterPlayMode();
    virtual SoundHandle::LoadState GetLoadState() const;

    void LoadSound();
    bool RequestLoad();
    bool RequestUnload();
    // startTime: a DSP-clock start (0: now).
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    FMOD_MODE GetOpenMode() const;
    bool IsStreamed() const;
    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    const StreamedResource& GetResource() const { return m_Resource; }
    const SoundHandle& GetSound() const { return m_Sound; }

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    AudioListNode<SampleClip> m_ModifiedClipNode{this};

protected:
    SoundHandle m_Sound;

private:
    WeakPtr<SampleClip>::SharedData* m_WeakData;
};

// Whether the kit is usable: without it clips answer from their stored fields.
bool IsAudioAvailable();

// Only the name: the description is the derived asset's to store.
template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
