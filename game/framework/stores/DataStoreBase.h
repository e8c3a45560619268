// DataStoreBase: the asset base of every keyed data store. It is a readiness participant (its
// Prepare synchronises the store) and the hold token of the store's busy span.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "game/framework/stores/ReadinessGate.h"

// Status numbers handed to a store's callbacks.
enum class DataStoreStatus : int32_t
{
    Synced = 0,     // loaded (no cloud) or cloud records fetched and merged
    NoStorage = 1,  // neither cloud nor local files are in use
    LocalOnly = 2,  // local files in use; the cloud is off or unreachable
    NotStarted = 3, // a synchronisation is running, or the last one ran less than 5 seconds ago
};
REDER_ENUM(DataStoreStatus);

class DataStoreBase : public RederEngine::ScriptableObject, public ReadinessParticipant, public ReadinessHoldToken
{
    REDER_CLASS(DataStoreBase, RederEngine::ScriptableObject);

    bool get_IsHolding() override { return busy; }
    void set_IsHolding(bool value) override { busy = value; }
    Ref<System::String> get_HoldName() override;

    // A key names a file only when it is one plain path component: no separator or NUL, not "."
    // or "..", and no leading "." (those names are the store's temporary files).
    static bool IsFileSafeKey(const Ref<System::String>& key);
    // Worker-thread steps. The record goes to a hidden sibling that is flushed, stamped with the
    // record's time and renamed over the old file, so a crash leaves the old or the new record.
    // Answers the record's path.
    static Ref<System::String> WriteFile(const Ref<System::String>& directory, const Ref<System::String>& key,
                                         const Ref<System::Array<uint8_t>>& bytes, System::DateTime time);
    static void DeleteRecordFile(const Ref<System::String>& directory, const Ref<System::String>& key);

    bool busy;
    Ref<System::String> storeName;
};
