#include "engine/scripting/lookup/LookupCallWrappers.h"

#include <cstring>
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// Invokes the slot's method; *thrown receives the exception (also when the caller passed none).
template<class AddArguments>
System::Object* InvokeSlot(ManagedMethod* method, System::Object* target, System::Object** exception, System::Object*& thrown, AddArguments add)
{
    thrown = nullptr;
    if (exception != nullptr)
        *exception = nullptr;
    if (method == nullptr)
        return nullptr;
    ManagedMethodCall call(target, method);
    add(call);
    if (exception != nullptr)
        call.SetLogExceptions(false);
    System::Object* result = call.Invoke(&thrown);
    if (exception != nullptr)
        *exception = thrown;
    return result;
}

void NoArguments(ManagedMethodCall&) {}

template<class AddArguments = decltype(&NoArguments)>
System::Object* InvokeForObject(ManagedMethod* method, System::Object** exception, AddArguments add = &NoArguments, System::Object* target = nullptr)
{
    System::Object* thrown;
    return InvokeSlot(method, target, exception, thrown, add);
}

template<class AddArguments = decltype(&NoArguments)>
bool InvokeForBool(ManagedMethod* method, System::Object** exception, AddArguments add = &NoArguments)
{
    System::Object* thrown;
    System::Object* result = InvokeSlot(method, nullptr, exception, thrown, add);
    return thrown == nullptr && result != nullptr && *static_cast<const uint8_t*>(UnboxManagedValue(result)) != 0;
}

template<class AddArguments>
int32_t InvokeForInt(ManagedMethod* method, System::Object** exception, AddArguments add)
{
    System::Object* thrown;
    System::Object* result = InvokeSlot(method, nullptr, exception, thrown, add);
    int32_t value = 0;
    if (thrown == nullptr && result != nullptr)
        memcpy(&value, UnboxManagedValue(result), sizeof(value));
    return value;
}

ManagedMethod* CoreMethod(CoreModuleSlot slot)
{
    return GetCoreModuleLookupTable()[slot].method;
}
ManagedMethod* AudioMethod(AudioModuleSlot slot)
{
    return GetAudioModuleLookupTable()[slot].method;
}
ManagedMethod* IMGUIMethod(IMGUIModuleSlot slot)
{
    return GetIMGUIModuleLookupTable()[slot].method;
}
ManagedMethod* AnalyticsMethod(RederAnalyticsModuleSlot slot)
{
    return GetRederAnalyticsModuleLookupTable()[slot].method;
}
ManagedMethod* XRMethod(XRModuleSlot slot)
{
    return GetXRModuleLookupTable()[slot].method;
}
} // namespace

namespace Scripting::RederEngine
{
namespace ApplicationProxy
{
bool Internal_ApplicationWantsToQuit(System::Object** exception)
{
    return InvokeForBool(CoreMethod(kCore_Application_Internal_ApplicationWantsToQuit), exception);
}

System::Object* Internal_ApplicationQuit(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_Application_Internal_ApplicationQuit), exception);
}

System::Object* InvokeFocusChanged(bool focus, System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_Application_InvokeFocusChanged), exception, [&](ManagedMethodCall& call) { call.AddBoolean(focus); });
}
} // namespace ApplicationProxy

namespace Experimental::Rendering
{
namespace BuiltinRuntimeReflectionSystemProxy
{
System::Object* Internal_BuiltinRuntimeReflectionSystem_New(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_BuiltinRuntimeReflectionSystem_Internal_BuiltinRuntimeReflectionSystem_New), exception);
}
} // namespace BuiltinRuntimeReflectionSystemProxy

namespace ScriptableRuntimeReflectionSystemSettingsProxy
{
System::Object* set_Internal_ScriptableRuntimeReflectionSystemSettings_system(System::Object* system, System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_ScriptableRuntimeReflectionSystemSettings_set_Internal_ScriptableRuntimeReflectionSystemSettings_system),
                           exception, [&](ManagedMethodCall& call) { call.AddObject(system); });
}

