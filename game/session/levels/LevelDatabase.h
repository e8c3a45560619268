// The level database: the shared asset listing worlds, each with its levels, each level with its
// maps and their sub-maps. It answers lookups by index or address, walks to the previous or next
// map of a world, remembers the current world and opens levels from a world's resources; a
// world's listeners decide whether its maps are unlocked, and its contents (sound banks and the
// like) load when one of its levels is entered and unload when it is left. The database is read by
// every area, so its header sits with the session's records; game/world/level/LevelDatabase.cpp
// defines it, because opening levels and playing world videos need the world.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/levels/MapRecord.h"

class LevelDatabase;
class LevelRuntime;
class ResourceSelector;
class TypedEntry;

class WorldResourceSet;
class WorldVideo;

// What a world tells the pieces that watch it: a map opened or closed in a context, and whether
// they let an address be played.
class IWorldListener
{
    REDER_INTERFACE(IWorldListener);
    virtual void Opened(Ref<System::Object> context, Ref<LevelAddress> address) = 0;
    virtual void Closed(Ref<System::Object> context, Ref<LevelAddress> address) = 0;
    virtual bool Allows(Ref<LevelAddress> address) = 0;
};

class World final : public System::Object
{
    REDER_CLASS(World, System::Object);

    // Every listener, in order.
    void NotifyOpened(const Ref<System::Object>& context, const Ref<LevelAddress>& address);
    void NotifyClosed(const Ref<System::Object>& context, const Ref<LevelAddress>& address);
    // True when every listener allows it (none asked after the first refusal); no listeners, true.
    bool IsUnlocked(const Ref<LevelAddress>& address);

    // Every content, in order; assets that are no content are skipped.
    void NotifyEnter(const Ref<LevelAddress>& address, const Ref<LevelAddress>& previous);
    void NotifyLeave(const Ref<LevelAddress>& previous, const Ref<LevelAddress>& next);
    // True when every content has what the address needs (none asked after the first that has not).
    bool Accepts(const Ref<LevelAddress>& address);
    Ref<System::String> FirstLevelName();
    bool IsLast(int32_t level) { return level == levels->get_Count() - 1; }
    static constexpr const char* kCloneSuffix = " (copy)";
    // Clones of the levels, in order, over the same resources and cover, named with the clone
    // suffix; no listeners.
    Ref<World> Clone();
    // Raises out-of-range for an index outside the levels.
    Ref<LevelEntry> GetLevel(int32_t index) { return levels->get_Item(index); }
    // False and null for an index outside the levels.
    bool TryGetLevel(int32_t index, Ref<LevelEntry>& level);
    // NullReferenceException for a world without a selector.
    Ref<ResourceSelector> get_Resources();
    // The world's resource-selector entry once the world belongs to a database; else null.
    Ref<ResourceSelector> ResourceEntry();

    Ref<System::String> name;
    // The database the world was read from; set when the database is loaded.
    Ref<LevelDatabase> database;
    Ref<System::Collections::Generic::List<LevelEntry>> levels;
    Ref<ResourceSelector> resources;
    // The level-select book's: the world's level resources and the resource name of its cover
    // (none: the book has no cover entry).
    Ref<WorldResourceSet> resourceSet;
    Ref<System::String> coverName;
    // The world's contents (each an IWorldContent).
    Ref<System::Collections::Generic::List<RederEngine::ScriptableObject>> contents;
    Ref<System::Array<IWorldListener>> listeners;
};

// One level opening: the level's file and its companion arrive in either order.
class LevelOpening final : public System::Object
{
    REDER_CLASS(LevelOpening, System::Object);
    void LevelArrived(Ref<System::String> path);
    void CompanionArrived(Ref<System::String> path);

    Ref<System::ActionOf<bool>> handler;
    Ref<System::Action> onLoaded;
    Ref<System::String> levelFile;
    Ref<System::String> companionFile;
    Ref<System::String> companionText;
    int32_t arrivals;

private:
    void CheckComplete();
};

class LevelDatabase final : public RederEngine::ScriptableObject
{
    REDER_CLASS(LevelDatabase, RederEngine::ScriptableObject);

    static constexpr const char* kAssetName = "LevelDatabase";
    // The sound events posted on the camera when the world video starts and ends.
    static constexpr const char* VideoStartSound = "Play_WorldVideo";
    static constexpr const char* VideoEndSound = "Stop_WorldVideo";

    struct Statics
    {
        Ref<LevelDatabase> instance;
    };

    // Loaded by name on first use; a missing asset is logged and tried again next time.
    static Ref<LevelDatabase> get_Instance();
    // The direct lookups raise out-of-range for indices outside their lists.
    Ref<World> GetWorld(int32_t index) { return (*worlds)[index]; }
    bool TryGetWorld(int32_t index, Ref<World>& world);
    Ref<World> get_CurrentWorld() { return GetWorld(currentWorld); }
    Ref<MapRecord> GetMap(int32_t level, int32_t map);
    // The world-map object of that map of the current world; out of range like GetMap.
    Ref<MarkerStatistics> GetMapEntryObject(int32_t level, int32_t map);
    // The map, or its sub-map when the address names one.
    Ref<MapRecord> GetMapAt(const Ref<LevelAddress>& address);
    // Whether the database has the address's world, level, map and sub-map (a stored address may
    // come from another content's level lists).
    bool Holds(const Ref<LevelAddress>& address);
    // The map before or after in the same world (the sub-map index kept); null at the world's ends.
    Ref<LevelAddress> GetPreviousAddress(const Ref<LevelAddress>& address);
    Ref<LevelAddress> GetNextAddress(const Ref<LevelAddress>& address);
    // Plays a world's video from the selector: onDone(true) once it has ended (played out or
    // skipped), onDone(false) when no file arrived or the unavailable dialog closed.
    Ref<WorldVideo> PlayVideo(Ref<ResourceSelector> videoSource, Ref<System::String> videoName, Ref<System::ActionOf<bool>> onDone,
                              Ref<System::ActionOf<float>> progress = nullptr);
    static constexpr const char* kUnavailableKey = "level_unavailable";

    // Loads the level's file from the world's level source (its resource set's, else its own
    // selector) beside the level's companion resource for the current language; handler(true) once
    // both have arrived with the file. A level the source cannot give, or a load without a file,
    // shows the localised unavailable message and answers handler(false).
    // onLoaded runs once the level's files are in, before handler(true); a failed open runs only handler(false).
    void OpenLevel(const Ref<World>& world, const Ref<System::String>& levelName, const Ref<System::ActionOf<bool>>& handler,
                   const Ref<System::Action>& onLoaded = nullptr);
    // Floats the text in front of the camera (the camera object's floating texts); logged without them.
    static void ShowMessage(const Ref<System::String>& text);
    // Posts the named sound event with the camera service's object as the emitter.
    static void PostCameraSound(const Ref<System::String>& eventName);

    Ref<System::Collections::Generic::List<World>> worlds;
    int32_t currentWorld;
};

// The address's key (LevelAddress::ToKey); "null" without an address.
Ref<System::String> LevelAddressText(const Ref<LevelAddress>& address);
