// The runtime reflection-probe system: one wrapper, made by the settings' class constructor, whose
// implementation the engine ticks each frame. The engine sets the built-in system at start-up; a
// new implementation replaces the old one through the settings' setter, which disposes the old.
#pragma once
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::Experimental::Rendering
{
class IRuntimeReflectionSystem : public System::IDisposable
{
    REDER_INTERFACE(IRuntimeReflectionSystem);
    virtual bool TickRealtimeProbes() = 0;
};

class ScriptableRuntimeReflectionSystemWrapper final : public System::Object
{
    REDER_CLASS(ScriptableRuntimeReflectionSystemWrapper, System::Object);
    void ctor() {}
    Ref<IRuntimeReflectionSystem> get_implementation() { return implementation; }
    void set_implementation(Ref<IRuntimeReflectionSystem> value) { implementation = value; }
    // The engine's per-frame tick: false without an implementation.
    void Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(void* result);

    Ref<IRuntimeReflectionSystem> implementation;
};

class ScriptableRuntimeReflectionSystemSettings final : public System::Object
{
    REDER_CLASS(ScriptableRuntimeReflectionSystemSettings, System::Object);

    struct Statics
    {
        Ref<ScriptableRuntimeReflectionSystemWrapper> s_Instance;
        static void cctor(Statics& statics);
    };

    // Disposes the previous implementation unless it is the new one.
    static void set_Internal_ScriptableRuntimeReflectionSystemSettings_system(Ref<System::Object> value);
    static Ref<ScriptableRuntimeReflectionSystemWrapper> get_Internal_ScriptableRuntimeReflectionSystemSettings_instance();
    static void ScriptingDirtyReflectionSystemInstance();
};

// Forwards to the engine's own realtime reflection-probe update.
class BuiltinRuntimeReflectionSystem final : public System::Object, public IRuntimeReflectionSystem
{
    REDER_CLASS(BuiltinRuntimeReflectionSystem, System::Object);
    void ctor() {}
    bool TickRealtimeProbes() override;
    void Dispose() override {}
    void Dispose(bool) {}
    static bool BuiltinUpdate();
    static Ref<BuiltinRuntimeReflectionSystem> Internal_BuiltinRuntimeReflectionSystem_New();
};
} // namespace RederEngine::Experimental::Rendering
