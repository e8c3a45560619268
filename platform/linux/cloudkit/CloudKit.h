// The Linux stand-in for the cloud record kit (the kit's names): containers, each with a private
// database of records kept in memory or, with a storage folder, in one file per container. Completions never run inside the call: they wait on the
// kit's completion queue, which the host or a test drains (CloudKitRunCompletions), as the real
// kit answers later on its own queues. Tests set the account status, inject errors and the clock.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum class CKAccountStatus : int32_t
{
    CouldNotDetermine = 0,
    Available = 1,
    Restricted = 2,
    NoAccount = 3,
};

struct CKError
{
    int32_t code = 0;
    std::string localizedDescription;
};
using CKErrorRef = std::optional<CKError>;

// Seconds since 1970, UTC.
struct CKDate
{
    double secondsSince1970 = 0;
};
using CKRecordValue = std::variant<std::string, std::vector<uint8_t>, CKDate>;

// A record's identity: its record name in the database's zone.
typedef std::string CKRecordID;

class CKRecord
{
public:
    CKRecord(std::string recordType, std::string recordName) : m_RecordType(std::move(recordType)), m_RecordName(std::move(recordName)) {}

    const std::string& recordType() const { return m_RecordType; }
    const CKRecordID& recordID() const { return m_RecordName; }
    // Set by the database when the record is saved.
    CKDate modificationDate() const { return m_ModificationDate; }
    void setModificationDate(CKDate date) { m_ModificationDate = date; }

    const CKRecordValue* objectForKey(const std::string& key) const;
    void setObjectForKey(const std::string& key, CKRecordValue value) { m_Fields[key] = std::move(value); }
    std::vector<std::string> allKeys() const;
    // Keeps only the named fields (a query's desired keys).
    void keepOnlyKeys(const std::vector<std::string>& keys);

private:
    std::string m_RecordType;
    CKRecordID m_RecordName;
    CKDate m_ModificationDate;
    std::map<std::string, CKRecordValue> m_Fields;
};

// Where a query stopped; a later operation started from it goes on.
struct CKQueryCursor
{
    std::string recordType;
    size_t offset = 0;
};

struct CKQuery
{
    std::string recordType;
    // The only sort the kit's users need: by modification date, newest first.
    bool newestFirst = false;
};

class CKQueryOperation
{
public:
    explicit CKQueryOperation(CKQuery query) : query(std::move(query)) {}
    explicit CKQueryOperation(CKQueryCursor cursor) : query{cursor.recordType, false}, startCursor(cursor) {}

    CKQuery query;
    std::optional<CKQueryCursor> startCursor;
    std::optional<std::vector<std::string>> desiredKeys;   // none: every field
    size_t resultsLimit = 0;                               // 0: the kit's batch size
    std::function<void(const CKRecord&)> recordFetchedBlock;
    std::function<void(std::optional<CKQueryCursor>, const CKErrorRef&)> queryCompletionBlock;
    std::function<void()> completionBlock;   // after everything else, also after an error
};

class CKModifyRecordsOperation
{
public:
    CKModifyRecordsOperation(std::vector<CKRecord> recordsToSave, std::vector<std::string> recordIDsToDelete)
        : recordsToSave(std::move(recordsToSave)), recordIDsToDelete(std::move(recordIDsToDelete))
    {
    }

    std::vector<CKRecord> recordsToSave;
    std::vector<std::string> recordIDsToDelete;
    std::function<void(const CKErrorRef&)> modifyRecordsCompletionBlock;
};

class CKDatabase
{
public:
    explicit CKDatabase(std::string containerIdentifier) : m_Container(std::move(containerIdentifier)) {}

    void performQuery(const CKQuery& query, std::function<void(std::optional<std::vector<CKRecord>>, const CKErrorRef&)> completion);
    void fetchRecordWithID(const std::string& recordName, std::function<void(std::optional<CKRecord>, const CKErrorRef&)> completion);
    void saveRecord(const CKRecord& record, std::function<void(std::optional<CKRecord>, const CKErrorRef&)> completion);
    void deleteRecordWithID(const std::string& recordName, std::function<void(const CKErrorRef&)> completion);
    void addOperation(std::shared_ptr<CKQueryOperation> operation);
    void addOperation(std::shared_ptr<CKModifyRecordsOperation> operation);

    const std::string& containerIdentifier() const { return m_Container; }

private:
    std::string m_Container;
};

class CKContainer
{
public:
    static CKContainer containerWithIdentifier(const std::string& identifier) { return CKContainer(identifier); }
    // The default container's identifier is empty.
    static CKContainer defaultContainer() { return CKContainer(std::string()); }

    CKDatabase privateCloudDatabase() const { return CKDatabase(m_Identifier); }
    void accountStatusWithCompletionHandler(std::function<void(CKAccountStatus, const CKErrorRef&)> completion) const;
    const std::string& containerIdentifier() const { return m_Identifier; }

private:
    explicit CKContainer(std::string identifier) : m_Identifier(std::move(identifier)) {}
    std::string m_Identifier;
};

// The kit's error code for a record that does not exist.
constexpr int32_t kCKErrorUnknownItem = 11;

// Stand-in controls and the completion queue.
enum class CloudKitCall : int32_t
{
    Query,
    Fetch,
    Save,
    Delete,
    Modify,
};
// Runs every completion queued so far, in order; ones queued while they run wait. Any thread.
size_t CloudKitRunCompletions();
size_t CloudKitPendingCompletions();
void CloudKitSetAccountStatus(CKAccountStatus status);
// How often the account status was asked for since the last reset.
int32_t CloudKitAccountStatusRequests();
// The next call of that kind fails with the error (once).
void CloudKitInjectError(CloudKitCall call, CKError error);
// Every call of that kind fails with the error until it is set to none.
void CloudKitSetFailing(CloudKitCall call, std::optional<CKError> error);
// Records a query operation returns at most in one batch (default 100).
void CloudKitSetBatchSize(size_t size);
// The clock of the records' modification dates; null returns to the system clock.
void CloudKitSetClock(std::function<double()> secondsSince1970);
double CloudKitNow();
// Keeps each container's records in a file in that folder (loaded on first use, rewritten after
// every change); empty keeps them in memory only.
void CloudKitSetStorageFolder(const std::string& folder);
// Forgets every record, pending completion, injected error and count; the status becomes available.
void CloudKitReset();
// The stored record, for tests.
std::optional<CKRecord> CloudKitStoredRecord(const std::string& containerIdentifier, const std::string& recordName);
size_t CloudKitRecordCount(const std::string& containerIdentifier, const std::string& recordType);
