// What the level book lists: entries, pages, maps and levels.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/Sprite.h"

class LevelAddress;
class WorldResourceSet;

// Values of LevelBookEntry::kind.
struct LevelBookEntryKind
{
    static constexpr int32_t Extra = 0;
    static constexpr int32_t Map = 1;
    static constexpr int32_t Event = 2;
    static constexpr int32_t Cover = 3;
};

class LevelBookEntry final : public System::Object
{
    REDER_CLASS(LevelBookEntry, System::Object);
    Ref<LevelAddress> address;
    int32_t kind;
    Ref<WorldResourceSet> resourceSet;
    Ref<System::String> name;
    Ref<RederEngine::Sprite> picture;
};

class LevelBookPage final : public System::Object
{
    REDER_CLASS(LevelBookPage, System::Object);
    void ctor() { entries = New<System::Collections::Generic::List<LevelBookEntry>>(); }
    int32_t level;
    Ref<System::Collections::Generic::List<LevelBookEntry>> entries;
};

// What the book lists of one map, level and world.
class LevelBookMap final : public System::Object
{
    REDER_CLASS(LevelBookMap, System::Object);
    Ref<System::String> mainName;
    Ref<System::String> extraName;
    bool hasEvent;
};
class LevelBookLevel final : public System::Object
{
    REDER_CLASS(LevelBookLevel, System::Object);
    void ctor() { maps = New<System::Collections::Generic::List<LevelBookMap>>(); }
    Ref<System::Collections::Generic::List<LevelBookMap>> maps;
    // The localisation key of the level's title; none gives "level_" and its number.
    Ref<System::String> nameKey;
};
