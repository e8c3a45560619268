// The bank manager's preparations: banks prepared whole or structure only, and the media of
// events and game-sync values, gathered while the request runs and read once it is complete.
#include <algorithm>
#include <string>
#include "engine/audio/banks/BankManager.h"
#include "engine/audio/banks/BankMediaChunks.h"

using namespace AK;

namespace
{
constexpr uint16_t kPlayAction = 0x0403;
constexpr uint16_t kPlayEventAction = 0x2103;
} // namespace

AKRESULT BankManager::PrepareEvents(const std::vector<uint32_t>& eventIDs)
{
    BankRequest request;
    request.kind = RequestPrepareEvents;
    request.ids = eventIDs;
    return RunSynchronously(request);
}

AKRESULT BankManager::UnprepareEvents(const std::vector<uint32_t>& eventIDs)
{
    BankRequest request;
    request.kind = RequestUnprepareEvents;
    request.ids = eventIDs;
    return RunSynchronously(request);
}

AKRESULT BankManager::UnprepareAllEvents()
{
    BankRequest request;
    request.kind = RequestUnprepareAllEvents;
    return RunSynchronously(request);
}

AKRESULT BankManager::PrepareGameSyncs(uint32_t type, uint32_t groupID, bool prepare, const std::vector<uint32_t>& valueIDs)
{
    BankRequest request;
    request.kind = RequestPrepareGameSyncs;
    request.gameSyncType = type;
    request.gameSyncGroup = groupID;
    request.prepare = prepare;
    request.ids = valueIDs;
    return RunSynchronously(request);
}

AKRESULT BankManager::ExecutePrepareBank(const BankRequest& request)
{
    return PrepareBankRecord(request, request.prepareContent == 1 ? LoadModeStructureAndMedia : LoadModeStructureOnly, true);
}

AKRESULT BankManager::PrepareBankRecord(const BankRequest& request, BankLoadMode mode, bool explicitly)
{
    LoadedBank* bank = nullptr;
    bool existed = false;
    {
        Mutex::AutoLock lock(m_BankListLock);
        auto it = m_Banks.find(BankKey{request.bankID, 0});
        if (it != m_Banks.end())
        {
            bank = it->second;
            existed = true;
            bank->prepares.fetch_add(1);
            if (explicitly)
                ++bank->explicitPreparations;
            if (mode == LoadModeStructureOnly || (bank->flags & kBankMediaOneByOne) != 0)
                return ResultSuccess;
            // A load request holds the bank with all its media: nothing to read.
            if ((bank->flags & kBankHeldByLoad) != 0)
                return ResultAlreadyLoaded;
            mode = LoadModeMediaOnly;
        }
    }
    if (bank == nullptr)
    {
        bank = new LoadedBank();
        bank->bankID = request.bankID;
        bank->prepares = 1;
        bank->explicitPreparations = explicitly ? 1 : 0;
    }
    const AKRESULT result = ReadChunks(request, *bank, mode);
    if (result == ResultSuccess)
    {
        Mutex::AutoLock lock(m_BankListLock);
        m_Banks.try_emplace(BankKey{bank->bankID, 0}, bank);
        return ResultSuccess;
    }
    if (!existed)
    {
        // Media entered one by one before the failing chunk go with the record's only prepare.
        ReleasePrepare(bank, false);
        return result;
    }
    // The earlier preparation keeps its record; only this request's prepare is given back.
    if (explicitly && bank->explicitPreparations > 0)
        --bank->explicitPreparations;
    ReleasePrepare(bank, false);
    return result;
}

void BankManager::ExecuteUnprepareBank(const BankRequest& request)
{
    LoadedBank* bank = nullptr;
    {
        Mutex::AutoLock lock(m_BankListLock);
        auto it = m_Banks.find(BankKey{request.bankID, 0});
        if (it == m_Banks.end())
            return;
        bank = it->second;
        if (bank->explicitPreparations > 0)
            --bank->explicitPreparations;
    }
    ReleasePrepare(bank, false);
}

