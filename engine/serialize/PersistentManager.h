// Ties live objects to the serialized files they are stored in: a table of file paths (a path's
// position is its global file index), the files opened on first use, and the two-way map between
// instance IDs and stored identities (global file index, local identifier).
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/serialize/InstanceIDRemapper.h"
#include "engine/serialize/SerializedFileRecords.h"

class AwakeAfterLoadQueue;
class CacheReaderBase;
class Object;
class SerializedFile;
class TypeTree;
struct ManagedObject; // an object of the scripting runtime

// The form stored in object references: local file ID 0 is the file itself, n its n-th external
// reference.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

struct StreamEntry
{
    SerializedFile* file = nullptr;
    int64_t highestLocalIdentifier = 0;
    // Local identifiers destroyed from the file: never loaded from it again. Made on first use.
    dynamic_array<int64_t>* destroyedLocalIdentifiers = nullptr;
    // 0 success, else the code of the last failed open.
    int32_t lastOpenResult = 0;
};

// An object produced or read but not yet integrated (registered and awakened).
struct ActivationEntry
{
    Object* object = nullptr;
    const TypeTree* storedTree = nullptr;
    bool readThroughTypeTree = false;
    bool read = false;           // the data is in: the object may be integrated
    bool loadRequested = false;  // a read was asked for (clear: only preallocated)
};

// Progress of a bulk load, shared by the loads of one operation.
struct LoadProgress
{
    typedef void (*Callback)(Object& object, void* userData);
    struct CallbackEntry
    {
        Callback function;
        void* userData;
    };

    float* fraction = nullptr; // receives done x scale / total (1 while total is 0); may be null
    float scale = 1.0f;
    float total = 0.0f; // a whole-file load adds its object count
    float done = 0.0f;
    dynamic_array<CallbackEntry> callbacks{kMemTempAlloc}; // called with each loaded object

    // Counts one more object (never past the total) and publishes the fraction.
    void Step();
    void Loaded(Object& object);
};

// Flags of LoadFileCompletely.
enum LoadFileFlags : uint32_t
{
    kLoadFilePreallocateIDs = 1,        // one ID range for the whole file; objects are not persistent
    kLoadFilePreallocateReferences = 2, // every resolved reference produces its object at once
};

// What the scripting side does for objects the manager produces for loading. The object model
// cannot reach the scripting runtime, so the scripting start-up installs these; each may be null.
struct PersistentManagerScriptingHooks
{
    // A managed counterpart for a produced object, or null. For a script host it is the candidate
    // script instance.
    ManagedObject* (*produce)(void* userData, InstanceID id, const TypeRecord* type, Object& object) = nullptr;
    void* userData = nullptr;
    // Binds a managed object to its native object (unless that already has a live one).
    void (*bind)(ManagedObject* managed, Object& object) = nullptr;
    // Hands a produced script host whose stored form names a script to script-instance creation:
    // scriptID is the script's instance ID, script the MonoScript object when it is alive or in
    // the activation queue (there possibly not read yet; else null), instance what produce gave
    // (null without one). The hook sets the host's script and binds the instance when its class
    // is the script's class, else creates one. It runs on the loading thread too, with the file
    // lock held, so it must not load the script through a reference.
    void (*createScriptInstance)(Object& host, InstanceID scriptID, Object* script, ManagedObject* instance) = nullptr;
};

class PersistentManager : public IPersistentManager
{
public:
    explicit PersistentManager(MemLabelId label);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The global index of the path (ASCII case ignored); -1 when unknown and not create.
    int32_t InsertPathName(const char* path, bool create);
    virtual core::string PathIndexToPath(int32_t index) const = 0;
    ExternalReference PathIndexToExternalReference(int32_t index) const;

    // An empty real path removes the entry.
    void SetPathRemap(const char* path, const char* realPath);
    // The registered real path, else the file system's absolute form of the path.
    core::string RemapPath(const char* path) const;

    // The entry of a known index, its file opened on first use (an unopenable file leaves it
    // empty). The reference is valid until the next path is inserted.
    StreamEntry& GetStreamForFileIndex(int32_t index);
    SerializedFile* GetSerializedFile(const char* path);
    bool IsStreamLoaded(const char* path);
    bool IsStreamNameLoaded(const char* path);

    bool LoadExternalStream(const char* pathName, const char* realPath, uint32_t options, uint32_t baseOffset = 0, uint32_t size = 0xFFFFFFFFu);
    void UnloadStream(const char* path, bool freeDestroyedList);
    // Closes every open file that is not a stream and has no destroyed objects.
    void UnloadUnusedStreams();
    // Forgets the identities of every object of the file.
    void ForgetFile(const char* path);

