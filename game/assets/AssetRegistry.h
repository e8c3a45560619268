// AssetRegistry: the one class that knows the fixed names of the prefabs, materials and data assets
// game code makes at run time. Each of its 49 slots loads its asset on first use and keeps it; Get
// hands out the kept asset (loading it again once it was destroyed), Spawn a new clone of it.
// EntryTable is the registry's table of named entries (slot 47).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class TeleportHelper;

class EntryTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(EntryTable, RederEngine::ScriptableObject);

    // The entry stored under the name, or null.
    Ref<System::Object> FindEntry(Ref<System::String> name);
    void SetEntry(Ref<System::String> name, Ref<System::Object> entry);

    Ref<System::Collections::Generic::Dictionary<System::String, System::Object>> entries;
};

class AssetRegistry final : public System::Object
{
    REDER_CLASS(AssetRegistry, System::Object);

    static constexpr int32_t kSlotCount = 49;
    static constexpr int32_t kHelperSlot = 24;
    static constexpr int32_t kEntryTableSlot = 47;
    static constexpr const char* kEntryTableName = "EntryTable";
    static constexpr const char* kHelperPrefabName = "TeleportHelper";
    // The groups are passed alongside the names and not used by the loader.
    static constexpr const char* kPrefabGroup = "Prefabs";
    static constexpr const char* kMaterialGroup = "Materials";
    static constexpr const char* kDataGroup = "Data";

    struct Statics
    {
        Ref<System::Array<RederEngine::Object>> slots;
        static void cctor(Statics& statics);
    };

    static const char* SlotName(int32_t slot);
    static const char* SlotGroup(int32_t slot);
    // The slot's asset type: game objects for prefabs, materials, and the data assets' own types.
    static Ref<System::Type> SlotType(int32_t slot);
    // The kept asset while it lives, else loaded again (none when it does not exist, looked for
    // again on the next call). ArgumentOutOfRangeException for a slot outside 0 .. 48.
    static Ref<RederEngine::Object> Get(int32_t slot);
    // A new clone of Get's asset; the engine's instantiation error for a missing one.
    static Ref<RederEngine::Object> Spawn(int32_t slot);
    template<class T>
    static Ref<T> GetAs(int32_t slot)
    {
        return As<T>(Get(slot));
    }
    template<class T>
    static Ref<T> SpawnAs(int32_t slot)
    {
        return Cast<T>(Spawn(slot));
    }

    static Ref<EntryTable> get_EntryTable();
    static Ref<TeleportHelper> get_HelperPrefab();
    // Every slot becomes none, so each asset loads again on next use.
    static void ClearCache();
};
