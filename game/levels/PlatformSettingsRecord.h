// The player's settings record of the running platform, standing in until the settings store
// keeps it: one record made on first use; a save is noted in StandInCalls.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class PlatformSettingsRecord final : public System::Object
{
    REDER_CLASS(PlatformSettingsRecord, System::Object);
    struct Statics
    {
        Ref<PlatformSettingsRecord> current;
    };
    static Ref<PlatformSettingsRecord> GetOrAdd();
    static void Save(const Ref<PlatformSettingsRecord>& record);

    int32_t mode;
    bool rememberedChoice;
};
