// DataStore`1: the game's saved records, a dictionary of values under text keys, each stamped
// with the UTC time of its last change, kept in step in three places: in memory, as one file per
// key in the store's folder under the persistent data folder, and as one cloud record per key.
// The dictionary belongs to the main thread; file writes run on the background worker in posting
// order, with the bytes computed before posting. Cloud answers come on the main thread.
//
// A concrete store fixes T and reads and writes a value from and to a stream; a store of byte
// arrays keeps the bytes as they are.
#pragma once
#include <type_traits>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedTimeSpan.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/framework/stores/DataStoreBase.h"
#include "game/framework/native/CloudStorage.h"

// Out-of-line helpers shared by every closed store type.
Ref<System::String> SanitizeDataStoreName(const Ref<System::String>& name);
void LogDataStoreError(const Ref<System::String>& store, const char* what, const Ref<System::String>& detail);
// The value as JSON text, on a line of its own.
void LogDataStoreValue(const Ref<System::Object>& value);

template<class T>
class DataStore : public DataStoreBase
{
    REDER_GENERIC_CLASS(DataStore, DataStoreBase);
    using Bytes = System::Array<uint8_t>;
    using StatusCallback = System::ActionOf<int32_t>;
    static constexpr bool kRawBytes = std::is_same_v<T, Bytes>;
    // Two copies whose times differ by at most this many seconds are equally new.
    static constexpr double kEqualWithinSeconds = 3.0;
    // The platform code of the web player, which has no files.
    static constexpr int32_t kWebPlatform = 17;

    class Entry final : public System::Object
    {
        REDER_GENERIC_CLASS(Entry, System::Object);
        static Ref<Entry> Make(const Ref<T>& value, System::DateTime time, bool deleted)
        {
            Ref<Entry> entry = New<Entry>();
            entry->value = value;
            entry->time = time;
            entry->deleted = deleted;
            return entry;
        }
        Ref<T> value;
        System::DateTime time;
        bool deleted;
    };

    // Hands one status over once: Complete and OnDone may come in either order; when both have
    // come the callback gets the status, then the release action runs.
    class Pending final : public System::Object
    {
        REDER_GENERIC_CLASS(Pending, System::Object);
        void Complete(int32_t value)
        {
            if (hasStatus)
                return;
            status = value;
            hasStatus = true;
            Finish();
        }
        Ref<Pending> OnDone(const Ref<StatusCallback>& done)
        {
            callback = done;
            waiting = true;
            Finish();
            return this;
        }
        // Runs the release now when the status was never handed over (a failed Open or Sync).
        void Abandon()
        {
            if (Ref<System::Action> action = release; action.Get() != nullptr)
            {
                release = nullptr;
                action->Invoke();
            }
        }

        Ref<StatusCallback> callback;
        Ref<System::Action> release;
        int32_t status;
        bool hasStatus;
        bool waiting;

    private:
        void Finish()
        {
            if (!hasStatus || !waiting)
                return;
            waiting = false;
            try
            {
                if (callback.Get() != nullptr)
                    callback->Invoke(status);
            }
            catch (const ThrownException&)
            {
                Abandon();
                throw;
            }
            Abandon();
        }
    };

    // What Delete reports: whether the key was present, and a status.
    class Result final : public System::Object
    {
        REDER_GENERIC_CLASS(Result, System::Object);
        bool value;
        int32_t status;
    };

    using EntryTable = System::Collections::Generic::Dictionary<System::String, Entry>;

    void ctor()
    {
        RederEngine::ScriptableObject::ctor();
        minSyncInterval = System::TimeSpan::FromSeconds(5.0);
    }

    // Concrete stores' stream formats; a byte-array store never calls them.
    virtual Ref<T> ReadValue(const Ref<System::IO::Stream>&) { ThrowNew<System::NotSupportedException>(); }
    virtual void WriteValue(const Ref<T>&, const Ref<System::IO::Stream>&) { ThrowNew<System::NotSupportedException>(); }

