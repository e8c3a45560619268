#include "platform/linux/cloudkit/CloudKit.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>
#include "engine/core/logging/LogAssert.h"
#include "platform/linux/cloudkit/CloudKitStore.h"

namespace
{
struct CloudKitState
{
    std::mutex lock;
    // Per container, records in the order they were first saved.
    std::map<std::string, std::vector<CKRecord>> records;
    std::deque<std::function<void()>> completions;
    std::map<CloudKitCall, CKError> injected;
    std::map<CloudKitCall, CKError> failing;   // until cleared
    CKAccountStatus status = CKAccountStatus::Available;
    int32_t statusRequests = 0;
    size_t batchSize = 100;
    std::function<double()> clock;
    std::string storageFolder;
    std::set<std::string> loaded;   // containers read from the folder already
};

CloudKitState& State()
{
    static CloudKitState state;
    return state;
}

// The container's records, read from the storage folder on first use. Caller holds the lock.
std::vector<CKRecord>& Records(CloudKitState& state, const std::string& container)
{
    std::vector<CKRecord>& records = state.records[container];
    if (state.storageFolder.empty() || !state.loaded.insert(container).second)
        return records;
    const std::string path = CloudKitContainerFile(state.storageFolder, container);
    std::vector<uint8_t> bytes;
    if (!CloudKitReadFile(path, bytes))
        return records;
    std::string error;
    if (!ReadCloudKitRecords(bytes.data(), bytes.size(), records, error))
    {
        records.clear();
        ErrorString(("CloudKit: " + path + " was not read: " + error).c_str());
    }
    return records;
}

// Rewrites the container's file after a change. Caller holds the lock.
void Persist(CloudKitState& state, const std::string& container)
{
    if (state.storageFolder.empty())
        return;
    const std::string path = CloudKitContainerFile(state.storageFolder, container);
    if (!CloudKitWriteFileReplacing(path, WriteCloudKitRecords(state.records[container])))
        ErrorString(("CloudKit: " + path + " could not be written").c_str());
}

// Caller holds the lock.
CKErrorRef TakeInjected(CloudKitState& state, CloudKitCall call)
{
    auto failing = state.failing.find(call);
    if (failing != state.failing.end())
        return failing->second;
    auto found = state.injected.find(call);
    if (found == state.injected.end())
        return std::nullopt;
    CKError error = found->second;
    state.injected.erase(found);
    return error;
}

void Later(CloudKitState& state, std::function<void()> completion)
{
    state.completions.push_back(std::move(completion));
}

CKRecord* FindRecord(std::vector<CKRecord>& records, const std::string& name)
{
    auto found = std::find_if(records.begin(), records.end(), [&](const CKRecord& record) { return record.recordID() == name; });
    return found == records.end() ? nullptr : &*found;
}

std::vector<CKRecord> RecordsOfType(const std::vector<CKRecord>& records, const CKQuery& query)
{
    std::vector<CKRecord> result;
    for (const CKRecord& record : records)
        if (record.recordType() == query.recordType)
            result.push_back(record);
    if (query.newestFirst)
        std::stable_sort(result.begin(), result.end(), [](const CKRecord& a, const CKRecord& b) {
            return a.modificationDate().secondsSince1970 > b.modificationDate().secondsSince1970;
        });
    return result;
}
} // namespace

std::vector<std::string> CKRecord::allKeys() const
{
    std::vector<std::string> keys;
    for (const auto& field : m_Fields)
        keys.push_back(field.first);
    return keys;
}

const CKRecordValue* CKRecord::objectForKey(const std::string& key) const
{
    auto found = m_Fields.find(key);
    return found == m_Fields.end() ? nullptr : &found->second;
}

void CKRecord::keepOnlyKeys(const std::vector<std::string>& keys)
{
    for (auto field = m_Fields.begin(); field != m_Fields.end();)
        field = std::find(keys.begin(), keys.end(), field->first) == keys.end() ? m_Fields.erase(field) : std::next(field);
}

void CKContainer::accountStatusWithCompletionHandler(std::function<void(CKAccountStatus, const CKErrorRef&)> completion) const
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.statusRequests;
    const CKAccountStatus status = state.status;
    Later(state, [completion, status] { completion(status, std::nullopt); });
}

void CKDatabase::performQuery(const CKQuery& query, std::function<void(std::optional<std::vector<CKRecord>>, const CKErrorRef&)> completion)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Query);
    std::optional<std::vector<CKRecord>> records;
    if (!error)
        records = RecordsOfType(Records(state, m_Container), query);
    Later(state, [completion, records, error] { completion(records, error); });
}

void CKDatabase::fetchRecordWithID(const std::string& recordName, std::function<void(std::optional<CKRecord>, const CKErrorRef&)> completion)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Fetch);
    std::optional<CKRecord> record;
    if (!error)
    {
        if (CKRecord* found = FindRecord(Records(state, m_Container), recordName))
            record = *found;
        else
            error = CKError{kCKErrorUnknownItem, "Record not found"};
    }
    Later(state, [completion, record, error] { completion(record, error); });
}

