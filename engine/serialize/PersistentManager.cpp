#include "engine/serialize/PersistentManager.h"
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/FileCacherRead.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/StoredValueConverters.h"

namespace
{
constexpr uint32_t kFileBlockSize = 7168;
// Transfer option of the built-in resource files.
constexpr uint32_t kBuiltinResourceFile = 0x1000000;

PersistentManager* s_PersistentManager = nullptr;

core::string ToLowerASCII(const char* text)
{
    core::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

bool IsBuiltinResourcePath(const core::string& path)
{
    core::string lower = ToLowerASCII(path.c_str());
    return lower == "library/reder default resources" || lower == "library/reder editor resources";
}

bool FileExists(const core::string& path)
{
    FileEntry entry(path.c_str());
    return entry.FileExists();
}
}

void LoadProgress::Step()
{
    done = std::min(done + 1.0f, total);
    if (fraction != nullptr) // an operation's progress, read by other threads meanwhile
        std::atomic_ref<float>(*fraction).store(total == 0.0f ? 1.0f : done * scale / total, std::memory_order_release);
}

void LoadProgress::Loaded(Object& object)
{
    for (const CallbackEntry& callback : callbacks)
        callback.function(object, callback.userData);
}

PersistentManager::PersistentManager(MemLabelId label) : m_Label(label)
{
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_FileLock);
    for (auto& [id, entry] : m_ActivationQueue)
        DeleteUnregisteredObject(entry.object);
    for (size_t i = 0; i < m_Streams.size(); ++i)
        CloseStream(int32_t(i));
}

int32_t PersistentManager::InsertPathName(const char* path, bool create)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathNameInternal(path, create);
    if (index == int32_t(m_Streams.size()))
        GrowFileTables();
    return index;
}

void PersistentManager::GrowFileTables()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

ExternalReference PersistentManager::PathIndexToExternalReference(int32_t index) const
{
    ExternalReference reference;
    reference.pathName = PathIndexToPath(index);
    return reference;
}

void PersistentManager::SetPathRemap(const char* path, const char* realPath)
{
    Mutex::AutoLock lock(m_FileLock);
    if (realPath == nullptr || realPath[0] == '\0')
        m_PathRemaps.erase(ToLowerASCII(path));
    else
        m_PathRemaps[ToLowerASCII(path)] = core::string(realPath);
}

core::string PersistentManager::RemapPath(const char* path) const
{
    Mutex::AutoLock lock(m_FileLock);
    auto found = m_PathRemaps.find(ToLowerASCII(path));
    if (found != m_PathRemaps.end())
        return found->second;
    // Relative paths are taken from the file system's current folder, where the data lives.
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : core::string(path);
}

StreamEntry& PersistentManager::GetStreamForFileIndex(int32_t index)
{
    Mutex::AutoLock lock(m_FileLock);
    StreamEntry& entry = m_Streams[size_t(index)];
    if (entry.file != nullptr)
        return entry;
    core::string path = PathIndexToPath(index);
    if (path.empty())
        return entry;
    core::string real = RemapPath(path.c_str());
    if (!FileExists(real))
        return entry;

    uint32_t options = IsBuiltinResourcePath(path) ? kBuiltinResourceFile : 0;
    SerializedFile* file = REDER_NEW(SerializedFile, m_Label)(m_Label);
    file->LoadResourceImages(real.c_str());
    entry.lastOpenResult = file->OpenForReading(real.c_str(), kFileBlockSize, false, options);
    if (entry.lastOpenResult != kSerializedFileOK)
    {
        file->Release();
        return entry;
    }
    entry.file = file;
    // Registering the externals may add paths and so move the entries.
    RegisterFileExternals(index);
    return m_Streams[size_t(index)];
}

void PersistentManager::RegisterFileExternals(int32_t index)
{
    StreamEntry& entry = m_Streams[size_t(index)];
    const dynamic_array<ObjectEntry>& objects = entry.file->GetObjects();
    if (!objects.empty())
        entry.highestLocalIdentifier = std::max(entry.highestLocalIdentifier, objects.back().pathID);

    // Not through entry from here on: inserting paths moves the entries.
    const dynamic_array<ExternalReference>& externals = entry.file->GetExternalReferences();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        int32_t global = InsertPathName(externals[i].pathName.c_str(), true);
        int32_t local = int32_t(i + 1);
        m_GlobalToLocal[size_t(index)][global] = local;
        m_LocalToGlobal[size_t(index)][local] = global;
    }
    m_GlobalToLocal[size_t(index)][index] = 0;
    m_LocalToGlobal[size_t(index)][0] = index;
}

SerializedFile* PersistentManager::GetSerializedFile(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(path, true);
    return GetStreamForFileIndex(index).file;
}

bool PersistentManager::IsStreamLoaded(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(path, false);
    return index != -1 && m_Streams[size_t(index)].file != nullptr;
}

bool PersistentManager::IsStreamNameLoaded(const char* path)
{
    Mutex::AutoLock lock(m_NamesLock);
    return m_LoadedStreamNames.count(core::string(path)) != 0;
}

