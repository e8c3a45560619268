// libFuzzer harness for the software blitter and row converters over pixel bytes that come from
// texture files: random format pairs, sizes, modes and offsets, into destinations allocated to the
// exact byte, so that any read or write outside either image is caught. Layout: bytes choosing the
// two formats and the operation, four bytes of sizes, two of offset, then the source pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/image/FormatConverter.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// The convertible formats and one that is not.
constexpr int32_t kFuzzBlitFormats[] = {5, 1, 7, 3, 1002, 2, 8, 1000, 13, 14, 4, 63, 62, 9, 18, 19, 23, 20, 6, 15, 16, 17, 22, 21};
constexpr size_t kFuzzBlitFormatCount = sizeof(kFuzzBlitFormats) / sizeof(kFuzzBlitFormats[0]);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() == nullptr)
        return 0;
    // ARGB32 4x2 bilinear into RGB24 3x3; RGBAHalf 2x2 point-scaled into RGB565 5x1.
    uint8_t bilinear[9 + 32] = {0, 4, 2, 0, 3, 3, 0, 0, 0};
    for (int i = 0; i < 32; ++i)
        bilinear[9 + i] = uint8_t(i * 8);
    WriteFuzzSeed("argb32-bilinear-rgb24", bilinear, sizeof(bilinear));
    uint8_t half[9 + 32] = {21, 2, 1, 2, 2, 5, 1, 0, 0};
    std::memset(half + 9, 0x3C, 32);
    WriteFuzzSeed("rgbahalf-point-rgb565", half, sizeof(half));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    const int32_t sourceFormat = kFuzzBlitFormats[data[0] % kFuzzBlitFormatCount];
    const int32_t destinationFormat = kFuzzBlitFormats[data[1] % kFuzzBlitFormatCount];
    const int operation = data[2] % 8;
    const int width = 1 + data[3] % 48, height = 1 + data[4] % 48;
    const int destinationWidth = 1 + data[5] % 48, destinationHeight = 1 + data[6] % 48;
    const int x = int(int8_t(data[7])) % 64, y = int(int8_t(data[8])) % 64;
    data += 9;
    size -= 9;

    int sourceRow = GetRowBytes(width, sourceFormat), destinationRow = GetRowBytes(destinationWidth, destinationFormat);
    std::vector<uint8_t> source(size_t(sourceRow) * size_t(height));
    std::memcpy(source.data(), data, std::min(size, source.size()));
    std::vector<uint8_t> destination(size_t(destinationRow) * size_t(destinationHeight));
    ImageReference from(width, height, sourceRow, sourceFormat, source.data());
    ImageReference to(destinationWidth, destinationHeight, destinationRow, destinationFormat, destination.data());
    switch (operation)
    {
        case 0: BlitImage(from, to, CopyMode::Copy); break;
        case 1: BlitImage(from, to, CopyMode::PointScale); break;
        case 2: BlitImage(from, to, CopyMode::BilinearScale); break;
        case 3: BlitImageFlipped(from, to, CopyMode::BilinearScale); break;
        case 4: BlitImageAt(from, to, x, y); break;
        case 5: BlitImageAtFlipped(from, to, x, y); break;
        case 6: RemapImage(from, to); break;
        default:
            ClearImage(to, ColorRGBA32(data[-2], data[-1], 7, 9), uint32_t(x) & 3);
            FlipImageY(to);
            break;
    }
    return 0;
}
