// Internal calls of the analytics module (RederEngine.Analytics, RederEngine.RemoteSettings and
// RederEngine.RemoteConfigSettings).
// A CustomEventData's first field holds its native event; an Add call on a null object or a null
// address raises System.ArgumentNullException("_reder_self").
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
} // namespace System

#define REDER_ANALYTICS_CALL(Class, Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine.Analytics." #Class "::" #Name, Parameters, __VA_ARGS__)

namespace icall
{
REDER_ANALYTICS_CALL(Analytics, IsInitialized, "()", bool());
REDER_ANALYTICS_CALL(Analytics, Transaction, "(System.String,System.Double,System.String,System.String,System.String,System.Boolean)",
                     int32_t(ManagedStringRef productId, double amount, ManagedStringRef currency, ManagedStringRef receiptData,
                             ManagedStringRef receiptSignature, bool iapService));
REDER_ANALYTICS_CALL(Analytics, SendCustomEventName, "(System.String)", int32_t(ManagedStringRef eventName));
REDER_ANALYTICS_CALL(Analytics, SendCustomEvent, "(RederEngine.Analytics.CustomEventData)", int32_t(System::Object* eventData));

REDER_ANALYTICS_CALL(CustomEventData, Internal_Create, "(RederEngine.Analytics.CustomEventData,System.String)",
                     void*(System::Object* managed, ManagedStringRef eventName));
REDER_ANALYTICS_CALL(CustomEventData, Internal_Destroy, "(System.IntPtr)", void(void* native));
REDER_ANALYTICS_CALL(CustomEventData, AddString, "(System.String,System.String)", bool(System::Object* self, ManagedStringRef key, ManagedStringRef value));
REDER_ANALYTICS_CALL(CustomEventData, AddInt32, "(System.String,System.Int32)", bool(System::Object* self, ManagedStringRef key, int32_t value));
REDER_ANALYTICS_CALL(CustomEventData, AddUInt32, "(System.String,System.UInt32)", bool(System::Object* self, ManagedStringRef key, uint32_t value));
REDER_ANALYTICS_CALL(CustomEventData, AddInt64, "(System.String,System.Int64)", bool(System::Object* self, ManagedStringRef key, int64_t value));
REDER_ANALYTICS_CALL(CustomEventData, AddUInt64, "(System.String,System.UInt64)", bool(System::Object* self, ManagedStringRef key, uint64_t value));
REDER_ANALYTICS_CALL(CustomEventData, AddBool, "(System.String,System.Boolean)", bool(System::Object* self, ManagedStringRef key, bool value));
REDER_ANALYTICS_CALL(CustomEventData, AddDouble, "(System.String,System.Double)", bool(System::Object* self, ManagedStringRef key, double value));

REDER_INTERNAL_CALL_ABI(RemoteSettings_GetInt, "RederEngine.RemoteSettings::GetInt", "(System.String,System.Int32)",
                        int32_t(ManagedStringRef key, int32_t defaultValue));
REDER_INTERNAL_CALL_ABI(RemoteConfigSettings_Internal_Destroy, "RederEngine.RemoteConfigSettings::Internal_Destroy", "(System.IntPtr)",
                        void(void* native));
} // namespace icall
