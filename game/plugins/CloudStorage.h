// CloudStorage: the game's cloud record store, a stand-in that keeps its tables in memory. A record
// has a name, bytes and a UTC date. Like the real store it answers on the main thread at a later
// pump (Pump), never inside the call; tests set the account status and make downloads fail.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

// One downloaded record.
struct CloudFileInfo
{
    System::DateTime date;
    Ref<System::Array<uint8_t>> data;
    Ref<System::String> name;
};
REDER_VALUE_TYPE(CloudFileInfo);

class CloudStorage final : public System::Object
{
    REDER_CLASS(CloudStorage, System::Object);

    // The account status that lets records be used.
    static constexpr int32_t kAccountAvailable = 2;

    static bool IsAvailable() { return true; }
    static void CheckAccountStatus(const Ref<System::ActionOf<int32_t>>& callback);
    // Every record of the table, or null when the download fails.
    static void DownloadAll(const Ref<System::String>& table, const Ref<System::ActionOf<System::Array<CloudFileInfo>>>& callback);
    // Stores a copy of the bytes under the name with the given date (whole seconds, as the store
    // keeps them); the callback runs once the save has ended.
    static void Save(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                     System::DateTime date, const Ref<System::Action>& callback);
    // Deletions are not answered: the callback never runs.
    static void Delete(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Action>& callback);
    // The newest record date of the table; 1970-01-01 for an empty table.
    static void FindLastChangeTime(const Ref<System::String>& table, const Ref<System::ActionOf<System::DateTime>>& callback);

    // Runs the answers queued so far; answers queued while they run wait for the next pump.
    static void Pump();
    // Stand-in controls.
    static void SetAccountStatus(int32_t status);
    static void SetDownloadsFail(bool fail);
    static void ClearTables();
    // The stored record, or false.
    static bool TryGetRecord(const Ref<System::String>& table, const Ref<System::String>& name, CloudFileInfo& record);
    static int32_t get_SaveCount() { return StaticsOf().saveCount; }

    using Table = System::Collections::Generic::Dictionary<System::String, CloudFileInfo>;
    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<System::String, Table>> tables;
        Ref<System::Collections::Generic::List<System::Action>> answers;
        int32_t accountStatus;
        bool downloadsFail;
        int32_t saveCount;
        static void cctor(Statics& statics);
    };

private:
    static Statics& StaticsOf();
    static Ref<Table> TableOf(const Ref<System::String>& table);
    static void Answer(const Ref<System::Action>& answer);
};
