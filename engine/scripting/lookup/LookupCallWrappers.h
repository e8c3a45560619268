// Typed calls of the managed methods that engine code invokes through the module lookup tables.
// Each reads its method slot (building the table when needed); an empty slot calls nothing. With
// an exception out-parameter a managed exception comes back there and is not logged; without one
// the call logs it. On exception, or without a method, the result is null, false or 0.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

namespace System { class Object; }

namespace Scripting::RederEngine
{
namespace ApplicationProxy
{
bool Internal_ApplicationWantsToQuit(System::Object** exception = nullptr);
System::Object* Internal_ApplicationQuit(System::Object** exception = nullptr);
System::Object* InvokeFocusChanged(bool focus, System::Object** exception = nullptr);
} // namespace ApplicationProxy

namespace Experimental::Rendering
{
namespace BuiltinRuntimeReflectionSystemProxy
{
System::Object* Internal_BuiltinRuntimeReflectionSystem_New(System::Object** exception = nullptr);
}
namespace ScriptableRuntimeReflectionSystemSettingsProxy
{
System::Object* set_Internal_ScriptableRuntimeReflectionSystemSettings_system(System::Object* system, System::Object** exception = nullptr);
System::Object* get_Internal_ScriptableRuntimeReflectionSystemSettings_instance(System::Object** exception = nullptr);
} // namespace ScriptableRuntimeReflectionSystemSettingsProxy
namespace ScriptableRuntimeReflectionSystemWrapperProxy
{
System::Object* Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(System::Object* wrapper, void* result,
                                                                                      System::Object** exception = nullptr);
}
namespace SupportedRenderingFeaturesProxy
{
System::Object* IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupported, System::Object** exception = nullptr);
}
} // namespace Experimental::Rendering

namespace SendMouseEventsProxy
{
System::Object* SetMouseMoved(System::Object** exception = nullptr);
}

namespace RederSynchronizationContextProxy
{
System::Object* ExecuteTasks(System::Object** exception = nullptr);
System::Object* InitializeSynchronizationContext(System::Object** exception = nullptr);
} // namespace RederSynchronizationContextProxy

namespace AudioSettingsProxy
{
System::Object* InvokeOnAudioManagerUpdate(System::Object** exception = nullptr);
System::Object* InvokeOnAudioSourcePlay(System::Object* source, System::Object** exception = nullptr);
} // namespace AudioSettingsProxy

namespace EventProxy
{
System::Object* Internal_MakeMasterEventCurrent(int32_t displayIndex, System::Object** exception = nullptr);
}

namespace GUIProxy
{
System::Object* CallWindowDelegate(System::Object* callback, int32_t id, int32_t instanceID, System::Object* skin, int32_t forceRect, float width,
                                   float height, System::Object* style, System::Object** exception = nullptr);
}

namespace GUITargetAttributeProxy
{
int32_t GetGUITargetAttrValue(System::Object* type, const core::string& methodName, System::Object** exception = nullptr);
}

namespace GUIUtilityProxy
{
bool EndGUIFromException(System::Object* thrown, System::Object** exception = nullptr);
System::Object* BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout, System::Object** exception = nullptr);
System::Object* EndGUI(int32_t layoutType, System::Object** exception = nullptr);
System::Object* MarkGUIChanged(System::Object** exception = nullptr);
System::Object* RemoveCapture(System::Object** exception = nullptr);
System::Object* TakeCapture(System::Object** exception = nullptr);
} // namespace GUIUtilityProxy

namespace Analytics::AnalyticsSessionInfoProxy
{
System::Object* CallSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime, bool sessionChanged,
                                        System::Object** exception = nullptr);
}

namespace RemoteSettingsProxy
{
System::Object* RemoteSettingsBeforeFetchFromServer(System::Object** exception = nullptr);
System::Object* RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int32_t serverResponse, System::Object** exception = nullptr);
System::Object* RemoteSettingsUpdated(bool wasUpdatedFromServer, System::Object** exception = nullptr);
} // namespace RemoteSettingsProxy

namespace Experimental::Internal_SubsystemDescriptorsProxy
{
System::Object* Internal_ClearManagedDescriptors(System::Object** exception = nullptr);
}
namespace Experimental::Internal_SubsystemInstancesProxy
{
System::Object* Internal_ClearManagedInstances(System::Object** exception = nullptr);
}
namespace XR::InputTrackingProxy
{
System::Object* InvokeTrackingEvent(int32_t eventType, int32_t nodeType, uint64_t uniqueID, bool tracked, System::Object** exception = nullptr);
}
} // namespace Scripting::RederEngine
