#include "engine/audio/banks/BankManager.h"
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankMediaChunks.h"
#include "engine/audio/banks/GlobalSettingsChunks.h"
#include "engine/audio/banks/HierarchyReader.h"
#include "engine/audio/banks/MediaHeader.h"
#include "engine/core/logging/LogAssert.h"

using namespace AK;

namespace
{
constexpr uint32_t kReleaseBatch = 255;

uint32_t Tag(const char* text)
{
    uint32_t tag;
    std::memcpy(&tag, text, 4);
    return tag;
}

struct WaitRecord
{
    Semaphore done;
    AKRESULT result = ResultFail;
};

void StoreResultAndSignal(uint32_t, const void*, AKRESULT result, void* cookie)
{
    WaitRecord* record = static_cast<WaitRecord*>(cookie);
    record->result = result;
    record->done.Signal();
}

char* CopyBankFileName(const char* name)
{
    size_t length = std::strlen(name);
    bool hasExtension = length >= 4 && std::strcmp(name + length - 4, ".bnk") == 0;
    char* copy = static_cast<char*>(std::malloc(length + 5));
    std::memcpy(copy, name, length + 1);
    if (!hasExtension)
        std::memcpy(copy + length, ".bnk", 5);
    return copy;
}

void FreeOwnedName(BankRequest& request)
{
    if (request.ownsName)
        std::free(request.fileName);
    request.fileName = nullptr;
    request.ownsName = false;
}
} // namespace

uint32_t BankManager::BankKeyHash::operator()(const BankKey& key) const
{
    return core::HashInteger64(key.address ^ (uint64_t(key.bankID) << 32) ^ key.bankID);
}

BankManager::BankManager(Variant variant) : m_Variant(variant) {}

BankManager::~BankManager()
{
    Terminate();
}

AKRESULT BankManager::Initialise()
{
    AKRESULT result = m_Reader.Initialise();
    if (result != ResultSuccess)
        return result;
    if (m_Variant == Variant::Queued)
    {
        m_Queue.reserve(10);
        m_Stop = false;
        if (m_Thread.IsRunning())
            return ResultFail;
        m_Thread.SetName("AK::BankManager");
        if (m_Thread.Run(&BankManager::ThreadMain, this) != 0)
            return ResultFail;
    }
    m_Initialised = true;
    SetVoiceMediaSource(this);
    return ResultSuccess;
}

void* BankManager::ThreadMain(void* self)
{
    BankManager& manager = *static_cast<BankManager*>(self);
    while (true)
    {
        manager.m_Wake.WaitForSignal();
        while (true)
        {
            BankRequest request;
            {
                Mutex::AutoLock lock(manager.m_QueueLock);
                if (manager.m_Stop)
                    return nullptr;
                if (manager.m_Queue.empty())
                    break;
                request = manager.m_Queue.front();
                manager.m_Queue.erase(manager.m_Queue.begin());
            }
            manager.Execute(request);
            FreeOwnedName(request);
        }
    }
}

void BankManager::StopThread()
{
    if (m_Variant != Variant::Queued || !m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueLock);
        m_Stop = true;
    }
    m_Wake.Signal();
    m_Thread.WaitForExit(false);
}

void BankManager::Terminate()
{
    if (!m_Initialised)
        return;
    StopThread();
    // Prepared events hold their objects and media: the kit's objects outlive this manager.
    ExecuteUnprepareAllEvents();
    // Voices give their media back before the banks go.
    SetVoiceMediaSource(nullptr);
    {
        Mutex::AutoLock lock(m_QueueLock);
        for (BankRequest& request : m_Queue)
            FreeOwnedName(request);
        m_Queue.clear();
    }
    std::vector<LoadedBank*> banks;
    {
        Mutex::AutoLock lock(m_BankListLock);
        for (auto& [key, bank] : m_Banks)
            banks.push_back(bank);
        m_Banks.clear();
    }
    for (LoadedBank* bank : banks)
    {
        ReleaseObjects(*bank);
        bank->prepares = 0;
        ReleaseBankUser(bank, true);
    }
    m_Media.Clear();
    m_BankNames.clear();
    m_Reader.Terminate();
    m_Initialised = false;
}

