// The hierarchy chunk "HIRC": one item per object, each created under its ID (or found, when a
// loaded bank made it) and recorded in the bank's object list.
#pragma once
#include <cstdint>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/LoadedBank.h"

class BankManager;

AK::AKRESULT ReadHierarchyChunk(BankManager& manager, LoadedBank& bank, uint32_t bankID);
