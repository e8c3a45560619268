#include "game/session/levels/MapRecord.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/framework/holders/AccessorEntry.h"
#include "game/session/levels/MarkerStatistics.h"

namespace
{
template <typename T>
bool TryGetItem(const Ref<System::Collections::Generic::List<T>>& list, int32_t index, Ref<T>& item)
{
    item = nullptr;
    if (!list || index < 0 || index >= list->get_Count())
        return false;
    item = list->get_Item(index);
    return true;
}
} // namespace
Ref<LevelRuntime> MapRecord::LevelRuntimeOf()
{
    return GameUtils::LoadAsset<LevelRuntime>(prefabName);
}

Ref<MapRecord> MapRecord::Clone()
{
    Ref<MapRecord> copy = New<MapRecord>();
    copy->prefabName = prefabName;
    return copy;
}

void MapRecord::SetAssetName(const Ref<System::String>& name)
{
    if (!System::String::Equals(prefabName, name))
        prefabName = name;
}

Ref<System::String> LevelEntry::DisplayName()
{
    Ref<Localisation> texts = Localisation::get_Instance();
    if (!name || !RederEngine::Object::OperatorBool(texts))
        return name;
    return texts->LookupOr(name, name);
}

Ref<LevelEntry> LevelEntry::Clone()
{
    Ref<LevelEntry> copy = New<LevelEntry>();
    copy->name = name;
    copy->maps = New<System::Collections::Generic::List<MapRecord>>();
    for (int32_t i = 0; maps && i < maps->get_Count(); ++i)
        copy->maps->Add(maps->get_Item(i)->Clone());
    return copy;
}

bool LevelEntry::TryGetMap(int32_t index, Ref<MapRecord>& map)
{
    return TryGetItem(maps, index, map);
}

REDER_CLASS_BEGIN(MapRecord, "", "MapRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(bundleAssetName);
    REDER_FIELD(prefabName);
    REDER_FIELD(bundleName);
    REDER_FIELD(strictResourceName);
    REDER_FIELD(resourceName);
    REDER_FIELD(nextAddress);
    REDER_FIELD(subMaps);
    REDER_FIELD(itemCount);
    REDER_FIELD(flags);
    REDER_FIELD(objectives);
    REDER_FIELD(special);
    REDER_FIELD(worldMapObject);
    REDER_FIELD(returnContentTag);
    REDER_METHOD(LevelRuntimeOf);
    REDER_METHOD(GetStartSection);
    REDER_METHOD(Clone);
    REDER_METHOD(HasAddress);
    REDER_METHOD(IsPlain);
    REDER_METHOD(HasFlags);
    REDER_METHOD(SetFlags);
    REDER_METHOD(get_FirstFlag);
    REDER_METHOD(set_FirstFlag);
    REDER_FIELD_ACCESS(introVideo, kFieldPrivate);
    REDER_METHOD(SetAssetName);
    REDER_METHOD(HasIntro);
REDER_CLASS_END()
REDER_CLASS_BEGIN(LevelEntry, "", "LevelEntry")
    REDER_METHOD(DisplayName);
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(maps);
    REDER_METHOD(Clone);
    REDER_METHOD(TryGetMap).Out(1);
REDER_CLASS_END()
