// Internal calls of RederEngine.TouchScreenKeyboard (the host's on-screen keyboard, reached through
// a native keyboard object held in the wrapper's first field) and the full-screen movie request.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
struct TouchScreenKeyboardArgumentsABI
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
    int32_t characterLimit;
};
static_assert(sizeof(TouchScreenKeyboardArgumentsABI) == 24);

struct MovieColorABI
{
    float r, g, b, a;
};

REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_InternalConstructorHelper, "RederEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                        "(RederEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)",
                        void*(TouchScreenKeyboardArgumentsABI* arguments, ManagedStringRef text, ManagedStringRef textPlaceholder));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_Internal_Destroy, "RederEngine.TouchScreenKeyboard::Internal_Destroy", "(System.IntPtr)", void(void* native));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_get_text, "RederEngine.TouchScreenKeyboard::get_text", "()", System::String*(System::Object* self));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_set_text, "RederEngine.TouchScreenKeyboard::set_text", "(System.String)",
                        void(System::Object* self, ManagedStringRef value));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_set_hideInput, "RederEngine.TouchScreenKeyboard::set_hideInput", "(System.Boolean)", void(bool value));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_get_active, "RederEngine.TouchScreenKeyboard::get_active", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_set_active, "RederEngine.TouchScreenKeyboard::set_active", "(System.Boolean)",
                        void(System::Object* self, bool value));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_get_status, "RederEngine.TouchScreenKeyboard::get_status", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_set_characterLimit, "RederEngine.TouchScreenKeyboard::set_characterLimit", "(System.Int32)",
                        void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_GetSelection, "RederEngine.TouchScreenKeyboard::GetSelection", "(System.Int32&,System.Int32&)",
                        void(int32_t* start, int32_t* length));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_SetSelection, "RederEngine.TouchScreenKeyboard::SetSelection", "(System.Int32,System.Int32)",
                        void(int32_t start, int32_t length));
REDER_INTERNAL_CALL_ABI(Handheld_PlayFullScreenMovie_Bindings_Injected, "RederEngine.Handheld::PlayFullScreenMovie_Bindings_Injected",
                        "(System.String,RederEngine.Color&,RederEngine.FullScreenMovieControlMode,RederEngine.FullScreenMovieScalingMode)",
                        bool(ManagedStringRef path, const MovieColorABI* bgColor, int32_t controlMode, int32_t scalingMode));
} // namespace icall
