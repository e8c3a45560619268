// The Crunch kit's container: the input is unpacked as a crunched texture of the shape its header
// claims, through the engine's unpacker, as a texture upload does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/TextureFormat.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/crunch/CrunchKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    SetCrunchDecoder(&GetCrunchKitDecoder());
    if (FuzzSeedFolder() == nullptr)
        return 0;
    // An 8 x 8 ETC texture of two levels and a cube of 4 x 4 DXT5 faces.
    std::vector<uint8_t> blocks(4 * 8 + 8), crunched;
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 13);
    if (EncodeCrunchedTexture(10, 8, 8, 2, 1, blocks.data(), blocks.size(), crunched))
        WriteFuzzSeed("etc-8x8-2-levels", crunched.data(), crunched.size());
    blocks.assign(6 * 16, 0x5A);
    if (EncodeCrunchedTexture(2, 4, 4, 1, 6, blocks.data(), blocks.size(), crunched))
        WriteFuzzSeed("dxt5-cube-4x4", crunched.data(), crunched.size());
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 40)
        return 0;
    // The shape the caller expects comes from the header, kept small.
    uint32_t words[7];
    std::memcpy(words, data, sizeof(words));
    const int width = int(std::clamp<uint32_t>(words[3], 1, 256)), height = int(std::clamp<uint32_t>(words[4], 1, 256));
    const int levels = int(std::clamp<uint32_t>(words[5], 1, 9)), faces = int(std::clamp<uint32_t>(words[6], 1, 6));
    uint32_t outSize = uint32_t(size);
    int32_t format = kTexFormatDXT1Crunched;
    void* unpacked = DecompressCrunch(data, outSize, format, levels, width, height, faces, kMemTempAlloc, data[8] % 4);
    if (unpacked != nullptr)
    {
        volatile uint8_t sink = static_cast<uint8_t*>(unpacked)[outSize - 1];
        (void)sink;
        REDER_FREE(kMemTempAlloc, unpacked);
    }
    return 0;
}