    // Local identifier 0 gives 0; file index -1 is the file being read (none: 0).
    InstanceID LocalSerializedObjectIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& identifier);
    InstanceID LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier)
    {
        return LocalSerializedObjectIdentifierToInstanceID(-1, identifier);
    }
    // The form of the ID inside the file being written: (0, 0) for 0, for an ID without file
    // identity and while no file is written. A file not referenced yet joins the written file's
    // external references.
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(InstanceID id);
    InstanceID PathAndLocalIDToInstanceID(const char* path, int64_t localIdentifier);
    core::string InstanceIDToPathName(InstanceID id);

    // The opened file when it holds the local identifier and the object was not destroyed from it.
    SerializedFile* GetFileIfObjectAvailable(int32_t index, int64_t localIdentifier);
    // Complete also marks the object destroyed in its file, so it never loads from there again.
    void MakeObjectUnpersistent(InstanceID id, bool complete) override;

    // The object of a reference that is not in memory: read, registered and awakened. Null for
    // an unknown or unreadable object, and while another object is being read.
    Object* ReadObject(InstanceID id);
    // Reads the object into the activation queue without integrating it.
    Object* LoadObjectNoIntegration(InstanceID id);
    // Produces the object of a resolved reference at once; it is read later.
    void PreallocateObject(InstanceID id);
    // Reads the objects with the given local identifiers (all of the file when localIDs is null)
    // into the activation queue; outIDs receives their instance IDs (0: already loaded). True when
    // the file cannot be opened.
    bool LoadFileCompletely(const char* path, const int64_t* localIDs, InstanceID* outIDs, int32_t count, uint32_t flags, LoadProgress* progress = nullptr);
    // Loads and integrates every object of the file. True on failure.
    bool LoadFileCompletely(const char* path) override;
    void LoadObjectList(const InstanceID* ids, size_t count, bool sort, LoadProgress* progress = nullptr);
    void LoadObjects(const InstanceID* ids, size_t count) override;
    // Reads what was preallocated, then registers and awakens everything queued.
    void IntegratePending();
    // Registers and awakens every read object of the queue; returns how many.
    size_t IntegrateAll();
    Object* FindQueuedObject(InstanceID id);
    // Moves the read objects of the IDs out of the activation queue into queues, for the caller
    // to register and awaken; IDs not queued or not read yet are skipped.
    void TakeObjectsFromQueue(const InstanceID* ids, size_t count, AwakeAfterLoadQueue& queues);
    // Takes the activation lock unless another thread holds it.
    bool TryLockActivation();
    // Called with the activation lock held, which it releases: takes the read object out of the
    // queue, registers it and awakens it. Null when the ID is not queued or not read yet.
    Object* IntegrateObject(InstanceID id);
    // Main-thread integration in time slices: integrates the IDs in order (the caller passes them
    // in awake order) until the budget is spent, at least one per call, or the activation lock is
    // busy. Returns how many of the IDs are done, so the next frame resumes there.
    size_t IntegrateWithinBudget(const InstanceID* ids, size_t count, uint64_t budgetNanoseconds);
    // While set, the load loops stop early.
    void SetAbort(bool abort) { m_Abort.store(abort ? 1u : 0u); }
    bool IsAborting() const { return m_Abort.load() != 0; }
    bool ReloadFromDisk(Object& object);
    void GetLocalIDsOfFile(const char* path, dynamic_array<int64_t>& localIDs);
    const TypeRecord* GetStoredClassOfInstanceID(InstanceID id);
    const TypeRecord* GetStoredClass(const char* path, int64_t localIdentifier);
    // classes[i] is the stored class of ids[i] (null: unknown); identifiers, when given, receive
    // each ID's stored identity ((-1, 0): none).
    void GetStoredClassesOfInstanceIDs(const InstanceID* ids, size_t count, const TypeRecord** classes, SerializedObjectIdentifier* identifiers = nullptr);
    void GetObjectsAndClassesOfFile(const char* path, dynamic_array<int64_t>& localIDs, dynamic_array<const TypeRecord*>& classes);
    // Adds the IDs of the file's objects that are alive in memory.
    void CollectLoadedInstanceIDsOfFile(const char* path, std::set<InstanceID>& ids);
    bool IsObjectAvailable(InstanceID id);

    // The object model's side.
    Object* LoadObject(InstanceID id) override { return ReadObject(id); }
    Object* FindObjectBeingLoaded(InstanceID id) override { return FindQueuedObject(id); }
    Object* FindOrLoadObjectLocked(InstanceID id) override;
    bool IsObjectLoadable(InstanceID id) override { return IsObjectAvailable(id); }
    void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) override;
    InstanceID SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID) override;
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) override { return PathAndLocalIDToInstanceID(path, localID); }

    void SetScriptingHooks(const PersistentManagerScriptingHooks& hooks);
    const PersistentManagerScriptingHooks& GetScriptingHooks() const { return m_ScriptingHooks; }

    void SetActiveReadFile(int32_t index)
    {
        Mutex::AutoLock lock(m_FileLock);
        m_ActiveReadFile = index;
    }
    // The file whose objects are being written (-1: none); references then convert into its
    // external references.
    void SetActiveWriteFile(int32_t index);
    int32_t GetActiveWriteFile() const { return m_ActiveWriteFile; }
    int32_t GetActiveReadFile() const { return m_ActiveReadFile; }
    InstanceIDRemapper& GetRemapper() { return m_Remapper; }
    Mutex& GetFileLock() const { return m_FileLock; }

