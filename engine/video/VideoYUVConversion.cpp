#include "engine/video/VideoYUVConversion.h"

namespace
{
inline uint8_t Clamp255(int32_t value)
{
    return uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}

inline void WritePixel(uint8_t* out, int32_t y, int32_t cb, int32_t cr, uint8_t alpha)
{
    const int32_t luma = 74 * y;
    out[0] = Clamp255((luma + 102 * cr - 14240) >> 6);
    out[1] = Clamp255((luma - 52 * cr - 25 * cb + 8672) >> 6);
    out[2] = Clamp255((luma + 127 * cb - 17440) >> 6);
    out[3] = alpha;
}

inline uint8_t AlphaAt(const VideoPlanes& planes, const uint8_t* yRow, const uint8_t* alphaRow, int32_t x)
{
    if (!planes.hasAlpha)
        return 255;
    return planes.alphaPlanePresent ? alphaRow[x] : yRow[x + planes.width];
}
}

void ConvertYUVToRGBA(VideoPlanes& planes, const VideoImageDescription& destination)
{
    planes.width = destination.width;
    planes.height = destination.height;
    planes.destinationStride = destination.rowStride;
    planes.destination = destination.pixels;

    const uint8_t* yRow = planes.y;
    const uint8_t* cbRow = planes.cb;
    const uint8_t* crRow = planes.cr;
    const uint8_t* alphaRow = planes.alpha;
    uint8_t* outRow = planes.destination;
    const int32_t pairedWidth = planes.width & ~1;
    for (int32_t row = 0; row < planes.height; ++row)
    {
        uint8_t* out = outRow;
        int32_t x = 0;
        for (; x < pairedWidth; x += 2, out += 8)
        {
            const int32_t cb = cbRow[x >> 1];
            const int32_t cr = crRow[x >> 1];
            WritePixel(out, yRow[x], cb, cr, AlphaAt(planes, yRow, alphaRow, x));
            WritePixel(out + 4, yRow[x + 1], cb, cr, AlphaAt(planes, yRow, alphaRow, x + 1));
        }
        if (x < planes.width)
            WritePixel(out, yRow[x], cbRow[x >> 1], crRow[x >> 1], AlphaAt(planes, yRow, alphaRow, x));

        yRow += planes.yStride;
        if (alphaRow != nullptr)
            alphaRow += planes.alphaStride;
        if ((row & 1) != 0)
        {
            cbRow += planes.cbStride;
            crRow += planes.crStride;
        }
        outRow += planes.destinationStride;
    }
}