    // choice = newer (1 cloud, 2 local, 0 equal); another choice means a merged entry.
    virtual Ref<Entry> ResolveConflict(const Ref<Entry>& local, const Ref<Entry>& cloud, int32_t newer, int32_t& choice)
    {
        choice = newer;
        return newer == 1 ? cloud : local;
    }

    // The participant's preparation: a synchronisation without the all-stores flag.
    void Prepare(Ref<System::ActionOf<bool>> done) override
    {
        Sync(StatusCallback::FromLambda([done](int32_t status) {
            if (done.Get() != nullptr)
                done->Invoke(status == static_cast<int32_t>(DataStoreStatus::Synced));
        }));
    }

    Ref<Pending> Open(const Ref<System::String>& name, bool useFiles, bool useCloud, int32_t openMode, bool registerStore)
    {
        storeName = name;
        Ref<Pending> pending = New<Pending>();
        pending->release = ReadinessGate::HoldFor(Ref<ReadinessHoldToken>(this)); // a busy store raises, naming itself
        try
        {
            rawBytes = kRawBytes;
            mode = openMode;
            if (registerStore)
                ReadinessGate::Register(Ref<ReadinessParticipant>(this));
            cloudEnabled = useCloud && CloudStorage::IsAvailable();
            filesEnabled = useFiles && IsFileStorageSupported();
            directory = System::IO::Path::Combine(GetBaseDirectory(), name);
            cloudTable = SanitizeName(name);
            entries = New<EntryTable>();
            if (filesEnabled)
                LoadDirectory();
            if (cloudEnabled)
                CheckAccount(this, pending, false);
            else
                pending->Complete(static_cast<int32_t>(filesEnabled ? DataStoreStatus::Synced : DataStoreStatus::NoStorage));
        }
        catch (const ThrownException&)
        {
            pending->Abandon();
            throw;
        }
        return pending;
    }

    Ref<T> Get(const Ref<System::String>& key, const Ref<T>& fallback)
    {
        Ref<Entry> entry;
        return entries->TryGetValue(key, entry) && !entry->deleted ? entry->value : fallback;
    }

    Ref<T> TryGet(const Ref<System::String>& key, const Ref<T>& fallback, System::DateTime& time)
    {
        Ref<Entry> entry;
        if (!entries->TryGetValue(key, entry))
        {
            time = System::DateTime();
            return fallback;
        }
        time = entry->time;
        return entry->deleted ? fallback : entry->value;
    }

    // The value, or the given one stored with Set when the key is missing or deleted.
    Ref<T> GetOrAdd(const Ref<System::String>& key, const Ref<T>& value)
    {
        Ref<Entry> entry;
        if (entries->TryGetValue(key, entry) && !entry->deleted)
            return entry->value;
        Set(key, value);
        return value;
    }

    void Set(const Ref<System::String>& key, const Ref<T>& value)
    {
        Ref<Entry> entry = Entry::Make(value, System::DateTime::get_UtcNow(), false);
        Ref<Bytes> bytes = SerializeLogged(value, key);
        entries->set_Item(key, entry);
        WriteFileIfEnabled(key, bytes, entry->time);
    }

    void Remove(const Ref<System::String>& key)
    {
        Ref<Entry> entry = Entry::Make(nullptr, System::DateTime::get_UtcNow(), true);
        entries->set_Item(key, entry);
        WriteFileIfEnabled(key, Bytes::New(0), entry->time);
    }

    void Delete(const Ref<System::String>& key, const Ref<System::ActionOf<Result>>& callback)
    {
        const bool present = entries->Remove(key);
        if (filesEnabled && IsFileSafeKey(key))
        {
            const Ref<System::String> folder = directory;
            BackgroundWorker::Post(System::Action::FromLambda([folder, key] { DeleteRecordFile(folder, key); }));
        }
        if (cloudEnabled)
            DeleteCloudRecord(key);
        if (callback.Get() != nullptr)
        {
            Ref<Result> result = New<Result>();
            result->value = present;
            result->status = static_cast<int32_t>(DataStoreStatus::Synced);
            callback->Invoke(result);
        }
    }

