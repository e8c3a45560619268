#include "game/assets/AssetRegistry.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/TeleportHelper.h"
#include "game/framework/utils/GameUtils.h"

Ref<System::Object> EntryTable::FindEntry(Ref<System::String> name)
{
    Ref<System::Object> entry;
    if (entries.Get() != nullptr && name.Get() != nullptr)
        entries->TryGetValue(name, entry);
    return entry;
}

void EntryTable::SetEntry(Ref<System::String> name, Ref<System::Object> entry)
{
    if (entries.Get() == nullptr)
        entries = New<System::Collections::Generic::Dictionary<System::String, System::Object>>();
    entries->set_Item(name, entry);
}

Ref<EntryTable> AssetRegistry::get_EntryTable()
{
    Statics& statics = StaticsOf<AssetRegistry>();
    if (!statics.entryTable)
        statics.entryTable = GameUtils::LoadRegistryAsset<EntryTable>(Str(kEntryTableName));
    return statics.entryTable;
}

Ref<TeleportHelper> AssetRegistry::get_HelperPrefab()
{
    Statics& statics = StaticsOf<AssetRegistry>();
    if (!statics.helperPrefab)
        statics.helperPrefab = GameUtils::LoadRegistryAsset<TeleportHelper>(Str(kHelperPrefabName));
    return statics.helperPrefab;
}

void AssetRegistry::ClearCache()
{
    Statics& statics = StaticsOf<AssetRegistry>();
    statics.entryTable = nullptr;
    statics.helperPrefab = nullptr;
}

REDER_CLASS_BEGIN(EntryTable, "", "EntryTable")
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_METHOD(FindEntry);
    REDER_METHOD(SetEntry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetRegistry, "", "AssetRegistry")
    REDER_STATICS();
    REDER_STATIC_FIELD(entryTable);
    REDER_STATIC_FIELD(helperPrefab);
    REDER_METHOD(get_EntryTable);
    REDER_METHOD(get_HelperPrefab);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()
