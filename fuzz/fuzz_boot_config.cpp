// The boot configuration: the text of "boot.config" and the command line after it. The input is
// the file's text, then after the first NUL the arguments, separated by NULs.
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogCapture.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    const char* const seeds[][2] = {
        {"plain", "gfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\nscripting-runtime-version=latest\n"},
        {"values", "key=value\nkey=second\nempty=\n=novalue\nspaced key = spaced value \r\nlast"},
    };
    for (const auto& seed : seeds)
        WriteFuzzSeed(seed[0], seed[1], std::strlen(seed[1]));
    const char arguments[] = "a=1\n\0-batchmode\0-logFile\0out.txt\0-nographics";
    WriteFuzzSeed("with-arguments", arguments, sizeof(arguments) - 1);
}

std::string s_Path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    s_Path = FuzzScratchPath("boot.config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = zero != nullptr ? size_t(zero - data) : size;
    WriteFuzzFile(s_Path, data, textSize);
    std::vector<std::string> arguments;
    for (size_t at = textSize + 1; zero != nullptr && at <= size;)
    {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at));
        const size_t length = end != nullptr ? size_t(end - data) - at : size - at;
        arguments.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length + 1;
    }
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());

    LogCapture quiet;
    BootConfigData config;
    config.LoadFile(pointers.data(), int32_t(pointers.size()), "%s", s_Path.c_str());
    for (const char* key : {"gfx-enable-gfx-jobs", "key", "", "batchmode", "logFile"})
    {
        config.Contains(key);
        for (int32_t index = 0; index < 3; ++index)
            config.ValueAt(key, index);
    }
    config.ReplaceValues("key", "replaced");
    config.AddValue("logFile", nullptr);
    return 0;
}