bool PersistentManager::LoadExternalStream(const char* pathName, const char* realPath, uint32_t options, uint32_t baseOffset, uint32_t size)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(pathName, true);
    StreamEntry& entry = m_Streams[size_t(index)];
    if (entry.file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExists(core::string(realPath)))
        return false;

    SerializedFile* file = REDER_NEW(SerializedFile, m_Label)(m_Label);
    entry.lastOpenResult = file->OpenForReading(realPath, kFileBlockSize, false, options, baseOffset, size);
    if (entry.lastOpenResult != kSerializedFileOK)
    {
        file->Release();
        return false;
    }
    file->SetIsStream(true);
    entry.file = file;
    RegisterFileExternals(index);
    Mutex::AutoLock names(m_NamesLock);
    m_LoadedStreamNames.insert(core::string(pathName));
    return true;
}

void PersistentManager::CloseStream(int32_t index)
{
    StreamEntry& entry = m_Streams[size_t(index)];
    if (entry.file != nullptr)
        entry.file->Release();
    entry.file = nullptr;
    REDER_DELETE(entry.destroyedLocalIdentifiers, m_Label);
    entry.destroyedLocalIdentifiers = nullptr;
}

void PersistentManager::UnloadStream(const char* path, bool freeDestroyedList)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(path, false);
    if (index == -1 || m_Streams[size_t(index)].file == nullptr)
        return;
    StreamEntry& entry = m_Streams[size_t(index)];
    // Keeping the destroyed list keeps destroyed objects from coming back when the file reopens.
    dynamic_array<int64_t>* destroyed = entry.destroyedLocalIdentifiers;
    if (!freeDestroyedList)
        entry.destroyedLocalIdentifiers = nullptr;
    CloseStream(index);
    entry.destroyedLocalIdentifiers = freeDestroyedList ? nullptr : destroyed;
    m_GlobalToLocal[size_t(index)].clear();
    m_LocalToGlobal[size_t(index)].clear();
    Mutex::AutoLock names(m_NamesLock);
    m_LoadedStreamNames.erase(core::string(path));
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_FileLock);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& entry = m_Streams[i];
        if (entry.file == nullptr)
            continue;
        bool hasDestroyed = entry.destroyedLocalIdentifiers != nullptr && !entry.destroyedLocalIdentifiers->empty();
        if (entry.file->IsStream() || hasDestroyed)
        {
            ++kept;
            continue;
        }
        CloseStream(int32_t(i));
        m_GlobalToLocal[i].clear();
        m_LocalToGlobal[i].clear();
        ++closed;
    }
    LogString(FormatString("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, kept).c_str());
}

void PersistentManager::ForgetFile(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(path, false);
    if (index == -1)
        return;
    dynamic_array<InstanceID> removed(kMemTempAlloc);
    m_Remapper.RemoveFile(index, removed);
}

InstanceID PersistentManager::LocalSerializedObjectIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& identifier)
{
    if (identifier.localIdentifierInFile == 0)
        return 0;
    InstanceID id = 0;
    {
        Mutex::AutoLock lock(m_FileLock);
        if (fileIndex == -1)
            fileIndex = m_ActiveReadFile;
        if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
            return 0;
        int32_t global = fileIndex;
        if (identifier.localSerializedFileIndex != 0)
        {
            const std::map<int32_t, int32_t>& table = m_LocalToGlobal[size_t(fileIndex)];
            auto found = table.find(identifier.localSerializedFileIndex);
            if (found == table.end())
                return 0;
            global = found->second;
        }
        id = m_Remapper.IdentifierToInstanceID(global, identifier.localIdentifierInFile);
    }
    if (id != 0 && m_PreallocateReferences)
        PreallocateObject(id);
    return id;
}

void PersistentManager::SetActiveWriteFile(int32_t index)
{
    Mutex::AutoLock lock(m_FileLock);
    m_ActiveWriteFile = index;
}

LocalSerializedObjectIdentifier PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(InstanceID id)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (id == 0 || m_ActiveWriteFile < 0 || !m_Remapper.InstanceIDToIdentifier(id, identifier))
        return {};
    const size_t written = size_t(m_ActiveWriteFile);
    SerializedFile* file = m_Streams[written].file;
    std::map<int32_t, int32_t>& globalToLocal = m_GlobalToLocal[written];
    auto found = globalToLocal.find(identifier.serializedFileIndex);
    if (found != globalToLocal.end())
        return {found->second, identifier.localIdentifierInFile};
    if (file == nullptr)
        return {};
    file->AddExternalReference(PathIndexToExternalReference(identifier.serializedFileIndex));
    const int32_t local = int32_t(file->GetExternalReferences().size());
    globalToLocal[identifier.serializedFileIndex] = local;
    m_LocalToGlobal[written][local] = identifier.serializedFileIndex;
    return {local, identifier.localIdentifierInFile};
}

void PersistentManager::SetScriptingHooks(const PersistentManagerScriptingHooks& hooks)
{
    Mutex::AutoLock lock(m_FileLock);
    m_ScriptingHooks = hooks;
}

