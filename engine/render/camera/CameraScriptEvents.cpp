#include "engine/render/camera/CameraScriptEvents.h"
#include <cstring>
#include "engine/render/camera/Camera.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"

namespace
{
ManagedMethod* FindEntryPoint(const char* method)
{
    int32_t slot = kCore_Camera_FireOnPostRender;
    if (std::strcmp(method, "FireOnPreCull") == 0)
        slot = kCore_Camera_FireOnPreCull;
    else if (std::strcmp(method, "FireOnPreRender") == 0)
        slot = kCore_Camera_FireOnPreRender;
    else if (std::strcmp(method, "FireOnPostRender") != 0)
        return nullptr;
    return GetCoreModuleLookupTable()[slot].method;
}

// Without scripting (or without the managed Camera) the slot is empty and nothing runs.
void FireManagedCameraEvent(Camera& camera, const char* method)
{
    ManagedMethod* entryPoint = FindEntryPoint(method);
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
