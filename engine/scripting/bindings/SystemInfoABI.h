// Internal calls of RederEngine.SystemInfo, RederEngine.Random, RederEngine.Debug and the log
// writers, and the inert RederEngine.PlayerConnectionInternal (the player has no editor
// connection). All static.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// "<system name> <version>".
REDER_INTERNAL_CALL_ABI(SystemInfo_GetOperatingSystem, "RederEngine.SystemInfo::GetOperatingSystem", "()", System::String*());
// Always 0.
REDER_INTERNAL_CALL_ABI(SystemInfo_GetOperatingSystemFamily, "RederEngine.SystemInfo::GetOperatingSystemFamily", "()", int32_t());
// Null when the host gives no text.
REDER_INTERNAL_CALL_ABI(SystemInfo_GetDeviceUniqueIdentifier, "RederEngine.SystemInfo::GetDeviceUniqueIdentifier", "()", System::String*());
REDER_INTERNAL_CALL_ABI(SystemInfo_GetDeviceName, "RederEngine.SystemInfo::GetDeviceName", "()", System::String*());
REDER_INTERNAL_CALL_ABI(SystemInfo_GetDeviceModel, "RederEngine.SystemInfo::GetDeviceModel", "()", System::String*());
// Always 1 (handheld).
REDER_INTERNAL_CALL_ABI(SystemInfo_GetDeviceType, "RederEngine.SystemInfo::GetDeviceType", "()", int32_t());
// Whether the current device supports the graphics format for the usage.
REDER_INTERNAL_CALL_ABI(SystemInfo_IsFormatSupported, "RederEngine.SystemInfo::IsFormatSupported",
                        "(RederEngine.Experimental.Rendering.GraphicsFormat,RederEngine.Experimental.Rendering.FormatUsage)",
                        bool(int32_t format, int32_t usage));

// One xorshift-128 step each; see ScriptingRandom.h.
REDER_INTERNAL_CALL_ABI(Random_Range, "RederEngine.Random::Range", "(System.Single,System.Single)", float(float min, float max));
REDER_INTERNAL_CALL_ABI(Random_get_value, "RederEngine.Random::get_value", "()", float());
REDER_INTERNAL_CALL_ABI(Random_RandomRangeInt, "RederEngine.Random::RandomRangeInt", "(System.Int32,System.Int32)", int32_t(int32_t min, int32_t max));

REDER_INTERNAL_CALL_ABI(Debug_Break, "RederEngine.Debug::Break", "()", void());
// The log type's mode (unknown types log as assertions), tied to the context object on the main
// thread.
REDER_INTERNAL_CALL_ABI(DebugLogHandler_Internal_Log, "RederEngine.DebugLogHandler::Internal_Log", "(RederEngine.LogType,System.String,RederEngine.Object)",
                        void(int32_t level, ManagedStringRef message, System::Object* context));
// Console output only, no log record.
REDER_INTERNAL_CALL_ABI(RederLogWriter_WriteStringToRederLogImpl, "RederEngine.RederLogWriter::WriteStringToRederLogImpl", "(System.String)",
                        void(ManagedStringRef text));

REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_IsConnected, "RederEngine.PlayerConnectionInternal::IsConnected", "()", bool());
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_Initialize, "RederEngine.PlayerConnectionInternal::Initialize", "()", void());
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_RegisterInternal, "RederEngine.PlayerConnectionInternal::RegisterInternal", "(System.String)",
                        void(ManagedStringRef messageId));
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_UnregisterInternal, "RederEngine.PlayerConnectionInternal::UnregisterInternal", "(System.String)",
                        void(ManagedStringRef messageId));
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_SendMessage, "RederEngine.PlayerConnectionInternal::SendMessage", "(System.String,System.Byte[],System.Int32)",
                        void(ManagedStringRef messageId, System::Object* data, int32_t playerId));
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_TrySendMessage, "RederEngine.PlayerConnectionInternal::TrySendMessage",
                        "(System.String,System.Byte[],System.Int32)", bool(ManagedStringRef messageId, System::Object* data, int32_t playerId));
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_PollInternal, "RederEngine.PlayerConnectionInternal::PollInternal", "()", void());
REDER_INTERNAL_CALL_ABI(PlayerConnectionInternal_DisconnectAll, "RederEngine.PlayerConnectionInternal::DisconnectAll", "()", void());
} // namespace icall