InstanceID PersistentManager::PathAndLocalIDToInstanceID(const char* path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileLock);
    return m_Remapper.IdentifierToInstanceID(InsertPathName(path, true), localIdentifier);
}

core::string PersistentManager::InstanceIDToPathName(InstanceID id)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToIdentifier(id, identifier))
        return core::string();
    return PathIndexToPath(identifier.serializedFileIndex);
}

SerializedFile* PersistentManager::GetFileIfObjectAvailable(int32_t index, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileLock);
    if (index < 0 || size_t(index) >= m_Streams.size())
        return nullptr;
    StreamEntry& entry = GetStreamForFileIndex(index);
    if (entry.file == nullptr || entry.file->FindObject(localIdentifier) == nullptr)
        return nullptr;
    const dynamic_array<int64_t>* destroyed = entry.destroyedLocalIdentifiers;
    if (destroyed != nullptr && std::find(destroyed->begin(), destroyed->end(), localIdentifier) != destroyed->end())
        return nullptr;
    return entry.file;
}

void PersistentManager::MarkLocalIDDestroyed(InstanceID id)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToIdentifier(id, identifier))
        return;
    StreamEntry& entry = GetStreamForFileIndex(identifier.serializedFileIndex);
    if (entry.file == nullptr)
        return;
    if (entry.destroyedLocalIdentifiers == nullptr)
        entry.destroyedLocalIdentifiers = REDER_NEW(dynamic_array<int64_t>, m_Label)(m_Label);
    entry.destroyedLocalIdentifiers->push_back(identifier.localIdentifierInFile);
}

void PersistentManager::MakeObjectUnpersistent(InstanceID id, bool complete)
{
    Mutex::AutoLock lock(m_FileLock);
    Object* object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
    if (object != nullptr && !object->IsPersistent())
        return;
    if (complete)
        MarkLocalIDDestroyed(id);
    m_Remapper.RemoveInstanceID(id);
    if (object != nullptr)
        SetIsPersistent(object, false);
}

Object* PersistentManager::FindQueuedObject(InstanceID id)
{
    Mutex::AutoLock lock(m_ActivationLock);
    auto found = m_ActivationQueue.find(id);
    return found != m_ActivationQueue.end() ? found->second.object : nullptr;
}

void PersistentManager::TakeObjectsFromQueue(const InstanceID* ids, size_t count, AwakeAfterLoadQueue& queues)
{
    Mutex::AutoLock lock(m_ActivationLock);
    for (size_t i = 0; i < count; ++i)
    {
        auto found = m_ActivationQueue.find(ids[i]);
        if (found == m_ActivationQueue.end() || !found->second.read)
            continue;
        queues.Add(*found->second.object);
        m_ActivationQueue.erase(found);
    }
}

bool PersistentManager::TryLockActivation()
{
    return m_ActivationLock.TryLock();
}

// The caller holds the activation lock.
Object* PersistentManager::TakeReadyObject(InstanceID id)
{
    auto found = m_ActivationQueue.find(id);
    if (found == m_ActivationQueue.end() || !found->second.read)
        return nullptr;
    Object* object = found->second.object;
    m_ActivationQueue.erase(found);
    Mutex::AutoLock objects(GetObjectMutex());
    RegisterLoadedObject(object);
    return object;
}

Object* PersistentManager::IntegrateObject(InstanceID id)
{
    Object* object = TakeReadyObject(id);
    m_ActivationLock.Unlock();
    if (object != nullptr)
        object->AwakeAfterLoad(kAwakeAfterLoad);
    return object;
}

size_t PersistentManager::IntegrateWithinBudget(const InstanceID* ids, size_t count, uint64_t budgetNanoseconds)
{
    const uint64_t start = GetClock().GetNanoseconds();
    size_t done = 0;
    while (done < count && TryLockActivation())
    {
        // An object still being read waits for a later slice rather than being passed over.
        auto found = m_ActivationQueue.find(ids[done]);
        if (found != m_ActivationQueue.end() && !found->second.read)
        {
            m_ActivationLock.Unlock();
            break;
        }
        IntegrateObject(ids[done]);
        ++done;
        if (GetClock().GetNanoseconds() - start >= budgetNanoseconds)
            break;
    }
    return done;
}

Object* PersistentManager::ReadObject(InstanceID id)
{
    Object* ready = nullptr;
    {
        Mutex::AutoLock lock(m_ActivationLock);
        ready = TakeReadyObject(id);
    }
    if (ready != nullptr)
    {
        ready->AwakeAfterLoad(kAwakeAfterLoad);
        return ready;
    }

    Object* object = nullptr;
    {
        Mutex::AutoLock lock(m_FileLock);
        if (m_ActiveReadFile != -1)
        {
            ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may "
                        "not load objects either. See stacktrace.)");
            return nullptr;
        }
        object = LoadObjectNoIntegration(id);
    }
    if (object != nullptr)
        IntegratePending();
    return object;
}