AKRESULT BankManager::QueueRequest(const BankRequest& request)
{
    if (m_Variant == Variant::Direct)
    {
        if (request.callback != nullptr)
            m_Callbacks.Register(request.cookie);
        BankRequest copy = request;
        Execute(copy);
        FreeOwnedName(copy);
        return ResultSuccess;
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (request.callback != nullptr)
            m_Callbacks.Register(request.cookie);
        m_Queue.push_back(request);
    }
    m_Wake.Signal();
    return ResultSuccess;
}

void BankManager::CancelCookie(void* cookie)
{
    if (m_Variant == Variant::Queued)
        m_Callbacks.Cancel(cookie, m_Thread.IsCurrentThread());
}

AKRESULT BankManager::RunSynchronously(BankRequest request)
{
    WaitRecord record;
    request.callback = &StoreResultAndSignal;
    request.cookie = &record;
    AKRESULT status = QueueRequest(request);
    if (status != ResultSuccess)
        return status;
    if (m_Variant == Variant::Direct)
        return m_LastResult;
    record.done.WaitForSignal();
    return record.result;
}

uint32_t BankManager::BankIDFromName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
    {
        uint8_t c = static_cast<uint8_t>(name[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<uint8_t>(c + ('a' - 'A'));
        hash = (hash * 16777619u) ^ c;
    }
    return hash;
}

AKRESULT BankManager::BankIDFromMemory(const void* memory, uint32_t size, bool checkAlignment, uint32_t* bankID) const
{
    if (memory == nullptr || size < 28)
        return ResultInvalidParameter;
    const uint8_t* bytes = static_cast<const uint8_t*>(memory);
    BankHeader header;
    std::memcpy(&header.version, bytes + 8, 4);
    std::memcpy(&header.bankID, bytes + 12, 4);
    std::memcpy(&header.alignment, bytes + 20, 2);
    MixBankHeader(m_HeaderMixing, &header);
    *bankID = header.bankID;
    if (checkAlignment)
    {
        uint32_t required = header.version > 134 ? header.alignment : 16;
        if (required == 0 || reinterpret_cast<uintptr_t>(memory) % required != 0)
            return ResultMisaligned;
    }
    return ResultSuccess;
}

AKRESULT BankManager::LoadBank(const char* name, uint32_t* bankID)
{
    return LoadBank(name, nullptr, nullptr, bankID);
}

AKRESULT BankManager::LoadBank(const char* name, BankCallback callback, void* cookie, uint32_t* bankID)
{
    BankRequest request;
    request.kind = RequestLoadBank;
    request.bankID = BankIDFromName(name);
    request.fileName = CopyBankFileName(name);
    request.ownsName = true;
    request.source = SourceByName;
    request.callback = callback;
    request.cookie = cookie;
    if (bankID != nullptr)
        *bankID = request.bankID;
    return callback != nullptr ? QueueRequest(request) : RunSynchronously(request);
}

AKRESULT BankManager::LoadBankFromMemory(const void* memory, uint32_t size, bool inPlace, uint32_t* bankID)
{
    return LoadBankFromMemory(memory, size, inPlace, nullptr, nullptr, bankID);
}

AKRESULT BankManager::LoadBankFromMemory(const void* memory, uint32_t size, bool inPlace, BankCallback callback, void* cookie, uint32_t* bankID)
{
    BankRequest request;
    AKRESULT result = BankIDFromMemory(memory, size, inPlace, &request.bankID);
    if (result != ResultSuccess)
        return result;
    request.kind = RequestLoadBank;
    request.source = inPlace ? SourceMemoryInPlace : SourceMemoryCopied;
    request.memory = memory;
    request.memorySize = size;
    request.callback = callback;
    request.cookie = cookie;
    if (bankID != nullptr)
        *bankID = request.bankID;
    return callback != nullptr ? QueueRequest(request) : RunSynchronously(request);
}

AKRESULT BankManager::UnloadBank(uint32_t bankID, const void* inPlaceMemory)
{
    return UnloadBank(bankID, inPlaceMemory, nullptr, nullptr);
}

AKRESULT BankManager::UnloadBank(uint32_t bankID, const void* inPlaceMemory, BankCallback callback, void* cookie)
{
    BankRequest request;
    request.kind = RequestUnloadBank;
    request.bankID = bankID;
    request.source = inPlaceMemory != nullptr ? SourceMemoryInPlace : SourceByName;
    request.memory = inPlaceMemory;
    request.callback = callback;
    request.cookie = cookie;
    return callback != nullptr ? QueueRequest(request) : RunSynchronously(request);
}

AKRESULT BankManager::PrepareBank(const char* name, uint32_t content, bool decode)
{
    BankRequest request;
    request.prepareContent = content;
    request.decode = decode;
    request.kind = RequestPrepareBank;
    request.bankID = BankIDFromName(name);
    request.fileName = CopyBankFileName(name);
    request.ownsName = true;
    return RunSynchronously(request);
}

AKRESULT BankManager::UnprepareBank(const char* name)
{
    BankRequest request;
    request.kind = RequestUnprepareBank;
    request.bankID = BankIDFromName(name);
    return RunSynchronously(request);
}

AKRESULT BankManager::ClearBanks()
{
    BankRequest request;
    request.kind = RequestClearBanks;
    return RunSynchronously(request);
}

void BankManager::Complete(const BankRequest& request, uint32_t id, AKRESULT result)
{
    m_LastResult = result;
    const void* address = request.source == SourceMemoryInPlace ? request.memory : nullptr;
    m_Callbacks.Invoke(request.callback, id, address, result, request.cookie);
}

void BankManager::Execute(BankRequest& request)
{
    switch (request.kind)
    {
        case RequestLoadBank:
        {
            LoadedBank* bank = nullptr;
            AKRESULT result = ExecuteLoad(request, bank);
            CompleteLoad(result, bank);
            Complete(request, request.bankID, result);
            break;
        }
        case RequestUnloadBank:
        {
            AKRESULT result = ExecuteUnload(request);
            if (result != ResultSuccess)
                Complete(request, request.bankID, result);
            break;
        }
        case RequestClearBanks:
            Complete(request, 0, ExecuteClear());
            break;
        case RequestReleaseMedia:
            Complete(request, 0, m_Media.ReleaseHold(request.mediaID) > 0 ? ResultFail : ResultSuccess);
            break;
        case RequestPrepareBank:
            Complete(request, request.bankID, ExecutePrepareBank(request));
            break;
        case RequestUnprepareBank:
            ExecuteUnprepareBank(request);
            Complete(request, request.bankID, ResultSuccess);
            break;
        case RequestPrepareEvents:
            Complete(request, request.ids.size() == 1 ? request.ids[0] : 0, ExecutePrepareEvents(request));
            break;
        case RequestUnprepareEvents:
            Complete(request, request.ids.size() == 1 ? request.ids[0] : 0, ExecuteUnprepareEvents(request));
            break;
        case RequestPrepareGameSyncs:
            Complete(request, 0, ExecutePrepareGameSyncs(request));
            break;
        case RequestUnprepareAllEvents:
            Complete(request, 0, ExecuteUnprepareAllEvents());
            break;
        default:
            // Kind 9 and unknown kinds: nothing is done and nothing is reported.
            m_LastResult = ResultSuccess;
            break;
    }
}

LoadedBank* BankManager::FindBank(uint32_t bankID, const void* inPlaceMemory)
{
    Mutex::AutoLock lock(m_BankListLock);
    auto it = m_Banks.find(BankKey{bankID, reinterpret_cast<uint64_t>(inPlaceMemory)});
    return it != m_Banks.end() ? it->second : nullptr;
}

size_t BankManager::BankCount()
{
    Mutex::AutoLock lock(m_BankListLock);
    return m_Banks.size();
}

const char* BankManager::BankName(uint32_t bankID)
{
    auto it = m_BankNames.find(bankID);
    return it != m_BankNames.end() ? it->second.c_str() : nullptr;
}

AKRESULT BankManager::AddBankName(uint32_t bankID, std::string name)
{
    m_BankNames.try_emplace(bankID, std::move(name));
    return ResultSuccess;
}

AKRESULT BankManager::ExecuteLoad(const BankRequest& request, LoadedBank*& bank)
{
    uint64_t address = request.source == SourceMemoryInPlace ? reinterpret_cast<uint64_t>(request.memory) : 0;
    {
        Mutex::AutoLock lock(m_BankListLock);
        auto it = m_Banks.find(BankKey{request.bankID, address});
        if (it != m_Banks.end())
        {
            if ((it->second->flags & kBankHeldByLoad) != 0)
                return ResultAlreadyLoaded;
            // A prepared-only bank: this load takes a user of it, released again if it fails.
            bank = it->second;
            bank->users.fetch_add(1);
        }
    }
    if (bank == nullptr)
    {
        bank = new LoadedBank();
        bank->bankID = request.bankID;
        bank->address = address;
        bank->users = 1;
    }
    m_ObjectsBeforeLoad = bank->objects.size();
    return ReadChunks(request, *bank, LoadModeNormal);
}

AKRESULT BankManager::ReadChunks(const BankRequest& request, LoadedBank& bank, BankLoadMode mode)
{
    m_Reader.Reset();
    AKRESULT result = ResultSuccess;
    if (request.source == SourceMemoryInPlace || request.source == SourceMemoryCopied)
        result = m_Reader.SetMemorySource(request.memory, request.memorySize);
    else if (request.source == SourceByFileID || request.fileName == nullptr)
        result = m_Reader.OpenByFileID(request.bankID, 0, 0, request.cookie, true);
    else
        result = m_Reader.OpenByName(request.fileName, 0, request.cookie);
    if (result != ResultSuccess)
    {
        m_Reader.Close();
        return result;
    }
    bool inPlace = request.source == SourceMemoryInPlace;
    BankHeader header;
    bool older = false;
    result = ReadBankHeader(m_Reader, m_HeaderMixing, &header, &older);
    while (result == ResultSuccess)
    {
        uint8_t head[8];
        uint32_t delivered = 0;
        result = m_Reader.Read(head, 8, &delivered);
        if (result != ResultSuccess || delivered == 0)
            break;
        if (delivered < 8)
        {
            result = ResultInvalidFile;
            break;
        }
        uint32_t tag, size;
        std::memcpy(&tag, head, 4);
        std::memcpy(&size, head + 4, 4);
        if (older && tag != Tag("DATA") && tag != Tag("DIDX"))
        {
            result = ResultWrongVersion;
            break;
        }
        uint32_t skipped = 0;
        if (mode == LoadModeMediaOnly && tag != Tag("DIDX") && tag != Tag("DATA"))
        {
            // The structure was read by the first preparation: only the media come now.
            result = m_Reader.Skip(size, &skipped) == ResultSuccess && skipped == size ? ResultSuccess : ResultInvalidFile;
        }
        else if (tag == Tag("DIDX"))
        {
            if (mode == LoadModeStructureOnly)
                result = m_Reader.Skip(size, &skipped) == ResultSuccess && skipped == size ? ResultSuccess : ResultInvalidFile;
            else
                result = ReadMediaIndex(m_Reader, bank, size, inPlace);
        }
        else if (tag == Tag("DATA"))
        {
            // The data block is allocated with this alignment: a header's odd value is rounded up.
            bank.alignment = header.version > 134 && header.alignment != 0 ? std::bit_ceil(uint32_t(header.alignment)) : 16;
            if (mode == LoadModeNormal)
                result = LoadDataWhole(m_Reader, m_Media, bank, size, inPlace);
            else if (mode == LoadModeStructureAndMedia || mode == LoadModeMediaOnly)
                result = LoadMediaOneByOne(m_Reader, m_Media, bank, size, request.decode);
            else
                result = m_Reader.Skip(size, &skipped) == ResultSuccess && skipped == size ? ResultSuccess : ResultInvalidFile;
        }
        else if (tag == Tag("HIRC"))
            result = ReadHierarchyChunk(*this, bank, request.bankID);
        else if (tag == Tag("STID"))
            result = ReadBankNamesChunk(*this, size);
        else if (tag == Tag("STMG"))
            result = ReadGlobalSettingsChunk(m_Reader, size);
        else if (tag == Tag("ENVS"))
            result = ReadEnvironmentChunk(m_Reader, size);
        else if (tag == Tag("PLAT"))
            result = ReadPlatformChunk(m_Reader, size);
        else if (tag == Tag("INIT"))
            result = ReadPluginListChunk(m_Reader, size);
        else
        {
            result = m_Reader.Skip(size, &skipped);
            if (result == ResultSuccess && skipped < size)
                result = ResultInvalidFile;
        }
    }
    m_Reader.Close();
    return result;
}

void BankManager::CompleteLoad(AKRESULT result, LoadedBank* bank)
{
    if (result == ResultAlreadyLoaded || bank == nullptr)
        return;
    if (result == ResultSuccess)
    {
        Mutex::AutoLock lock(m_BankListLock);
        bank->flags |= kBankHeldByLoad;
        m_Banks.try_emplace(BankKey{bank->bankID, bank->address}, bank);
        return;
    }
    // A prepared bank keeps the objects its preparation made.
    ReleaseObjects(*bank, m_ObjectsBeforeLoad);
    bool listed = FindBank(bank->bankID, reinterpret_cast<const void*>(bank->address)) == bank;
    if (!listed)
        bank->prepares = 0;
    char message[96];
    std::snprintf(message, sizeof(message), "Sound bank %u could not be loaded (result %d)", bank->bankID, result);
    ErrorString(message);
    ReleaseBankUser(bank, true);
}

void BankManager::ReleaseObjects(LoadedBank& bank, size_t first)
{
    size_t i = first;
    while (i < bank.objects.size())
    {
        EngineLock lock;
        for (uint32_t n = 0; n < kReleaseBatch && i < bank.objects.size(); ++n, ++i)
            bank.objects[i]->ReleaseObject();
    }
    bank.objects.resize(first);
    if (first == 0)
        bank.objects.shrink_to_fit();
}

AKRESULT BankManager::ExecuteUnload(const BankRequest& request)
{
    uint64_t address = request.source == SourceMemoryInPlace ? reinterpret_cast<uint64_t>(request.memory) : 0;
    LoadedBank* bank = nullptr;
    {
        Mutex::AutoLock lock(m_BankListLock);
        auto it = m_Banks.find(BankKey{request.bankID, address});
        if (it == m_Banks.end())
            return ResultUnknownBank;
        if ((it->second->flags & kBankHeldByLoad) == 0)
            return ResultFail;
        bank = it->second;
        m_Banks.erase(it);
    }
    StartMediaUnload(bank, request.callback, request.cookie, m_Variant == Variant::Direct);
    return ResultSuccess;
}

AKRESULT BankManager::ExecuteClear()
{
    std::vector<LoadedBank*> banks;
    {
        Mutex::AutoLock lock(m_BankListLock);
        for (auto& [key, bank] : m_Banks)
        {
            if ((bank->flags & kBankHeldByLoad) != 0)
                banks.push_back(bank);
        }
        for (LoadedBank* bank : banks)
            m_Banks.erase(BankKey{bank->bankID, bank->address});
    }
    for (size_t i = banks.size(); i-- > 0;)
        StartMediaUnload(banks[i], nullptr, nullptr, true);
    return ResultSuccess;
}

void BankManager::StartMediaUnload(LoadedBank* bank, BankCallback callback, void* cookie, bool wait)
{
    ReleaseObjects(*bank);
    uint32_t bankID = bank->bankID;
    const void* address = reinterpret_cast<const void*>(bank->address);
    WaitRecord record;
    if (wait)
    {
        bank->pendingCallback = &StoreResultAndSignal;
        bank->pendingCookie = &record;
        m_Callbacks.Register(&record);
    }
    else
    {
        bank->pendingCallback = callback;
        bank->pendingCookie = cookie;
    }
    bank->unloading = true;
    struct Command
    {
        BankManager* manager;
        LoadedBank* bank;
    };
    Command* command = new Command{this, bank};
    PostAudioCommand(kCommandUnloadBank, bank, [](void* data) {
        Command* c = static_cast<Command*>(data);
        c->manager->ReleaseBankUser(c->bank, false);
        delete c;
    }, command);
    if (!wait)
        return;
    record.done.WaitForSignal();
    m_LastResult = record.result;
    m_Callbacks.Invoke(callback, bankID, address, record.result, cookie);
}

AKRESULT BankManager::SetMedia(const GameMediaItem* items, uint32_t count)
{
    return m_Media.RegisterGameMedia(items, count);
}

AKRESULT BankManager::UnsetMedia(const GameMediaItem* items, uint32_t count)
{
    if (items == nullptr)
        return ResultFail;
    if (!m_Media.UnregisterGameMedia(items, count))
        return ResultSuccess;
    EngineLock lock;
    for (uint32_t i = 0; i < count; ++i)
        StopVoicesOfMemory(items[i].data, items[i].size);
    return ResultInUse;
}

bool BankManager::TakeVoiceMedia(uint32_t mediaID, VoiceMedia& media)
{
    const MediaView view = GetMedia(mediaID);
    if (view.data == nullptr)
        return false;
    MediaHeaderInfo info;
    // With the channel word kept the parser only reads: bank memory stays as it is.
    const AKRESULT parsed = ParseMediaHeader(const_cast<uint8_t*>(view.data), view.size, &info, nullptr, kMediaHeaderKeepChannelWord);
    const uint8_t* format = view.data + info.formatOffset;
    const bool pcm16 = parsed == ResultSuccess && info.formatSize >= 16 && (LoadLE16(format) == 1 || LoadLE16(format) == 0xFFFE) &&
                       LoadLE16(format + 14) == 16 && LoadLE16(format + 2) != 0 && uint64_t(info.dataOffset) + info.dataSize <= view.size;
    if (parsed != ResultSuccess)
    {
        ReleaseMedia(mediaID, view.bank);
        return false;
    }
    media.holder = view.bank;
    if (!pcm16)
    {
        // Compressed media: the kit's codecs decode them from the whole media.
        media.encoded = view.data;
        media.encodedSize = view.size;
        return true;
    }
    media.channels = LoadLE16(format + 2);
    media.sampleRate = LoadLE32(format + 4);
    media.frames = view.data + info.dataOffset;
    media.frameCount = info.dataSize / (2u * media.channels);
    media.holder = view.bank;
    if (media.sampleRate == 0)
    {
        ReleaseMedia(mediaID, view.bank);
        return false;
    }
    return true;
}

void BankManager::ReleaseVoiceMedia(uint32_t mediaID, const VoiceMedia& media)
{
    ReleaseMedia(mediaID, static_cast<LoadedBank*>(const_cast<void*>(media.holder)));
}

MediaView BankManager::GetMedia(uint32_t mediaID)
{
    Mutex::AutoLock lock(m_BankListLock);
    return m_Media.GetMedia(mediaID);
}

void BankManager::ReleaseMedia(uint32_t mediaID, LoadedBank* bank)
{
    {
        Mutex::AutoLock lock(m_BankListLock);
        m_Media.ReleaseMedia(mediaID);
    }
    if (bank != nullptr)
        ReleaseBankUser(bank, false);
}

void BankManager::ReleaseBankUser(LoadedBank* bank, bool silent)
{
    BankCallback callback = nullptr;
    void* cookie = nullptr;
    int32_t prepares = 0;
    bool listed = false;
    {
        Mutex::AutoLock lock(m_BankListLock);
        if (bank->users.fetch_sub(1) - 1 > 0)
            return;
        Free(kMemMedia, bank->dataBlock);
        bank->dataBlock = nullptr;
        m_Media.UnregisterBankMedia(*bank);
        prepares = bank->prepares.load();
        callback = bank->pendingCallback;
        cookie = bank->pendingCookie;
        bank->pendingCallback = nullptr;
        // An unloaded bank that preparations still hold goes back in the list, where unprepare and
        // termination find it.
        if (prepares > 0 && bank->address == 0)
        {
            bank->flags = uint8_t(bank->flags & ~kBankHeldByLoad);
            bank->unloading = false;
            auto placed = m_Banks.try_emplace(BankKey{bank->bankID, 0}, bank);
            listed = placed.second || placed.first->second == bank;
        }
    }
    if (!silent && callback != nullptr)
    {
        m_LastResult = ResultSuccess;
        m_Callbacks.Invoke(callback, bank->bankID, reinterpret_cast<const void*>(bank->address), ResultSuccess, cookie);
    }
    if (prepares > 0 && listed)
        return;
    if (prepares > 0)
    {
        // A newer record took its place: nothing could reach this one's prepares again.
        UnprepareBankMedia(m_Media, *bank);
        ReleaseObjects(*bank);
    }
    FreeBank(bank);
}

void BankManager::FreeBank(LoadedBank* bank)
{
    if ((bank->flags & kBankIndexOwned) != 0)
        Free(kMemBanks, const_cast<MediaIndexEntry*>(bank->mediaIndex));
    delete bank;
}
