// Internal calls of RederEngine.SystemInfo, RederEngine.Random, RederEngine.Debug and the log
// writers, and the inert RederEngine.PlayerConnectionInternal (the player has no editor
// connection). All static.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/MathABI.h"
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
// Whether the current device can render to the render-texture format.
REDER_INTERNAL_CALL_ABI(SystemInfo_HasRenderTextureNative, "RederEngine.SystemInfo::HasRenderTextureNative", "(RederEngine.RenderTextureFormat)",
                        bool(int32_t format));
// Whether the current device can sample the texture format (or, for an uncompressed integer
// format, one it falls back to).
REDER_INTERNAL_CALL_ABI(SystemInfo_SupportsTextureFormatNative, "RederEngine.SystemInfo::SupportsTextureFormatNative", "(RederEngine.TextureFormat)",
                        bool(int32_t format));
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

// The player draws no debug lines or gizmos: these do nothing.
REDER_INTERNAL_CALL_ABI(Debug_DrawLine_Injected, "RederEngine.Debug::DrawLine_Injected",
                        "(RederEngine.Vector3&,RederEngine.Vector3&,RederEngine.Color&,System.Single,System.Boolean)",
                        void(const Vector3ABI* start, const Vector3ABI* end, const ColorABI* color, float duration, bool depthTest));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawLine_Injected, "RederEngine.Gizmos::DrawLine_Injected", "(RederEngine.Vector3&,RederEngine.Vector3&)",
                        void(const Vector3ABI* from, const Vector3ABI* to));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawWireSphere_Injected, "RederEngine.Gizmos::DrawWireSphere_Injected", "(RederEngine.Vector3&,System.Single)",
                        void(const Vector3ABI* center, float radius));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawSphere_Injected, "RederEngine.Gizmos::DrawSphere_Injected", "(RederEngine.Vector3&,System.Single)",
                        void(const Vector3ABI* center, float radius));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawWireCube_Injected, "RederEngine.Gizmos::DrawWireCube_Injected", "(RederEngine.Vector3&,RederEngine.Vector3&)",
                        void(const Vector3ABI* center, const Vector3ABI* size));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawCube_Injected, "RederEngine.Gizmos::DrawCube_Injected", "(RederEngine.Vector3&,RederEngine.Vector3&)",
                        void(const Vector3ABI* center, const Vector3ABI* size));
REDER_INTERNAL_CALL_ABI(Gizmos_DrawIcon_Injected, "RederEngine.Gizmos::DrawIcon_Injected", "(RederEngine.Vector3&,System.String,System.Boolean)",
                        void(const Vector3ABI* center, ManagedStringRef name, bool allowScaling));
REDER_INTERNAL_CALL_ABI(Gizmos_set_color_Injected, "RederEngine.Gizmos::set_color_Injected", "(RederEngine.Color&)", void(const ColorABI* color));
REDER_INTERNAL_CALL_ABI(Gizmos_set_matrix_Injected, "RederEngine.Gizmos::set_matrix_Injected", "(RederEngine.Matrix4x4&)", void(const Matrix4x4ABI* matrix));
} // namespace icall
