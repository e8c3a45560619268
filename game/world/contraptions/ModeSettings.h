// The mode settings that the director starts with, their selector, and the review store,
// standing in until the physical contraptions arrive.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/stores/DataStore.h"
#include "game/world/level/LevelAddress.h"

// A start position (x NaN when unset) and the level it belongs to.
class IntroEntry final : public System::Object
{
    REDER_CLASS(IntroEntry, System::Object);
    RederEngine::Vector3 position;
    Ref<LevelAddress> address;
};

class ModeSettings final : public System::Object
{
    REDER_CLASS(ModeSettings, System::Object);
    void ctor();

    bool modeFlag;
    bool offline;
    Ref<System::Array<IntroEntry>> introEntries;
    bool showIntroVideo;
    int32_t slot0Value;
    int32_t slot1Value;
    bool holdAtLevelEnd;
    float quitAfterSeconds;
};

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
