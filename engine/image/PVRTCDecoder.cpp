#include "engine/image/PVRTCDecoder.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
int PvrtcLog2(int v)
{
    int n = 0;
    while ((1 << (n + 1)) <= v)
        ++n;
    return n;
}

PvrtcColor UnpackPvrtcHalf(uint32_t half, bool isColourA)
{
    PvrtcColor c;
    if (half & 0x8000)
    {
        c.r = int((half >> 10) & 31);
        c.g = int((half >> 5) & 31);
        c.b = int(half & 31);
        if (isColourA)
            c.b |= c.b >> 4;
        c.a = 15;
        return c;
    }
    int r = int((half >> 8) & 15), g = int((half >> 4) & 15);
    c.r = (r << 1) | (r >> 3);
    c.g = (g << 1) | (g >> 3);
    c.b = int(half & 15) << 1;
    c.b |= isColourA ? c.b >> 3 : c.b >> 4;
    c.a = int((half >> 12) & 7) << 1;
    return c;
}

PvrtcColor PvrtcDifference(const PvrtcColor& x, const PvrtcColor& y)
{
    return PvrtcColor{x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}

struct PvrtcGrid
{
    const uint8_t* data;
    int columns;
    int rows;
    uint64_t Block(int column, int row) const
    {
        column = ((column % columns) + columns) % columns;
        row = ((row % rows) + rows) % rows;
        uint32_t index = PvrtcTwiddleIndexEven(rows, columns, row) | PvrtcTwiddleIndexOdd(rows, columns, column);
        // Grids that are not powers of two can twiddle past the data.
        if (index >= uint32_t(columns) * uint32_t(rows))
            return 0;
        uint64_t word;
        std::memcpy(&word, data + uint64_t(index) * 8, 8);
        return word;
    }
};
} // namespace

uint32_t PvrtcTwiddleIndexEven(int rows, int columns, int row)
{
    int n = PvrtcLog2(std::min(rows, columns));
    uint32_t index = 0;
    for (int i = 0; i < n; ++i)
        index |= uint32_t((row >> i) & 1) << (2 * i);
    if (rows >= columns)
        index |= uint32_t(row >> n) << (2 * n);
    return index;
}

uint32_t PvrtcTwiddleIndexOdd(int rows, int columns, int column)
{
    int n = PvrtcLog2(std::min(rows, columns));
    uint32_t index = 0;
    for (int i = 0; i < n; ++i)
        index |= uint32_t((column >> i) & 1) << (2 * i + 1);
    if (rows < columns)
        index |= uint32_t(column >> n) << (2 * n);
    return index;
}

void PvrtcUnpackPacketColours(uint64_t block, PvrtcColor& a, PvrtcColor& b)
{
    uint32_t colours = uint32_t(block >> 32);
    a = UnpackPvrtcHalf(colours & 0xfffe, true);
    b = UnpackPvrtcHalf(colours >> 16, false);
}

PvrtcColor PvrtcInterpolate4bpp(const PvrtcColor& p, const PvrtcColor& q, const PvrtcColor& r, const PvrtcColor& s, int x, int y)
{
    int pv[4] = {p.r, p.g, p.b, p.a}, qv[4] = {q.r, q.g, q.b, q.a}, rv[4] = {r.r, r.g, r.b, r.a}, sv[4] = {s.r, s.g, s.b, s.a};
    int out[4];
    for (int k = 0; k < 4; ++k)
    {
        int c = 4 * pv[k] + x * qv[k];
        int v = (4 * rv[k] + x * sv[k] - c) * y + 4 * c;
        if (k < 3)
        {
            v >>= 1;
            v += v >> 5;
        }
        else
            v += v >> 4;
        out[k] = v;
    }
    return PvrtcColor{out[0], out[1], out[2], out[3]};
}

PvrtcColor PvrtcInterpolate2bpp(const PvrtcColor& p, const PvrtcColor& q, const PvrtcColor& r, const PvrtcColor& s, int x, int y)
{
    int pv[4] = {p.r, p.g, p.b, p.a}, qv[4] = {q.r, q.g, q.b, q.a}, rv[4] = {r.r, r.g, r.b, r.a}, sv[4] = {s.r, s.g, s.b, s.a};
    int out[4];
    for (int k = 0; k < 4; ++k)
    {
        int c = 8 * pv[k] + x * qv[k];
        int v = (8 * rv[k] + x * sv[k] - c) * y + 4 * c;
        if (k < 3)
        {
            v >>= 2;
            v += v >> 5;
        }
        else
        {
            v >>= 1;
            v += v >> 4;
        }
        out[k] = v;
    }
    return PvrtcColor{out[0], out[1], out[2], out[3]};
}

