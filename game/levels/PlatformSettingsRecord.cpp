#include "game/levels/PlatformSettingsRecord.h"

#include <string>
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/StandInCalls.h"

Ref<PlatformSettingsRecord> PlatformSettingsRecord::GetOrAdd()
{
    Ref<PlatformSettingsRecord>& current = StaticsOf<PlatformSettingsRecord>().current;
    if (!current)
        current = New<PlatformSettingsRecord>();
    return current;
}

void PlatformSettingsRecord::Save(const Ref<PlatformSettingsRecord>& record)
{
    StandInCalls::Note("PlatformSettingsRecord.Save mode " + std::to_string(record->mode) + " choice " + (record->rememberedChoice ? "true" : "false"));
}

REDER_CLASS_BEGIN(PlatformSettingsRecord, "", "PlatformSettingsRecord")
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_FIELD(mode);
    REDER_FIELD(rememberedChoice);
    REDER_METHOD(GetOrAdd);
    REDER_METHOD(Save);
REDER_CLASS_END()
