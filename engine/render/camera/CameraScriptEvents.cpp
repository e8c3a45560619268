#include "engine/render/camera/CameraScriptEvents.h"
#include <cstring>
#include "engine/render/camera/Camera.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"

namespace
{
// The lookup slot of the managed entry point the engine names; -1 for any other name.
int32_t SlotOf(const char* method)
{
    if (std::strcmp(method, "FireOnPreCull") == 0)
        return kCore_Camera_FireOnPreCull;
    if (std::strcmp(method, "FireOnPreRender") == 0)
        return kCore_Camera_FireOnPreRender;
    if (std::strcmp(method, "FireOnPostRender") == 0)
        return kCore_Camera_FireOnPostRender;
    return -1;
}

// Without scripting (or without the managed Camera) the slot is empty and nothing runs.
void FireManagedCameraEvent(Camera& camera, const char* method)
{
    const int32_t slot = SlotOf(method);
    ManagedMethod* entryPoint = slot >= 0 ? GetCoreModuleLookupTable()[slot].method : nullptr;
    if (entryPoint == nullptr)
        return;
    ManagedMethodCall call(entryPoint);
    call.AddObject(GetOrCreateManagedObject(&camera));
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

void InstallCameraScriptEvents()
{
    GetCameraRenderHooks().fireManagedEvent = FireManagedCameraEvent;
}
