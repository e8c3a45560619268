// SoundTable: numbered sounds (clip, volume, loop) that components put on their audio source,
// standing in until the level mechanics arrive.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class AudioClip;
class AudioSource;
} // namespace RederEngine

class SoundTableEntry final : public System::Object
{
    REDER_CLASS(SoundTableEntry, System::Object);
    void ctor() { volume = 1.0f; }

    Ref<RederEngine::AudioClip> clip;
    float volume;
    bool loop;
};

class SoundTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(SoundTable, RederEngine::ScriptableObject);

    // Puts entry `index` on the source; refused while the source plays a different clip, and for
    // a missing table or entry.
    static bool AssignClip(Ref<SoundTable> table, Ref<RederEngine::AudioSource> source, int32_t index);
    Ref<SoundTableEntry> GetEntry(int32_t index);

    Ref<System::Array<SoundTableEntry>> entries;
};
