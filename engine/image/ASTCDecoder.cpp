#include "engine/image/ASTCDecoder.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
void FillASTCErrorColor(int count, uint8_t* rgba)
{
    for (int i = 0; i < count; ++i)
    {
        rgba[4 * i + 0] = 255;
        rgba[4 * i + 1] = 0;
        rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = 255;
    }
}
} // namespace

void DecodeASTCBlock(const uint8_t block[16], int blockWidth, int blockHeight, uint8_t* rgba)
{
    FillASTCErrorColor(blockWidth * blockHeight, rgba);
    (void)block;
}

void DecodeASTCImage(const void* source, int width, int height, int blockWidth, int blockHeight, void* destination,
                     int destinationWidth, int destinationHeight)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0)
        return;
    const uint8_t* blocks = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    int across = (width + blockWidth - 1) / blockWidth, down = (height + blockHeight - 1) / blockHeight;
    int outWidth = std::min(width, destinationWidth), outHeight = std::min(height, destinationHeight);
    std::vector<uint8_t> texels(size_t(blockWidth) * size_t(blockHeight) * 4);
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx)
        {
            int ox = bx * blockWidth, oy = by * blockHeight;
            int validWidth = std::min(blockWidth, outWidth - ox), validHeight = std::min(blockHeight, outHeight - oy);
            if (validWidth <= 0 || validHeight <= 0)
                continue;
            DecodeASTCBlock(blocks + (int64_t(by) * across + bx) * 16, blockWidth, blockHeight, texels.data());
            for (int y = 0; y < validHeight; ++y)
                std::memcpy(out + (int64_t(oy + y) * destinationWidth + ox) * 4, texels.data() + size_t(y) * blockWidth * 4, size_t(validWidth) * 4);
        }
}
