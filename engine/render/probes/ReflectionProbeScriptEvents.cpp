#include "engine/render/probes/ReflectionProbeScriptEvents.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"

namespace
{
ManagedClass* FindManagedReflectionProbe()
{
    MonoManager* scripting = FindMonoManager();
    return scripting != nullptr ? scripting->FindClassInAssembly("RederEngine.CoreModule.dll", "RederEngine", "ReflectionProbe") : nullptr;
}

void RaiseProbeEvent(ReflectionProbe& probe, int event)
{
    ManagedClass* klass = FindManagedReflectionProbe();
    if (klass == nullptr)
        return;
    ManagedMethodCall call(klass, "CallReflectionProbeEvent");
    call.AddObject(GetOrCreateManagedObject(&probe));
    call.AddInt(event);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void RaiseDefaultReflectionSet(InstanceID texture)
{
    ManagedClass* klass = FindManagedReflectionProbe();
    if (klass == nullptr)
        return;
    Object* cubemap = ResolveInstanceID(texture);
    ManagedMethodCall call(klass, "CallSetDefaultReflection");
    call.AddObject(cubemap != nullptr ? GetOrCreateManagedObject(cubemap) : nullptr);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

void InstallReflectionProbeScriptEvents()
{
    ReflectionProbeEventHooks& hooks = GetReflectionProbeEventHooks();
    hooks.probeEvent = RaiseProbeEvent;
    hooks.defaultReflectionSet = RaiseDefaultReflectionSet;
}
