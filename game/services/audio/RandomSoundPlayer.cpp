#include "game/services/audio/RandomSoundPlayer.h"

#include "api/audio/AudioSource.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/audio/AudioClipTable.h"

using System::Collections::Generic::Dictionary;

bool RandomSoundEntry::TryBegin()
{
    const float now = RederEngine::Time::get_time();
    if (now - lastPlay <= minInterval)
        return false;
    lastPlay = now;
    return true;
}

void RandomSoundEntry::Play()
{
    if (!TryBegin())
        return;
    const int32_t sound = (*choices)[RederEngine::Random::Range(0, choices->get_Length())];
    sounds->ApplyClip(source, sound);
    source->Play();
}

void RandomSoundPlayer::Play(int32_t index)
{
    (*entries)[index]->Play();
}

void RandomSoundPlayer::PlayShared(Ref<RandomSoundPlayer> prefab, int32_t index)
{
    RandomSoundPlayer::Statics& statics = StaticsOf<RandomSoundPlayer>();
    if (!statics.shared)
        statics.shared = New<Dictionary<RandomSoundPlayer, RandomSoundPlayer>>();
    Ref<RandomSoundPlayer> instance;
    if (!statics.shared->TryGetValue(prefab, instance))
    {
        instance = Cast<RandomSoundPlayer>(RederEngine::Object::Instantiate(prefab));
        statics.shared->Add(prefab, instance);
    }
    instance->Play(index);
}

void RandomSoundPlayer::ClearShared()
{
    RandomSoundPlayer::Statics& statics = StaticsOf<RandomSoundPlayer>();
    if (!statics.shared)
        return;
    for (const auto& pair : *statics.shared)
        if (RederEngine::Object::OperatorBool(pair.value))
            RederEngine::Object::Destroy(pair.value->get_gameObject());
    statics.shared->Clear();
}

REDER_CLASS_BEGIN(RandomSoundEntry, "", "RandomSoundEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sounds);
    REDER_FIELD(choices);
    REDER_FIELD(minInterval);
    REDER_FIELD(source);
    REDER_FIELD(lastPlay);
    REDER_METHOD(Play);
    REDER_METHOD(TryBegin);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomSoundPlayer, "", "RandomSoundPlayer")
    REDER_STATICS();
    REDER_STATIC_FIELD(shared);
    REDER_FIELD(entries);
    REDER_METHOD(Play);
    REDER_METHOD(PlayShared);
    REDER_METHOD(ClearShared);
REDER_CLASS_END()
