// The kit's game objects and game syncs: registered objects with their positions, switch values
// per object and global, state values, and game parameter values per object and global.
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
struct GameObjectRecord
{
    std::string name;
    bool hasPosition = false;
    SoundPosition position;
    std::map<uint32_t, uint32_t> switches;
    std::map<uint32_t, float> parameters;
};

struct GameSyncs
{
    std::mutex mutex;
    std::map<uint64_t, GameObjectRecord> objects;
    std::map<uint32_t, uint32_t> globalSwitches;
    std::map<uint32_t, uint32_t> states;
    std::map<uint32_t, float> globalParameters;
};

GameSyncs& Syncs()
{
    static GameSyncs syncs;
    return syncs;
}

// Under the lock: the object's record, null for one the kit does not know.
GameObjectRecord* RecordOf(GameSyncs& syncs, uint64_t gameObjectID)
{
    auto it = syncs.objects.find(gameObjectID);
    return it == syncs.objects.end() ? nullptr : &it->second;
}
} // namespace

AKRESULT RegisterGameObj(uint64_t gameObjectID, const char* name)
{
    if (gameObjectID == kAllGameObjects)
        return ResultInvalidId;
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    syncs.objects[gameObjectID].name = name != nullptr ? name : "";
    return ResultSuccess;
}

AKRESULT UnregisterGameObj(uint64_t gameObjectID)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    return syncs.objects.erase(gameObjectID) != 0 ? ResultSuccess : ResultInvalidId;
}

bool IsGameObjectRegistered(uint64_t gameObjectID)
{
    if (gameObjectID == 0)
        return true;
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    return RecordOf(syncs, gameObjectID) != nullptr;
}

AKRESULT SetPosition(uint64_t gameObjectID, const SoundPosition& position)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    GameObjectRecord* record = RecordOf(syncs, gameObjectID);
    if (record == nullptr)
        return ResultInvalidId;
    record->hasPosition = true;
    record->position = position;
    return ResultSuccess;
}

bool GetPosition(uint64_t gameObjectID, SoundPosition& position)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    GameObjectRecord* record = RecordOf(syncs, gameObjectID);
    if (record == nullptr || !record->hasPosition)
        return false;
    position = record->position;
    return true;
}

AKRESULT SetSwitch(uint32_t group, uint32_t state, uint64_t gameObjectID)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    if (gameObjectID == kAllGameObjects)
    {
        syncs.globalSwitches[group] = state;
        return ResultSuccess;
    }
    GameObjectRecord* record = RecordOf(syncs, gameObjectID);
    if (record == nullptr)
        return ResultInvalidId;
    record->switches[group] = state;
    return ResultSuccess;
}

bool GetSwitch(uint32_t group, uint64_t gameObjectID, uint32_t& state)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    if (GameObjectRecord* record = RecordOf(syncs, gameObjectID))
        if (auto it = record->switches.find(group); it != record->switches.end())
        {
            state = it->second;
            return true;
        }
    auto it = syncs.globalSwitches.find(group);
    if (it == syncs.globalSwitches.end())
        return false;
    state = it->second;
    return true;
}

AKRESULT SetState(uint32_t group, uint32_t state)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    syncs.states[group] = state;
    return ResultSuccess;
}

bool GetState(uint32_t group, uint32_t& state)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    auto it = syncs.states.find(group);
    if (it == syncs.states.end())
        return false;
    state = it->second;
    return true;
}

AKRESULT SetRTPCValue(uint32_t parameter, float value, uint64_t gameObjectID)
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    if (gameObjectID == kAllGameObjects)
    {
        syncs.globalParameters[parameter] = value;
        return ResultSuccess;
    }
    GameObjectRecord* record = RecordOf(syncs, gameObjectID);
    if (record == nullptr)
        return ResultInvalidId;
    record->parameters[parameter] = value;
    return ResultSuccess;
}

float GetRTPCValue(uint32_t parameter, uint64_t gameObjectID)
{
    GameSyncs& syncs = Syncs();
    {
        std::lock_guard<std::mutex> lock(syncs.mutex);
        if (GameObjectRecord* record = RecordOf(syncs, gameObjectID))
            if (auto it = record->parameters.find(parameter); it != record->parameters.end())
                return it->second;
        if (auto it = syncs.globalParameters.find(parameter); it != syncs.globalParameters.end())
            return it->second;
    }
    const auto& defaults = StandInSettings().gameParameters;
    auto it = defaults.find(parameter);
    return it != defaults.end() ? it->second.defaultValue : 0.0f;
}

AKRESULT AddBasePath(const char* folder)
{
    std::error_code error;
    if (folder == nullptr || *folder == 0 || !std::filesystem::is_directory(folder, error))
        return ResultFail;
    std::vector<std::string>& paths = StandInStreamManager().basePaths;
    if (std::find(paths.begin(), paths.end(), folder) == paths.end())
        paths.push_back(folder);
    return ResultSuccess;
}

void ResetGameObjects()
{
    GameSyncs& syncs = Syncs();
    std::lock_guard<std::mutex> lock(syncs.mutex);
    syncs.objects.clear();
    syncs.globalSwitches.clear();
    syncs.states.clear();
    syncs.globalParameters.clear();
}
} // namespace AK