    void ClearAll(const Ref<StatusCallback>& callback)
    {
        const System::DateTime now = System::DateTime::get_UtcNow();
        // One background action for the whole clear: a store may hold more records than the
        // worker queues at once.
        FileWrites writes;
        for (const auto& pair : *entries)
        {
            if (pair.value->deleted)
                continue;
            pair.value->value = nullptr;
            pair.value->time = now;
            pair.value->deleted = true;
            WriteFileIfEnabled(writes, pair.key, Bytes::New(0), now);
        }
        WriteFiles(writes);
        Sync(callback);
    }

    Ref<EntryTable> GetEntries() { return entries; }

    Ref<System::Collections::Generic::List<T>> GetValues()
    {
        Ref<System::Collections::Generic::List<T>> values = New<System::Collections::Generic::List<T>>();
        for (const auto& pair : *entries)
            if (!pair.value->deleted)
                values->Add(pair.value->value);
        return values;
    }

    bool Sync(const Ref<StatusCallback>& callback) { return Sync(callback, false); }
    bool Sync(const Ref<StatusCallback>& callback, bool allStores)
    {
        if (!cloudEnabled)
        {
            Answer(callback, filesEnabled ? DataStoreStatus::LocalOnly : DataStoreStatus::NoStorage);
            return false;
        }
        if (busy || System::DateTime::get_UtcNow() - lastSync < minSyncInterval)
        {
            Answer(callback, DataStoreStatus::NotStarted);
            return false;
        }
        Ref<Pending> pending = New<Pending>();
        pending->release = ReadinessGate::HoldFor(Ref<ReadinessHoldToken>(this));
        try
        {
            CheckAccount(this, pending, allStores);
        }
        catch (const ThrownException&)
        {
            pending->Abandon();
            throw;
        }
        pending->OnDone(callback);
        return true;
    }

    static void SyncStore(const Ref<DataStore>& store, bool allStores) { store->Sync(StatusCallback::FromLambda([](int32_t) {}), allStores); }

    static void SyncAllStores(const Ref<DataStore>& store, const Ref<Pending>& pending)
    {
        ReadinessGate::PrepareAll(System::ActionOf<bool>::FromLambda([store, pending](bool ready) {
            if (ready)
                pending->Complete(static_cast<int32_t>(DataStoreStatus::Synced));
            else if (store->filesEnabled)
                pending->Complete(static_cast<int32_t>(DataStoreStatus::LocalOnly));
            else
                SyncAllStores(store, pending);
        }));
    }

    void CheckCloudChanged(const Ref<System::ActionOf<bool>>& callback)
    {
        if (!cloudEnabled)
        {
            callback->Invoke(false);
            return;
        }
        Ref<DataStore> self = this;
        CloudStorage::FindLastChangeTime(cloudTable, System::ActionOf<System::DateTime>::FromLambda([self, callback](System::DateTime changed) {
            callback->Invoke(changed > self->lastSync);
        }));
    }

    void MarkSynced() { lastSync = System::DateTime::get_UtcNow(); }

    static bool IsFileStorageSupported() { return RederEngine::Application::get_platform() != kWebPlatform; }
    static Ref<System::String> GetBaseDirectory() { return RederEngine::Application::get_persistentDataPath(); }
    static Ref<System::String> SanitizeName(const Ref<System::String>& name) { return SanitizeDataStoreName(name); }

    Ref<Bytes> Serialize(const Ref<T>& value)
    {
        if constexpr (kRawBytes)
            return value;
        else
        {
            Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
            WriteValue(value, stream);
            return stream->ToArray();
        }
    }

    Ref<Bytes> SerializeLogged(const Ref<T>& value, const Ref<System::String>& context)
    {
        try
        {
            return Serialize(value);
        }
        catch (const ThrownException&)
        {
            LogDataStoreValue(Ref<System::Object>(value.Get()));
            LogDataStoreError(storeName, "could not write the value under", context);
            throw;
        }
    }

