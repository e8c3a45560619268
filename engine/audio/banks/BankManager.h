// Turns sound bank files into the kit's objects and media. Requests run one at a time in the
// order they were queued: on the thread "AK::BankManager" (queued) or in the caller's (direct).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankMediaChunks.h"
#include "engine/audio/banks/BankReader.h"
#include "engine/audio/banks/CallbackRegistry.h"
#include "engine/audio/banks/LoadedBank.h"
#include "engine/audio/banks/MediaTable.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/Thread.h"

enum BankRequestKind : int32_t
{
    RequestLoadBank = 0,
    RequestUnloadBank = 1,
    RequestPrepareEvents = 2,
    RequestUnprepareEvents = 3,
    RequestPrepareGameSyncs = 4,
    RequestUnprepareAllEvents = 5,
    RequestPrepareBank = 6,
    RequestUnprepareBank = 7,
    RequestClearBanks = 8,
    RequestReleaseMedia = 10,
};

enum BankSourceKind : int32_t
{
    SourceByName = 0,
    SourceByFileID = 1,
    SourceMemoryInPlace = 2,
    SourceMemoryCopied = 3,
};

enum BankLoadMode : int32_t
{
    LoadModeNormal = 0,
    LoadModeStructureAndMedia = 1,
    LoadModeStructureOnly = 2,
    LoadModeMediaOnly = 3,
};

struct BankRequest
{
    int32_t kind = RequestLoadBank;
    uint32_t bankID = 0;
    char* fileName = nullptr;
    bool ownsName = false;
    BankCallback callback = nullptr;
    void* cookie = nullptr;
    int32_t source = SourceByName;
    const void* memory = nullptr;
    uint32_t memorySize = 0;
    uint32_t mediaID = 0;
    uint32_t prepareContent = 0;   // bank preparation: 1 structure and media, else structure only
    bool decode = false;
    std::vector<uint32_t> ids;     // events, or game-sync values
    uint32_t gameSyncType = 0;
    uint32_t gameSyncGroup = 0;
    bool prepare = true;           // game syncs: prepare, or unprepare
};

class BankManager;

// The 5 bytes before each item of a hierarchy chunk.
struct HierarchyItemHead
{
    uint8_t objectType = 0;   // an AK::HierarchyObjectType, or one the reader does not know
    uint32_t payloadSize = 0;
};

// Reads the hierarchy items that the reader does not dispatch itself (the music objects).
class HierarchyExtensionHandler
{
public:
    virtual ~HierarchyExtensionHandler() = default;
    // 1 made the object, 3 not one of its types (the reader skips it), else a failure.
    virtual AK::AKRESULT ReadItem(BankManager& manager, const HierarchyItemHead& head, LoadedBank& bank, uint32_t bankID) = 0;
};

// The last one initialised serves the kit's voices their media.
class BankManager final : private AK::MediaPreparer, private AK::VoiceMediaSource
{
public:
    enum class Variant
    {
        Queued,
        Direct,
    };
    explicit BankManager(Variant variant);
    ~BankManager();
    BankManager(const BankManager&) = delete;
    BankManager& operator=(const BankManager&) = delete;

    AK::AKRESULT Initialise();
    void Terminate();
    // The request is copied; an owned name is freed once the request is done or dropped.
    AK::AKRESULT QueueRequest(const BankRequest& request);
    void StopThread();
    void CancelCookie(void* cookie);

    // The kit's interface: synchronous forms wait for the request's result.
    AK::AKRESULT LoadBank(const char* name, uint32_t* bankID);
    AK::AKRESULT LoadBank(const char* name, BankCallback callback, void* cookie, uint32_t* bankID);
    AK::AKRESULT LoadBankFromMemory(const void* memory, uint32_t size, bool inPlace, uint32_t* bankID);
    AK::AKRESULT LoadBankFromMemory(const void* memory, uint32_t size, bool inPlace, BankCallback callback, void* cookie, uint32_t* bankID);
    AK::AKRESULT UnloadBank(uint32_t bankID, const void* inPlaceMemory);
    AK::AKRESULT UnloadBank(uint32_t bankID, const void* inPlaceMemory, BankCallback callback, void* cookie);
    AK::AKRESULT ClearBanks();
    // Content 1: the bank's objects and its media, each in a block of its own (decoded to PCM
    // with decode); other values: the objects only.
    AK::AKRESULT PrepareBank(const char* name, uint32_t content = 0, bool decode = false);
    AK::AKRESULT UnprepareBank(const char* name);
    // Media of events, loaded once however many preparations share them: an unknown event gives
    // 15 and undoes the request's others.
    AK::AKRESULT PrepareEvents(const std::vector<uint32_t>& eventIDs);
    AK::AKRESULT UnprepareEvents(const std::vector<uint32_t>& eventIDs);
    AK::AKRESULT UnprepareAllEvents();
    // Media of what plays for the values of a switch (type 0) or state (type 1) group.
    AK::AKRESULT PrepareGameSyncs(uint32_t type, uint32_t groupID, bool prepare, const std::vector<uint32_t>& valueIDs);
    // Waits for a request queued with the wait record's callback.
    AK::AKRESULT RunSynchronously(BankRequest request);