Object* PersistentManager::LoadObjectNoIntegration(InstanceID id)
{
    Mutex::AutoLock lock(m_FileLock);
    {
        Mutex::AutoLock activation(m_ActivationLock);
        auto found = m_ActivationQueue.find(id);
        if (found != m_ActivationQueue.end() && found->second.loadRequested)
            return found->second.object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToIdentifier(id, identifier))
        return nullptr;
    return LoadObjectFromFile(id, identifier, nullptr, true);
}

Object* PersistentManager::LoadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile* file, bool persistent)
{
    Mutex::AutoLock lock(m_FileLock);
    if (file == nullptr)
        file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    ReadObjectToMark read;
    Object* object = ReadObjectFromFile(id, identifier, *file, persistent, read);
    if (read.object != nullptr)
    {
        Mutex::AutoLock activation(m_ActivationLock);
        MarkObjectRead(read);
    }
    return object;
}

// The caller holds the file lock. The object read before (if any) is marked read in the first
// hold of the activation lock, which produces this one; this one waits in toMark in its turn.
Object* PersistentManager::ReadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile& file, bool persistent,
                                              ReadObjectToMark& toMark)
{
    bool alreadyRead = false;
    Object* object = ProduceObjectLocked(file, identifier, id, true, &alreadyRead, &toMark);
    if (object == nullptr || alreadyRead)
        return object;
    return ReadProducedObject(id, identifier, file, persistent, *object, toMark) ? object : nullptr;
}

// The caller holds the file lock. False (the object dropped) when the object could not be read.
bool PersistentManager::ReadProducedObject(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile& file, bool persistent,
                                           Object& object, ReadObjectToMark& toMark)
{
    const TypeTree* storedTree = nullptr;
    bool throughTypeTree = false;
    // A reference met while reading may read its target first, here; the outer read then goes
    // on naming objects of its own file.
    const int32_t outerReadFile = m_ActiveReadFile;
    m_ActiveReadFile = identifier.serializedFileIndex;
    bool read = file.ReadObject(identifier.localIdentifierInFile, 1, persistent, storedTree, throughTypeTree, object);
    m_ActiveReadFile = outerReadFile;
    if (!read)
    {
        // An object that could not be read must never be integrated as if it were loaded.
        Mutex::AutoLock activation(m_ActivationLock);
        m_ActivationQueue.erase(id);
        DeleteUnregisteredObject(&object);
        return false;
    }
    toMark = {id, &object, storedTree, throughTypeTree};
    return true;
}

void PersistentManager::LoadObjectsInRuns(SerializedFile& file, int32_t index, const int64_t* localIDs, const InstanceID* ids, int32_t count,
                                          bool persistent, LoadProgress* progress)
{
    constexpr int32_t kRun = 32;
    struct Produced
    {
        Object* object;
        bool fresh;
        bool read;
    };
    for (int32_t start = 0; start < count && !IsAborting(); start += kRun)
    {
        const int32_t end = std::min(count, start + kRun);
        Produced produced[kRun] = {};
        {
            Mutex::AutoLock activation(m_ActivationLock);
            for (int32_t i = start; i < end; ++i)
            {
                if (ids[i] == 0)
                    continue;
                bool alreadyRead = false;
                const size_t queued = m_ActivationQueue.size();
                Object* object = FindOrProduceLocked(file, {index, localIDs[i]}, ids[i], true, &alreadyRead);
                produced[i - start] = {object, m_ActivationQueue.size() != queued, alreadyRead};
            }
        }
        ReadObjectToMark read[kRun];
        int32_t readCount = 0;
        int32_t i = start;
        for (; i < end && !IsAborting(); ++i)
        {
            if (progress != nullptr)
                progress->Step();
            const Produced& object = produced[i - start];
            if (object.object != nullptr && !object.read && ReadProducedObject(ids[i], {index, localIDs[i]}, file, persistent, *object.object, read[readCount]))
                ++readCount;
        }
        Mutex::AutoLock activation(m_ActivationLock);
        for (int32_t k = 0; k < readCount; ++k)
            MarkObjectRead(read[k]);
        // An aborted run drops what it produced and did not read.
        for (; i < end; ++i)
        {
            if (!produced[i - start].fresh)
                continue;
            m_ActivationQueue.erase(ids[i]);
            DeleteUnregisteredObject(produced[i - start].object);
        }
    }
}

void PersistentManager::MarkObjectRead(ReadObjectToMark& read)
{
    MarkObjectRead(read.id, *read.object, read.storedTree, read.throughTypeTree);
    read.object = nullptr;
}

// The caller holds the activation lock; the threaded after-load step runs on the reading thread.
void PersistentManager::MarkObjectRead(InstanceID id, Object& object, const TypeTree* storedTree, bool throughTypeTree)
{
    object.AwakeAfterThreadedLoad();
    ActivationEntry& entry = m_ActivationQueue.try_emplace(id).first->second;
    entry.storedTree = storedTree;
    entry.readThroughTypeTree = throughTypeTree;
    entry.read = true;
}

Object* PersistentManager::ProduceObjectForLoad(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request)
{
    Mutex::AutoLock lock(m_FileLock);
    return ProduceObjectLocked(file, identifier, id, request, nullptr, nullptr);
}

