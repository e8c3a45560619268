// Our SubRip subtitle reader: any input reads without a crash, and every cue it keeps has a
// range that starts at or before its end.
#include <cstdlib>
#include <string_view>
#include "fuzz/FuzzSupport.h"
#include "platform/linux/avkit/SubRipReader.h"

namespace
{
void WriteSeeds()
{
    const char cues[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nthere\r\n\r\n2\n00:00:03.000 --> 00:00:04.000\nbye\n";
    WriteFuzzSeed("cues", reinterpret_cast<const uint8_t*>(cues), sizeof(cues) - 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SubRipDocument document = ReadSubRip(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const SubRipCue& cue : document.cues)
        if (!(cue.start <= cue.end) || cue.text.size() > size)
            std::abort();
    return 0;
}
