#include "game/levels/LevelDatabase.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/StandInCalls.h"
#include "game/framework/utils/GameUtils.h"
#include "game/levels/LevelRuntime.h"

Ref<System::String> LevelAddressText(const Ref<LevelAddress>& address)
{
    if (!address)
        return Str("null");
    const std::string text = std::to_string(address->world) + "." + std::to_string(address->level) + "." + std::to_string(address->map) + "." + std::to_string(address->subMap);
    return Str(text.c_str());
}

Ref<LevelRuntime> MapEntry::GetRuntimePrefab()
{
    return GameUtils::LoadAsset<LevelRuntime>(prefabName);
}

void World::NotifyEnter(const Ref<LevelAddress>& address, const Ref<LevelAddress>& previous)
{
    StandInCalls::Note("World.NotifyEnter " + LevelAddressText(address)->ToUtf8() + " from " + LevelAddressText(previous)->ToUtf8());
}

void World::NotifyLeave(const Ref<LevelAddress>& previous, const Ref<LevelAddress>& next)
{
    StandInCalls::Note("World.NotifyLeave " + LevelAddressText(previous)->ToUtf8() + " for " + LevelAddressText(next)->ToUtf8());
}

bool World::Accepts(const Ref<LevelAddress>& address)
{
    return !refused || !refused->Contains(address);
}

Ref<System::String> World::FirstLevelName()
{
    if (!levels || levels->get_Count() == 0 || !(*levels)[0]->name)
        return System::String::get_Empty();
    return (*levels)[0]->name;
}

Ref<ResourceSelector> World::get_Resources()
{
    if (!resources)
        ThrowNew<System::NullReferenceException>();
    return resources;
}

Ref<LevelDatabase> LevelDatabase::get_Instance()
{
    Statics& statics = StaticsOf<LevelDatabase>();
    if (!statics.instance)
        statics.instance = GameUtils::LoadAsset<LevelDatabase>(Str(kAssetName));
    return statics.instance;
}

Ref<MapEntry> LevelDatabase::GetMap(int32_t level, int32_t map)
{
    return (*(*get_CurrentWorld()->levels)[level]->maps)[map];
}

Ref<MapEntry> LevelDatabase::GetMapByAddress(const Ref<LevelAddress>& address)
{
    Ref<MapEntry> map = (*(*(*worlds)[address->world]->levels)[address->level]->maps)[address->map];
    return address->subMap >= 0 ? (*map->subMaps)[address->subMap] : map;
}

Ref<LevelAddress> LevelDatabase::NextAddress(const Ref<LevelAddress>& address)
{
    Ref<World> world = (*worlds)[address->world];
    Ref<LevelAddress> next;
    if (address->map + 1 < (*world->levels)[address->level]->maps->get_Count())
        next = New<LevelAddress>(address->world, address->level, address->map + 1);
    else if (address->level + 1 < world->levels->get_Count())
        next = New<LevelAddress>(address->world, address->level + 1, 0);
    else
        return nullptr;
    next->subMap = address->subMap;
    return next;
}

void LevelDatabase::OpenLevel(const Ref<World>&, const Ref<System::String>& levelName, const Ref<System::ActionOf<bool>>& handler)
{
    StandInCalls::Note("LevelDatabase.OpenLevel " + levelName->ToUtf8());
    if (handler.Get() != nullptr)
        handler->Invoke(openSucceeds);
}

REDER_CLASS_BEGIN(ResourceSelector, "", "ResourceSelector")
    REDER_FIELD(available);
    REDER_METHOD(IsAvailable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapEntry, "", "MapEntry")
    REDER_FIELD(bundleAssetName);
    REDER_FIELD(prefabName);
    REDER_FIELD(bundleName);
    REDER_FIELD(strictResourceName);
    REDER_FIELD(resourceName);
    REDER_FIELD(nextAddress);
    REDER_FIELD(subMaps);
    REDER_FIELD(itemCount);
    REDER_FIELD(flags);
    REDER_METHOD(GetRuntimePrefab);
    REDER_METHOD(GetStartSection);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelEntry, "", "LevelEntry")
    REDER_FIELD(name);
    REDER_FIELD(maps);
REDER_CLASS_END()

REDER_CLASS_BEGIN(World, "", "World")
    REDER_FIELD(levels);
    REDER_FIELD(resources);
    REDER_FIELD(refused);
    REDER_METHOD(NotifyEnter);
    REDER_METHOD(NotifyLeave);
    REDER_METHOD(Accepts);
    REDER_METHOD(FirstLevelName);
    REDER_METHOD(IsLast);
    REDER_METHOD(get_Resources);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelDatabase, "", "LevelDatabase")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(CurrentWorldIndex);
    REDER_FIELD(worlds);
    REDER_FIELD(openSucceeds);
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_CurrentWorld);
    REDER_METHOD(GetMap);
    REDER_METHOD(GetMapByAddress);
    REDER_METHOD(NextAddress);
    REDER_METHOD(OpenLevel);
REDER_CLASS_END()