System::Object* get_Internal_ScriptableRuntimeReflectionSystemSettings_instance(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_ScriptableRuntimeReflectionSystemSettings_get_Internal_ScriptableRuntimeReflectionSystemSettings_instance),
                           exception);
}
} // namespace ScriptableRuntimeReflectionSystemSettingsProxy

namespace ScriptableRuntimeReflectionSystemWrapperProxy
{
System::Object* Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(System::Object* wrapper, void* result, System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_ScriptableRuntimeReflectionSystemWrapper_Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes),
                           exception, [&](ManagedMethodCall& call) { call.AddIntPtr(result); }, wrapper);
}
} // namespace ScriptableRuntimeReflectionSystemWrapperProxy

namespace SupportedRenderingFeaturesProxy
{
System::Object* IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupported, System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef), exception, [&](ManagedMethodCall& call) {
        call.AddEnum(bakeType);
        call.AddIntPtr(isSupported);
    });
}
} // namespace SupportedRenderingFeaturesProxy
} // namespace Experimental::Rendering

namespace SendMouseEventsProxy
{
System::Object* SetMouseMoved(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_SendMouseEvents_SetMouseMoved), exception);
}
} // namespace SendMouseEventsProxy

namespace RederSynchronizationContextProxy
{
System::Object* ExecuteTasks(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_RederSynchronizationContext_ExecuteTasks), exception);
}

System::Object* InitializeSynchronizationContext(System::Object** exception)
{
    return InvokeForObject(CoreMethod(kCore_RederSynchronizationContext_InitializeSynchronizationContext), exception);
}
} // namespace RederSynchronizationContextProxy

namespace AudioSettingsProxy
{
System::Object* InvokeOnAudioManagerUpdate(System::Object** exception)
{
    return InvokeForObject(AudioMethod(kAudio_AudioSettings_InvokeOnAudioManagerUpdate), exception);
}

System::Object* InvokeOnAudioSourcePlay(System::Object* source, System::Object** exception)
{
    return InvokeForObject(AudioMethod(kAudio_AudioSettings_InvokeOnAudioSourcePlay), exception, [&](ManagedMethodCall& call) { call.AddObject(source); });
}
} // namespace AudioSettingsProxy

namespace EventProxy
{
System::Object* Internal_MakeMasterEventCurrent(int32_t displayIndex, System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_Event_Internal_MakeMasterEventCurrent), exception,
                           [&](ManagedMethodCall& call) { call.AddInt(displayIndex); });
}
} // namespace EventProxy

namespace GUIProxy
{
System::Object* CallWindowDelegate(System::Object* callback, int32_t id, int32_t instanceID, System::Object* skin, int32_t forceRect, float width,
                                   float height, System::Object* style, System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUI_CallWindowDelegate), exception, [&](ManagedMethodCall& call) {
        call.AddObject(callback);
        call.AddInt(id);
        call.AddInt(instanceID);
        call.AddObject(skin);
        call.AddInt(forceRect);
        call.AddFloat(width);
        call.AddFloat(height);
        call.AddObject(style);
    });
}
} // namespace GUIProxy

namespace GUITargetAttributeProxy
{
int32_t GetGUITargetAttrValue(System::Object* type, const core::string& methodName, System::Object** exception)
{
    return InvokeForInt(IMGUIMethod(kIMGUI_GUITargetAttribute_GetGUITargetAttrValue), exception, [&](ManagedMethodCall& call) {
        call.AddObject(type);
        call.AddManagedString(NewManagedStringWithLength(methodName.data(), static_cast<int32_t>(methodName.size())));
    });
}
} // namespace GUITargetAttributeProxy

