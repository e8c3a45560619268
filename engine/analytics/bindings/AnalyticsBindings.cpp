#include "engine/analytics/bindings/AnalyticsBindings.h"

#include <iterator>
#include <string>
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/RemoteSettings.h"
#include "engine/analytics/bindings/AnalyticsABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"
#include "engine/scripting/runtime/ManagedException.h"

using RederEngine::Analytics::UserCustomEvent;

namespace
{
UserCustomEvent& Self(System::Object* self)
{
    UserCustomEvent* native = self != nullptr ? static_cast<UserCustomEvent*>(GetCachedPtr(self)) : nullptr;
    if (native == nullptr)
        ThrowManagedException(NewArgumentNullException("_reder_self"));
    return *native;
}

std::string ToUtf8(ManagedStringRef text)
{
    return text.Get() != nullptr ? std::string(text.ToCoreString().c_str()) : std::string();
}

// ---- RederEngine.Analytics.Analytics
bool IsInitialized()
{
    return IsRederAnalyticsInitialized();
}

int32_t Transaction(ManagedStringRef productId, double amount, ManagedStringRef currency, ManagedStringRef receiptData, ManagedStringRef receiptSignature,
                    bool iapService)
{
    RederAnalytics* analytics = GetRederAnalytics();
    if (analytics == nullptr)
        return BaseRederAnalytics::kNotInitialized;
    return analytics->Transaction(ToUtf8(productId), ToUtf8(currency), ToUtf8(receiptData), ToUtf8(receiptSignature), iapService, amount);
}

int32_t SendCustomEventName(ManagedStringRef eventName)
{
    RederAnalytics* analytics = GetRederAnalytics();
    return analytics != nullptr ? analytics->SendCustomEventName(ToUtf8(eventName)) : int32_t(BaseRederAnalytics::kNotInitialized);
}

int32_t SendCustomEvent(System::Object* eventData)
{
    RederAnalytics* analytics = GetRederAnalytics();
    if (analytics == nullptr)
        return BaseRederAnalytics::kNotInitialized;
    UserCustomEvent* native = eventData != nullptr ? static_cast<UserCustomEvent*>(GetCachedPtr(eventData)) : nullptr;
    return analytics->SendCustomEvent(native);
}

// ---- RederEngine.Analytics.CustomEventData
void* CreateEvent(System::Object*, ManagedStringRef eventName)
{
    return new UserCustomEvent(ToUtf8(eventName));
}

void DestroyEvent(void* native)
{
    delete static_cast<UserCustomEvent*>(native);
}

// False for a key already present; else the member goes in and SIZE is counted.
template<class T>
bool Add(System::Object* self, ManagedStringRef key, T value, uint64_t size)
{
    UserCustomEvent& event = Self(self);
    std::string name = ToUtf8(key);
    if (event.HasParameter(name.c_str()))
        return false;
    event.AddParameter(name.c_str(), value);
    event.parametersSize += name.size() + size;
    return true;
}

bool AddString(System::Object* self, ManagedStringRef key, ManagedStringRef value)
{
    std::string text = ToUtf8(value);
    return Add<std::string>(self, key, text, text.size());
}

bool AddInt32(System::Object* self, ManagedStringRef key, int32_t value) { return Add(self, key, value, 4); }
bool AddUInt32(System::Object* self, ManagedStringRef key, uint32_t value) { return Add(self, key, value, 4); }
bool AddInt64(System::Object* self, ManagedStringRef key, int64_t value) { return Add(self, key, value, 8); }
bool AddUInt64(System::Object* self, ManagedStringRef key, uint64_t value) { return Add(self, key, value, 8); }
bool AddBool(System::Object* self, ManagedStringRef key, bool value) { return Add(self, key, value, 1); }
bool AddDouble(System::Object* self, ManagedStringRef key, double value) { return Add(self, key, value, 8); }

// ---- RederEngine.RemoteSettings
int32_t GetInt(ManagedStringRef key, int32_t defaultValue)
{
    RederAnalytics* analytics = GetRederAnalytics();
    return analytics != nullptr ? analytics->GetRemoteSettings().GetInt(ToUtf8(key), defaultValue) : defaultValue;
}

// A remote-config object is a watcher of its own section: destroying it leaves the store.
void DestroyRemoteConfig(void* native)
{
    delete static_cast<RemoteSettings*>(native);
}

// ---- notifications by name
// The methods come from the module's lookup table, built again at every runtime load (a method
// kept from before a reload would be stale); a missing one is logged by that lookup and an
// exception of a handler by the call.
namespace Lookup = Scripting::RederEngine;

void OnSessionStateChanged(int32_t state, uint64_t sessionId, uint64_t elapsed, bool changed)
{
    Lookup::Analytics::AnalyticsSessionInfoProxy::CallSessionStateChanged(state, int64_t(sessionId), int64_t(elapsed), changed);
}

void OnBeforeFetch()
{
    Lookup::RemoteSettingsProxy::RemoteSettingsBeforeFetchFromServer();
}

void OnUpdateCompleted(bool fromServer, bool changed, int32_t responseCode)
{
    Lookup::RemoteSettingsProxy::RemoteSettingsUpdateCompleted(fromServer, changed, responseCode);
}

void OnUpdated(bool fromServer)
{
    Lookup::RemoteSettingsProxy::RemoteSettingsUpdated(fromServer);
}
} // namespace

