#include "plugins/native/ZintraICloud.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include "engine/files/HostFolders.h"
#include "platform/linux/view/UIAlertController.h"
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/PluginEntries.h"

namespace
{
// Creates the folder and its parents; true when it is a folder afterwards.
bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The table's folder among the caches; names that are not one plain component get none.
bool EnsureTableCacheFolder(const std::string& table)
{
    const char* caches = HostCachesPath();
    return caches != nullptr && PluginIsPlainName(table) && MakeFolders(std::string(caches) + "/" + table);
}

std::string ErrorText(const CKErrorRef& error)
{
    return error ? error->localizedDescription : std::string();
}
} // namespace

ZintraICloud& ZintraICloud::sharedInstance()
{
    static ZintraICloud* instance = new ZintraICloud();
    return *instance;
}

void ZintraICloud::fireCallback(const std::string& callbackName)
{
    PluginAnswerCallback(callbackName);
}

std::string ZintraICloud::idFromObjectName(const std::string& objectName, const std::string& tableName)
{
    return tableName + "." + objectName;
}

int32_t ZintraICloud::loginStatus()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return loggedIn;
}

void ZintraICloud::setContainerName(std::optional<std::string> name)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_ContainerName = std::move(name);
}

CKContainer ZintraICloud::getContainer()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return m_ContainerName ? CKContainer::containerWithIdentifier(*m_ContainerName) : CKContainer::defaultContainer();
}

void ZintraICloud::checkAccountStatus(const std::string& callbackName)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (accountNeedsChecked && loggedIn != kChecking)
        {
            loggedIn = kNotChecked;
            accountNeedsChecked = false;
        }
        if (loggedIn == kChecking)
        {
            waitingCallbacks.push_back(callbackName);
            return;
        }
        if (loggedIn == kAccountPresent || loggedIn == kNoAccount)
        {
            fireCallback(callbackName);
            return;
        }
        if (loggedIn != kNotChecked)
            return;
        loggedIn = kChecking;
        waitingCallbacks.push_back(callbackName);
    }
    getContainer().accountStatusWithCompletionHandler([this](CKAccountStatus status, const CKErrorRef&) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            loggedIn = status == CKAccountStatus::NoAccount ? kNoAccount : kAccountPresent;
        }
        fireWaitingCallbacks();
    });
}

void ZintraICloud::fireWaitingCallbacks()
{
    std::vector<std::string> waiting;
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        waiting.swap(waitingCallbacks);
    }
    for (const std::string& name : waiting)
        fireCallback(name);
}

void ZintraICloud::didReceiveLocalNotification(const std::string& notificationName)
{
    if (notificationName != kCKAccountChangedNotification)
        return;
    PluginLog("received account changed notification");
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    loggedIn = kNotChecked;
    accountNeedsChecked = true;
}

void ZintraICloud::downloadAllEntries(const std::string& table, const std::string& callbackName)
{
    getContainer().privateCloudDatabase().performQuery(CKQuery{table, false}, [this, table, callbackName](std::optional<std::vector<CKRecord>> records,
                                                                                                        const CKErrorRef& error) {
        if (!error && EnsureTableCacheFolder(table))
        {
            std::vector<CKRecord> named;
            for (const CKRecord& record : records.value_or(std::vector<CKRecord>()))
                if (record.objectForKey("name") != nullptr)
                    named.push_back(record);
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            temporaryRecords[table] = std::move(named);
        }
        fireCallback(callbackName);
    });
}

int32_t ZintraICloud::downloadedRecordCount(const std::string& table)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    auto found = temporaryRecords.find(table);
    return found == temporaryRecords.end() ? -1 : static_cast<int32_t>(found->second.size());
}

char* ZintraICloud::readDownloadedRecord(const std::string& table, int32_t index, uint8_t* buffer, uint64_t capacity, uint64_t* length, double* date)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (length)
        *length = 0;
    if (date)
        *date = 0;
    auto found = temporaryRecords.find(table);
    if (found == temporaryRecords.end() || index < 0 || static_cast<size_t>(index) >= found->second.size())
        return nullptr;
    const CKRecord& record = found->second[static_cast<size_t>(index)];
    const auto* data = std::get_if<std::vector<uint8_t>>(record.objectForKey("data"));
    const auto* stamp = std::get_if<CKDate>(record.objectForKey("date"));
    const auto* name = std::get_if<std::string>(record.objectForKey("name"));
    const uint64_t size = data ? data->size() : 0;
    if (length)
        *length = size;
    if (date && stamp)
        *date = stamp->secondsSince1970;
    if (data && size > 0 && buffer != nullptr && size <= capacity)
        std::memcpy(buffer, data->data(), size);
    return name ? PluginCopyString(*name) : nullptr;
}

void ZintraICloud::dropDownloadedRecords(const std::string& table)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    temporaryRecords.erase(table);
}

void ZintraICloud::saveObject(const std::string& name, const std::string& table, std::vector<uint8_t> data, double date, const std::string& callbackName)
{
    const std::string recordName = idFromObjectName(name, table);
    CKDatabase database = getContainer().privateCloudDatabase();
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(data));
    database.fetchRecordWithID(recordName, [database, recordName, table, name, bytes, date, callbackName](std::optional<CKRecord> fetched,
                                                                                                         const CKErrorRef& error) mutable {
        CKRecord record = fetched && !error ? *fetched : CKRecord(table, recordName);
        record.setObjectForKey("data", *bytes);
        record.setObjectForKey("date", CKDate{date});
        record.setObjectForKey("name", name);
        database.saveRecord(record, [callbackName](std::optional<CKRecord>, const CKErrorRef&) { fireCallback(callbackName); });
    });
}

