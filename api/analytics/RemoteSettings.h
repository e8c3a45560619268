// RederEngine.RemoteSettings: integer values of the configuration's "prefs" section, and the
// events the engine raises when the settings are about to be fetched, were fetched, and arrived.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class RemoteSettings : public System::Object
{
    REDER_CLASS(RemoteSettings, System::Object);

    class UpdatedEventHandler final : public DelegateOf<UpdatedEventHandler, void()>
    {
        REDER_CLASS(UpdatedEventHandler, System::MulticastDelegate);
    };
    class UpdateCompletedHandler final : public DelegateOf<UpdateCompletedHandler, void(bool, bool, int32_t)>
    {
        REDER_CLASS(UpdateCompletedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<UpdatedEventHandler> Updated;
        Ref<System::Action> BeforeFetchFromServer;
        Ref<UpdateCompletedHandler> Completed;
    };

    // The default before any settings arrived or without the analytics service.
    static int32_t GetInt(Ref<System::String> key, int32_t defaultValue);

    // Subscriptions, safe from any thread.
    static void add_Updated(Ref<UpdatedEventHandler> handler);
    static void remove_Updated(Ref<UpdatedEventHandler> handler);
    static void add_BeforeFetchFromServer(Ref<System::Action> handler);
    static void remove_BeforeFetchFromServer(Ref<System::Action> handler);
    static void add_Completed(Ref<UpdateCompletedHandler> handler);
    static void remove_Completed(Ref<UpdateCompletedHandler> handler);

    // Called by the engine.
    static void RemoteSettingsUpdated(bool wasLastUpdatedFromServer);
    static void RemoteSettingsBeforeFetchFromServer();
    static void RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse);
};
} // namespace RederEngine
