#include "engine/web/bindings/WebRequestModules.h"
#include <atomic>
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ComponentRequirements.h"

namespace
{
const RequiredComponentList kWebRequestAudioModule = {nullptr, 0};
const RequiredComponentList kWebRequestWWWModule = {nullptr, 0};
std::atomic<bool> s_AudioModuleInitialized{false};
std::atomic<bool> s_WWWModuleInitialized{false};
} // namespace

void RegisterWebRequestAudioModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kWebRequestAudioModule);
    registry.initialize.RegisterCallback([](void*) { s_AudioModuleInitialized.store(true); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { s_AudioModuleInitialized.store(false); });
}

bool IsWebRequestAudioModuleInitialized()
{
    return s_AudioModuleInitialized.load();
}

void RegisterWebRequestWWWModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kWebRequestWWWModule);
    registry.initialize.RegisterCallback([](void*) { s_WWWModuleInitialized.store(true); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { s_WWWModuleInitialized.store(false); });
}

bool IsWebRequestWWWModuleInitialized()
{
    return s_WWWModuleInitialized.load();
}
