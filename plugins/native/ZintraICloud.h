// The cloud record store plug-in: the game's save records in the private database of one cloud
// container. A record's type is its table, its name "table.object", its fields "name", "data"
// (bytes) and "date". Every step that answers does so through a callback name, whatever happened;
// the game reads the data afterwards. Completions come from the kit's queue, so the state they
// share with the entries is guarded by one lock.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "platform/linux/cloudkit/CloudKit.h"

class ZintraICloud
{
public:
    enum LoginState : int32_t
    {
        kNotChecked = 0,
        kChecking = 1,
        kAccountPresent = 2,
        kNoAccount = 3,
    };

    static ZintraICloud& sharedInstance();
    static void fireCallback(const std::string& callbackName);
    // The record name: the object name appended to the table name as an extension.
    static std::string idFromObjectName(const std::string& objectName, const std::string& tableName);

    int32_t loginStatus();
    void setContainerName(std::optional<std::string> name);
    void checkAccountStatus(const std::string& callbackName);
    void didReceiveLocalNotification(const std::string& notificationName);
    void downloadAllEntries(const std::string& table, const std::string& callbackName);
    int32_t downloadedRecordCount(const std::string& table);
    // The record's name (null past the stored list); data copied only when it fits the capacity.
    char* readDownloadedRecord(const std::string& table, int32_t index, uint8_t* buffer, uint64_t capacity, uint64_t* length, double* date);
    void dropDownloadedRecords(const std::string& table);
    // The record's "date" is the caller's (seconds since 1970), so a copy keeps the time it was
    // written, not the time it went up.
    void saveObject(const std::string& name, const std::string& table, std::vector<uint8_t> data, double date, const std::string& callbackName);
    void deleteRecord(const std::string& table, const std::string& name);
    void deleteAll(const std::string& table);
    void findLastChangeTime(const std::string& table, const std::string& callbackName);
    // Seconds since 1970 of the newest change fetched; none when never fetched.
    std::optional<double> lastKnownChangeDate(const std::string& table);
    // Back to the state at creation (tests).
    void reset();

private:
    CKContainer getContainer();
    void fireWaitingCallbacks();
    void deleteAllStep(const std::string& table, std::vector<std::string> previousBatch);

    std::recursive_mutex m_Lock;
    int32_t loggedIn = kNotChecked;
    bool accountNeedsChecked = true;
    std::vector<std::string> waitingCallbacks;
    std::map<std::string, std::vector<CKRecord>> temporaryRecords;
    std::map<std::string, double> lastKnownChangeTimes;
    std::optional<std::string> m_ContainerName;
};

inline constexpr const char* kCKAccountChangedNotification = "CKAccountChangedNotification";