Object* PersistentManager::ProduceObjectLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request,
                                               bool* alreadyRead, ReadObjectToMark* toMark)
{
    // Every producer holds the file lock, so no other thread produces the same object meanwhile;
    // the activation lock is left free while the scripting side runs. Without scripting hooks
    // the object is produced and queued in one hold of the lock.
    const bool scripting = m_ScriptingHooks.produce != nullptr || m_ScriptingHooks.createScriptInstance != nullptr;
    {
        Mutex::AutoLock activation(m_ActivationLock);
        if (toMark != nullptr && toMark->object != nullptr)
            MarkObjectRead(*toMark);
        if (!scripting || m_ActivationQueue.find(id) != m_ActivationQueue.end())
            return FindOrProduceLocked(file, identifier, id, request, alreadyRead);
    }
    Object* object = ProduceObjectOfStoredClass(file, identifier, id);
    Mutex::AutoLock activation(m_ActivationLock);
    return QueueProducedObject(id, object, request);
}

// The caller holds both locks, and produces only without scripting hooks.
Object* PersistentManager::FindOrProduceLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request,
                                               bool* alreadyRead)
{
    auto found = m_ActivationQueue.find(id);
    if (found == m_ActivationQueue.end())
        return QueueProducedObject(id, ProduceObjectOfStoredClass(file, identifier, id), request);
    if (request && !found->second.loadRequested)
        --m_UnrequestedEntries;
    found->second.loadRequested |= request;
    if (alreadyRead != nullptr)
        *alreadyRead = found->second.read;
    return found->second.object;
}

// The caller holds the activation lock.
Object* PersistentManager::QueueProducedObject(InstanceID id, Object* object, bool request)
{
    if (object == nullptr)
        return nullptr;
    ActivationEntry& entry = m_ActivationQueue.try_emplace(id).first->second;
    entry.object = object;
    entry.loadRequested = request;
    if (!request)
        ++m_UnrequestedEntries;
    return object;
}

namespace
{
// The objects this thread is producing. Producing a script host names its script, which may be
// preallocated: a host whose script reference names itself (or a host naming it back) must not
// be produced again from inside its own production.
thread_local std::vector<InstanceID> t_Producing;

struct ProducingScope
{
    explicit ProducingScope(InstanceID id) { t_Producing.push_back(id); }
    ~ProducingScope() { t_Producing.pop_back(); }
    ProducingScope(const ProducingScope&) = delete;
    ProducingScope& operator=(const ProducingScope&) = delete;
};

bool IsBeingProduced(InstanceID id)
{
    return std::find(t_Producing.begin(), t_Producing.end(), id) != t_Producing.end();
}
} // namespace

Object* PersistentManager::ProduceObjectOfStoredClass(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id)
{
    ProducingScope producing(id);
    const TypeRecord* type = nullptr;
    ScriptTypeReference script{-1, 0};
    MemLabelId label = file.GetObjectMemoryLabel();
    if (!file.GetObjectCreationInfo(identifier.localIdentifierInFile, type, script, label))
        return nullptr;
    Object* object = type != nullptr ? ::ProduceObject(type, type, id, label, kCreateObjectUnregistered) : nullptr;
    if (object == nullptr)
    {
        if (type == nullptr)
            ErrorString("Could not produce class with NULL type.");
        else
            ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being stripped from the build even "
                                     "though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                                     type->persistentTypeID)
                            .c_str());
        return nullptr;
    }

    const PersistentManagerScriptingHooks hooks = m_ScriptingHooks;
    if (script.localPathID == 0)
    {
        ManagedObject* managed = hooks.produce != nullptr ? hooks.produce(hooks.userData, id, type, *object) : nullptr;
        if (managed != nullptr && hooks.bind != nullptr)
            hooks.bind(managed, *object);
        return object;
    }
    if (!HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
        return object;
    // The script is named relative to the host's own file.
    InstanceID scriptID = LocalSerializedObjectIdentifierToInstanceID(identifier.serializedFileIndex, {script.fileIndex, script.localPathID});
    Object* scriptObject = FindQueuedObject(scriptID);
    if (scriptObject == nullptr && scriptID != 0)
        scriptObject = FindObjectThreadSafe(scriptID, true);
    const TypeRecord* monoScript = FindTypeByName("MonoScript");
    if (scriptObject != nullptr && (monoScript == nullptr || !scriptObject->GetType()->IsDerivedFrom(monoScript)))
        scriptObject = nullptr;
    ManagedObject* instance = hooks.produce != nullptr ? hooks.produce(hooks.userData, id, type, *object) : nullptr;
    if (hooks.createScriptInstance != nullptr)
        hooks.createScriptInstance(*object, scriptID, scriptObject, instance);
    return object;
}

void PersistentManager::PreallocateObject(InstanceID id)
{
    if (IsBeingProduced(id))
        return;
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (FindQueuedObject(id) != nullptr || IsRegisteredInstanceID(id) || !m_Remapper.InstanceIDToIdentifier(id, identifier))
        return;
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file != nullptr)
        ProduceObjectForLoad(*file, identifier, id, false);
}

