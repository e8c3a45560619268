// What the sound manager reads of an audio clip's sample data. The clip asset itself (its
// transfer, load types, reading) comes with the sample-bank work; until then this is the record
// that sounds are made for, with the clip's own weak-handle block.
#pragma once
#include <cstdint>
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundWeakPtr.h"
#include "engine/serialize/StreamedResource.h"

class SoundHandle;

class SampleClip
{
public:
    SampleClip();
    virtual ~SampleClip();
    SampleClip(const SampleClip&) = delete;
    SampleClip& operator=(const SampleClip&) = delete;

    int32_t GetInstanceID() const { return m_InstanceID; }
    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }
    // The clip drops its own handle when it refers to the same sound (streamed clips).
    virtual void ReleaseSoundIfCurrent(const SoundHandle&) {}
    // Before the scripting domain unloads.
    virtual void OnDomainUnload() {}
    // A clip changed at run time goes back to its stored state when play mode ends.
    virtual void RestoreAfterPlayMode() {}

    int32_t m_InstanceID = 0;
    core::string m_Name;
    StreamedResource m_Resource;
    int32_t m_Frequency = 0;
    float m_Length = 0.0f;
    int32_t m_CompressionFormat = 0;
    bool m_PreloadAudioData = true;
    AudioListNode<SampleClip> m_ModifiedClipNode{this};

private:
    WeakPtr<SampleClip>::SharedData* m_WeakData;
};
