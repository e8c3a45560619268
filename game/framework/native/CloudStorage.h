// CloudStorage: the game's records in the player's private cloud database, through the cloud
// record plug-in. A record has a name, bytes and a UTC date, in a table. Every operation that waits
// for the plug-in registers its continuation with the callback dispatcher; a finished download's
// records are then copied out of the plug-in through one shared transfer buffer.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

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

    // The plug-in's login states.
    static constexpr int32_t kAccountAvailable = 2;
    static constexpr int32_t kInitialBufferSize = 131072;
    static constexpr float kCallbackTimeout = 10000000.0f;
    static constexpr const char* kContainerName = "iCloud.com.zintra.reder";

    // The plug-in's entries, one each: texts go in as UTF-8 copies for the call.
    static void SetContainerName(const Ref<System::String>& name);
    static void CheckAccountStatusNative(const Ref<System::String>& callbackName);
    static int32_t LoginStatus();
    static void ShowAlertNative(const Ref<System::String>& message, const Ref<System::String>& button, const Ref<System::String>& callbackName);
    static void DownloadAllNative(const Ref<System::String>& table, const Ref<System::String>& callbackName);
    // Negative when the table has no download.
    static int32_t DownloadedRecordCount(const Ref<System::String>& table);
    // The record's name; its bytes go into the buffer when they fit, its length and date out.
    static Ref<System::String> ReadDownloadedRecord(const Ref<System::String>& table, int32_t index, const Ref<System::Array<uint8_t>>& buffer,
                                                    uint64_t& length, double& seconds);
    static void SaveObjectNative(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                                 int32_t length, const Ref<System::String>& callbackName, double seconds);
    static void CurrentTime(double& seconds);
    static void DropDownloadedRecords(const Ref<System::String>& table);
    static void DeleteAll(const Ref<System::String>& table);
    // The plug-in never answers a deletion, so the callback name is not passed on.
    static void DeleteRecordNative(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::String>& callbackName);
    static void FindLastChangeTimeNative(const Ref<System::String>& table, const Ref<System::String>& callbackName);
    // 0 when none is known.
    static void LastKnownChangeDate(const Ref<System::String>& table, double& seconds);

    static bool IsAvailable() { return true; }
    static void Succeed(const Ref<System::ActionOf<bool>>& callback);
    static int32_t get_BufferSize();
    // A new buffer of exactly that size, unless the buffer has that length already.
    static void SetBufferSize(int32_t size);
    static System::DateTime FromUnixSeconds(double seconds);
    static System::DateTime FromUnixMilliseconds(double milliseconds);

    // The callback receives the plug-in's login state.
    static void CheckAccountStatus(const Ref<System::ActionOf<int32_t>>& callback);
    // Every record of the table, or null when the download failed before anything arrived.
    static void DownloadAll(const Ref<System::String>& table, const Ref<System::ActionOf<System::Array<CloudFileInfo>>>& callback);
    // Stores the bytes under the name with the given date; the callback runs once the save has
    // ended, also when it failed.
    static void Save(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                     System::DateTime date, const Ref<System::Action>& callback);
    // Deletions are not answered: the callback never runs.
    static void Delete(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Action>& callback);
    // The newest change of the table the plug-in knows of; 1970-01-01 when it knows none.
    static void FindLastChangeTime(const Ref<System::String>& table, const Ref<System::ActionOf<System::DateTime>>& callback);
    // A one-button alert; the callback runs when the button is tapped.
    static void ShowAlert(const Ref<System::String>& message, const Ref<System::String>& button, const Ref<System::Action>& callback);

    // Steering of the plug-in's kit on hosts without the player (the game's tests): Pump runs the
    // kit's work and hands every answer to the dispatcher until nothing is left.
    static void Pump();
    static void SetAccountStatus(int32_t status);
    static void SetDownloadsFail(bool fail);
    // Forgets every record and the plug-in's state.
    static void ClearTables();
    // The stored record, or false.
    static bool TryGetRecord(const Ref<System::String>& table, const Ref<System::String>& name, CloudFileInfo& record);
    static int32_t get_SaveCount() { return StaticsOf().saveCount; }

    struct Statics
    {
        Ref<System::Array<uint8_t>> buffer;
        int32_t saveCount;
        static void cctor(Statics& statics);
    };

private:
    static Statics& StaticsOf();
    static Ref<System::String> Continue(const Ref<System::Action>& continuation);
    static Ref<System::Array<CloudFileInfo>> TakeDownloaded(const Ref<System::String>& table);
    static CloudFileInfo ReadRecord(const Ref<System::String>& table, int32_t index);
};
