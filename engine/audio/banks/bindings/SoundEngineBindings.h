// The player's bank manager behind the sound kit's managed face. It starts on first use, reading
// banks from the "Audio" folder of the streaming assets, and stops at engine clean-up.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;
class BankManager;

BankManager& PlayerBankManager();
void RegisterSoundEngineInternalCalls();

extern const InternalCallClassEntry kSoundEngineBindingClasses[];
extern const size_t kSoundEngineBindingClassCount;
