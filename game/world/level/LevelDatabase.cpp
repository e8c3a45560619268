#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/levels/MarkerStatistics.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraService.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/video/WorldVideo.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/session/levels/IWorldContent.h"
#include "game/world/content/ResourceSelector.h"

Ref<System::String> LevelAddressText(const Ref<LevelAddress>& address)
{
    return address ? address->ToKey() : Str("null");
}

namespace
{
// The key's text in the current language; the key itself without a localisation.
Ref<System::String> Localised(const char* key)
{
    Ref<Localisation> texts = Localisation::get_Instance();
    return RederEngine::Object::OperatorBool(texts) ? texts->LookupOr(Str(key), Str(key)) : Str(key);
}
} // namespace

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

Ref<World> World::Clone()
{
    Ref<World> copy = New<World>();
    copy->name = System::String::Concat(name ? name : System::String::get_Empty(), Str(kCloneSuffix));
    copy->database = database;
    copy->resources = resources;
    copy->resourceSet = resourceSet;
    copy->coverName = coverName;
    copy->levels = New<System::Collections::Generic::List<LevelEntry>>();
    for (int32_t i = 0; levels && i < levels->get_Count(); ++i)
        copy->levels->Add(levels->get_Item(i)->Clone());
    return copy;
}

bool World::TryGetLevel(int32_t index, Ref<LevelEntry>& level)
{
    return TryGetItem(levels, index, level);
}

namespace
{
// The world's contents that are IWorldContents, in order.
template <typename F>
void ForEachContent(const Ref<System::Collections::Generic::List<RederEngine::ScriptableObject>>& contents, F each)
{
    for (int32_t i = 0; contents && i < contents->get_Count(); ++i)
    {
        Ref<IWorldContent> content = As<IWorldContent>(contents->get_Item(i));
        if (content.Get() != nullptr && RederEngine::Object::OperatorBool(contents->get_Item(i)) && !each(content))
            return;
    }
}
} // namespace

void World::NotifyEnter(const Ref<LevelAddress>& address, const Ref<LevelAddress>& previous)
{
    ForEachContent(contents, [&](const Ref<IWorldContent>& content) {
        content->LoadFor(address, previous);
        return true;
    });
}

void World::NotifyLeave(const Ref<LevelAddress>& previous, const Ref<LevelAddress>& next)
{
    ForEachContent(contents, [&](const Ref<IWorldContent>& content) {
        content->UnloadFor(previous, next);
        return true;
    });
}

void World::NotifyOpened(const Ref<System::Object>& context, const Ref<LevelAddress>& address)
{
    for (int32_t i = 0; listeners && i < listeners->get_Length(); ++i)
        (*listeners)[i]->Opened(context, address);
}

void World::NotifyClosed(const Ref<System::Object>& context, const Ref<LevelAddress>& address)
{
    for (int32_t i = 0; listeners && i < listeners->get_Length(); ++i)
        (*listeners)[i]->Closed(context, address);
}

bool World::IsUnlocked(const Ref<LevelAddress>& address)
{
    for (int32_t i = 0; listeners && i < listeners->get_Length(); ++i)
        if (!(*listeners)[i]->Allows(address))
            return false;
    return true;
}

