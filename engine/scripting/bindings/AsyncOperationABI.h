// Internal calls of RederEngine.AsyncOperation. The managed object's first field holds the native
// operation; a null object or address raises System.ArgumentNullException("_reder_self").
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// Releases the native operation the managed object owned (nothing for null).
REDER_INTERNAL_CALL_ABI(AsyncOperation_InternalDestroy, "RederEngine.AsyncOperation::InternalDestroy", "(System.IntPtr)", void(void* operation));
REDER_INTERNAL_CALL_ABI(AsyncOperation_get_isDone, "RederEngine.AsyncOperation::get_isDone", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(AsyncOperation_get_progress, "RederEngine.AsyncOperation::get_progress", "()", float(System::Object* self));
REDER_INTERNAL_CALL_ABI(AsyncOperation_get_priority, "RederEngine.AsyncOperation::get_priority", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(AsyncOperation_set_priority, "RederEngine.AsyncOperation::set_priority", "(System.Int32)", void(System::Object* self, int32_t priority));
REDER_INTERNAL_CALL_ABI(AsyncOperation_get_allowSceneActivation, "RederEngine.AsyncOperation::get_allowSceneActivation", "()",
                        bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(AsyncOperation_set_allowSceneActivation, "RederEngine.AsyncOperation::set_allowSceneActivation", "(System.Boolean)",
                        void(System::Object* self, bool allow));
} // namespace icall
