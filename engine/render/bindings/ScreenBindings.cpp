#include "engine/render/bindings/ScreenBindings.h"

#include <cstring>
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/render/bindings/TextureScripting.h"

namespace
{
static_assert(sizeof(ScreenResolution) == 12);

// Scripts may ask before the host made its screen manager, or after it went.
int32_t GetWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t GetHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float GetDPI()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

int32_t GetScreenOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

int32_t GetFullScreenMode()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetFullScreenMode() : 0;
}

void SetResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t preferredRefreshRate)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, fullscreenMode, preferredRefreshRate);
}

System::Object* GetResolutions()
{
    ManagedClass* resolutionClass = FindManagedClassOrLogError("RederEngine.CoreModule.dll", "RederEngine", "Resolution");
    return ResolutionArrayToManaged(ScreenScripting::GetResolutions(), resolutionClass);
}

void SetCursorVisible(bool visible)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(visible);
}

int32_t GetCursorLockState()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetCursorLockMode() : 0;
}

void SetCursorLockState(int32_t mode)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetCursorLockMode(mode);
}
} // namespace

System::ArrayBase* ResolutionArrayToManaged(const dynamic_array<ScreenResolution>& resolutions, ManagedClass* resolutionClass)
{
    if (resolutionClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(resolutionClass, uint32_t(resolutions.size()));
    if (!resolutions.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(sizeof(ScreenResolution))), resolutions.data(),
                    resolutions.size() * sizeof(ScreenResolution));
    return array;
}

void RegisterScreenInternalCalls()
{
    RegisterInternalCall<icall::Screen_get_width>(&GetWidth);
    RegisterInternalCall<icall::Screen_get_height>(&GetHeight);
    RegisterInternalCall<icall::Screen_get_dpi>(&GetDPI);
    RegisterInternalCall<icall::Screen_GetScreenOrientation>(&GetScreenOrientation);
    RegisterInternalCall<icall::Screen_get_fullScreenMode>(&GetFullScreenMode);
    RegisterInternalCall<icall::Screen_SetResolution>(&SetResolution);
    RegisterInternalCall<icall::Screen_get_resolutions>(&GetResolutions);
}

void RegisterCursorInternalCalls()
{
    RegisterInternalCall<icall::Cursor_set_visible>(&SetCursorVisible);
    RegisterInternalCall<icall::Cursor_get_lockState>(&GetCursorLockState);
    RegisterInternalCall<icall::Cursor_set_lockState>(&SetCursorLockState);
}