void PersistentManager::FilterAlreadyLoaded(InstanceID* ids, size_t count)
{
    Mutex::AutoLock activation(m_ActivationLock);
    for (size_t i = 0; i < count; ++i)
    {
        auto queued = ids[i] != 0 ? m_ActivationQueue.find(ids[i]) : m_ActivationQueue.end();
        if (ids[i] != 0 && ((queued != m_ActivationQueue.end() && queued->second.object != nullptr) || IsRegisteredInstanceID(ids[i])))
            ids[i] = 0;
    }
}

// Unknown IDs are dropped (each still a progress step).
void PersistentManager::ResolveIdentifiers(const dynamic_array<InstanceID>& ids, bool sort, LoadProgress* progress, dynamic_array<ResolvedObject>& items)
{
    for (InstanceID id : ids)
    {
        ResolvedObject item{{}, id};
        if (id != 0 && m_Remapper.InstanceIDToIdentifier(id, item.identifier))
            items.push_back(item);
        else if (progress != nullptr)
            progress->Step();
    }
    if (sort)
        std::sort(items.begin(), items.end(), [](const ResolvedObject& a, const ResolvedObject& b) { return a.identifier < b.identifier; });
}

void PersistentManager::LoadResolvedList(dynamic_array<InstanceID>& ids, bool sort, LoadProgress* progress)
{
    dynamic_array<ResolvedObject> items(kMemTempAlloc);
    ResolveIdentifiers(ids, sort, progress, items);
    for (const ResolvedObject& item : items)
    {
        if (IsAborting())
            return;
        if (progress != nullptr)
            progress->Step();
        Object* object = LoadObjectFromFile(item.id, item.identifier, nullptr, true);
        if (object != nullptr && progress != nullptr)
            progress->Loaded(*object);
    }
}

void PersistentManager::LoadPreallocatedObjects()
{
    Mutex::AutoLock lock(m_FileLock);
    // Reading may preallocate further objects, hence the loop.
    while (!IsAborting())
    {
        dynamic_array<InstanceID> pending(kMemTempAlloc);
        {
            Mutex::AutoLock activation(m_ActivationLock);
            if (m_UnrequestedEntries == 0)
                return;
            for (const auto& [id, entry] : m_ActivationQueue)
            {
                if (!entry.loadRequested)
                    pending.push_back(id);
            }
        }
        if (pending.empty())
            return;
        {
            // Marked requested first, so an object whose read fails is not tried forever.
            Mutex::AutoLock activation(m_ActivationLock);
            for (InstanceID id : pending)
            {
                m_ActivationQueue[id].loadRequested = true;
                --m_UnrequestedEntries;
            }
        }
        LoadResolvedList(pending, true, nullptr);
        Mutex::AutoLock activation(m_ActivationLock);
        for (InstanceID id : pending)
        {
            // Preallocated objects whose file no longer has them are dropped.
            auto found = m_ActivationQueue.find(id);
            if (found != m_ActivationQueue.end() && !found->second.read)
            {
                DeleteUnregisteredObject(found->second.object);
                m_ActivationQueue.erase(found);
            }
        }
    }
}

void PersistentManager::LoadObjectList(const InstanceID* ids, size_t count, bool sort, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_FileLock);
    dynamic_array<InstanceID> list(kMemTempAlloc);
    list.assign(ids, ids + count);
    FilterAlreadyLoaded(list.data(), list.size());
    LoadResolvedList(list, sort, progress);
    LoadPreallocatedObjects();
}

void PersistentManager::LoadObjects(const InstanceID* ids, size_t count)
{
    LoadObjectList(ids, count, false);
    IntegratePending();
}

// Bulk loads read front to back through larger blocks. Answers the file's own source, which the
// caller puts back.
CacheReaderBase* PersistentManager::SwapInBulkReader(SerializedFile& file)
{
    FileCacherRead* bulk = REDER_NEW(FileCacherRead, m_Label)(m_Label, file.GetBlockSource()->GetPathName().c_str(), 1024 * 1024, true);
    return file.ReplaceBlockSource(bulk);
}

