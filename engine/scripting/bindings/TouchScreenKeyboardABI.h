// Internal calls of RederEngine.TouchScreenKeyboard, the handle of the host's on-screen keyboard.
// The managed object's first field is the native keyboard; instance calls raise
// System.ArgumentNullException for "_reder_self" when the object or that field is null.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// RederEngine.TouchScreenKeyboard_InternalConstructorHelperArguments: flags are 0 or 1.
struct TouchScreenKeyboardArgumentsABI
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
    int32_t characterLimit;
};

// Static: a new native keyboard, shown by the host with these parameters.
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper,
                        "RederEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                        "(RederEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)",
                        void*(TouchScreenKeyboardArgumentsABI* arguments, ManagedStringRef text, ManagedStringRef textPlaceholder));
// Static: frees the native keyboard.
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_Internal_Destroy, "RederEngine.TouchScreenKeyboard::Internal_Destroy", "(System.IntPtr)",
                        void(void* keyboard));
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
                        void(System::Object* self, int32_t* start, int32_t* length));
REDER_INTERNAL_CALL_ABI(TouchScreenKeyboard_SetSelection, "RederEngine.TouchScreenKeyboard::SetSelection", "(System.Int32,System.Int32)",
                        void(System::Object* self, int32_t start, int32_t length));
} // namespace icall
