// Progress records per map and their store, standing in until the game's UI arrives: completed
// and visited flags, the collected count and the map's snapshots of persisted state, merged
// between copies; the store keeps the furthest completed map.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/stores/DataStore.h"
#include "game/levels/LevelAddress.h"

class BsonObject;

// One map state: a set bit is an item not yet taken.
class LevelSnapshot final : public System::Object
{
    REDER_CLASS(LevelSnapshot, System::Object);
    static Ref<LevelSnapshot> Empty();
    static Ref<LevelSnapshot> FromBits(int32_t checksum, std::initializer_list<bool> bits);
    bool IsEmpty() { return bits->get_Length() == 0; }
    int32_t CountCleared();
    // An empty other changes nothing; an empty self takes the other; different checksums or
    // lengths change nothing; else a bit cleared in either stays cleared.
    bool MergeFrom(const Ref<LevelSnapshot>& other);

    int32_t checksum;
    Ref<System::Array<bool>> bits;
};

class ProgressRecord final : public System::Object
{
    REDER_CLASS(ProgressRecord, System::Object);
    void ctor() { snapshots = System::Array<LevelSnapshot>::New(0); }
    void SetSnapshots(const Ref<System::Array<LevelSnapshot>>& list);
    static int32_t CollectThreshold(int32_t total);
    Ref<BsonObject> ToBson();
    static Ref<ProgressRecord> FromBson(const Ref<BsonObject>& document);

    bool completed;
    int32_t collected;
    Ref<System::Array<LevelSnapshot>> snapshots;
    bool visited;
};

class ProgressStore final : public DataStore<ProgressRecord>
{
    REDER_CLASS(ProgressStore, DataStore<ProgressRecord>);

    static Ref<ProgressStore> Open(const Ref<System::String>& name, bool localFiles, bool noCloud, const Ref<System::ActionOf<ProgressStore>>& onOpened);
    static Ref<System::String> KeyOf(const Ref<LevelAddress>& address);
    Ref<ProgressRecord> GetOrAddRecord(const Ref<LevelAddress>& address);
    void Save(const Ref<LevelAddress>& address, const Ref<ProgressRecord>& record);
    void MarkVisited(const Ref<LevelAddress>& address);
    bool IsCompleted(const Ref<LevelAddress>& address) { return GetOrAddRecord(address)->completed; }
    void SyncRecords(const Ref<System::ActionOf<int32_t>>& done);
    // Resets the furthest map, then clears every record.
    void DeleteAll();

    Ref<ProgressRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ProgressRecord>& value, const Ref<System::IO::Stream>& stream) override;

    Ref<LevelAddress> furthest;
};