bool PersistentManager::LoadFileCompletely(const char* path, const int64_t* localIDs, InstanceID* outIDs, int32_t count, uint32_t flags, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_FileLock);
    const bool previousPreallocate = m_PreallocateReferences;
    m_PreallocateReferences = (flags & kLoadFilePreallocateReferences) != 0;
    int32_t index = InsertPathName(path, true);
    SerializedFile* file = GetStreamForFileIndex(index).file;
    if (file == nullptr)
    {
        m_PreallocateReferences = previousPreallocate;
        return true;
    }
    CacheReaderBase* own = SwapInBulkReader(*file);

    dynamic_array<int64_t> allIDs(kMemTempAlloc);
    dynamic_array<InstanceID> allInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        for (const ObjectEntry& entry : file->GetObjects())
            allIDs.push_back(entry.pathID);
        allInstanceIDs.resize_initialized(allIDs.size(), 0);
        localIDs = allIDs.data();
        outIDs = allInstanceIDs.data();
        count = int32_t(allIDs.size());
        if (progress != nullptr)
            progress->total += float(count);
    }

    int64_t smallest = 0;
    int64_t largest = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        smallest = std::min(smallest, localIDs[i]);
        largest = std::max(largest, localIDs[i]);
    }
    // One range for the file only when every ID of it fits; else IDs are handed out one by one.
    InstanceID first = 0;
    const bool range = (flags & kLoadFilePreallocateIDs) != 0 && m_Remapper.BeginPreallocatedRange(index, smallest, largest, first);
    if (!range && count > 0)
        m_Remapper.ReserveForFile(index, largest, size_t(count));
    {
        Mutex::AutoLock activation(m_ActivationLock);
        m_ActivationQueue.reserve(m_ActivationQueue.size() + size_t(count));
    }
    if (range)
        for (int32_t i = 0; i < count; ++i)
            outIDs[i] = InstanceID(uint32_t(first) + 2u * uint32_t(localIDs[i]));
    else
    {
        m_Remapper.IdentifiersToInstanceIDs(index, localIDs, outIDs, size_t(std::max(count, 0)));
        FilterAlreadyLoaded(outIDs, size_t(count));
    }

    // Without scripting hooks or progress callbacks, objects are produced a run at a time in one
    // hold of the activation lock and marked read together in another. Otherwise each is marked
    // read in the hold that produces the next one, unless callbacks must see it read first.
    const bool markAtOnce = progress != nullptr && !progress->callbacks.empty();
    const bool scripting = m_ScriptingHooks.produce != nullptr || m_ScriptingHooks.createScriptInstance != nullptr;
    if (!markAtOnce && !scripting)
        LoadObjectsInRuns(*file, index, localIDs, outIDs, count, !range, progress);
    ReadObjectToMark toMark;
    for (int32_t i = 0; i < count && !IsAborting() && (markAtOnce || scripting); ++i)
    {
        if (progress != nullptr)
            progress->Step();
        if (outIDs[i] == 0)
            continue;
        Object* object = ReadObjectFromFile(outIDs[i], {index, localIDs[i]}, *file, !range, toMark);
        if (markAtOnce && toMark.object != nullptr)
        {
            Mutex::AutoLock activation(m_ActivationLock);
            MarkObjectRead(toMark);
        }
        if (object != nullptr && progress != nullptr)
            progress->Loaded(*object);
    }
    if (toMark.object != nullptr)
    {
        Mutex::AutoLock activation(m_ActivationLock);
        MarkObjectRead(toMark);
    }
    LoadPreallocatedObjects();
    if (range)
        m_Remapper.EndPreallocatedRange();
    REDER_DELETE(file->ReplaceBlockSource(own), m_Label);
    m_PreallocateReferences = previousPreallocate;
    return false;
}

bool PersistentManager::LoadFileCompletely(const char* path)
{
    bool failed = LoadFileCompletely(path, nullptr, nullptr, -1, 0);
    IntegrateAll();
    return failed;
}

void PersistentManager::IntegratePending()
{
    for (;;)
    {
        {
            Mutex::AutoLock activation(m_ActivationLock);
            if (m_ActivationQueue.empty())
                return;
        }
        LoadPreallocatedObjects();
        // What is left is being read by another thread, or waits for an aborted load: spinning
        // on it would hang this thread.
        if (IntegrateAll() == 0)
            return;
    }
}

size_t PersistentManager::IntegrateAll()
{
    AwakeAfterLoadQueue queues(kMemTempAlloc);
    {
        Mutex::AutoLock activation(m_ActivationLock);
        struct ReadyObject
        {
            InstanceID id;
            Object* object;
        };
        dynamic_array<ReadyObject> ready(kMemTempAlloc);
        ready.reserve(m_ActivationQueue.size());
        for (const auto& [id, entry] : m_ActivationQueue)
        {
            if (entry.read)
                ready.push_back({id, entry.object});
        }
        // A drained queue lets go of the slots a large load grew it to; otherwise only the read
        // entries leave.
        if (ready.size() == m_ActivationQueue.size())
            m_ActivationQueue = ActivationQueue();
        else
            for (const ReadyObject& object : ready)
                m_ActivationQueue.erase(object.id);
        // Objects are queued for awakening in ID order, as consistency checks run in that order.
        if (!std::is_sorted(ready.begin(), ready.end(), [](const ReadyObject& a, const ReadyObject& b) { return a.id < b.id; }))
            std::sort(ready.begin(), ready.end(), [](const ReadyObject& a, const ReadyObject& b) { return a.id < b.id; });
        // Registered in the order of adding: each class keeps to one queue, so every class's
        // objects register in the same order as queue by queue.
        Mutex::AutoLock objects(GetObjectMutex());
        for (size_t i = 0; i < ready.size(); ++i)
        {
            if (i + 8 < ready.size())
                __builtin_prefetch(ready[i + 8].object);
            queues.AddAndRegister(*ready[i].object, ready[i].id);
        }
        queues.EndRegistering();
    }
    queues.CheckConsistency();
    queues.AwakeAll(kAwakeAfterLoad);
    return queues.GetCount();
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToIdentifier(object.GetInstanceID(), identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    const TypeTree* storedTree = nullptr;
    bool throughTypeTree = false;
    m_ActiveReadFile = identifier.serializedFileIndex;
    bool read = file->ReadObject(identifier.localIdentifierInFile, 1, true, storedTree, throughTypeTree, object);
    if (read)
        object.AwakeAfterThreadedLoad();
    m_ActiveReadFile = -1;
    if (!read)
        return false;
    object.AwakeAfterLoad(kAwakeAfterLoad);
    IntegratePending();
    return true;
}

void PersistentManager::GetLocalIDsOfFile(const char* path, dynamic_array<int64_t>& localIDs)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedFile* file = GetSerializedFile(path);
    if (file == nullptr)
        return;
    for (const ObjectEntry& entry : file->GetObjects())
        localIDs.push_back(entry.pathID);
}

