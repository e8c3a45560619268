#include "game/characters/core/SoundTable.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioSource.h"
#include "engine/scripting/runtime/ClassRegistration.h"

Ref<SoundTableEntry> SoundTable::GetEntry(int32_t index)
{
    if (!entries || index < 0 || index >= entries->get_Length())
        return nullptr;
    return (*entries)[index];
}

bool SoundTable::AssignClip(Ref<SoundTable> table, Ref<RederEngine::AudioSource> source, int32_t index)
{
    Ref<SoundTableEntry> entry = RederEngine::Object::OperatorBool(table) ? table->GetEntry(index) : nullptr;
    if (!entry)
        return false;
    if (source->get_isPlaying() && !RederEngine::Object::OperatorEquals(source->get_clip(), entry->clip))
        return false;
    source->set_clip(entry->clip);
    source->set_volume(entry->volume);
    source->set_loop(entry->loop);
    return true;
}

REDER_CLASS_BEGIN(SoundTableEntry, "", "SoundTableEntry")
    REDER_FIELD(clip);
    REDER_FIELD(volume);
    REDER_FIELD(loop);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundTable, "", "SoundTable")
    REDER_FIELD(entries);
    REDER_METHOD(AssignClip);
    REDER_METHOD(GetEntry);
REDER_CLASS_END()
