// RederEngine.Screen: the screen's size, density and orientation, and resolution requests, all
// answered by the engine's screen manager.
#pragma once
#include <cstdint>
#include "api/core/Resolution.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
enum class FullScreenMode : int32_t
{
    ExclusiveFullScreen = 0,
    FullScreenWindow = 1,
    MaximizedWindow = 2,
    Windowed = 3,
};

class Screen final : public System::Object
{
    REDER_CLASS(Screen, System::Object);

    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static int32_t get_orientation() { return GetScreenOrientation(); }
    static FullScreenMode get_fullScreenMode();
    static void SetResolution(int32_t width, int32_t height, FullScreenMode fullscreenMode, int32_t preferredRefreshRate);
    // A full-screen window when the flag is set, else a window.
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen);
    // A new array on every call.
    static Ref<System::Array<Resolution>> get_resolutions();

private:
    friend class ManagedClassDescriber<Screen>;
    static int32_t GetScreenOrientation();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::FullScreenMode);