void BankManager::ReleasePrepare(LoadedBank* bank, bool force)
{
    {
        Mutex::AutoLock lock(m_BankListLock);
        if (force)
            bank->prepares = 0;
        else if (bank->prepares.fetch_sub(1) - 1 > 0)
            return;
    }
    UnprepareBankMedia(m_Media, *bank);
    if (bank->users.load() > 0)
        return;
    {
        Mutex::AutoLock lock(m_BankListLock);
        auto it = m_Banks.find(BankKey{bank->bankID, 0});
        if (it != m_Banks.end() && it->second == bank)
            m_Banks.erase(it);
    }
    ReleaseObjects(*bank);
    FreeBank(bank);
}

AKRESULT BankManager::PrepareSourceMedia(const MediaSourceInfo& source)
{
    if (!m_InPreparation)
        return LoadLooseMedia(m_Reader, m_Media, source);
    auto at = std::upper_bound(m_PendingMedia.begin(), m_PendingMedia.end(), source.fileID,
                               [](uint32_t fileID, const MediaSourceInfo& pending) { return fileID < pending.fileID; });
    m_PendingMedia.insert(at, source);
    return ResultSuccess;
}

void BankManager::ReleaseSourceMedia(uint32_t mediaID)
{
    if (!m_InPreparation)
        m_Media.ReleaseByID(mediaID);
}

AKRESULT BankManager::LoadPendingMedia(std::vector<uint32_t>& loaded)
{
    for (const MediaSourceInfo& source : m_PendingMedia)
    {
        const AKRESULT result = LoadLooseMedia(m_Reader, m_Media, source);
        if (result != ResultSuccess)
            return result;
        if (source.HoldsMemory())
            loaded.push_back(source.sourceID);
    }
    return ResultSuccess;
}

void BankManager::EndPreparation()
{
    m_InPreparation = false;
    m_PendingMedia.clear();
}

AKRESULT BankManager::PrepareActionBank(uint32_t bankID)
{
    BankRequest request;
    request.kind = RequestPrepareBank;
    request.bankID = bankID;
    std::string name;
    if (const char* known = BankName(bankID))
    {
        name = known;
        if (!(name.size() > 4 && name.compare(name.size() - 4, 4, ".bnk") == 0))
            name += ".bnk";
        request.fileName = name.data();
    }
    else
    {
        request.source = SourceByFileID;
    }
    return PrepareBankRecord(request, LoadModeStructureOnly, false);
}

void BankManager::UnprepareAction(Action& action)
{
    if (action.actionType == kPlayEventAction)
    {
        if (IndexableObject* target = LookupObject(ObjectFamily::Events, action.targetID))
        {
            Event& event = static_cast<Event&>(*target);
            UnprepareActions(event, event.actions.size());
            target->ReleaseObject();
        }
        return;
    }
    if (action.actionType != kPlayAction)
        return;
    UnprepareObjectMedia(action.targetID, *this);
    if (LoadedBank* bank = FindBank(action.bankID))
        ReleasePrepare(bank, false);
}

bool BankManager::InActionWalk(const IndexableObject* event) const
{
    return std::find(m_ActionWalk.begin(), m_ActionWalk.end(), event) != m_ActionWalk.end();
}

void BankManager::UnprepareActions(Event& event, size_t count)
{
    if (InActionWalk(&event))
        return;
    m_ActionWalk.push_back(&event);
    for (size_t i = 0; i < count && i < event.actions.size(); ++i)
        UnprepareAction(*event.actions[i]);
    m_ActionWalk.pop_back();
}

AKRESULT BankManager::PrepareActions(Event& event)
{
    m_ActionWalk.push_back(&event);
    AKRESULT result = ResultSuccess;
    size_t i = 0;
    for (; i < event.actions.size(); ++i)
    {
        Action& action = *event.actions[i];
        if (action.actionType == kPlayEventAction)
        {
            IndexableObject* target = LookupObject(ObjectFamily::Events, action.targetID);
            // Events that play each other would prepare for ever.
            result = target == nullptr || InActionWalk(target) ? ResultFail : PrepareActions(static_cast<Event&>(*target));
            if (target != nullptr)
                target->ReleaseObject();
        }
        else if (action.actionType == kPlayAction)
        {
            result = PrepareActionBank(action.bankID);
            if (result == ResultSuccess)
            {
                result = PrepareObjectMedia(action.targetID, *this);
                if (result != ResultSuccess)
                    if (LoadedBank* bank = FindBank(action.bankID))
                        ReleasePrepare(bank, false);
            }
        }
        if (result != ResultSuccess)
            break;
    }
    m_ActionWalk.pop_back();
    if (result != ResultSuccess)
        UnprepareActions(event, i);
    return result;
}

