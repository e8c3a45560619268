// The recording kit's calls since the last take, without their frame numbers; the kit's own
// side for tests of the game without it.
#pragma once
#include <string>
#include <vector>
#include "engine/audio/banks/bindings/SoundEngineABI.h"
#include "game/audio/SoundKit.h"

namespace SoundTests
{
inline std::vector<std::string> TakeCalls()
{
    std::vector<std::string> calls;
    Ref<System::Collections::Generic::List<System::String>> log = AkSoundEngine::TakeLog();
    for (int32_t i = 0; i < log->get_Count(); ++i)
    {
        const std::string line = (*log)[i]->ToUtf8();
        calls.push_back(line.substr(line.find(' ') + 1));
    }
    return calls;
}

// The banks the kit was asked to load and unload, as "load NAME" and "unload NAME".
inline std::vector<std::string>& KitBankCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Posts and stops reach no kit: tests of the game read them as the recording's lines; bank loads
// are kept in KitBankCalls.
inline void InstallSoundKitDouble()
{
    EnterInternalCallOf<icall::AkSoundEngine_PostEvent>([](uint32_t, uint64_t, uint32_t) { return int32_t(AkSoundEngine::kSuccess); });
    EnterInternalCallOf<icall::AkSoundEngine_LoadBank>([](ManagedStringRef name, uint32_t* bankID) {
        KitBankCalls().push_back("load " + std::string(name.ToCoreString().c_str()));
        *bankID = 0;
        return int32_t(AkSoundEngine::kSuccess);
    });
    EnterInternalCallOf<icall::AkSoundEngine_UnloadBank>([](ManagedStringRef name) {
        KitBankCalls().push_back("unload " + std::string(name.ToCoreString().c_str()));
        return int32_t(AkSoundEngine::kSuccess);
    });
    EnterInternalCallOf<icall::AkSoundEngine_StopPlayingID>([](uint32_t) {});
    EnterInternalCallOf<icall::AkSoundEngine_StopAll>([](uint64_t) {});
}
} // namespace SoundTests