void DecodePVRTC(const void* source, int width, int height, bool twoBitsPerPixel, void* destination, int destinationWidth, int destinationHeight)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return;
    int blockWidth = twoBitsPerPixel ? 8 : 4;
    PvrtcGrid grid{static_cast<const uint8_t*>(source), std::max(width / blockWidth, 2), std::max(height / 4, 2)};
    int gridWidth = grid.columns * blockWidth, gridHeight = grid.rows * 4;
    int outWidth = std::min(gridWidth, destinationWidth), outHeight = std::min(gridHeight, destinationHeight);

    // Modulation weights (0..8) of every pixel of the grid, and the punch-through marks.
    std::vector<int8_t> weights(size_t(gridWidth) * size_t(gridHeight));
    std::vector<uint8_t> punched(weights.size());
    std::vector<uint8_t> interpolated(weights.size());   // 2 bpp: 0 stored, 1 both axes, 2 vertical, 3 horizontal
    static constexpr int8_t kDirectWeights[4] = {0, 3, 5, 8};
    for (int by = 0; by < grid.rows; ++by)
        for (int bx = 0; bx < grid.columns; ++bx)
        {
            uint64_t block = grid.Block(bx, by);
            uint32_t modulation = uint32_t(block);
            bool modeBit = (block >> 32) & 1;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < blockWidth; ++x)
                {
                    size_t at = size_t(by * 4 + y) * gridWidth + size_t(bx * blockWidth + x);
                    if (!twoBitsPerPixel)
                    {
                        int value = int((modulation >> (2 * (y * 4 + x))) & 3);
                        if (modeBit)
                        {
                            weights[at] = int8_t(value == 0 ? 0 : value == 3 ? 8 : 4);
                            punched[at] = value == 2;
                        }
                        else
                            weights[at] = kDirectWeights[value];
                    }
                    else if (!modeBit)
                        weights[at] = int8_t(((modulation >> (y * 8 + x)) & 1) ? 8 : 0);
                    else if (((x ^ y) & 1) == 0)
                    {
                        // Checkerboard pixels hold 2-bit values in raster order; pixel (0, 0)'s low
                        // bit picks how the others are filled in.
                        int slot = (y * 8 + x) / 2;
                        int value = int((modulation >> (2 * slot)) & 3);
                        if (x == 0 && y == 0)
                            value &= 2;
                        weights[at] = kDirectWeights[value];
                    }
                    else
                        interpolated[at] = (modulation & 1) == 0 ? 1 : ((modulation >> 20) & 1) ? 2 : 3;
                }
        }
    if (twoBitsPerPixel)
    {
        auto weightAt = [&](int x, int y) {
            x = ((x % gridWidth) + gridWidth) % gridWidth;
            y = ((y % gridHeight) + gridHeight) % gridHeight;
            return int(weights[size_t(y) * gridWidth + size_t(x)]);
        };
        for (int y = 0; y < gridHeight; ++y)
            for (int x = 0; x < gridWidth; ++x)
            {
                size_t at = size_t(y) * gridWidth + size_t(x);
                int mode = interpolated[at];
                if (mode == 1)
                    weights[at] = int8_t((weightAt(x - 1, y) + weightAt(x + 1, y) + weightAt(x, y - 1) + weightAt(x, y + 1) + 2) / 4);
                else if (mode == 2)
                    weights[at] = int8_t((weightAt(x, y - 1) + weightAt(x, y + 1) + 1) / 2);
                else if (mode == 3)
                    weights[at] = int8_t((weightAt(x - 1, y) + weightAt(x + 1, y) + 1) / 2);
            }
    }

    uint8_t* out = static_cast<uint8_t*>(destination);
    int halfBlock = blockWidth / 2;
    for (int py = 0; py < outHeight; ++py)
        for (int px = 0; px < outWidth; ++px)
        {
            // The four blocks whose centres surround the pixel.
            int sx = px - halfBlock, sy = py - 2;
            int bx = sx >= 0 ? sx / blockWidth : -1, by = sy >= 0 ? sy / 4 : -1;
            int lx = sx - bx * blockWidth, ly = sy - by * 4;
            PvrtcColor a[4], b[4];
            for (int k = 0; k < 4; ++k)
                PvrtcUnpackPacketColours(grid.Block(bx + (k & 1), by + (k >> 1)), a[k], b[k]);
            PvrtcColor colourA, colourB;
            if (twoBitsPerPixel)
            {
                colourA = PvrtcInterpolate2bpp(a[0], PvrtcDifference(a[1], a[0]), a[2], PvrtcDifference(a[3], a[2]), lx, ly);
                colourB = PvrtcInterpolate2bpp(b[0], PvrtcDifference(b[1], b[0]), b[2], PvrtcDifference(b[3], b[2]), lx, ly);
            }
            else
            {
                colourA = PvrtcInterpolate4bpp(a[0], PvrtcDifference(a[1], a[0]), a[2], PvrtcDifference(a[3], a[2]), lx, ly);
                colourB = PvrtcInterpolate4bpp(b[0], PvrtcDifference(b[1], b[0]), b[2], PvrtcDifference(b[3], b[2]), lx, ly);
            }
            size_t at = size_t(py) * gridWidth + size_t(px);
            int m = weights[at];
            uint8_t* p = out + (int64_t(py) * destinationWidth + px) * 4;
            p[0] = uint8_t(std::clamp((colourA.r * (8 - m) + colourB.r * m) / 8, 0, 255));
            p[1] = uint8_t(std::clamp((colourA.g * (8 - m) + colourB.g * m) / 8, 0, 255));
            p[2] = uint8_t(std::clamp((colourA.b * (8 - m) + colourB.b * m) / 8, 0, 255));
            p[3] = punched[at] ? 0 : uint8_t(std::clamp((colourA.a * (8 - m) + colourB.a * m) / 8, 0, 255));
        }
}
