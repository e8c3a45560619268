// The project-wide settings a bank carries: bank names "STID", game-sync settings "STMG",
// environmental curves "ENVS", the platform name "PLAT" and the plug-in list "INIT".
#pragma once
#include <cstdint>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankReader.h"

class BankManager;

AK::AKRESULT ReadBankNamesChunk(BankManager& manager, uint32_t size);
AK::AKRESULT ReadGlobalSettingsChunk(BankReader& reader, uint32_t size);
AK::AKRESULT ReadEnvironmentChunk(BankReader& reader, uint32_t size);
AK::AKRESULT ReadPlatformChunk(BankReader& reader, uint32_t size);
AK::AKRESULT ReadPluginListChunk(BankReader& reader, uint32_t size);