    Ref<T> Deserialize(const Ref<Bytes>& bytes)
    {
        if constexpr (kRawBytes)
            return bytes;
        else
            return ReadValue(New<System::IO::MemoryStream>(bytes));
    }

    Ref<T> ReadFile(const Ref<System::String>& path, bool& empty)
    {
        Ref<Bytes> bytes = System::IO::File::ReadAllBytes(path);
        empty = bytes->get_Length() == 0;
        return empty ? nullptr : Deserialize(bytes);
    }

    void UploadRecord(const Ref<System::String>& key, const Ref<Bytes>& bytes, System::DateTime time, const Ref<System::Action>& callback)
    {
        CloudStorage::Save(cloudTable, key, bytes, time, callback);
    }

    void DeleteCloudRecord(const Ref<System::String>& key) { CloudStorage::Delete(cloudTable, key, System::Action::FromLambda([] {})); }

    void MergeCloudRecords(const Ref<System::Array<CloudFileInfo>>& records)
    {
        lastSync = System::DateTime::get_UtcNow();
        Ref<EntryTable> old = entries;
        entries = New<EntryTable>();
        // One background action for all the merge's file writes: a merge may bring more records
        // than the worker queues at once.
        // The writes go last, so a full worker queue cannot cost the records only this side has.
        FileWrites writes;
        try
        {
            MergeRecords(records, old, writes);
            Ref<DataStore> self = this;
            const Ref<System::Action> marked = System::Action::FromLambda([self] { self->MarkSynced(); });
            for (const auto& pair : *old)
            {
                UploadRecord(pair.key, pair.value->deleted ? Bytes::New(0) : Serialize(pair.value->value), pair.value->time, marked);
                entries->set_Item(pair.key, pair.value);
            }
        }
        catch (const ThrownException&)
        {
            WriteFiles(writes);
            throw;
        }
        WriteFiles(writes);
    }

    Ref<System::String> directory;
    Ref<System::String> cloudTable;
    Ref<EntryTable> entries;
    bool cloudEnabled;
    bool filesEnabled;
    System::DateTime lastSync;
    int32_t mode;
    bool rawBytes;
    System::TimeSpan minSyncInterval;

private:
    static void Answer(const Ref<StatusCallback>& callback, DataStoreStatus status)
    {
        if (callback.Get() != nullptr)
            callback->Invoke(static_cast<int32_t>(status));
    }

    // A burst of record file writes, in managed lists so that one worker action can carry them.
    struct FileWrites
    {
        Ref<System::Collections::Generic::List<System::String>> keys = New<System::Collections::Generic::List<System::String>>();
        Ref<System::Collections::Generic::List<Bytes>> contents = New<System::Collections::Generic::List<Bytes>>();
        Ref<System::Collections::Generic::List<System::DateTime>> times = New<System::Collections::Generic::List<System::DateTime>>();
    };

    void WriteFileIfEnabled(const Ref<System::String>& key, const Ref<Bytes>& bytes, System::DateTime time)
    {
        FileWrites writes;
        WriteFileIfEnabled(writes, key, bytes, time);
        WriteFiles(writes);
    }

    // Keys that are not plain file names stay in memory and in the cloud only.
    void WriteFileIfEnabled(FileWrites& writes, const Ref<System::String>& key, const Ref<Bytes>& bytes, System::DateTime time)
    {
        if (!filesEnabled)
            return;
        if (!IsFileSafeKey(key))
        {
            LogDataStoreError(storeName, "keeps a record out of its folder, since its key is not a plain file name:", key);
            return;
        }
        writes.keys->Add(key);
        writes.contents->Add(bytes);
        writes.times->Add(time);
    }

