#include "engine/scripting/bindings/BootConfigDataBindings.h"

#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/bindings/BootConfigDataABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"

namespace
{
// The store is wrapped by the managed side's own factory, found by name; null without it.
System::Object* CurrentBootConfigData()
{
    ManagedMethod* wrap = GetCoreModuleLookupTable()[kCore_BootConfigData_WrapBootConfigData].method;
    if (wrap == nullptr)
        return nullptr;
    ManagedMethodCall call(wrap);
    call.AddIntPtr(&GetBootConfigData());
    System::Object* exception = nullptr;
    return call.Invoke(&exception);
}
} // namespace

void RegisterBootConfigDataInternalCalls()
{
    RegisterInternalCall<icall::BootConfigData_get_Current>(&CurrentBootConfigData);
}
