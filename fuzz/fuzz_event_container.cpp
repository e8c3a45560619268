// Analytics event containers on disk: the input is the folder's files "e", "s", "g" and "p",
// separated by NULs, loaded through a small buffer and saved again.
#include <cstring>
#include <string>
#include <sys/stat.h>
#include "engine/analytics/EventContainer.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    const char plain[] = "(s)|{\"sessionid\":1}\n(g)|1|\n{\"type\":\"a\"}\n(3){\"type\":\"b\"}\n\0{\"sessionid\":1}\0" "1|\0" "1";
    WriteFuzzSeed("plain", plain, sizeof(plain) - 1);
    const char odd[] = "(x)whole\n(4294967296)big\n(7)\n\nno end\0\0\0-3";
    WriteFuzzSeed("odd", odd, sizeof(odd) - 1);
}

std::string s_Folder;
const char* const kFiles[] = {"e", "s", "g", "p"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    s_Folder = FuzzScratchPath("events");
    ::mkdir(s_Folder.c_str(), 0755);
    ::mkdir((s_Folder + "/170000000000001.1a2b3c4d").c_str(), 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = s_Folder + "/170000000000001.1a2b3c4d";
    size_t at = 0;
    for (const char* file : kFiles)
    {
        const uint8_t* end = at <= size ? static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at)) : nullptr;
        size_t length = end != nullptr ? size_t(end - data) - at : (at <= size ? size - at : 0);
        WriteFuzzFile(folder + "/" + file, data + (at <= size ? at : size), length);
        at += length + 1;
    }
    EventContainer container(s_Folder);
    char buffer[7];
    if (container.Load("170000000000001.1a2b3c4d", buffer, sizeof(buffer)))
    {
        container.GetSessionHeader();
        container.GetGroup();
        container.AddEvent("{}", 1);
        container.Save();
    }
    return 0;
}