const TypeRecord* PersistentManager::GetStoredClassOfInstanceID(InstanceID id)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToIdentifier(id, identifier))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    return file != nullptr ? file->GetObjectClass(identifier.localIdentifierInFile) : nullptr;
}

const TypeRecord* PersistentManager::GetStoredClass(const char* path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedFile* file = GetFileIfObjectAvailable(InsertPathName(path, true), localIdentifier);
    return file != nullptr ? file->GetObjectClass(localIdentifier) : nullptr;
}

void PersistentManager::GetStoredClassesOfInstanceIDs(const InstanceID* ids, size_t count, const TypeRecord** classes, SerializedObjectIdentifier* identifiers)
{
    Mutex::AutoLock lock(m_FileLock);
    for (size_t i = 0; i < count; ++i)
    {
        classes[i] = GetStoredClassOfInstanceID(ids[i]);
        if (identifiers != nullptr && !m_Remapper.InstanceIDToIdentifier(ids[i], identifiers[i]))
            identifiers[i] = SerializedObjectIdentifier();
    }
}

void PersistentManager::GetObjectsAndClassesOfFile(const char* path, dynamic_array<int64_t>& localIDs, dynamic_array<const TypeRecord*>& classes)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedFile* file = GetSerializedFile(path);
    if (file == nullptr)
        return;
    for (const ObjectEntry& entry : file->GetObjects())
    {
        localIDs.push_back(entry.pathID);
        classes.push_back(file->GetObjectClass(entry.pathID));
    }
}

void PersistentManager::CollectLoadedInstanceIDsOfFile(const char* path, std::set<InstanceID>& ids)
{
    Mutex::AutoLock lock(m_FileLock);
    int32_t index = InsertPathName(path, false);
    if (index == -1)
        return;
    dynamic_array<InstanceID> mapped(kMemTempAlloc);
    m_Remapper.GetInstanceIDsOfFile(index, mapped);
    for (InstanceID id : mapped)
    {
        if (IsRegisteredInstanceID(id))
            ids.insert(id);
    }
}

bool PersistentManager::IsObjectAvailable(InstanceID id)
{
    const TypeRecord* type = GetStoredClassOfInstanceID(id);
    return type != nullptr && !type->isAbstract;
}

Object* PersistentManager::FindOrLoadObjectLocked(InstanceID id)
{
    Mutex::AutoLock lock(m_FileLock);
    if (IsRegisteredInstanceID(id))
        return ResolveInstanceID(id);
    if (Object* queued = FindQueuedObject(id))
        return queued;
    return LoadObjectNoIntegration(id);
}

void PersistentManager::InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID)
{
    LocalSerializedObjectIdentifier identifier = InstanceIDToLocalSerializedObjectIdentifier(id);
    fileIndex = identifier.localSerializedFileIndex;
    localID = identifier.localIdentifierInFile;
}

InstanceID PersistentManager::SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID)
{
    return LocalSerializedObjectIdentifierToInstanceID({fileID, pathID});
}

core::string PathNamePersistentManager::PathIndexToPath(int32_t index) const
{
    Mutex::AutoLock lock(GetFileLock());
    if (index < 0 || size_t(index) >= m_Paths.size())
        return core::string();
    return m_Paths[size_t(index)];
}

int32_t PathNamePersistentManager::InsertPathNameInternal(const char* path, bool create)
{
    core::string key = ToLowerASCII(path);
    auto found = m_LowercaseToIndex.find(key);
    if (found != m_LowercaseToIndex.end())
        return found->second;
    if (!create)
        return -1;
    int32_t index = int32_t(m_Paths.size());
    m_LowercaseToIndex.emplace(key, index);
    m_Paths.push_back(core::string(path));
    return index;
}

void CreatePersistentManager()
{
    if (s_PersistentManager != nullptr)
        return;
    s_PersistentManager = REDER_NEW(PathNamePersistentManager, kMemManager)(kMemManager);
    RegisterStoredValueConverters();
    SetPersistentManagerInterface(s_PersistentManager);
}

void DestroyPersistentManager()
{
    if (s_PersistentManager == nullptr)
        return;
    SetPersistentManagerInterface(nullptr);
    REDER_DELETE(s_PersistentManager, kMemManager);
    s_PersistentManager = nullptr;
}

PersistentManager* GetPersistentManager()
{
    return s_PersistentManager;
}