bool World::Accepts(const Ref<LevelAddress>& address)
{
    bool accepted = true;
    ForEachContent(contents, [&](const Ref<IWorldContent>& content) { return accepted = content->IsAvailableFor(address); });
    return accepted;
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

Ref<ResourceSelector> World::ResourceEntry()
{
    return database ? resources : nullptr;
}

Ref<LevelDatabase> LevelDatabase::get_Instance()
{
    Statics& statics = StaticsOf<LevelDatabase>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
    {
        statics.instance = GameUtils::LoadAsset<LevelDatabase>(Str(kAssetName));
        if (RederEngine::Object::OperatorBool(statics.instance))
            for (int32_t i = 0; statics.instance->worlds && i < statics.instance->worlds->get_Count(); ++i)
                if (Ref<World> world = statics.instance->worlds->get_Item(i))
                    world->database = statics.instance;
    }
    if (!RederEngine::Object::OperatorBool(statics.instance))
        RederEngine::Debug::LogError(Str("LevelDatabase: the level database asset is missing"));
    return statics.instance;
}

bool LevelDatabase::TryGetWorld(int32_t index, Ref<World>& world)
{
    return TryGetItem(worlds, index, world);
}

Ref<MapRecord> LevelDatabase::GetMap(int32_t level, int32_t map)
{
    return (*(*get_CurrentWorld()->levels)[level]->maps)[map];
}

Ref<MarkerStatistics> LevelDatabase::GetMapEntryObject(int32_t level, int32_t map)
{
    return GetMap(level, map)->worldMapObject;
}

Ref<MapRecord> LevelDatabase::GetMapAt(const Ref<LevelAddress>& address)
{
    Ref<MapRecord> map = (*(*GetWorld(address->world)->levels)[address->level]->maps)[address->map];
    return address->subMap >= 0 ? (*map->subMaps)[address->subMap] : map;
}

bool LevelDatabase::Holds(const Ref<LevelAddress>& address)
{
    Ref<World> world;
    Ref<LevelEntry> level;
    Ref<MapRecord> map;
    Ref<MapRecord> subMap;
    if (!address || !TryGetWorld(address->world, world) || !world->TryGetLevel(address->level, level) || !level->TryGetMap(address->map, map))
        return false;
    return address->subMap < 0 || TryGetItem(map->subMaps, address->subMap, subMap);
}

namespace
{
Ref<LevelAddress> Moved(const Ref<LevelAddress>& address, int32_t level, int32_t map)
{
    Ref<LevelAddress> moved = New<LevelAddress>(address->world, level, map);
    moved->subMap = address->subMap;
    return moved;
}
} // namespace

Ref<LevelAddress> LevelDatabase::GetPreviousAddress(const Ref<LevelAddress>& address)
{
    Ref<World> world = GetWorld(address->world);
    Ref<LevelEntry> level = (*world->levels)[address->level];
    if (address->map - 1 >= 0 && address->map - 1 < level->maps->get_Count())
        return Moved(address, address->level, address->map - 1);
    if (address->level - 1 >= 0 && address->level - 1 < world->levels->get_Count())
        return Moved(address, address->level - 1, (*world->levels)[address->level - 1]->maps->get_Count() - 1);
    return nullptr;
}

Ref<LevelAddress> LevelDatabase::GetNextAddress(const Ref<LevelAddress>& address)
{
    Ref<World> world = GetWorld(address->world);
    Ref<LevelEntry> level = (*world->levels)[address->level];
    if (address->map + 1 >= 0 && address->map + 1 < level->maps->get_Count())
        return Moved(address, address->level, address->map + 1);
    if (address->level + 1 >= 0 && address->level + 1 < world->levels->get_Count())
        return Moved(address, address->level + 1, 0);
    return nullptr;
}

Ref<WorldVideo> LevelDatabase::PlayVideo(Ref<ResourceSelector> videoSource, Ref<System::String> videoName, Ref<System::ActionOf<bool>> onDone,
                                         Ref<System::ActionOf<float>> progress)
{
    Ref<WorldVideo> video = New<WorldVideo>();
    video->Begin(videoSource, videoName, onDone, progress);
    return video;
}

void LevelOpening::LevelArrived(Ref<System::String> path)
{
    levelFile = path;
    ++arrivals;
    CheckComplete();
}

void LevelOpening::CompanionArrived(Ref<System::String> path)
{
    companionFile = path;
    ++arrivals;
    CheckComplete();
}

void LevelOpening::CheckComplete()
{
    if (arrivals != 2)
        return;
    const bool opened = levelFile && levelFile->get_Length() > 0;
    if (!opened)
        LevelDatabase::ShowMessage(Localised(LevelDatabase::kUnavailableKey));
    if (opened && onLoaded)
        onLoaded->Invoke();
    if (handler)
        handler->Invoke(opened);
}

void LevelDatabase::OpenLevel(const Ref<World>& world, const Ref<System::String>& levelName, const Ref<System::ActionOf<bool>>& handler,
                              const Ref<System::Action>& onLoaded)
{
    Ref<WorldResourceSet> set = world ? world->resourceSet : nullptr;
    if (!RederEngine::Object::OperatorBool(set))
        set = nullptr;
    Ref<ResourceSelector> source = set ? set->get_LevelSource() : (world ? world->resources : nullptr);
    if (!RederEngine::Object::OperatorBool(source) || !levelName || levelName->get_Length() == 0 || !source->IsAvailable(levelName))
    {
        ShowMessage(Localised(kUnavailableKey));
        if (handler)
            handler->Invoke(false);
        return;
    }
    Ref<LevelOpening> opening = New<LevelOpening>();
    opening->handler = handler;
    opening->onLoaded = onLoaded;
    Ref<System::ActionOf<System::String>> companion = System::ActionOf<System::String>::FromLambda([opening](Ref<System::String> path) { opening->CompanionArrived(path); });
    // The companion is per language: without a localisation there is none to load.
    if (set && RederEngine::Object::OperatorBool(Localisation::get_Instance()))
        set->LoadCompanion(levelName, companion, opening->companionText);
    else
        companion->Invoke(nullptr);
    source->Load(levelName, System::ActionOf<System::String>::FromLambda([opening](Ref<System::String> path) { opening->LevelArrived(path); }));
}

void LevelDatabase::ShowMessage(const Ref<System::String>& text)
{
    Ref<CameraService> camera = CameraService::get_Instance();
    Ref<FloatingTextService> texts = RederEngine::Object::OperatorBool(camera) ? camera->GetComponent<FloatingTextService>() : nullptr;
    if (!RederEngine::Object::OperatorBool(texts))
    {
        RederEngine::Debug::LogWarning(System::String::Concat(Str("LevelDatabase: no floating texts on the camera for the message "), text));
        return;
    }
    texts->ShowText(text);
}

void LevelDatabase::PostCameraSound(const Ref<System::String>& eventName)
{
    Ref<CameraService> camera = CameraService::get_Instance();
    AkSoundEngine::PostEvent(eventName, RederEngine::Object::OperatorBool(camera) ? camera->get_gameObject() : nullptr);
}

REDER_CLASS_BEGIN(IWorldListener, "", "IWorldListener")
    REDER_METHOD(Opened);
    REDER_METHOD(Closed);
    REDER_METHOD(Allows);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelOpening, "", "LevelOpening")
    REDER_FIELD(handler);
    REDER_FIELD(levelFile);
    REDER_FIELD(companionFile);
    REDER_FIELD(companionText);
    REDER_FIELD(arrivals);
    REDER_METHOD(LevelArrived);
    REDER_METHOD(CompanionArrived);