    // One worker action for the lot, written in order; a write that fails costs only its record.
    void WriteFiles(const FileWrites& writes)
    {
        if (!filesEnabled || writes.keys->get_Count() == 0)
            return;
        const Ref<System::String> folder = directory;
        const auto keys = writes.keys;
        const auto contents = writes.contents;
        const auto times = writes.times;
        BackgroundWorker::Post(System::Action::FromLambda([folder, keys, contents, times] {
            for (int32_t i = 0; i < keys->get_Count(); ++i)
            {
                try
                {
                    WriteFile(folder, (*keys)[i], (*contents)[i], (*times)[i]);
                }
                catch (const ThrownException& thrown)
                {
                    RederEngine::Debug::LogError(Str("A record file write failed:"));
                    RederEngine::Debug::LogException(thrown.GetException());
                }
            }
        }));
    }

    // Takes each readable cloud record into entries; what is left in old is newer here.
    void MergeRecords(const Ref<System::Array<CloudFileInfo>>& records, const Ref<EntryTable>& old, FileWrites& writes)
    {
        for (const CloudFileInfo& record : *records)
        {
            Ref<Entry> remote;
            try
            {
                const bool empty = record.data.Get() == nullptr || record.data->get_Length() == 0;
                remote = Entry::Make(empty ? nullptr : Deserialize(record.data), record.date, empty);
            }
            catch (const ThrownException&)
            {
                // The local copy, if any, stays and is uploaded over the unreadable one.
                LogDataStoreError(storeName, "skipped the unreadable cloud record", record.name);
                continue;
            }
            const Ref<System::String> key = record.name;
            Ref<Entry> local;
            if (!old->TryGetValue(key, local))
            {
                entries->set_Item(key, remote);
                WriteFileIfEnabled(writes, key, remote->deleted ? Bytes::New(0) : record.data, remote->time);
                continue;
            }
            const double seconds = (local->time - remote->time).get_TotalSeconds();
            const int32_t newer = seconds < -kEqualWithinSeconds ? 1 : (seconds > kEqualWithinSeconds ? 2 : 0);
            int32_t choice = newer;
            Ref<Entry> chosen = ResolveConflict(local, remote, newer, choice);
            entries->set_Item(key, chosen);
            if (choice == 2)
                continue;
            if (choice == 1)
            {
                WriteFileIfEnabled(writes, key, remote->deleted ? Bytes::New(0) : record.data, remote->time);
                old->Remove(key);
            }
            else if (choice == 0)
                old->Remove(key);
            else
            {
                old->set_Item(key, chosen);
                WriteFileIfEnabled(writes, key, chosen->deleted ? Bytes::New(0) : Serialize(chosen->value), chosen->time);
            }
        }
    }

    void LoadDirectory()
    {
        if (!System::IO::Directory::Exists(directory))
            System::IO::Directory::CreateDirectory(directory);
        Ref<System::Array<System::String>> files = System::IO::Directory::GetFiles(directory);
        for (const Ref<System::String>& path : *files)
        {
            const Ref<System::String> key = System::IO::Path::GetFileName(path);
            if (!IsFileSafeKey(key))
                continue;
            try
            {
                const System::DateTime time = System::IO::File::GetLastWriteTimeUtc(path);
                bool empty = false;
                Ref<T> value = ReadFile(path, empty);
                entries->set_Item(key, Entry::Make(value, time, empty));
            }
            catch (const ThrownException&)
            {
                // Left on disk: a later write of the key replaces it.
                LogDataStoreError(storeName, "skipped the unreadable record file", path);
            }
        }
    }

    static void CheckAccount(const Ref<DataStore>& store, const Ref<Pending>& pending, bool allStores)
    {
        CloudStorage::CheckAccountStatus(System::ActionOf<int32_t>::FromLambda([store, pending, allStores](int32_t status) {
            if (status == CloudStorage::kAccountAvailable)
                Fetch(store, pending, allStores);
            else if (store->filesEnabled)
                pending->Complete(static_cast<int32_t>(DataStoreStatus::LocalOnly));
            else
                ReadinessGate::Request(2, System::Action::FromLambda([store, pending, allStores] { CheckAccount(store, pending, allStores); }));
        }));
    }

