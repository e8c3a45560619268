// Internal calls of RederEngine.Screen, served by the engine's screen manager.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
REDER_INTERNAL_CALL_ABI(Screen_get_width, "RederEngine.Screen::get_width", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Screen_get_height, "RederEngine.Screen::get_height", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Screen_get_dpi, "RederEngine.Screen::get_dpi", "()", float());
REDER_INTERNAL_CALL_ABI(Screen_GetScreenOrientation, "RederEngine.Screen::GetScreenOrientation", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Screen_get_fullScreenMode, "RederEngine.Screen::get_fullScreenMode", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Screen_SetResolution, "RederEngine.Screen::SetResolution", "(System.Int32,System.Int32,RederEngine.FullScreenMode,System.Int32)",
                        void(int32_t width, int32_t height, int32_t fullscreenMode, int32_t preferredRefreshRate));
// A new RederEngine.Resolution[] of the display modes; "Cannot unmarshal. No scripting class type
// for element!" when the class is missing.
REDER_INTERNAL_CALL_ABI(Screen_get_resolutions, "RederEngine.Screen::get_resolutions", "()", System::Object*());
} // namespace icall

namespace icall
{
// RederEngine.Cursor, on the same screen manager. set_visible does nothing on a phone.
REDER_INTERNAL_CALL_ABI(Cursor_set_visible, "RederEngine.Cursor::set_visible", "(System.Boolean)", void(bool visible));
// The last mode a script set, whatever the platform applied.
REDER_INTERNAL_CALL_ABI(Cursor_get_lockState, "RederEngine.Cursor::get_lockState", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Cursor_set_lockState, "RederEngine.Cursor::set_lockState", "(RederEngine.CursorLockMode)", void(int32_t mode));
} // namespace icall
