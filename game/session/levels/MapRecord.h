// The level database's entries: a map with its sub-maps, and a level.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/LevelAddress.h"

class LevelRuntime;
class MarkerStatistics;
class TypedEntry;

class MapRecord : public System::Object
{
    REDER_CLASS(MapRecord, System::Object);

    static constexpr int32_t kNoRecordsBits = 0x5; // bits 0 and 2
    static constexpr int32_t kLeadsOnBit = 0x8;

    static constexpr int32_t kFirstBit = 0x1;

    // The prefab's level runtime; null when the asset is missing.
    Ref<LevelRuntime> LevelRuntimeOf();
    virtual int32_t GetStartSection() { return 1; }
    // A new entry for the same prefab, everything else at its default.
    Ref<MapRecord> Clone();
    // A follow-up map is named: its world index is 0 or more.
    bool HasAddress() { return nextAddress && nextAddress->world >= 0; }
    // Neither bit 0 nor bit 2: the map counts records.
    bool IsPlain() { return (flags & kNoRecordsBits) == 0; }
    bool HasFlags(int32_t mask) { return (flags & mask) != 0; }
    void SetFlags(int32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
    bool get_FirstFlag() { return HasFlags(kFirstBit); }
    void set_FirstFlag(bool on) { SetFlags(kFirstBit, on); }
    // Stores the scene asset's name only when it differs.
    void SetAssetName(const Ref<System::String>& name);
    bool HasIntro() { return introVideo && introVideo->get_Length() > 0; }

    Ref<System::String> bundleAssetName;
    Ref<System::String> prefabName;
    Ref<System::String> bundleName;
    Ref<System::String> strictResourceName;
    Ref<System::String> resourceName;
    Ref<LevelAddress> nextAddress;
    Ref<System::Collections::Generic::List<MapRecord>> subMaps;
    int32_t itemCount;
    int32_t flags;
    // The content fetched on the way back to the map from one of its levels; empty for none.
    Ref<System::String> returnContentTag;
    // The introduction video played before the map opens; empty for none.
    Ref<System::String> introVideo;
    // The map's objectives by kind, as the completion tallies count them; none when null.
    Ref<System::Array<TypedEntry>> objectives;
    // The world map shows the map's marker in its special look.
    bool special;
    // What the world map's marker for this map reads its statistics from; none, or no entries, for
    // the map screen's own.
    Ref<MarkerStatistics> worldMapObject;
};

class LevelEntry final : public System::Object
{
    REDER_CLASS(LevelEntry, System::Object);
    // The same name over clones of the maps, in order.
    Ref<LevelEntry> Clone();
    // False and null for an index outside the maps.
    bool TryGetMap(int32_t index, Ref<MapRecord>& map);
    // The localised text of the level's key (`name`); the key itself without a text for it.
    Ref<System::String> DisplayName();

    Ref<System::String> name;
    Ref<System::Collections::Generic::List<MapRecord>> maps;
};
