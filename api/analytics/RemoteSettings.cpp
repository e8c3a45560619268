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

void RemoteSettings::add_Updated(Ref<UpdatedEventHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().Updated, handler, true); }
void RemoteSettings::remove_Updated(Ref<UpdatedEventHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().Updated, handler, false); }
void RemoteSettings::add_BeforeFetchFromServer(Ref<System::Action> handler)
{
    ExchangeDelegateField(StaticsOf<RemoteSettings>().BeforeFetchFromServer, handler, true);
}
void RemoteSettings::remove_BeforeFetchFromServer(Ref<System::Action> handler)
{
    ExchangeDelegateField(StaticsOf<RemoteSettings>().BeforeFetchFromServer, handler, false);
}
void RemoteSettings::add_Completed(Ref<UpdateCompletedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().Completed, handler, true); }
void RemoteSettings::remove_Completed(Ref<UpdateCompletedHandler> handler) { ExchangeDelegateField(StaticsOf<RemoteSettings>().Completed, handler, false); }

// Each raiser reads its handler once.
void RemoteSettings::RemoteSettingsUpdated(bool)
{
    if (Ref<UpdatedEventHandler> handler = StaticsOf<RemoteSettings>().Updated; handler.Get())
        handler->Invoke();
}

void RemoteSettings::RemoteSettingsBeforeFetchFromServer()
{
    if (Ref<System::Action> handler = StaticsOf<RemoteSettings>().BeforeFetchFromServer; handler.Get())
        handler->Invoke();
}

void RemoteSettings::RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse)
{
    if (Ref<UpdateCompletedHandler> handler = StaticsOf<RemoteSettings>().Completed; handler.Get())
        handler->Invoke(wasLastUpdatedFromServer, settingsChanged, serverResponse);
}

REDER_CLASS_BEGIN(RemoteSettings::UpdatedEventHandler, "RederEngine", "UpdatedEventHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(RemoteSettings::UpdateCompletedHandler, "RederEngine", "UpdateCompletedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteSettings, "RederEngine", "RemoteSettings")
    REDER_NESTED(UpdatedEventHandler);
    REDER_NESTED(UpdateCompletedHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(Updated);
    REDER_STATIC_FIELD(BeforeFetchFromServer);
    REDER_STATIC_FIELD(Completed);
    REDER_METHOD(GetInt);
    REDER_METHOD(add_Updated);
    REDER_METHOD(remove_Updated);
    REDER_METHOD(add_BeforeFetchFromServer);
    REDER_METHOD(remove_BeforeFetchFromServer);
    REDER_METHOD(add_Completed);
    REDER_METHOD(remove_Completed);
    REDER_METHOD(RemoteSettingsUpdated);
    REDER_METHOD(RemoteSettingsBeforeFetchFromServer);
    REDER_METHOD(RemoteSettingsUpdateCompleted);
    REDER_INTERNAL_CALL_SITE(icall::RemoteSettings_GetInt);
REDER_CLASS_END()
} // namespace RederEngine
