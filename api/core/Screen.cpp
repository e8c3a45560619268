#include "api/core/Screen.h"

#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
int32_t Screen::get_width() { return InternalCall<icall::Screen_get_width>()(); }
int32_t Screen::get_height() { return InternalCall<icall::Screen_get_height>()(); }
float Screen::get_dpi() { return InternalCall<icall::Screen_get_dpi>()(); }
int32_t Screen::GetScreenOrientation() { return InternalCall<icall::Screen_GetScreenOrientation>()(); }
FullScreenMode Screen::get_fullScreenMode() { return static_cast<FullScreenMode>(InternalCall<icall::Screen_get_fullScreenMode>()()); }

void Screen::SetResolution(int32_t width, int32_t height, FullScreenMode fullscreenMode, int32_t preferredRefreshRate)
{
    InternalCall<icall::Screen_SetResolution>()(width, height, static_cast<int32_t>(fullscreenMode), preferredRefreshRate);
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    SetResolution(width, height, fullscreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed, preferredRefreshRate);
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen)
{
    SetResolution(width, height, fullscreen, 0);
}

Ref<System::Array<Resolution>> Screen::get_resolutions()
{
    return Cast<System::Array<Resolution>>(Ref<System::Object>(InternalCall<icall::Screen_get_resolutions>()()));
}

REDER_CLASS_BEGIN(Screen, "RederEngine", "Screen")
    REDER_METHOD(get_width);
    REDER_METHOD(get_height);
    REDER_METHOD(get_dpi);
    REDER_METHOD(get_orientation);
    REDER_METHOD(get_fullScreenMode);
    REDER_STATIC_METHOD_SIGNATURE(SetResolution, void(int32_t, int32_t, FullScreenMode, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(SetResolution, void(int32_t, int32_t, bool, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(SetResolution, void(int32_t, int32_t, bool));
    REDER_METHOD(get_resolutions);
    REDER_METHOD(GetScreenOrientation).Access(kFieldPrivate);
    REDER_INTERNAL_CALL_SITE(icall::Screen_get_width);
    REDER_INTERNAL_CALL_SITE(icall::Screen_get_height);
    REDER_INTERNAL_CALL_SITE(icall::Screen_get_dpi);
    REDER_INTERNAL_CALL_SITE(icall::Screen_GetScreenOrientation);
    REDER_INTERNAL_CALL_SITE(icall::Screen_get_fullScreenMode);
    REDER_INTERNAL_CALL_SITE(icall::Screen_SetResolution);
    REDER_INTERNAL_CALL_SITE(icall::Screen_get_resolutions);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::FullScreenMode, "RederEngine", "FullScreenMode")
    REDER_ENUM_VALUE(ExclusiveFullScreen);
    REDER_ENUM_VALUE(FullScreenWindow);
    REDER_ENUM_VALUE(MaximizedWindow);
    REDER_ENUM_VALUE(Windowed);
REDER_VALUE_TYPE_END()
