// RederEngine.RemoteSettings: integer values of the configuration's "prefs" section, and the
// events the engine raises when the settings are about to be fetched, were fetched, and arrived.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class RemoteSettings : public System::Object
{
    REDER_CLASS(RemoteSettings, System::Object);

    class SettingsUpdatedHandler final : public DelegateOf<SettingsUpdatedHandler, void()>
    {
        REDER_CLASS(SettingsUpdatedHandler, System::MulticastDelegate);
    };
    class UpdateCompletedHandler final : public DelegateOf<UpdateCompletedHandler, void(bool, bool, int32_t)>
    {
        REDER_CLASS(UpdateCompletedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<SettingsUpdatedHandler> SettingsUpdated;
        Ref<System::Action> BeforeFetch;
        Ref<UpdateCompletedHandler> UpdateCompleted;
    };

    // The default before any settings arrived or without the analytics service.
    static int32_t GetInt(Ref<System::String> key, int32_t defaultValue);

    // Subscriptions, safe from any thread.
    static void add_SettingsUpdated(Ref<SettingsUpdatedHandler> handler);
    static void remove_SettingsUpdated(Ref<SettingsUpdatedHandler> handler);
    static void add_BeforeFetch(Ref<System::Action> handler);
    static void remove_BeforeFetch(Ref<System::Action> handler);
    static void add_UpdateCompleted(Ref<UpdateCompletedHandler> handler);
    static void remove_UpdateCompleted(Ref<UpdateCompletedHandler> handler);

    // Called by the engine.
    static void RemoteSettingsUpdated(bool wasLastUpdatedFromServer);
    static void RemoteSettingsBeforeFetchFromServer();
    static void RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse);
};

// RederEngine.RemoteConfigSettings: the handle of a native remote-config object, with the event
// raised when its section arrives. Scripts cannot create one here; the engine can.
class RemoteConfigSettings : public System::Object
{
    REDER_CLASS(RemoteConfigSettings, System::Object);

    // Destroys the native object once, however often it is called.
    void Dispose();
    void Finalize() override;

    void add_ConfigUpdated(Ref<System::ActionOf<bool>> handler);
    void remove_ConfigUpdated(Ref<System::ActionOf<bool>> handler);

    // Called by the engine; NullReferenceException for a null settings object.
    static void RemoteConfigSettingsUpdated(Ref<RemoteConfigSettings> settings, bool wasLastUpdatedFromServer);

    void* m_Ptr;
    Ref<System::ActionOf<bool>> ConfigUpdated;
};
} // namespace RederEngine
