// The objective kinds whose hint the player has opened, and the keyed store the game director
// keeps them in: one record under a fixed key, written as a count and the kinds.
#pragma once
#include "game/framework/stores/DataStore.h"

// The seen kinds (shared by every panel): the director's stored record, or one kept in memory
// while the director has no store open.
class SeenHints final : public System::Object
{
    REDER_CLASS(SeenHints, System::Object);
    struct Statics
    {
        Ref<SeenHints> instance;
    };
    static Ref<SeenHints> get_Instance();
    static Ref<SeenHints> Make();
    bool Contains(int32_t kind) { return kinds->Contains(kind); }
    // True when the kind is new.
    bool Add(int32_t kind);
    // Stores the record in the director's store; a record in memory only has nowhere to go.
    void Save();

    Ref<System::Collections::Generic::List<int32_t>> kinds;
};

class SeenHintsStore final : public DataStore<SeenHints>
{
    REDER_CLASS(SeenHintsStore, DataStore<SeenHints>);
    static constexpr const char* kStoreName = "hints";
    static constexpr const char* kRecordKey = "seen_hints";

    static Ref<SeenHintsStore> Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::ActionOf<SeenHintsStore>>& onOpened);
    // The record, an empty one added when missing.
    Ref<SeenHints> GetRecord() { return GetOrAdd(Str(kRecordKey), SeenHints::Make()); }
    void SaveRecord(const Ref<SeenHints>& record) { Set(Str(kRecordKey), record); }
    // A count that the stream cannot hold raises FormatException.
    Ref<SeenHints> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<SeenHints>& value, const Ref<System::IO::Stream>& stream) override;
};