protected:
    virtual int32_t InsertPathNameInternal(const char* path, bool create) = 0;

private:
    void GrowFileTables();
    void RegisterFileExternals(int32_t index);
    void CloseStream(int32_t index);
    void MarkLocalIDDestroyed(InstanceID id);
    Object* LoadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile* file, bool persistent);
    // An object read whose entry is still to be marked read.
    struct ReadObjectToMark
    {
        InstanceID id = 0;
        Object* object = nullptr;
        const TypeTree* storedTree = nullptr;
        bool throughTypeTree = false;
    };
    Object* ReadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile& file, bool persistent, ReadObjectToMark& toMark);
    bool ReadProducedObject(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile& file, bool persistent, Object& object,
                            ReadObjectToMark& toMark);
    void LoadObjectsInRuns(SerializedFile& file, int32_t index, const int64_t* localIDs, const InstanceID* ids, int32_t count, bool persistent,
                           LoadProgress* progress);
    Object* FindOrProduceLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request, bool* alreadyRead);
    Object* ProduceObjectForLoad(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request);
    // With the file lock held. alreadyRead (may be null) tells whether a queued object was read
    // already; toMark (may be null) is marked read first, in the same hold of the activation lock.
    Object* ProduceObjectLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id, bool request, bool* alreadyRead,
                                ReadObjectToMark* toMark);
    Object* QueueProducedObject(InstanceID id, Object* object, bool request);
    Object* ProduceObjectOfStoredClass(SerializedFile& file, const SerializedObjectIdentifier& identifier, InstanceID id);
    void LoadPreallocatedObjects();
    // Zeroes the IDs that are queued or alive.
    void FilterAlreadyLoaded(InstanceID* ids, size_t count);
    struct ResolvedObject
    {
        SerializedObjectIdentifier identifier;
        InstanceID id;
    };
    void ResolveIdentifiers(const dynamic_array<InstanceID>& ids, bool sort, LoadProgress* progress, dynamic_array<ResolvedObject>& items);
    // Loads each non-zero ID, in (file, local identifier) order when sort is set.
    void LoadResolvedList(dynamic_array<InstanceID>& ids, bool sort, LoadProgress* progress);
    Object* TakeReadyObject(InstanceID id);
    void MarkObjectRead(InstanceID id, Object& object, const TypeTree* storedTree, bool throughTypeTree);
    void MarkObjectRead(ReadObjectToMark& read);
    CacheReaderBase* SwapInBulkReader(SerializedFile& file);

    MemLabelId m_Label;
    std::vector<StreamEntry> m_Streams;
    std::vector<std::map<int32_t, int32_t>> m_GlobalToLocal;
    std::vector<std::map<int32_t, int32_t>> m_LocalToGlobal;
    InstanceIDRemapper m_Remapper;
    std::map<core::string, core::string> m_PathRemaps; // keyed by the lower-case path, as paths are
    int32_t m_ActiveReadFile = -1;
    int32_t m_ActiveWriteFile = -1;
    std::set<core::string> m_LoadedStreamNames;
    // A file's objects get consecutive IDs: keyed by ID / 2, they sit in consecutive slots.
    struct ActivationIDHash
    {
        uint32_t operator()(InstanceID id) const { return uint32_t(id) << 2; }
    };
    using ActivationQueue = core::hash_map<InstanceID, ActivationEntry, ActivationIDHash>;
    ActivationQueue m_ActivationQueue;
    // Queued entries whose load was not requested (preallocated): none spares the scan for them.
    size_t m_UnrequestedEntries = 0;
    bool m_PreallocateReferences = false;
    PersistentManagerScriptingHooks m_ScriptingHooks;
    std::atomic<uint32_t> m_Abort{0};
    mutable Mutex m_FileLock;
    Mutex m_ActivationLock;
    Mutex m_NamesLock;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(MemLabelId label) : PersistentManager(label) {}

    core::string PathIndexToPath(int32_t index) const override;

protected:
    int32_t InsertPathNameInternal(const char* path, bool create) override;

private:
    std::map<core::string, int32_t> m_LowercaseToIndex;
    std::vector<core::string> m_Paths;
};

// The engine's one manager: made at start-up (it also enters the stored-value converters and
// plugs into the object model), destroyed at shutdown with every file it holds open.
void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* GetPersistentManager();
