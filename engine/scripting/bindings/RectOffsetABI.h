// Internal calls of the wrapper class RederEngine.RectOffset (its first field holds the native
// left, right, top, bottom; a null object or address raises System.ArgumentNullException for
// "_reder_self") and of RederEngine.NoAllocHelpers.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; }

namespace icall
{
struct RectOffsetABI
{
    int32_t left, right, top, bottom;
};

// Static: a new zeroed offset; InternalDestroy frees it (null does nothing).
REDER_INTERNAL_CALL_ABI(RectOffset_InternalCreate, "RederEngine.RectOffset::InternalCreate", "()", void*());
REDER_INTERNAL_CALL_ABI(RectOffset_InternalDestroy, "RederEngine.RectOffset::InternalDestroy", "(System.IntPtr)", void(void* offset));
REDER_INTERNAL_CALL_ABI(RectOffset_get_left, "RederEngine.RectOffset::get_left", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RectOffset_set_left, "RederEngine.RectOffset::set_left", "(System.Int32)", void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(RectOffset_get_right, "RederEngine.RectOffset::get_right", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RectOffset_set_right, "RederEngine.RectOffset::set_right", "(System.Int32)", void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(RectOffset_get_top, "RederEngine.RectOffset::get_top", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RectOffset_set_top, "RederEngine.RectOffset::set_top", "(System.Int32)", void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(RectOffset_get_bottom, "RederEngine.RectOffset::get_bottom", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RectOffset_set_bottom, "RederEngine.RectOffset::set_bottom", "(System.Int32)", void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(RectOffset_get_horizontal, "RederEngine.RectOffset::get_horizontal", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(RectOffset_get_vertical, "RederEngine.RectOffset::get_vertical", "()", int32_t(System::Object* self));
// The rectangle grown (Add) or shrunk (Remove) by the offsets.
REDER_INTERNAL_CALL_ABI(RectOffset_Add_Injected, "RederEngine.RectOffset::Add_Injected", "(RederEngine.Rect&,RederEngine.Rect&)",
                        void(System::Object* self, const RectABI* rect, RectABI* result));
REDER_INTERNAL_CALL_ABI(RectOffset_Remove_Injected, "RederEngine.RectOffset::Remove_Injected", "(RederEngine.Rect&,RederEngine.Rect&)",
                        void(System::Object* self, const RectABI* rect, RectABI* result));

// The list's backing array itself (its length may exceed the count); null for a null list.
REDER_INTERNAL_CALL_ABI(NoAllocHelpers_ExtractArrayFromList, "RederEngine.NoAllocHelpers::ExtractArrayFromList", "(System.Object)",
                        System::Object*(System::Object* list));
} // namespace icall
