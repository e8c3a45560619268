// RemoteSwitchStore: decides once per installation whether this player is among the share of
// players shown the remotely announced message, and keeps the decision on disk. The share is a
// percentage from the remote settings; the decision is drawn once both it and the message text are
// there, and is never drawn again.
#pragma once
#include "api/analytics/RemoteSettings.h"
#include "game/framework/stores/DataStore.h"

class BsonObject;

class RemoteSwitchRecord final : public System::Object
{
    REDER_CLASS(RemoteSwitchRecord, System::Object);
    static constexpr int32_t kUndecided = -1;

    void ctor() { decision = kUndecided; }
    bool IsUndecided() { return decision < 0; }
    // True once decided; false while the remote percentage has not arrived.
    bool TryDecide();

    // -1 undecided, 0 not in the share, 1 in the share.
    int32_t decision;
};

class RemoteSwitchStore final : public DataStore<RemoteSwitchRecord>
{
    REDER_CLASS(RemoteSwitchStore, DataStore<RemoteSwitchRecord>);
    static constexpr const char* kMessageKey = "remote_message";
    static constexpr const char* kFileName = "remoteswitch";
    static constexpr const char* kRecordKey = "switch";
    static constexpr const char* kDocumentKey = "remoteSwitch";
    static constexpr const char* kPercentageKey = "remote_message_share";
    // The name of the record's first field, under which the decision is stored.
    static constexpr const char* kDecisionName = "decision";

    struct Statics
    {
        Ref<RemoteSwitchStore> instance;
    };

    static Ref<RemoteSwitchStore> get_Instance();
    static void EnsureInstance();
    static Ref<RemoteSwitchStore> Create();
    static bool TryGetMessageText(Ref<System::String>& text);
    static void WriteRecord(const Ref<BsonObject>& document, const Ref<RemoteSwitchRecord>& record);
    static Ref<RemoteSwitchRecord> ReadRecord(const Ref<BsonObject>& document);

    // A new undecided record, not stored, while none is.
    Ref<RemoteSwitchRecord> GetRecord();
    void SetRecord(const Ref<RemoteSwitchRecord>& record) { Set(Str(kRecordKey), record); }
    void OnLoaded();
    void OnRemoteSettingsCompleted(bool wasUpdatedFromServer, bool settingsChanged, int32_t serverResponse);
    Ref<RemoteSwitchRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<RemoteSwitchRecord>& value, const Ref<System::IO::Stream>& stream) override;

    Ref<RederEngine::RemoteSettings::UpdateCompletedHandler> completedHandler;
};