void ZintraICloud::deleteRecord(const std::string& table, const std::string& name)
{
    getContainer().privateCloudDatabase().deleteRecordWithID(idFromObjectName(name, table), nullptr);
}

void ZintraICloud::deleteAll(const std::string& table)
{
    deleteAllStep(table, {});
}

// One round: collect a batch of identifiers, delete them, and go on until a query finds none, so
// the success line means the table is empty. A batch that comes back whole after its deletion
// reported success ends the rounds with an error rather than looping for ever.
void ZintraICloud::deleteAllStep(const std::string& table, std::vector<std::string> previousBatch)
{
    CKDatabase database = getContainer().privateCloudDatabase();
    auto ids = std::make_shared<std::vector<std::string>>();
    ids->reserve(10);
    auto query = std::make_shared<CKQueryOperation>(CKQuery{table, false});
    query->desiredKeys = std::vector<std::string>();
    query->recordFetchedBlock = [ids](const CKRecord& record) { ids->push_back(record.recordID()); };
    query->queryCompletionBlock = [this, database, table, ids, previousBatch](std::optional<CKQueryCursor>, const CKErrorRef& error) mutable {
        if (error)
        {
            PluginLogError("error at step 1 of delete all operation on " + table + ": " + ErrorText(error));
            return;
        }
        if (ids->empty())
        {
            PluginLog("delete all on " + table + " is successful");
            return;
        }
        if (*ids == previousBatch)
        {
            PluginLogError("error at step 2 of delete all operation on " + table + ": the deleted records remain");
            return;
        }
        auto modify = std::make_shared<CKModifyRecordsOperation>(std::vector<CKRecord>(), *ids);
        modify->modifyRecordsCompletionBlock = [this, table, ids](const CKErrorRef& modifyError) {
            if (modifyError)
                PluginLogError("error at step 2 of delete all operation on " + table + ": " + ErrorText(modifyError));
            else
                deleteAllStep(table, *ids);
        };
        database.addOperation(modify);
    };
    database.addOperation(query);
}

void ZintraICloud::findLastChangeTime(const std::string& table, const std::string& callbackName)
{
    auto query = std::make_shared<CKQueryOperation>(CKQuery{table, true});
    query->resultsLimit = 1;
    query->desiredKeys = std::vector<std::string>{"modificationDate"};
    query->recordFetchedBlock = [this, table](const CKRecord& record) {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        lastKnownChangeTimes[table] = record.modificationDate().secondsSince1970;
    };
    query->completionBlock = [callbackName] { fireCallback(callbackName); };
    getContainer().privateCloudDatabase().addOperation(query);
}

std::optional<double> ZintraICloud::lastKnownChangeDate(const std::string& table)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    auto found = lastKnownChangeTimes.find(table);
    return found == lastKnownChangeTimes.end() ? std::nullopt : std::optional<double>(found->second);
}

void ZintraICloud::reset()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    loggedIn = kNotChecked;
    accountNeedsChecked = true;
    waitingCallbacks.clear();
    temporaryRecords.clear();
    lastKnownChangeTimes.clear();
    m_ContainerName.reset();
}

// The entries.

void CloudSetContainerName(const char* containerName)
{
    ZintraICloud::sharedInstance().setContainerName(containerName ? std::optional<std::string>(containerName) : std::nullopt);
}

void CloudCheckAccountStatus(const char* callbackName)
{
    ZintraICloud::sharedInstance().checkAccountStatus(PluginText(callbackName));
}

int32_t CloudLoginStatus()
{
    return ZintraICloud::sharedInstance().loginStatus();
}

void CloudDownloadAll(const char* table, const char* callbackName)
{
    ZintraICloud::sharedInstance().downloadAllEntries(PluginText(table), PluginText(callbackName));
}

int32_t CloudDownloadedRecordCount(const char* table)
{
    return ZintraICloud::sharedInstance().downloadedRecordCount(PluginText(table));
}

char* CloudReadDownloadedRecord(const char* table, int32_t index, uint8_t* buffer, uint64_t capacity, uint64_t* length, double* date)
{
    return ZintraICloud::sharedInstance().readDownloadedRecord(PluginText(table), index, buffer, capacity, length, date);
}

void CloudDropDownloadedRecords(const char* table)
{
    ZintraICloud::sharedInstance().dropDownloadedRecords(PluginText(table));
}

void CloudSaveObject(const char* table, const char* name, const uint8_t* bytes, int32_t count, const char* callbackName, double seconds)
{
    std::vector<uint8_t> data;
    if (bytes != nullptr && count > 0)
        data.assign(bytes, bytes + count);
    ZintraICloud::sharedInstance().saveObject(PluginText(name), PluginText(table), std::move(data), seconds, PluginText(callbackName));
}

void CloudDeleteRecord(const char* table, const char* name)
{
    ZintraICloud::sharedInstance().deleteRecord(PluginText(table), PluginText(name));
}

void CloudDeleteAll(const char* table)
{
    ZintraICloud::sharedInstance().deleteAll(PluginText(table));
}

void CloudFindLastChangeTime(const char* table, const char* callbackName)
{
    ZintraICloud::sharedInstance().findLastChangeTime(PluginText(table), PluginText(callbackName));
}

void CloudLastKnownChangeDate(const char* table, double* seconds)
{
    if (seconds)
        *seconds = ZintraICloud::sharedInstance().lastKnownChangeDate(PluginText(table)).value_or(0.0);
}

void CloudCurrentTime(double* seconds)
{
    if (seconds)
        *seconds = CloudKitNow();
}

void CloudShowAlert(const char* message, const char* buttonTitle, const char* callbackName)
{
    const std::string name = PluginText(callbackName);
    UIAlertControllerPresent(UIAlertController{PluginText(message), PluginText(buttonTitle), [name] { ZintraICloud::fireCallback(name); }});
}