AKRESULT BankManager::PrepareEvent(uint32_t eventID)
{
    IndexableObject* found = LookupObject(ObjectFamily::Events, eventID);
    if (found == nullptr)
        return ResultIdNotFound;
    Event& event = static_cast<Event&>(*found);
    AKRESULT result = ResultSuccess;
    if (event.preparationCount > 0)
        ++event.preparationCount;
    else if ((result = PrepareActions(event)) == ResultSuccess)
    {
        event.AddRef();
        event.preparationCount = 1;
    }
    found->ReleaseObject();
    return result;
}

AKRESULT BankManager::UnprepareEvent(uint32_t eventID)
{
    IndexableObject* found = LookupObject(ObjectFamily::Events, eventID);
    if (found == nullptr)
        return ResultIdNotFound;
    Event& event = static_cast<Event&>(*found);
    if (event.preparationCount > 0 && --event.preparationCount == 0)
    {
        UnprepareActions(event, event.actions.size());
        event.ReleaseObject();
    }
    found->ReleaseObject();
    return ResultSuccess;
}

AKRESULT BankManager::ExecutePrepareEvents(const BankRequest& request)
{
    m_InPreparation = true;
    AKRESULT result = ResultSuccess;
    size_t prepared = 0;
    for (; prepared < request.ids.size(); ++prepared)
    {
        result = PrepareEvent(request.ids[prepared]);
        if (result != ResultSuccess)
            break;
    }
    // Undone inside the preparation: the media of this request are only listed, not loaded yet.
    if (result != ResultSuccess)
    {
        for (size_t i = prepared; i-- > 0;)
            UnprepareEvent(request.ids[i]);
        EndPreparation();
        return result;
    }
    std::vector<uint32_t> loaded;
    result = LoadPendingMedia(loaded);
    if (result != ResultSuccess)
    {
        for (uint32_t mediaID : loaded)
            m_Media.ReleaseByID(mediaID);
        for (uint32_t eventID : request.ids)
            UnprepareEvent(eventID);
    }
    EndPreparation();
    return result;
}

AKRESULT BankManager::ExecuteUnprepareEvents(const BankRequest& request)
{
    for (uint32_t eventID : request.ids)
        if (const AKRESULT result = UnprepareEvent(eventID); result != ResultSuccess)
            return result;
    return ResultSuccess;
}

AKRESULT BankManager::ExecuteUnprepareAllEvents()
{
    // The audio thread stays out while prepared events let go of their objects.
    EngineLock lock;
    for (Event* event : AllEvents())
    {
        if (event->preparationCount > 0)
        {
            event->preparationCount = 0;
            UnprepareActions(*event, event->actions.size());
            event->ReleaseObject();
        }
        event->ReleaseObject();
    }
    return ResultSuccess;
}

AKRESULT BankManager::ExecutePrepareGameSyncs(const BankRequest& request)
{
    m_InPreparation = request.prepare;
    AKRESULT result = ResultSuccess;
    size_t done = 0;
    for (; done < request.ids.size(); ++done)
    {
        result = PrepareGameSync(request.gameSyncType, request.gameSyncGroup, request.ids[done], request.prepare, *this);
        if (result != ResultSuccess)
            break;
    }
    if (result != ResultSuccess)
    {
        for (size_t i = 0; i < done; ++i)
            PrepareGameSync(request.gameSyncType, request.gameSyncGroup, request.ids[i], false, *this);
        EndPreparation();
        return result;
    }
    if (request.prepare)
    {
        std::vector<uint32_t> loaded;
        result = LoadPendingMedia(loaded);
        if (result != ResultSuccess)
        {
            for (uint32_t mediaID : loaded)
                m_Media.ReleaseByID(mediaID);
            for (uint32_t value : request.ids)
                PrepareGameSync(request.gameSyncType, request.gameSyncGroup, value, false, *this);
        }
    }
    EndPreparation();
    return result;
}
