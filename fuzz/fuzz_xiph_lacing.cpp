// The Xiph-laced Vorbis headers of a WebM audio track's codec private data: every split must
// give three packets that lie inside the input, one after another, covering the rest of it.
#include <cstdlib>
#include "engine/video/webm/XiphLacing.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteSeeds()
{
    const uint8_t small[] = {2, 3, 1, 'a', 'b', 'c', 'd', 'e', 'f'};
    WriteFuzzSeed("small", small, sizeof(small));
    uint8_t runs[2 + 3 + 300] = {2, 255, 10, 20};
    WriteFuzzSeed("runs", runs, sizeof(runs));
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
    XiphLacedPacket packets[3];
    if (!SplitXiphLacedHeaders(data, size, packets))
        return 0;
    const uint8_t* end = data + size;
    if (packets[0].data < data || packets[1].data != packets[0].data + packets[0].size ||
        packets[2].data != packets[1].data + packets[1].size || packets[2].data + packets[2].size != end)
        std::abort();
    return 0;
}