    static void Fetch(const Ref<DataStore>& store, const Ref<Pending>& pending, bool allStores)
    {
        CloudStorage::DownloadAll(store->cloudTable, System::ActionOf<System::Array<CloudFileInfo>>::FromLambda(
            [store, pending, allStores](Ref<System::Array<CloudFileInfo>> records) {
                if (records.Get() == nullptr)
                {
                    if (store->filesEnabled)
                        pending->Complete(static_cast<int32_t>(DataStoreStatus::LocalOnly));
                    else
                        ReadinessGate::Request(1, System::Action::FromLambda([store, pending, allStores] { Fetch(store, pending, allStores); }));
                    return;
                }
                try
                {
                    store->MergeCloudRecords(records);
                }
                catch (const ThrownException& thrown)
                {
                    RederEngine::Debug::LogException(thrown.GetException());
                    pending->Complete(static_cast<int32_t>(store->filesEnabled ? DataStoreStatus::LocalOnly : DataStoreStatus::NoStorage));
                    return;
                }
                if (allStores)
                    SyncAllStores(store, pending);
                else
                    pending->Complete(static_cast<int32_t>(DataStoreStatus::Synced));
            }));
    }
};

template<class T>
void DataStore<T>::Entry::DescribeManagedClass(ManagedClassDescriber<Entry>& d)
{
    d.template GenericArguments<T>().Name("", "DataStore`1/Entry");
    REDER_FIELD(value);
    REDER_FIELD(time);
    REDER_FIELD(deleted);
}

template<class T>
void DataStore<T>::Pending::DescribeManagedClass(ManagedClassDescriber<Pending>& d)
{
    d.template GenericArguments<T>().Name("", "DataStore`1/Pending");
    REDER_FIELD_ACCESS(callback, kFieldPrivate);
    REDER_FIELD_ACCESS(release, kFieldPrivate);
    REDER_FIELD_ACCESS(status, kFieldPrivate);
    REDER_FIELD_ACCESS(hasStatus, kFieldPrivate);
    REDER_FIELD_ACCESS(waiting, kFieldPrivate);
    REDER_METHOD(Complete);
    REDER_METHOD(OnDone);
}

template<class T>
void DataStore<T>::Result::DescribeManagedClass(ManagedClassDescriber<Result>& d)
{
    d.template GenericArguments<T>().Name("", "DataStore`1/Result");
    REDER_FIELD(value);
    REDER_FIELD(status);
}

template<class T>
void DataStore<T>::DescribeManagedClass(ManagedClassDescriber<DataStore<T>>& d)
{
    d.template GenericArguments<T>().Name("", "DataStore`1").Flags(kTypeAttributePublic | kTypeAttributeAbstract);
    REDER_FIELD_ACCESS(directory, kFieldPrivate);
    REDER_FIELD_ACCESS(cloudTable, kFieldPrivate);
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_FIELD_ACCESS(cloudEnabled, kFieldPrivate);
    REDER_FIELD_ACCESS(filesEnabled, kFieldPrivate);
    REDER_FIELD_ACCESS(lastSync, kFieldPrivate);
    REDER_FIELD_ACCESS(mode, kFieldPrivate);
    REDER_FIELD_ACCESS(rawBytes, kFieldPrivate);
    REDER_FIELD_ACCESS(minSyncInterval, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Open);
    REDER_METHOD(Get);
    REDER_METHOD(TryGet).Out(2);
    REDER_METHOD(GetOrAdd);
    REDER_METHOD(Set);
    REDER_METHOD(Remove);
    REDER_METHOD(Delete);
    REDER_METHOD(ClearAll);
    REDER_METHOD(GetEntries);
    REDER_METHOD(GetValues);
    REDER_METHOD_SIGNATURE(Sync, bool(const Ref<StatusCallback>&, bool));
    REDER_METHOD_SIGNATURE(Sync, bool(const Ref<StatusCallback>&));
    REDER_METHOD(CheckCloudChanged);
    REDER_METHOD(MarkSynced);
    REDER_METHOD(ResolveConflict).Out(3);
    REDER_METHOD(IsFileStorageSupported);
    REDER_METHOD(GetBaseDirectory);
    REDER_METHOD(SanitizeName);
}