void RegisterAnalyticsInternalCalls()
{
    RegisterInternalCall<icall::Analytics_IsInitialized>(&IsInitialized);
    RegisterInternalCall<icall::Analytics_Transaction>(&Transaction);
    RegisterInternalCall<icall::Analytics_SendCustomEventName>(&SendCustomEventName);
    RegisterInternalCall<icall::Analytics_SendCustomEvent>(&SendCustomEvent);
}

void RegisterCustomEventDataInternalCalls()
{
    RegisterInternalCall<icall::CustomEventData_Internal_Create>(&CreateEvent);
    RegisterInternalCall<icall::CustomEventData_Internal_Destroy>(&DestroyEvent);
    RegisterInternalCall<icall::CustomEventData_AddString>(&AddString);
    RegisterInternalCall<icall::CustomEventData_AddInt32>(&AddInt32);
    RegisterInternalCall<icall::CustomEventData_AddUInt32>(&AddUInt32);
    RegisterInternalCall<icall::CustomEventData_AddInt64>(&AddInt64);
    RegisterInternalCall<icall::CustomEventData_AddUInt64>(&AddUInt64);
    RegisterInternalCall<icall::CustomEventData_AddBool>(&AddBool);
    RegisterInternalCall<icall::CustomEventData_AddDouble>(&AddDouble);
}

void RegisterRemoteSettingsInternalCalls()
{
    RegisterInternalCall<icall::RemoteSettings_GetInt>(&GetInt);
    RegisterInternalCall<icall::RemoteConfigSettings_Internal_Destroy>(&DestroyRemoteConfig);
}

void InstallAnalyticsScriptNotifications()
{
    SetAnalyticsSessionScriptNotification(&OnSessionStateChanged);
    RemoteSettingsNotifications notifications;
    notifications.beforeFetchFromServer = &OnBeforeFetch;
    notifications.updateCompleted = &OnUpdateCompleted;
    notifications.updated = &OnUpdated;
    SetRemoteSettingsNotifications(notifications);
}

const InternalCallClassEntry kAnalyticsBindingClasses[] = {
    {"RederEngine.Analytics.Analytics", &RegisterAnalyticsInternalCalls},
    {"RederEngine.Analytics.CustomEventData", &RegisterCustomEventDataInternalCalls},
    {"RederEngine.RemoteSettings", &RegisterRemoteSettingsInternalCalls},
};
const size_t kAnalyticsBindingClassCount = std::size(kAnalyticsBindingClasses);
