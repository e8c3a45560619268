#include "engine/objects/GameManagerLoading.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"

namespace
{
const PreloadDataAccess* s_PreloadDataAccess = nullptr;

Object* LoadFileObject(const char* path, int64_t localID)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr ? ResolveInstanceID(manager->GetInstanceIDFromPathAndLocalID(path, localID)) : nullptr;
}

// The slot only ever holds a manager of its own class: only a GameManager empties its slots
// when it is destroyed, so anything else left there would dangle.
void LoadManagerSlot(const char* managersPath, int32_t slot)
{
    Object* object = LoadFileObject(managersPath, slot + 1);
    const TypeRecord* slotType = GetGameManagerTable().types[slot];
    bool fits = object != nullptr && slotType != nullptr && object->Is<GameManager>() && object->IsOfType(slotType);
    SetGameManagerByIndex(slot, fits ? static_cast<GameManager*>(object) : nullptr);
}
} // namespace

void SetPreloadDataAccess(const PreloadDataAccess* access)
{
    s_PreloadDataAccess = access;
}

core::string LoadEarlyGameManagers(const char* managersPath)
{
    const int32_t kEarlySlots[] = {kManagerPlayerSettings, kManagerInputManager, kManagerBuildSettings,
                                   kManagerGraphicsSettings, kManagerQualitySettings, kManagerRuntimeInitializeOnLoadManager};
    for (int32_t slot : kEarlySlots)
    {
        LoadManagerSlot(managersPath, slot);
        if (!HasGameManagerByIndex(slot))
            return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
                                "editor and platform support versions.",
                                GetGameManagerClassName(slot), slot);
    }
    return core::string();
}

core::string LoadRemainingGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    for (int32_t slot = 0; slot < kGlobalManagerCount; ++slot)
        if ((slotMask & (1u << slot)) != 0 && GetGameManagerTable().types[slot] != nullptr)
            LoadManagerSlot(managersPath, slot);

    Object* preloadData = LoadFileObject(assetsPath, 1);
    if (preloadData == nullptr || s_PreloadDataAccess == nullptr || !preloadData->IsOfType(s_PreloadDataAccess->preloadDataType))
        return core::string("PreloadData is missing. It should always be there.");

    IPersistentManager* manager = GetPersistentManagerInterface();
    dynamic_array<InstanceID> assets(kMemTempAlloc);
    s_PreloadDataAccess->getAssets(*preloadData, assets);
    manager->LoadObjects(assets.data(), assets.size());
    if (manager->LoadFileCompletely(assetsPath))
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}
