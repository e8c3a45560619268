#include "game/sample/ScreenTrace.h"

#include <cstdio>
#include "api/core/Time.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/hud/UIManager.h"

namespace ScreenTrace
{
uint64_t Mix(uint64_t hash, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

void Show(uint64_t& trace, const std::string& what)
{
    std::printf("menu %d %s\n", RederEngine::Time::get_frameCount(), what.c_str());
    std::fflush(stdout);
    trace = Mix(trace, reinterpret_cast<const uint8_t*>(what.data()), what.size());
}

std::string HashText(uint64_t hash)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string AddressText(const Ref<LevelAddress>& at)
{
    return std::to_string(at->world) + " " + std::to_string(at->level) + " " + std::to_string(at->map);
}

const char* StateName(int32_t state)
{
    switch (state)
    {
    case UIManager::kClosed:
        return "Closed";
    case UIManager::kPauseMenu:
        return "PauseMenu";
    case UIManager::kExtraPanel:
        return "ExtraPanel";
    case UIManager::kItemSelect:
        return "ItemSelect";
    case UIManager::kUnlockPanel:
        return "UnlockPanel";
    default:
        return "Unknown";
    }
}

Ref<LevelRuntime> RunningLevel(const Ref<GameDirector>& director)
{
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    return RederEngine::Object::OperatorBool(level) && level->get_IsRunning() ? level : nullptr;
}
} // namespace ScreenTrace
