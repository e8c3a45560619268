// libFuzzer harness for the software texture decoders: random blocks of every decodable format at
// random sizes, into destinations of random sizes allocated to the exact byte, so that any read or
// write outside the source or destination is caught. Layout: a byte choosing the format and the
// destination format, four bytes of source and destination sizes, then the block data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "fuzz/FuzzSupport.h"

namespace
{
constexpr int32_t kFuzzDecoderFormats[] = {30, 31, 32, 33, 34, 41, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
constexpr int32_t kFuzzDestinationFormats[] = {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatRGBA4444, kTexFormatR8, kTexFormatRG16};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() == nullptr)
        return 0;
    // A 4x4 ETC2 RGB block, a 4x4 ASTC void-extent block and 8x8 PVRTC 4 bpp blocks.
    const uint8_t etc[] = {7, 0x03, 0x03, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    WriteFuzzSeed("etc2-rgb", etc, sizeof(etc));
    uint8_t astc[5 + 16] = {10, 0x03, 0x03, 0x03, 0x03, 0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x80, 0, 0x40, 0, 0x20, 0, 0xFF};
    WriteFuzzSeed("astc-void-extent", astc, sizeof(astc));
    uint8_t pvrtc[5 + 32] = {2, 0x07, 0x07, 0x07, 0x07};
    std::memset(pvrtc + 5, 0x5A, 32);
    WriteFuzzSeed("pvrtc-4bpp", pvrtc, sizeof(pvrtc));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int32_t format = kFuzzDecoderFormats[data[0] % (sizeof(kFuzzDecoderFormats) / sizeof(kFuzzDecoderFormats[0]))];
    const int32_t destinationFormat = kFuzzDestinationFormats[(data[0] / 32) % 5];
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const int destinationWidth = 1 + data[3] % 64, destinationHeight = 1 + data[4] % 64;
    data += 5;
    size -= 5;

    // The source holds exactly the image's blocks; missing input bytes are zero.
    std::vector<uint8_t> source(size_t(ComputeTextureFormatImageSize(width, height, format)));
    std::memcpy(source.data(), data, std::min(size, source.size()));
    int bytesPerPixel = GetBytesPerPixel(destinationFormat);
    std::vector<uint8_t> destination(size_t(destinationWidth) * size_t(destinationHeight) * size_t(bytesPerPixel));
    DecompressTextureData(format, destinationFormat, width, height, source.data(), destinationWidth, destinationHeight, destination.data());

    // Partial reads decode whole blocks around a rectangle inside the image.
    int x = destinationWidth % width, y = destinationHeight % height;
    int w = 1 + (width - x - 1) / 2, h = 1 + (height - y - 1) / 2;
    std::vector<ColorRGBA32> rect(size_t(w) * size_t(h));
    ReadImageRect32(source.data(), width, height, format, x, y, w, h, rect.data());
    return 0;
}
