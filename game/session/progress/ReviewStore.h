// The store of the review prompt's answer, and the mode settings picked by index.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/stores/DataStore.h"
#include "game/session/config/ModeSettings.h"

class ModeSettingsEntry final : public System::Object
{
    REDER_CLASS(ModeSettingsEntry, System::Object);
    Ref<System::String> name;
    Ref<ModeSettings> settings;
};

class ModeSettingsSelector final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ModeSettingsSelector, RederEngine::MonoBehaviour);
    // IndexOutOfRangeException for an index outside the entries.
    Ref<ModeSettings> Pick() { return (*entries)[index]->settings; }
    Ref<System::Array<ModeSettingsEntry>> entries;
    int32_t index;
};

class ReviewRecord final : public System::Object
{
    REDER_CLASS(ReviewRecord, System::Object);
    static constexpr int32_t kNotAsked = 0;
    static constexpr int32_t kAccepted = 1;
    static constexpr int32_t kDeclined = 2;
    int32_t answer;
};

class ReviewStore final : public DataStore<ReviewRecord>
{
    REDER_CLASS(ReviewStore, DataStore<ReviewRecord>);
    static constexpr const char* kRecordKey = "review";
    static Ref<ReviewStore> Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::ActionOf<ReviewStore>>& onOpened);
    Ref<ReviewRecord> GetRecord() { return GetOrAdd(Str(kRecordKey), New<ReviewRecord>()); }
    void SaveRecord(const Ref<ReviewRecord>& record) { Set(Str(kRecordKey), record); }
    Ref<ReviewRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ReviewRecord>& value, const Ref<System::IO::Stream>& stream) override;
};
