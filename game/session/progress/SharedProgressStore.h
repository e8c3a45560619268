// The one progress record not tied to a level: owned and selected gear of each kind (0 throw gear,
// 1 pound gear), how much of the collected count went on gear, and numbered statistics counters.
// It lives in its own store under one key, stored as a BSON document.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/stores/DataStore.h"

class BsonArray;
class BsonObject;
class ProgressStore;

class SharedProgressRecord final : public System::Object
{
    REDER_CLASS(SharedProgressRecord, System::Object);

    // Index 0 of each kind is owned from the start.
    void ctor();
    Ref<System::Collections::Generic::List<int32_t>> GetOwned(int32_t kind) { return kind == 0 ? throwGearOwned : poundGearOwned; }
    bool Owns(int32_t kind, int32_t index) { return GetOwned(kind)->Contains(index); }
    void AddOwned(int32_t kind, int32_t index) { AddUnique(GetOwned(kind), index); }
    static void AddUnique(Ref<System::Collections::Generic::List<int32_t>> list, int32_t value);
    int32_t GetSelected(int32_t kind) const { return kind == 0 ? throwGearSelected : poundGearSelected; }
    // Ownership is not checked.
    void SetSelected(int32_t kind, int32_t index) { (kind == 0 ? throwGearSelected : poundGearSelected) = index; }
    // 0 at or past the end.
    float GetCounter(int32_t number);
    // Zeros are appended until the list is long enough.
    void SetCounter(int32_t number, float value);
    void MarkChanged() { changed = true; }
    bool get_Changed() const { return changed; }
    void set_Changed(bool value) { changed = value; }
    // The collected count of every completed level in the director's records, less what was spent;
    // recounted only after a change.
    int32_t get_Available();
    int32_t GetAvailableFrom(Ref<ProgressStore> records);
    // Records a purchase against the cached total: callers read get_Available first.
    void SetAvailable(int32_t value);
    void FromBson(Ref<BsonObject> document);
    void ToBson(Ref<BsonObject> document);
    static Ref<BsonArray> IntListToBson(Ref<System::Collections::Generic::List<int32_t>> list);
    static Ref<BsonArray> FloatListToBson(Ref<System::Collections::Generic::List<float>> list);

    Ref<System::Collections::Generic::List<int32_t>> throwGearOwned;
    int32_t throwGearSelected;
    Ref<System::Collections::Generic::List<int32_t>> poundGearOwned;
    int32_t poundGearSelected;
    Ref<System::String> ownerText;
    int32_t spent;
    bool changed;           // not stored
    int32_t collectedTotal; // not stored
    Ref<System::Collections::Generic::List<float>> counters;
};

class SharedProgressStore final : public DataStore<SharedProgressRecord>
{
    REDER_CLASS(SharedProgressStore, DataStore<SharedProgressRecord>);
    static constexpr const char* kRecordKey = "shared";

    // Loads the named data (flagA and not flagB as the store's two loading options) and hands the
    // store to the callback once loaded.
    static Ref<SharedProgressStore> Load(const Ref<System::String>& name, const Ref<System::String>& text,
                                         const Ref<System::ActionOf<SharedProgressStore>>& callback, bool flagA, bool flagB);
    Ref<SharedProgressRecord> GetRecord();
    void SetRecord(const Ref<SharedProgressRecord>& record) { Set(Str(kRecordKey), record); }
    static Ref<SharedProgressRecord> ReadRecord(const Ref<System::Array<uint8_t>>& data);
    static void WriteRecord(const Ref<System::IO::Stream>& output, const Ref<SharedProgressRecord>& record);
    Ref<SharedProgressRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<SharedProgressRecord>& value, const Ref<System::IO::Stream>& stream) override;

    Ref<System::String> storeText;
};
