// RandomSoundPlayer: entries of one-shot sounds, each playing a random choice of its clip list on
// its source, at most once per minimum interval. Shared players: one instance per prefab, made on
// first use and kept until ClearShared.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class AudioClipTable;

namespace RederEngine
{
class AudioSource;
}

class RandomSoundEntry final : public System::Object
{
    REDER_CLASS(RandomSoundEntry, System::Object);
    void Play();
    // The interval gate: true, taking the time as the last play, when minInterval has passed.
    bool TryBegin();

    Ref<AudioClipTable> sounds;
    Ref<System::Array<int32_t>> choices; // sound indices
    float minInterval;
    Ref<RederEngine::AudioSource> source;
    float lastPlay; // scaled time
};

class RandomSoundPlayer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RandomSoundPlayer, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<RandomSoundPlayer, RandomSoundPlayer>> shared; // prefab -> instance
    };

    void Play(int32_t index);
    static void PlayShared(Ref<RandomSoundPlayer> prefab, int32_t index);
    // Destroys the objects of the shared players and empties the cache.
    static void ClearShared();

    Ref<System::Array<RandomSoundEntry>> entries;
};