namespace GUIUtilityProxy
{
bool EndGUIFromException(System::Object* thrown, System::Object** exception)
{
    return InvokeForBool(IMGUIMethod(kIMGUI_GUIUtility_EndGUIFromException), exception, [&](ManagedMethodCall& call) { call.AddObject(thrown); });
}

System::Object* BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout, System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUIUtility_BeginGUI), exception, [&](ManagedMethodCall& call) {
        call.AddInt(skinMode);
        call.AddInt(instanceID);
        call.AddInt(useGUILayout);
    });
}

System::Object* EndGUI(int32_t layoutType, System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUIUtility_EndGUI), exception, [&](ManagedMethodCall& call) { call.AddInt(layoutType); });
}

System::Object* MarkGUIChanged(System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUIUtility_MarkGUIChanged), exception);
}

System::Object* RemoveCapture(System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUIUtility_RemoveCapture), exception);
}

System::Object* TakeCapture(System::Object** exception)
{
    return InvokeForObject(IMGUIMethod(kIMGUI_GUIUtility_TakeCapture), exception);
}
} // namespace GUIUtilityProxy

namespace Analytics::AnalyticsSessionInfoProxy
{
System::Object* CallSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime, bool sessionChanged, System::Object** exception)
{
    return InvokeForObject(AnalyticsMethod(kRederAnalytics_AnalyticsSessionInfo_CallSessionStateChanged), exception, [&](ManagedMethodCall& call) {
        call.AddEnum(sessionState);
        call.AddInt64(sessionId);
        call.AddInt64(sessionElapsedTime);
        call.AddBoolean(sessionChanged);
    });
}
} // namespace Analytics::AnalyticsSessionInfoProxy

namespace RemoteSettingsProxy
{
System::Object* RemoteSettingsBeforeFetchFromServer(System::Object** exception)
{
    return InvokeForObject(AnalyticsMethod(kRederAnalytics_RemoteSettings_RemoteSettingsBeforeFetchFromServer), exception);
}

System::Object* RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int32_t serverResponse, System::Object** exception)
{
    return InvokeForObject(AnalyticsMethod(kRederAnalytics_RemoteSettings_RemoteSettingsUpdateCompleted), exception, [&](ManagedMethodCall& call) {
        call.AddBoolean(wasUpdatedFromServer);
        call.AddBoolean(settingsChanged);
        call.AddInt(serverResponse);
    });
}

System::Object* RemoteSettingsUpdated(bool wasUpdatedFromServer, System::Object** exception)
{
    return InvokeForObject(AnalyticsMethod(kRederAnalytics_RemoteSettings_RemoteSettingsUpdated), exception,
                           [&](ManagedMethodCall& call) { call.AddBoolean(wasUpdatedFromServer); });
}
} // namespace RemoteSettingsProxy

namespace Experimental::Internal_SubsystemDescriptorsProxy
{
System::Object* Internal_ClearManagedDescriptors(System::Object** exception)
{
    return InvokeForObject(XRMethod(kXR_Internal_SubsystemDescriptors_Internal_ClearManagedDescriptors), exception);
}
} // namespace Experimental::Internal_SubsystemDescriptorsProxy

namespace Experimental::Internal_SubsystemInstancesProxy
{
System::Object* Internal_ClearManagedInstances(System::Object** exception)
{
    return InvokeForObject(XRMethod(kXR_Internal_SubsystemInstances_Internal_ClearManagedInstances), exception);
}
} // namespace Experimental::Internal_SubsystemInstancesProxy

namespace XR::InputTrackingProxy
{
System::Object* InvokeTrackingEvent(int32_t eventType, int32_t nodeType, uint64_t uniqueID, bool tracked, System::Object** exception)
{
    return InvokeForObject(XRMethod(kXR_InputTracking_InvokeTrackingEvent), exception, [&](ManagedMethodCall& call) {
        call.AddEnum(eventType);
        call.AddEnum(nodeType);
        call.AddUInt64(uniqueID);
        call.AddBoolean(tracked);
    });
}
} // namespace XR::InputTrackingProxy
} // namespace Scripting::RederEngine
