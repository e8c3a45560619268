// The recording kit's calls since the last take, without their frame numbers.
#pragma once
#include <string>
#include <vector>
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
} // namespace SoundTests
