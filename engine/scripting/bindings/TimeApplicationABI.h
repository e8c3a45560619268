// Internal calls of the static classes RederEngine.Time, RederEngine.Application and
// RederEngine.QualitySettings, and of the iOS classes Device and NotificationHelper. The time
// manager keeps its clocks in double precision; the calls narrow them to float.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class String; }

namespace icall
{
#define REDER_TIME_GETTER(Property, Type, ManagedType) \
    REDER_INTERNAL_CALL_ABI(Time_get_##Property, "RederEngine.Time::get_" #Property, "()", Type())

REDER_TIME_GETTER(time, float, "System.Single");
REDER_TIME_GETTER(timeSinceLevelLoad, float, "System.Single");
REDER_TIME_GETTER(deltaTime, float, "System.Single");
REDER_TIME_GETTER(fixedTime, float, "System.Single");
REDER_TIME_GETTER(unscaledTime, float, "System.Single");
REDER_TIME_GETTER(unscaledDeltaTime, float, "System.Single");
REDER_TIME_GETTER(fixedUnscaledDeltaTime, float, "System.Single");
REDER_TIME_GETTER(fixedDeltaTime, float, "System.Single");
REDER_TIME_GETTER(maximumParticleDeltaTime, float, "System.Single");
REDER_TIME_GETTER(timeScale, float, "System.Single");
REDER_TIME_GETTER(frameCount, int32_t, "System.Int32");
REDER_TIME_GETTER(renderedFrameCount, int32_t, "System.Int32");
REDER_TIME_GETTER(realtimeSinceStartup, float, "System.Single");
#undef REDER_TIME_GETTER
// A negative value is refused with the logged "Time.timeScale is out of range. The value cannot be
// less than 0.0"; the scale keeps its value.
REDER_INTERNAL_CALL_ABI(Time_set_timeScale, "RederEngine.Time::set_timeScale", "(System.Single)", void(float value));

// Ends the application after the current frame with the code.
REDER_INTERNAL_CALL_ABI(Application_Quit, "RederEngine.Application::Quit", "(System.Int32)", void(int32_t exitCode));
REDER_INTERNAL_CALL_ABI(Application_get_isPlaying, "RederEngine.Application::get_isPlaying", "()", bool());
// Always 8, the iPhone player.
REDER_INTERNAL_CALL_ABI(Application_get_platform, "RederEngine.Application::get_platform", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Application_get_dataPath, "RederEngine.Application::get_dataPath", "()", System::String*());
// The data path followed by "/Raw".
REDER_INTERNAL_CALL_ABI(Application_get_streamingAssetsPath, "RederEngine.Application::get_streamingAssetsPath", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_persistentDataPath, "RederEngine.Application::get_persistentDataPath", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_rederVersion, "RederEngine.Application::get_rederVersion", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_productName, "RederEngine.Application::get_productName", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_cloudProjectId, "RederEngine.Application::get_cloudProjectId", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_version, "RederEngine.Application::get_version", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Application_get_identifier, "RederEngine.Application::get_identifier", "()", System::String*());
// The SystemLanguage value of the user's first language.
REDER_INTERNAL_CALL_ABI(Application_get_systemLanguage, "RederEngine.Application::get_systemLanguage", "()", int32_t());
// Asked anew at every call: 0 not reachable, 1 carrier data network, 2 local-area network.
REDER_INTERNAL_CALL_ABI(Application_get_internetReachability, "RederEngine.Application::get_internetReachability", "()", int32_t());
// Stores the rate and tells the host, every time (also when the value is unchanged).
REDER_INTERNAL_CALL_ABI(Application_set_targetFrameRate, "RederEngine.Application::set_targetFrameRate", "(System.Int32)", void(int32_t value));

// Sets the current quality level's vertical-sync count; the same count again reapplies nothing.
REDER_INTERNAL_CALL_ABI(QualitySettings_set_vSyncCount, "RederEngine.QualitySettings::set_vSyncCount", "(System.Int32)", void(int32_t value));
// The player settings' colour space: 0 gamma, 1 linear.
REDER_INTERNAL_CALL_ABI(QualitySettings_get_streamingMipmapsActive, "RederEngine.QualitySettings::get_streamingMipmapsActive", "()", bool());
REDER_INTERNAL_CALL_ABI(QualitySettings_set_streamingMipmapsActive, "RederEngine.QualitySettings::set_streamingMipmapsActive", "(System.Boolean)",
                        void(bool value));
REDER_INTERNAL_CALL_ABI(QualitySettings_get_streamingMipmapsMemoryBudget, "RederEngine.QualitySettings::get_streamingMipmapsMemoryBudget", "()", float());
REDER_INTERNAL_CALL_ABI(QualitySettings_set_streamingMipmapsMemoryBudget, "RederEngine.QualitySettings::set_streamingMipmapsMemoryBudget", "(System.Single)",
                        void(float value));
REDER_INTERNAL_CALL_ABI(QualitySettings_get_activeColorSpace, "RederEngine.QualitySettings::get_activeColorSpace", "()", int32_t());

// Release a notification object's native record (NotificationRecords.h); null does nothing.
REDER_INTERNAL_CALL_ABI(iOS_NotificationHelper_DestroyLocal, "RederEngine.iOS.NotificationHelper::DestroyLocal", "(System.IntPtr)", void(void* record));
REDER_INTERNAL_CALL_ABI(iOS_NotificationHelper_DestroyRemote, "RederEngine.iOS.NotificationHelper::DestroyRemote", "(System.IntPtr)", void(void* record));

// The host's device generation number (0 unknown).
REDER_INTERNAL_CALL_ABI(iOS_Device_get_generation, "RederEngine.iOS.Device::get_generation", "()", int32_t());
} // namespace icall
