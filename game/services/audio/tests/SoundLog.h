// The recording kit's calls since the last take, without their frame numbers; the kit's own
// side for tests of the game without it.
#pragma once
#include <string>
#include <vector>
#include "engine/audio/banks/bindings/SoundEngineABI.h"
#include "game/services/audio/SoundKit.h"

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

// What the double's post call was given: event ID, object ID, playing ID.
inline std::vector<std::vector<uint64_t>>& KitPosts()
{
    static std::vector<std::vector<uint64_t>> posts;
    return posts;
}

// The banks the kit was asked to load and unload, as "load NAME" and "unload NAME".
inline std::vector<std::string>& KitBankCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The kit's calls reach no kit: tests of the game read them as the recording's lines, the posts
// and the bank calls. Packages get IDs counting up from 1. (A call keeps the function it first resolved to, so
// one process has one kit side.)
inline void InstallSoundKitDouble()
{
    constexpr int32_t kSuccess = AkSoundEngine::kSuccess;
    static uint32_t s_LastPackage = 0;
    EnterInternalCallOf<icall::AkSoundEngine_PostEvent>([](uint32_t event, uint64_t object, uint32_t playing) {
        KitPosts().push_back({event, object, playing});
        return kSuccess;
    });
    EnterInternalCallOf<icall::AkSoundEngine_StopPlayingID>([](uint32_t) {});
    EnterInternalCallOf<icall::AkSoundEngine_StopAll>([](uint64_t) {});
    EnterInternalCallOf<icall::AkSoundEngine_RegisterGameObj>([](uint64_t, ManagedStringRef) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_UnregisterGameObj>([](uint64_t) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_SetPosition>([](uint64_t, const float*) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_SetSwitch>([](uint32_t, uint32_t, uint64_t) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_SetRTPCValue>([](uint32_t, float, uint64_t) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_LoadFilePackage>([](ManagedStringRef, uint32_t* id) {
        *id = ++s_LastPackage;
        return kSuccess;
    });
    EnterInternalCallOf<icall::AkSoundEngine_UnloadAllFilePackages>([] { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_AddBasePath>([](ManagedStringRef) { return kSuccess; });
    EnterInternalCallOf<icall::AkSoundEngine_LoadBank>([](ManagedStringRef name, uint32_t* bankID) {
        KitBankCalls().push_back("load " + std::string(name.ToCoreString().c_str()));
        *bankID = 0;
        return kSuccess;
    });
    EnterInternalCallOf<icall::AkSoundEngine_UnloadBank>([](ManagedStringRef name) {
        KitBankCalls().push_back("unload " + std::string(name.ToCoreString().c_str()));
        return kSuccess;
    });
}
} // namespace SoundTests
