// A bank the bank manager holds: its media index and data, the objects it made or references, and
// the counts of who holds it.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"

// ID, memory address (for source kind 2), result, cookie.
using BankCallback = void (*)(uint32_t id, const void* address, AK::AKRESULT result, void* cookie);

struct MediaIndexEntry
{
    uint32_t mediaID;
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(MediaIndexEntry) == 12);

enum LoadedBankFlags : uint8_t
{
    kBankHeldByLoad = 1,
    kBankIndexOwned = 2,
    kBankMediaOneByOne = 4,
};

struct LoadedBank
{
    uint32_t bankID = 0;
    uint64_t address = 0;
    uint8_t* dataBlock = nullptr;
    const MediaIndexEntry* mediaIndex = nullptr;
    uint32_t mediaCount = 0;
    uint32_t dataSize = 0;
    std::atomic<bool> unloading{false};
    uint32_t registeredMedia = 0;
    BankCallback pendingCallback = nullptr;
    void* pendingCookie = nullptr;
    std::vector<AK::IndexableObject*> objects;
    std::atomic<int32_t> users{0};
    std::atomic<int32_t> prepares{0};
    uint8_t flags = 0;
    uint32_t alignment = 16;
    uint32_t explicitPreparations = 0;
};