REDER_CLASS_END()

REDER_CLASS_BEGIN(World, "", "World")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(levels);
    REDER_FIELD(resources);
    REDER_FIELD(resourceSet);
    REDER_FIELD(coverName);
    REDER_FIELD(contents);
    REDER_FIELD_ACCESS(listeners, kFieldPrivate);
    REDER_METHOD(NotifyOpened);
    REDER_METHOD(NotifyClosed);
    REDER_METHOD(IsUnlocked);
    REDER_METHOD(NotifyEnter);
    REDER_METHOD(NotifyLeave);
    REDER_METHOD(Accepts);
    REDER_METHOD(FirstLevelName);
    REDER_METHOD(IsLast);
    REDER_METHOD(get_Resources);
    REDER_METHOD(Clone);
    REDER_METHOD(GetLevel);
    REDER_METHOD(TryGetLevel).Out(1);
    REDER_FIELD_ACCESS(name, kFieldPrivate);
    REDER_FIELD_ACCESS(database, kFieldPrivate);
    REDER_METHOD(ResourceEntry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelDatabase, "", "LevelDatabase")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(worlds);
    REDER_FIELD(currentWorld);
    REDER_METHOD(get_Instance);
    REDER_METHOD(GetWorld);
    REDER_METHOD(Holds);
    REDER_METHOD(get_CurrentWorld);
    REDER_METHOD(GetMap);
    REDER_METHOD(GetMapAt);
    REDER_METHOD(GetPreviousAddress);
    REDER_METHOD(GetNextAddress);
    REDER_METHOD(PlayVideo);
    REDER_METHOD(GetMapEntryObject);
    REDER_METHOD(OpenLevel);
    REDER_METHOD(ShowMessage);
    REDER_METHOD(PostCameraSound);
REDER_CLASS_END()
