#include "api/core/RuntimeReflectionSystem.h"

#include <cstring>
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine::Experimental::Rendering
{
void ScriptableRuntimeReflectionSystemWrapper::Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(void* result)
{
    const bool ticked = implementation.Get() != nullptr && implementation->TickRealtimeProbes();
    std::memcpy(result, &ticked, sizeof(ticked));
}

void ScriptableRuntimeReflectionSystemSettings::Statics::cctor(Statics& statics)
{
    statics.s_Instance = New<ScriptableRuntimeReflectionSystemWrapper>();
}

void ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(Ref<System::Object> value)
{
    Ref<IRuntimeReflectionSystem> system = Cast<IRuntimeReflectionSystem>(value);
    Ref<ScriptableRuntimeReflectionSystemWrapper> wrapper = StaticsOf<ScriptableRuntimeReflectionSystemSettings>().s_Instance;
    Ref<IRuntimeReflectionSystem> previous = wrapper->implementation;
    if (previous.Get() != nullptr && previous.Get() != system.Get())
        previous->Dispose();
    wrapper->implementation = system;
}

Ref<ScriptableRuntimeReflectionSystemWrapper> ScriptableRuntimeReflectionSystemSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance()
{
    return StaticsOf<ScriptableRuntimeReflectionSystemSettings>().s_Instance;
}

void ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance()
{
    InternalCall<icall::ScriptableRuntimeReflectionSystemSettings_ScriptingDirtyReflectionSystemInstance>()();
}

bool BuiltinRuntimeReflectionSystem::TickRealtimeProbes() { return BuiltinUpdate(); }
bool BuiltinRuntimeReflectionSystem::BuiltinUpdate() { return InternalCall<icall::BuiltinRuntimeReflectionSystem_BuiltinUpdate>()(); }
Ref<BuiltinRuntimeReflectionSystem> BuiltinRuntimeReflectionSystem::Internal_BuiltinRuntimeReflectionSystem_New()
{
    return New<BuiltinRuntimeReflectionSystem>();
}

REDER_CLASS_BEGIN(IRuntimeReflectionSystem, "RederEngine.Experimental.Rendering", "IRuntimeReflectionSystem")
    // A class implementing this interface gets the disposable one in its interface table too.
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_METHOD(TickRealtimeProbes);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ScriptableRuntimeReflectionSystemWrapper, "RederEngine.Experimental.Rendering", "ScriptableRuntimeReflectionSystemWrapper")
    REDER_FIELD_ACCESS(implementation, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_implementation);
    REDER_METHOD(set_implementation);
    REDER_METHOD(Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ScriptableRuntimeReflectionSystemSettings, "RederEngine.Experimental.Rendering", "ScriptableRuntimeReflectionSystemSettings")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_METHOD(set_Internal_ScriptableRuntimeReflectionSystemSettings_system);
    REDER_METHOD(get_Internal_ScriptableRuntimeReflectionSystemSettings_instance);
    REDER_METHOD(ScriptingDirtyReflectionSystemInstance);
    REDER_INTERNAL_CALL_SITE(icall::ScriptableRuntimeReflectionSystemSettings_ScriptingDirtyReflectionSystemInstance);
REDER_CLASS_END()
REDER_CLASS_BEGIN(BuiltinRuntimeReflectionSystem, "RederEngine.Experimental.Rendering", "BuiltinRuntimeReflectionSystem")
    REDER_IMPLEMENTS(IRuntimeReflectionSystem);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TickRealtimeProbes);
    REDER_METHOD_SIGNATURE(Dispose, void());
    REDER_METHOD_SIGNATURE(Dispose, void(bool));
    REDER_METHOD(BuiltinUpdate);
    REDER_METHOD(Internal_BuiltinRuntimeReflectionSystem_New);
    REDER_INTERNAL_CALL_SITE(icall::BuiltinRuntimeReflectionSystem_BuiltinUpdate);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Rendering
