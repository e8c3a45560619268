// AssetRegistry: static accessors that each load one named asset on first use and keep it.
// EntryTable is the registry's table of named entries. The asset loading code grows both.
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

    static constexpr const char* kEntryTableName = "EntryTable";
    static constexpr const char* kHelperPrefabName = "TeleportHelper";

    struct Statics
    {
        Ref<EntryTable> entryTable;
        Ref<TeleportHelper> helperPrefab;
    };

    static Ref<EntryTable> get_EntryTable();
    static Ref<TeleportHelper> get_HelperPrefab();
    // Every accessor loads its asset again on next use.
    static void ClearCache();
};