void CKDatabase::saveRecord(const CKRecord& record, std::function<void(std::optional<CKRecord>, const CKErrorRef&)> completion)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Save);
    std::optional<CKRecord> saved;
    if (!error)
    {
        saved = record;
        saved->setModificationDate(CKDate{CloudKitNow()});
        std::vector<CKRecord>& records = Records(state, m_Container);
        if (CKRecord* found = FindRecord(records, record.recordID()))
            *found = *saved;
        else
            records.push_back(*saved);
        Persist(state, m_Container);
    }
    Later(state, [completion, saved, error] { completion(saved, error); });
}

void CKDatabase::deleteRecordWithID(const std::string& recordName, std::function<void(const CKErrorRef&)> completion)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Delete);
    if (!error)
    {
        std::vector<CKRecord>& records = Records(state, m_Container);
        records.erase(std::remove_if(records.begin(), records.end(), [&](const CKRecord& record) { return record.recordID() == recordName; }),
                      records.end());
        Persist(state, m_Container);
    }
    Later(state, [completion, error] {
        if (completion)
            completion(error);
    });
}

void CKDatabase::addOperation(std::shared_ptr<CKQueryOperation> operation)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Query);
    std::vector<CKRecord> batch;
    std::optional<CKQueryCursor> cursor;
    if (!error)
    {
        const std::vector<CKRecord> all = RecordsOfType(Records(state, m_Container), operation->query);
        const size_t start = operation->startCursor ? std::min(operation->startCursor->offset, all.size()) : 0;
        const size_t limit = operation->resultsLimit == 0 ? state.batchSize : std::min(operation->resultsLimit, state.batchSize);
        const size_t end = std::min(all.size(), start + limit);
        batch.assign(all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end));
        if (operation->desiredKeys)
            for (CKRecord& record : batch)
                record.keepOnlyKeys(*operation->desiredKeys);
        // A limit the caller set ends the query; only the kit's own batch size leaves a cursor.
        if (end < all.size() && operation->resultsLimit == 0)
            cursor = CKQueryCursor{operation->query.recordType, end};
    }
    Later(state, [operation, batch, cursor, error] {
        if (operation->recordFetchedBlock)
            for (const CKRecord& record : batch)
                operation->recordFetchedBlock(record);
        if (operation->queryCompletionBlock)
            operation->queryCompletionBlock(cursor, error);
        if (operation->completionBlock)
            operation->completionBlock();
    });
}

void CKDatabase::addOperation(std::shared_ptr<CKModifyRecordsOperation> operation)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKErrorRef error = TakeInjected(state, CloudKitCall::Modify);
    if (!error)
    {
        std::vector<CKRecord>& records = Records(state, m_Container);
        for (const std::string& name : operation->recordIDsToDelete)
            records.erase(std::remove_if(records.begin(), records.end(), [&](const CKRecord& record) { return record.recordID() == name; }),
                          records.end());
        for (CKRecord record : operation->recordsToSave)
        {
            record.setModificationDate(CKDate{CloudKitNow()});
            if (CKRecord* found = FindRecord(records, record.recordID()))
                *found = record;
            else
                records.push_back(record);
        }
        Persist(state, m_Container);
    }
    Later(state, [operation, error] {
        if (operation->modifyRecordsCompletionBlock)
            operation->modifyRecordsCompletionBlock(error);
    });
}

size_t CloudKitRunCompletions()
{
    CloudKitState& state = State();
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        due.swap(state.completions);
    }
    for (std::function<void()>& completion : due)
        completion();
    return due.size();
}

size_t CloudKitPendingCompletions()
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.completions.size();
}

void CloudKitSetAccountStatus(CKAccountStatus status)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.status = status;
}

int32_t CloudKitAccountStatusRequests()
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.statusRequests;
}

void CloudKitInjectError(CloudKitCall call, CKError error)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.injected[call] = std::move(error);
}

void CloudKitSetFailing(CloudKitCall call, std::optional<CKError> error)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (error)
        state.failing[call] = std::move(*error);
    else
        state.failing.erase(call);
}

void CloudKitSetBatchSize(size_t size)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.batchSize = size == 0 ? 1 : size;
}

void CloudKitSetClock(std::function<double()> secondsSince1970)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.clock = std::move(secondsSince1970);
}

// Callers may hold the state's lock: the clock is read without taking it again.
double CloudKitNow()
{
    CloudKitState& state = State();
    if (state.clock)
        return state.clock();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) / 1000.0;
}

void CloudKitReset()
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.records.clear();
    state.completions.clear();
    state.injected.clear();
    state.failing.clear();
    state.status = CKAccountStatus::Available;
    state.statusRequests = 0;
    state.batchSize = 100;
    state.clock = nullptr;
    state.loaded.clear();
}

void CloudKitSetStorageFolder(const std::string& folder)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.storageFolder = folder;
    state.records.clear();
    state.loaded.clear();
}

std::optional<CKRecord> CloudKitStoredRecord(const std::string& containerIdentifier, const std::string& recordName)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CKRecord* found = FindRecord(Records(state, containerIdentifier), recordName);
    return found ? std::optional<CKRecord>(*found) : std::nullopt;
}

size_t CloudKitRecordCount(const std::string& containerIdentifier, const std::string& recordType)
{
    CloudKitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return RecordsOfType(Records(state, containerIdentifier), CKQuery{recordType, false}).size();
}
