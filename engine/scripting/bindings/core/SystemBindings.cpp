#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/core/text/StringFormat.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/random/RandomState.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/FormatSupportQueries.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ScriptingRandom.h"
#include "engine/scripting/bindings/SystemInfoABI.h"

#include <cmath>

namespace system_bindings
{
// One unit above 2^-23: the largest 23-bit draw rounds to exactly 1, so both ends are reached.
constexpr float kScriptingRandomScale = 0x1.000002p-23f;
constexpr int32_t kScriptOriginBit = kMayIgnoreLineNumber;
// Script logs name one fixed line of this file, whichever script line logged them.
constexpr int32_t kInternalLogLine = 45;

System::String* HostTextToManaged(const char* text)
{
    return text != nullptr ? NewManagedString(text) : nullptr;
}

System::String* GetOperatingSystem()
{
    core::string text = FormatString("%s %s", HostSystemName(), HostSystemVersion());
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

int32_t GetOperatingSystemFamily() { return 0; }
System::String* GetDeviceUniqueIdentifier() { return HostTextToManaged(HostDeviceIdentifier()); }
System::String* GetDeviceName() { return HostTextToManaged(HostDeviceName()); }
System::String* GetDeviceModel() { return HostTextToManaged(HostDeviceModel()); }
int32_t GetDeviceType() { return 1; }

bool HasRenderTexture(int32_t format) { return SupportsRenderTextureFormat(format); }
bool SupportsTextureFormatNative(int32_t format) { return SupportsTextureFormat(format); }
bool IsFormatSupported(int32_t format, int32_t usage) { return IsGraphicsFormatSupported(format, usage); }

float RandomRange(float min, float max) { return ScriptingRandomRange(GetScriptingRand(), min, max); }
float RandomValue() { return ScriptingRandomValue(GetScriptingRand()); }
int32_t RandomRangeInt(int32_t min, int32_t max) { return RangedRandom(GetScriptingRand(), min, max); }

void DebugBreak() {}

int32_t LogModeOfLogType(int32_t level)
{
    switch (level)
    {
    case 0:
        return kScriptingError | kScriptOriginBit;
    case 2:
        return kScriptingWarning | kScriptOriginBit;
    case 3:
        return kScriptingLog | kScriptOriginBit;
    case 4:
        return kScriptingException | kScriptOriginBit;
    default:
        return kScriptingAssertion | kScriptOriginBit;
    }
}

void InternalLog(int32_t level, ManagedStringRef message, System::Object* context)
{
    ManagedStringArgument text(message);
    // Other threads never look at the context: its native object may be going away meanwhile.
    int32_t instanceID = CurrentThread::IsMainThread() ? InstanceIDOfManagedObject(context) : 0;
    DebugStringToFile(text.Text().c_str(), __FILE__, kInternalLogLine, LogModeOfLogType(level), instanceID);
}

void WriteStringToRederLog(ManagedStringRef text)
{
    ManagedStringArgument line(text);
    PrintConsole("%s", line.Text().c_str());
}

void DrawNothing(const icall::Vector3ABI*, const icall::Vector3ABI*) {}
void DrawNothingRound(const icall::Vector3ABI*, float) {}
void DebugDrawLine(const icall::Vector3ABI*, const icall::Vector3ABI*, const icall::ColorABI*, float, bool) {}
void GizmosDrawIcon(const icall::Vector3ABI*, ManagedStringRef, bool) {}
void GizmosSetColor(const icall::ColorABI*) {}
void GizmosSetMatrix(const icall::Matrix4x4ABI*) {}

bool PlayerConnectionIsConnected() { return false; }
void PlayerConnectionNothing() {}
void PlayerConnectionWithMessageId(ManagedStringRef) {}
void PlayerConnectionSendMessage(ManagedStringRef, System::Object*, int32_t) {}
bool PlayerConnectionTrySendMessage(ManagedStringRef, System::Object*, int32_t)
{
    return false;
}
} // namespace system_bindings

RandomState& GetScriptingRand()
{
    if (RandomState* global = GetGlobalRandomState())
        return *global;
    // Programs that never ran the run-time start-up draw from a state of their own.
    static RandomState s_State = [] {
        RandomState state;
        SeedRandomState(state);
        return state;
    }();
    return s_State;
}

float ScriptingRandomValue(RandomState& state)
{
    using namespace system_bindings;
    return float(state.Next() & 0x7FFFFFu) * kScriptingRandomScale;
}

float ScriptingRandomRange(RandomState& state, float min, float max)
{
    // Weighted from the max end: a draw of 0 gives max, the largest draw gives min. An empty range
    // still takes its draw but answers its one value: the weighted sum can round a unit off it.
    const float f = ScriptingRandomValue(state);
    if (min == max)
        return min;
    return f * min + (1.0f - f) * max;
}

int32_t RangedRandom(RandomState& state, int32_t min, int32_t max)
{
    if (min < max)
        return int32_t(uint32_t(min) + state.Next() % (uint32_t(max) - uint32_t(min)));
    if (max < min)
        return int32_t(uint32_t(min) - state.Next() % (uint32_t(min) - uint32_t(max)));
    return min;
}

void RegisterSystemInfoInternalCalls()
{
    using namespace system_bindings;
    RegisterInternalCall<icall::SystemInfo_GetOperatingSystem>(&GetOperatingSystem);
    RegisterInternalCall<icall::SystemInfo_GetOperatingSystemFamily>(&GetOperatingSystemFamily);
    RegisterInternalCall<icall::SystemInfo_GetDeviceUniqueIdentifier>(&GetDeviceUniqueIdentifier);
    RegisterInternalCall<icall::SystemInfo_GetDeviceName>(&GetDeviceName);
    RegisterInternalCall<icall::SystemInfo_GetDeviceModel>(&GetDeviceModel);
    RegisterInternalCall<icall::SystemInfo_GetDeviceType>(&GetDeviceType);
    RegisterInternalCall<icall::SystemInfo_HasRenderTextureNative>(&HasRenderTexture);
    RegisterInternalCall<icall::SystemInfo_SupportsTextureFormatNative>(&SupportsTextureFormatNative);
    RegisterInternalCall<icall::SystemInfo_IsFormatSupported>(&IsFormatSupported);
}

void RegisterRandomInternalCalls()
{
    using namespace system_bindings;
    RegisterInternalCall<icall::Random_Range>(&RandomRange);
    RegisterInternalCall<icall::Random_get_value>(&RandomValue);
    RegisterInternalCall<icall::Random_RandomRangeInt>(&RandomRangeInt);
}

void RegisterDebugInternalCalls()
{
    using namespace system_bindings;
    RegisterInternalCall<icall::Debug_Break>(&DebugBreak);
    RegisterInternalCall<icall::DebugLogHandler_Internal_Log>(&InternalLog);
    RegisterInternalCall<icall::RederLogWriter_WriteStringToRederLogImpl>(&WriteStringToRederLog);
    RegisterInternalCall<icall::Debug_DrawLine_Injected>(&DebugDrawLine);
}

void RegisterGizmosInternalCalls()
{
    using namespace system_bindings;
    RegisterInternalCall<icall::Gizmos_DrawLine_Injected>(&DrawNothing);
    RegisterInternalCall<icall::Gizmos_DrawWireSphere_Injected>(&DrawNothingRound);
    RegisterInternalCall<icall::Gizmos_DrawSphere_Injected>(&DrawNothingRound);
    RegisterInternalCall<icall::Gizmos_DrawWireCube_Injected>(&DrawNothing);
    RegisterInternalCall<icall::Gizmos_DrawCube_Injected>(&DrawNothing);
    RegisterInternalCall<icall::Gizmos_DrawIcon_Injected>(&GizmosDrawIcon);
    RegisterInternalCall<icall::Gizmos_set_color_Injected>(&GizmosSetColor);
    RegisterInternalCall<icall::Gizmos_set_matrix_Injected>(&GizmosSetMatrix);
}

void RegisterPlayerConnectionInternalCalls()
{
    using namespace system_bindings;
    RegisterInternalCall<icall::PlayerConnectionInternal_IsConnected>(&PlayerConnectionIsConnected);
    RegisterInternalCall<icall::PlayerConnectionInternal_Initialize>(&PlayerConnectionNothing);
    RegisterInternalCall<icall::PlayerConnectionInternal_RegisterInternal>(&PlayerConnectionWithMessageId);
    RegisterInternalCall<icall::PlayerConnectionInternal_UnregisterInternal>(&PlayerConnectionWithMessageId);
    RegisterInternalCall<icall::PlayerConnectionInternal_SendMessage>(&PlayerConnectionSendMessage);
    RegisterInternalCall<icall::PlayerConnectionInternal_TrySendMessage>(&PlayerConnectionTrySendMessage);
    RegisterInternalCall<icall::PlayerConnectionInternal_PollInternal>(&PlayerConnectionNothing);
    RegisterInternalCall<icall::PlayerConnectionInternal_DisconnectAll>(&PlayerConnectionNothing);
}
