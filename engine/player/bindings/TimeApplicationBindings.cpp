#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/core/appinfo/ApplicationInfo.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/system/HostServices.h"
#include "engine/core/version/EngineVersion.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/services/PlayerUtilities.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ManagedExceptionCrash.h"
#include "engine/scripting/bindings/NotificationRecords.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/UnhandledExceptionHandlerABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace time_application_bindings
{
System::String* CoreStringToManaged(const core::string& text)
{
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

// Programs without the player loop (the bundle tool) have no time manager: scripts there read
// zeros and a time scale of 1, and setting the scale does nothing.
template<class T>
T FromTime(T (*read)(const TimeManager&), T none)
{
    const TimeManager* time = static_cast<const TimeManager*>(GetGameManagerByIndex(kManagerTimeManager));
    return time != nullptr ? read(*time) : none;
}

float GetTime() { return FromTime<float>([](const TimeManager& t) { return float(t.GetCurTime()); }, 0.0f); }
float GetTimeSinceLevelLoad() { return FromTime<float>([](const TimeManager& t) { return float(t.GetTimeSinceSceneLoad()); }, 0.0f); }
float GetDeltaTime() { return FromTime<float>([](const TimeManager& t) { return t.GetDeltaTime(); }, 0.0f); }
float GetFixedTime() { return FromTime<float>([](const TimeManager& t) { return float(t.GetFixedTime()); }, 0.0f); }
float GetUnscaledTime() { return FromTime<float>([](const TimeManager& t) { return float(t.GetUnscaledTime()); }, 0.0f); }
float GetUnscaledDeltaTime() { return FromTime<float>([](const TimeManager& t) { return t.GetUnscaledDeltaTime(); }, 0.0f); }
float GetFixedUnscaledDeltaTime() { return FromTime<float>([](const TimeManager& t) { return t.GetFixedUnscaledDeltaTime(); }, 0.0f); }
float GetFixedDeltaTime() { return FromTime<float>([](const TimeManager& t) { return t.GetFixedDeltaTime(); }, 0.0f); }
float GetMaximumParticleDeltaTime() { return FromTime<float>([](const TimeManager& t) { return t.GetMaximumParticleDeltaTime(); }, 0.0f); }
float GetTimeScale() { return FromTime<float>([](const TimeManager& t) { return t.GetTimeScale(); }, 1.0f); }
int32_t GetFrameCount() { return FromTime<int32_t>([](const TimeManager& t) { return int32_t(t.GetFrameCount()); }, 0); }
int32_t GetRenderedFrameCount() { return FromTime<int32_t>([](const TimeManager& t) { return int32_t(t.GetRenderedFrameCount()); }, 0); }
float GetRealtimeSinceStartup() { return FromTime<float>([](const TimeManager& t) { return float(t.GetRealtimeSinceStartup()); }, 0.0f); }
void SetTimeScale(float value)
{
    if (GetGameManagerByIndex(kManagerTimeManager) != nullptr)
        GetTimeManager().SetTimeScale(value);
}

void Quit(int32_t exitCode)
{
    if (InputManager* input = GetInputManager())
        input->QuitApplication(exitCode);
}

bool GetIsPlaying() { return IsWorldPlaying(); }
int32_t GetPlatform() { return GetRuntimePlatform(); }
System::String* GetDataPath() { return CoreStringToManaged(GetAppDataPath()); }
System::String* GetStreamingAssetsPathCall() { return CoreStringToManaged(GetStreamingAssetsPath()); }
System::String* GetPersistentDataPath() { return CoreStringToManaged(GetPersistentDataPathApplicationSpecific()); }
System::String* GetRederVersion() { return NewManagedString(GetEngineVersionString()); }
System::String* GetProductNameCall() { return CoreStringToManaged(GetProductName()); }
System::String* GetCloudProjectIdCall() { return CoreStringToManaged(GetCloudProjectId()); }
System::String* GetVersion() { return CoreStringToManaged(GetApplicationInfo()->GetVersion()); }
System::String* GetIdentifier() { return CoreStringToManaged(GetApplicationInfo()->GetApplicationIdentifier()); }
int32_t GetSystemLanguageCall() { return systeminfo::GetSystemLanguage(); }
int32_t GetInternetReachabilityCall() { return GetInternetReachability(); }
void SetTargetFrameRateCall(int32_t value) { SetTargetFrameRate(value); }
int32_t RederDeviceGeneration() { return HostDeviceGeneration(); }

void SetVSyncCount(int32_t value)
{
    if (QualitySettings* settings = FindQualitySettings())
        settings->SetVSyncCount(value);
}

bool GetStreamingActive()
{
    const QualitySettings* settings = FindQualitySettings();
    return settings != nullptr && settings->GetStreamingMipmapsActive();
}

void SetStreamingActive(bool active)
{
    if (QualitySettings* settings = FindQualitySettings())
        settings->SetStreamingMipmapsActive(active);
}

float GetStreamingBudget()
{
    const QualitySettings* settings = FindQualitySettings();
    return settings != nullptr ? settings->GetStreamingMipmapsMemoryBudget() : 0.0f;
}

void SetStreamingBudget(float megabytes)
{
    if (QualitySettings* settings = FindQualitySettings())
        settings->SetStreamingMipmapsMemoryBudget(megabytes);
}

int32_t GetPlayerColorSpace()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->activeColorSpace : 0;
}

void DestroyLocalNotification(void* record) { DestroyLocalNotificationRecord(static_cast<LocalNotificationRecord*>(record)); }
void DestroyRemoteNotification(void* record) { DestroyRemoteNotificationRecord(static_cast<RemoteNotificationRecord*>(record)); }

// Only the main thread's exception ends the process; elsewhere it has been logged and that is all.
void ReportUnhandledExceptionForCrash(ManagedStringRef typeName, ManagedStringRef message, ManagedStringRef stackTrace)
{
    if (!CurrentThread::IsMainThread())
        return;
    RecordManagedExceptionForCrash(typeName.ToCoreString(), message.ToCoreString(), stackTrace.ToCoreString());
    HostTrap();
}
} // namespace time_application_bindings

void RegisterTimeInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::Time_get_time>(&GetTime);
    RegisterInternalCall<icall::Time_get_timeSinceLevelLoad>(&GetTimeSinceLevelLoad);
    RegisterInternalCall<icall::Time_get_deltaTime>(&GetDeltaTime);
    RegisterInternalCall<icall::Time_get_fixedTime>(&GetFixedTime);
    RegisterInternalCall<icall::Time_get_unscaledTime>(&GetUnscaledTime);
    RegisterInternalCall<icall::Time_get_unscaledDeltaTime>(&GetUnscaledDeltaTime);
    RegisterInternalCall<icall::Time_get_fixedUnscaledDeltaTime>(&GetFixedUnscaledDeltaTime);
    RegisterInternalCall<icall::Time_get_fixedDeltaTime>(&GetFixedDeltaTime);
    RegisterInternalCall<icall::Time_get_maximumParticleDeltaTime>(&GetMaximumParticleDeltaTime);
    RegisterInternalCall<icall::Time_get_timeScale>(&GetTimeScale);
    RegisterInternalCall<icall::Time_get_frameCount>(&GetFrameCount);
    RegisterInternalCall<icall::Time_get_renderedFrameCount>(&GetRenderedFrameCount);
    RegisterInternalCall<icall::Time_get_realtimeSinceStartup>(&GetRealtimeSinceStartup);
    RegisterInternalCall<icall::Time_set_timeScale>(&SetTimeScale);
}

void RegisterApplicationInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::Application_Quit>(&Quit);
    RegisterInternalCall<icall::Application_get_isPlaying>(&GetIsPlaying);
    RegisterInternalCall<icall::Application_get_platform>(&GetPlatform);
    RegisterInternalCall<icall::Application_get_dataPath>(&GetDataPath);
    RegisterInternalCall<icall::Application_get_streamingAssetsPath>(&GetStreamingAssetsPathCall);
    RegisterInternalCall<icall::Application_get_persistentDataPath>(&GetPersistentDataPath);
    RegisterInternalCall<icall::Application_get_rederVersion>(&GetRederVersion);
    RegisterInternalCall<icall::Application_get_productName>(&GetProductNameCall);
    RegisterInternalCall<icall::Application_get_cloudProjectId>(&GetCloudProjectIdCall);
    RegisterInternalCall<icall::Application_get_version>(&GetVersion);
    RegisterInternalCall<icall::Application_get_identifier>(&GetIdentifier);
    RegisterInternalCall<icall::Application_get_systemLanguage>(&GetSystemLanguageCall);
    RegisterInternalCall<icall::Application_get_internetReachability>(&GetInternetReachabilityCall);
    RegisterInternalCall<icall::Application_set_targetFrameRate>(&SetTargetFrameRateCall);
}

void RegisterDeviceInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::iOS_Device_get_generation>(&RederDeviceGeneration);
}

void RegisterQualitySettingsInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::QualitySettings_set_vSyncCount>(&SetVSyncCount);
    RegisterInternalCall<icall::QualitySettings_get_activeColorSpace>(&GetPlayerColorSpace);
    RegisterInternalCall<icall::QualitySettings_get_streamingMipmapsActive>(&GetStreamingActive);
    RegisterInternalCall<icall::QualitySettings_set_streamingMipmapsActive>(&SetStreamingActive);
    RegisterInternalCall<icall::QualitySettings_get_streamingMipmapsMemoryBudget>(&GetStreamingBudget);
    RegisterInternalCall<icall::QualitySettings_set_streamingMipmapsMemoryBudget>(&SetStreamingBudget);
}

void RegisterNotificationHelperInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::iOS_NotificationHelper_DestroyLocal>(&DestroyLocalNotification);
    RegisterInternalCall<icall::iOS_NotificationHelper_DestroyRemote>(&DestroyRemoteNotification);
}

void RegisterUnhandledExceptionHandlerInternalCalls()
{
    using namespace time_application_bindings;
    RegisterInternalCall<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler>(&ReportUnhandledExceptionForCrash);
}
