// Every media that loaded banks or the game make available, by media ID. A media found in several
// banks is served from the largest copy whose bank is not being unloaded.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/LoadedBank.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/threads/Mutex.h"

struct MediaSlot
{
    const uint8_t* data;
    uint32_t size;
    uint32_t allOnes;
    LoadedBank* bank;
};

struct MediaEntry
{
    uint32_t mediaID = 0;
    uint8_t* ownData = nullptr;
    uint32_t ownSize = 0;
    AK::MemoryCategory category = AK::kMemMedia;
    std::vector<MediaSlot> slots;   // newest first
    uint32_t refCount = 0;
};

// Memory the game hands the kit for one media.
struct GameMediaItem
{
    uint32_t mediaID = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

struct MediaView
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    AK::MemoryCategory category = AK::kMemMedia;
    LoadedBank* bank = nullptr;
};

class MediaTable
{
public:
    MediaTable() = default;
    ~MediaTable();
    MediaTable(const MediaTable&) = delete;
    MediaTable& operator=(const MediaTable&) = delete;

    Mutex& Lock() { return m_Lock; }
    // The bank's index entries as slots into dataStart; a second call for the bank does nothing.
    AK::AKRESULT RegisterBankMedia(LoadedBank& bank, const uint8_t* dataStart);
    void UnregisterBankMedia(LoadedBank& bank);
    // Each item as the newest slot of its media (2 for a null or empty item: every item handled
    // so far is taken back).
    AK::AKRESULT RegisterGameMedia(const GameMediaItem* items, uint32_t count);
    // Takes the items' slots and registrations back; true when some media was still held beyond
    // its registration (a voice, a bank, a preparation).
    bool UnregisterGameMedia(const GameMediaItem* items, uint32_t count);
    // Adds a reference (and a user of the bank it came from); null data when none is eligible.
    MediaView GetMedia(uint32_t mediaID);
    void ReleaseMedia(uint32_t mediaID);
    // Drops one hold; answers the holds that remain (0 when the media is gone or unknown).
    uint32_t ReleaseHold(uint32_t mediaID);
    // For media loaded one by one, under Lock(): the entry, made with one reference when new.
    MediaEntry* FindOrCreate(uint32_t mediaID);
    // Drops one reference of the entry with that ID.
    void ReleaseByID(uint32_t mediaID) { ReleaseMedia(mediaID); }
    size_t Count();
    void Clear();

private:
    void ReleaseEntry(MediaEntry* entry);
    // Removes the item's slots; false when its media is unknown. Under m_Lock.
    bool TakeBackGameItem(const GameMediaItem& item, bool& heldElsewhere);

    Mutex m_Lock;
    core::hash_map<uint32_t, MediaEntry*> m_Entries;
};
