// Progress records per map and their store: completed and visited flags, the collected count and
// the map's snapshots of persisted state, merged between copies; the store keeps the furthest
// completed map, from which the map screens decide what is reachable.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/stores/DataStore.h"
#include "game/session/levels/LevelAddress.h"

class BsonObject;
class LevelDatabase;

// The participants of a map's persisted state, each an IPersistentState, in list order.
using PersistentParticipants = System::Collections::Generic::List<System::Object>;

// One map state: a set bit is an item not yet taken.
class LevelSnapshot final : public System::Object
{
    REDER_CLASS(LevelSnapshot, System::Object);
    // Captures the participants' bits under their layout checksum.
    void ctor(const Ref<PersistentParticipants>& owner);
    void ctor() {}
    static Ref<LevelSnapshot> Empty();
    static Ref<LevelSnapshot> FromBits(int32_t checksum, std::initializer_list<bool> bits);
    bool IsEmpty() { return bits->get_Length() == 0; }
    int32_t CountCleared();
    // Adler-like sums of the participants' bit counts, both starting at 0; total is their sum.
    static int32_t Checksum(const Ref<PersistentParticipants>& owner, int32_t& total);
    // Refused (false, nothing read) only when both the checksum and the length differ.
    bool ApplyTo(const Ref<PersistentParticipants>& owner);
    // An empty other changes nothing; an empty self takes the other; different checksums or
    // lengths change nothing; else a bit cleared in either stays cleared.
    bool MergeFrom(const Ref<LevelSnapshot>& other);
    // Bit i in byte i / 8 at bit i % 8; (length - 1) / 8 + 1 bytes, so an empty one is one zero.
    Ref<System::Array<uint8_t>> ToBytes();

    int32_t checksum;
    Ref<System::Array<bool>> bits;
};

class ProgressRecord final : public System::Object
{
    REDER_CLASS(ProgressRecord, System::Object);
    using Item = DataStore<ProgressRecord>::Entry;

    void ctor() { snapshots = System::Array<LevelSnapshot>::New(0); }
    int32_t get_Collected() { return collected; }
    void set_Collected(int32_t value) { collected = value; }
    // Keeps the array itself and recounts collected from its cleared bits.
    void SetSnapshots(const Ref<System::Array<LevelSnapshot>>& list);
    int32_t get_SnapshotCount() { return snapshots->get_Length(); }
    // Snapshot index + 1 when it exists and is not empty (index -1: the map's end state).
    Ref<LevelSnapshot> NextSnapshot(int32_t index);
    // Steps of 0.1 over eleven bands of count / total; 0 for a total of 0.
    static float CollectedFraction(int32_t total, int32_t count);
    float CollectedFraction(int32_t total) { return CollectedFraction(total, collected); }
    // The same, clamped to [0, 1], for placing markers.
    static float CollectedFractionClamped(int32_t total, int32_t count);
    static int32_t CollectThreshold(int32_t total);
    bool HasReachedThreshold(int32_t total) { return collected >= CollectThreshold(total); }
    Ref<BsonObject> ToBson();
    // Wrong value kinds raise InvalidCastException and a snapshot without its bits or length
    // KeyNotFoundException; a length outside 0 .. 8 x bytes is logged and raises FormatException.
    static Ref<ProgressRecord> FromBson(const Ref<BsonObject>& document);
    // The store's merge hook: result 3 when completed or collected differ, else 0.
    static Ref<Item> Merge(const Ref<Item>& existing, const Ref<Item>& incoming, int32_t preference, int32_t& result);

    bool completed;
    int32_t collected;
    Ref<System::Array<LevelSnapshot>> snapshots;
    bool visited;
};

// The greatest completed map address seen.
class FurthestLevelTracker final : public System::Object
{
    REDER_CLASS(FurthestLevelTracker, System::Object);
    void ctor() { Reset(); }
    void Reset();
    void Update(const Ref<LevelAddress>& address);
    // The database's first map is always reached; any other once the map before it is.
    bool IsReached(const Ref<LevelAddress>& address, const Ref<LevelDatabase>& database);

    Ref<LevelAddress> furthest;
};

class ProgressStore final : public DataStore<ProgressRecord>
{
    REDER_CLASS(ProgressStore, DataStore<ProgressRecord>);

    void ctor();
    static Ref<ProgressStore> Open(const Ref<System::String>& name, bool localFiles, bool noCloud, const Ref<System::ActionOf<ProgressStore>>& onOpened);
    static Ref<System::String> KeyOf(const Ref<LevelAddress>& address);
    Ref<ProgressRecord> GetOrAddRecord(const Ref<LevelAddress>& address);
    void Save(const Ref<LevelAddress>& address, const Ref<ProgressRecord>& record);
    void MarkUnlocked(const Ref<LevelAddress>& address);
    bool IsCompleted(const Ref<LevelAddress>& address) { return GetOrAddRecord(address)->completed; }
    bool IsCompletedOrVisited(const Ref<LevelAddress>& address);
    bool IsReached(const Ref<LevelAddress>& address);
    bool IsReached(const Ref<LevelAddress>& address, const Ref<LevelDatabase>& database) { return tracker->IsReached(address, database); }
    // The furthest completed map from the stored records; a key that names no map is logged and
    // skipped.
    void RebuildTracker();
    // Rebuilds the tracker after a synchronisation that ends with code 0.
    void SyncRecords(const Ref<System::ActionOf<int32_t>>& done);
    // Resets the furthest map, then clears every record.
    void DeleteAll();

    Ref<ProgressRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ProgressRecord>& value, const Ref<System::IO::Stream>& stream) override;
    Ref<Entry> ResolveConflict(const Ref<Entry>& local, const Ref<Entry>& cloud, int32_t newer, int32_t& choice) override;

    Ref<FurthestLevelTracker> tracker;
};
