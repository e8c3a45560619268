#include "engine/audio/banks/MediaTable.h"
#include <algorithm>

using namespace AK;

MediaTable::~MediaTable()
{
    Clear();
}

AKRESULT MediaTable::RegisterBankMedia(LoadedBank& bank, const uint8_t* dataStart)
{
    if (bank.registeredMedia != 0)
        return ResultSuccess;
    Mutex::AutoLock lock(m_Lock);
    for (uint32_t i = 0; i < bank.mediaCount; ++i)
    {
        const MediaIndexEntry& index = bank.mediaIndex[i];
        if (index.mediaID != 0)
        {
            auto [it, created] = m_Entries.try_emplace(index.mediaID, nullptr);
            if (created)
            {
                it->second = new MediaEntry();
                it->second->mediaID = index.mediaID;
            }
            MediaEntry* entry = it->second;
            ++entry->refCount;
            if (entry->ownData == nullptr)
                entry->slots.insert(entry->slots.begin(), MediaSlot{dataStart + index.offset, index.size, 0xFFFFFFFFu, &bank});
        }
        // Every entry counts, skipped ones too, so unregistering walks the same range.
        bank.registeredMedia = i + 1;
    }
    return ResultSuccess;
}

void MediaTable::UnregisterBankMedia(LoadedBank& bank)
{
    Mutex::AutoLock lock(m_Lock);
    for (uint32_t i = bank.registeredMedia; i-- > 0;)
    {
        uint32_t mediaID = bank.mediaIndex[i].mediaID;
        if (mediaID == 0)
            continue;
        auto it = m_Entries.find(mediaID);
        if (it == m_Entries.end())
            continue;
        MediaEntry* entry = it->second;
        auto slot = std::find_if(entry->slots.begin(), entry->slots.end(), [&bank](const MediaSlot& s) { return s.bank == &bank; });
        if (slot != entry->slots.end())
        {
            *slot = entry->slots.back();
            entry->slots.pop_back();
        }
        ReleaseEntry(entry);
    }
    bank.registeredMedia = 0;
}

AKRESULT MediaTable::RegisterGameMedia(const GameMediaItem* items, uint32_t count)
{
    if (items == nullptr)
        return ResultFail;
    Mutex::AutoLock lock(m_Lock);
    for (uint32_t i = 0; i < count; ++i)
    {
        const GameMediaItem& item = items[i];
        if (item.data == nullptr || item.size == 0)
        {
            bool held = false;
            for (uint32_t undo = 0; undo < i; ++undo)
                TakeBackGameItem(items[undo], held);
            return ResultFail;
        }
        auto [it, created] = m_Entries.try_emplace(item.mediaID, nullptr);
        if (created)
        {
            it->second = new MediaEntry();
            it->second->mediaID = item.mediaID;
        }
        ++it->second->refCount;
        it->second->slots.insert(it->second->slots.begin(), MediaSlot{item.data, item.size, 0xFFFFFFFFu, nullptr});
    }
    return ResultSuccess;
}

bool MediaTable::UnregisterGameMedia(const GameMediaItem* items, uint32_t count)
{
    Mutex::AutoLock lock(m_Lock);
    bool heldElsewhere = false;
    for (uint32_t i = 0; i < count; ++i)
        TakeBackGameItem(items[i], heldElsewhere);
    return heldElsewhere;
}

bool MediaTable::TakeBackGameItem(const GameMediaItem& item, bool& heldElsewhere)
{
    auto it = m_Entries.find(item.mediaID);
    if (it == m_Entries.end())
        return false;
    MediaEntry* entry = it->second;
    std::erase_if(entry->slots, [&item](const MediaSlot& slot) { return slot.bank == nullptr && slot.data == item.data; });
    heldElsewhere = heldElsewhere || entry->refCount > 1;
    ReleaseEntry(entry);
    return true;
}

MediaView MediaTable::GetMedia(uint32_t mediaID)
{
    Mutex::AutoLock lock(m_Lock);
    MediaView view;
    auto it = m_Entries.find(mediaID);
    if (it == m_Entries.end())
        return view;
    MediaEntry* entry = it->second;
    if (entry->ownData != nullptr)
    {
        ++entry->refCount;
        view.data = entry->ownData;
        view.size = entry->ownSize;
        view.category = entry->category;
        return view;
    }
    const MediaSlot* best = nullptr;
    for (const MediaSlot& slot : entry->slots)
    {
        if (slot.bank != nullptr && slot.bank->unloading.load())
            continue;
        if (best == nullptr || slot.size > best->size)
            best = &slot;
    }
    if (best == nullptr)
        return view;
    ++entry->refCount;
    if (best->bank != nullptr)
        best->bank->users.fetch_add(1);
    view.data = best->data;
    view.size = best->size;
    view.bank = best->bank;
    return view;
}

void MediaTable::ReleaseMedia(uint32_t mediaID)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Entries.find(mediaID);
    if (it != m_Entries.end())
        ReleaseEntry(it->second);
}

uint32_t MediaTable::ReleaseHold(uint32_t mediaID)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Entries.find(mediaID);
    if (it == m_Entries.end())
        return 0;
    uint32_t remaining = it->second->refCount - 1;
    ReleaseEntry(it->second);
    return remaining;
}

void MediaTable::ReleaseEntry(MediaEntry* entry)
{
    if (--entry->refCount > 0)
        return;
    Free(entry->category, entry->ownData);
    m_Entries.erase(entry->mediaID);
    delete entry;
}

MediaEntry* MediaTable::FindOrCreate(uint32_t mediaID)
{
    Mutex::AutoLock lock(m_Lock);
    auto [it, created] = m_Entries.try_emplace(mediaID, nullptr);
    if (created)
    {
        it->second = new MediaEntry();
        it->second->mediaID = mediaID;
        it->second->refCount = 1;
    }
    else
    {
        ++it->second->refCount;
    }
    return it->second;
}

size_t MediaTable::Count()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.size();
}

void MediaTable::Clear()
{
    Mutex::AutoLock lock(m_Lock);
    for (auto& [id, entry] : m_Entries)
    {
        Free(entry->category, entry->ownData);
        delete entry;
    }
    m_Entries.clear();
}
