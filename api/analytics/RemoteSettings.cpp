#include "api/analytics/RemoteSettings.h"

#include "api/core/DelegateField.h"
#include "engine/analytics/bindings/AnalyticsABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
int32_t RemoteSettings::GetInt(Ref<System::String> key, int32_t defaultValue)
{
    return InternalCall<icall::RemoteSettings_GetInt>()({key.Get()}, defaultValue);
}

void RemoteSettings::add_SettingsUpdated(Ref<SettingsUpdatedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().SettingsUpdated, handler, true); }
void RemoteSettings::remove_SettingsUpdated(Ref<SettingsUpdatedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().SettingsUpdated, handler, false); }
void RemoteSettings::add_BeforeFetch(Ref<System::Action> handler)
{
    ExchangeDelegateField(StaticsOf<RemoteSettings>().BeforeFetch, handler, true);
}
void RemoteSettings::remove_BeforeFetch(Ref<System::Action> handler)
{
    ExchangeDelegateField(StaticsOf<RemoteSettings>().BeforeFetch, handler, false);
}
void RemoteSettings::add_UpdateCompleted(Ref<UpdateCompletedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().UpdateCompleted, handler, true); }
void RemoteSettings::remove_UpdateCompleted(Ref<UpdateCompletedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().UpdateCompleted, handler, false); }

// Each raiser reads its handler once.
void RemoteSettings::RemoteSettingsUpdated(bool)
{
    if (Ref<SettingsUpdatedHandler> handler = StaticsOf<RemoteSettings>().SettingsUpdated; handler.Get())
        handler->Invoke();
}

void RemoteSettings::RemoteSettingsBeforeFetchFromServer()
{
    if (Ref<System::Action> handler = StaticsOf<RemoteSettings>().BeforeFetch; handler.Get())
        handler->Invoke();
}

void RemoteSettings::RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse)
{
    if (Ref<UpdateCompletedHandler> handler = StaticsOf<RemoteSettings>().UpdateCompleted; handler.Get())
        handler->Invoke(wasLastUpdatedFromServer, settingsChanged, serverResponse);
}

void RemoteConfigSettings::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    InternalCall<icall::RemoteConfigSettings_Internal_Destroy>()(m_Ptr);
    m_Ptr = nullptr;
}

void RemoteConfigSettings::Finalize()
{
    Dispose();
}

void RemoteConfigSettings::add_ConfigUpdated(Ref<System::ActionOf<bool>> handler) { ExchangeDelegateField(ConfigUpdated, handler, true); }
void RemoteConfigSettings::remove_ConfigUpdated(Ref<System::ActionOf<bool>> handler) { ExchangeDelegateField(ConfigUpdated, handler, false); }

void RemoteConfigSettings::RemoteConfigSettingsUpdated(Ref<RemoteConfigSettings> settings, bool wasLastUpdatedFromServer)
{
    if (settings.Get() == nullptr)
        ThrowNew<System::NullReferenceException>();
    if (Ref<System::ActionOf<bool>> handler = settings->ConfigUpdated; handler.Get())
        handler->Invoke(wasLastUpdatedFromServer);
}

REDER_CLASS_BEGIN(RemoteSettings::SettingsUpdatedHandler, "RederEngine", "SettingsUpdatedHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(RemoteSettings::UpdateCompletedHandler, "RederEngine", "UpdateCompletedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteSettings, "RederEngine", "RemoteSettings")
    REDER_NESTED(SettingsUpdatedHandler);
    REDER_NESTED(UpdateCompletedHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(SettingsUpdated);
    REDER_STATIC_FIELD(BeforeFetch);
    REDER_STATIC_FIELD(UpdateCompleted);
    REDER_METHOD(GetInt);
    REDER_METHOD(add_SettingsUpdated);
    REDER_METHOD(remove_SettingsUpdated);
    REDER_METHOD(add_BeforeFetch);
    REDER_METHOD(remove_BeforeFetch);
    REDER_METHOD(add_UpdateCompleted);
    REDER_METHOD(remove_UpdateCompleted);
    REDER_METHOD(RemoteSettingsUpdated);
    REDER_METHOD(RemoteSettingsBeforeFetchFromServer);
    REDER_METHOD(RemoteSettingsUpdateCompleted);
    REDER_INTERNAL_CALL_SITE(icall::RemoteSettings_GetInt);
REDER_CLASS_END()
REDER_CLASS_BEGIN(RemoteConfigSettings, "RederEngine", "RemoteConfigSettings")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD(ConfigUpdated);
    REDER_METHOD(Dispose);
    REDER_METHOD(add_ConfigUpdated);
    REDER_METHOD(remove_ConfigUpdated);
    REDER_METHOD(RemoteConfigSettingsUpdated);
    REDER_INTERNAL_CALL_SITE(icall::RemoteConfigSettings_Internal_Destroy);
REDER_CLASS_END()
} // namespace RederEngine