    // Voices take media and give them back; a media from a bank holds a user of that bank.
    MediaView GetMedia(uint32_t mediaID);
    void ReleaseMedia(uint32_t mediaID, LoadedBank* bank);
    void ReleaseBankUser(LoadedBank* bank, bool silent);
    // Media in the game's own memory, served like a bank's until unset. Unsetting media that are
    // still held stops the voices playing that memory and answers 99.
    AK::AKRESULT SetMedia(const GameMediaItem* items, uint32_t count);
    AK::AKRESULT UnsetMedia(const GameMediaItem* items, uint32_t count);

    LoadedBank* FindBank(uint32_t bankID, const void* inPlaceMemory = nullptr);
    size_t BankCount();
    const char* BankName(uint32_t bankID);
    AK::AKRESULT AddBankName(uint32_t bankID, std::string name);
    void SetHierarchyExtension(HierarchyExtensionHandler* handler) { m_Extension = handler; }
    HierarchyExtensionHandler* HierarchyExtension() const { return m_Extension; }
    BankReader& Reader() { return m_Reader; }
    MediaTable& Media() { return m_Media; }
    AK::AKRESULT LastResult() const { return m_LastResult; }

    static uint32_t BankIDFromName(const char* name);
    // Reads a bank image's ID before it is queued; banks used in place must be aligned as asked.
    AK::AKRESULT BankIDFromMemory(const void* memory, uint32_t size, bool checkAlignment, uint32_t* bankID) const;
    // Set before any bank loads: the bank thread reads it.
    void SetHeaderMixing(const BankHeaderMixing& mixing) { m_HeaderMixing = mixing; }

private:
    struct BankKey
    {
        uint32_t bankID;
        uint64_t address;
        bool operator==(const BankKey&) const = default;
    };
    struct BankKeyHash
    {
        uint32_t operator()(const BankKey& key) const;
    };

    static void* ThreadMain(void* self);
    void Execute(BankRequest& request);
    AK::AKRESULT ExecuteLoad(const BankRequest& request, LoadedBank*& bank);
    AK::AKRESULT ReadChunks(const BankRequest& request, LoadedBank& bank, BankLoadMode mode);
    void CompleteLoad(AK::AKRESULT result, LoadedBank* bank);
    AK::AKRESULT ExecuteUnload(const BankRequest& request);
    AK::AKRESULT ExecuteClear();
    AK::AKRESULT ExecutePrepareBank(const BankRequest& request);
    AK::AKRESULT PrepareBankRecord(const BankRequest& request, BankLoadMode mode, bool explicitly);
    void ExecuteUnprepareBank(const BankRequest& request);
    void ReleasePrepare(LoadedBank* bank, bool force);
    AK::AKRESULT ExecutePrepareEvents(const BankRequest& request);
    AK::AKRESULT ExecuteUnprepareEvents(const BankRequest& request);
    AK::AKRESULT ExecuteUnprepareAllEvents();
    AK::AKRESULT ExecutePrepareGameSyncs(const BankRequest& request);
    AK::AKRESULT PrepareEvent(uint32_t eventID);
    AK::AKRESULT UnprepareEvent(uint32_t eventID);
    AK::AKRESULT PrepareActions(AK::Event& event);
    void UnprepareActions(AK::Event& event, size_t count);
    bool InActionWalk(const AK::IndexableObject* event) const;
    void UnprepareAction(AK::Action& action);
    AK::AKRESULT PrepareActionBank(uint32_t bankID);
    AK::AKRESULT LoadPendingMedia(std::vector<uint32_t>& loaded);
    void EndPreparation();
    AK::AKRESULT PrepareSourceMedia(const AK::MediaSourceInfo& source) override;
    void ReleaseSourceMedia(uint32_t mediaID) override;
    // Media whose header parses, for as long as the voice holds them: 16-bit PCM as frames, other
    // formats whole for the kit's codecs.
    bool TakeVoiceMedia(uint32_t mediaID, AK::VoiceMedia& media) override;
    void ReleaseVoiceMedia(uint32_t mediaID, const AK::VoiceMedia& media) override;
    void StartMediaUnload(LoadedBank* bank, BankCallback callback, void* cookie, bool wait);
    void ReleaseObjects(LoadedBank& bank, size_t first = 0);
    void FreeBank(LoadedBank* bank);
    void Complete(const BankRequest& request, uint32_t id, AK::AKRESULT result);

    Variant m_Variant;
    bool m_Initialised = false;
    Mutex m_QueueLock;
    std::vector<BankRequest> m_Queue;
    Semaphore m_Wake;
    Thread m_Thread;
    bool m_Stop = false;
    Mutex m_BankListLock;
    core::hash_map<BankKey, LoadedBank*, BankKeyHash> m_Banks;
    MediaTable m_Media;
    core::hash_map<uint32_t, std::string> m_BankNames;
    BankReader m_Reader;
    AK::AKRESULT m_LastResult = AK::ResultSuccess;
    CallbackRegistry m_Callbacks;
    HierarchyExtensionHandler* m_Extension = nullptr;
    BankHeaderMixing m_HeaderMixing;
    size_t m_ObjectsBeforeLoad = 0;
    // Inside a preparation the objects' media wait here, by file ID, until the structure is read.
    bool m_InPreparation = false;
    std::vector<AK::MediaSourceInfo> m_PendingMedia;
    // Events whose actions are being walked: a play-event action back into one of them is a cycle.
    std::vector<const AK::Event*> m_ActionWalk;
};
