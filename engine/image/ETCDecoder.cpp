#include "engine/image/ETCDecoder.h"
#include <algorithm>
#include <cstring>

namespace
{
constexpr int kETCIntensityModifiers[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};
constexpr int kETCDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9}, {-2, -4, -8, -10, 1, 3, 7, 9}, {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9}, {-1, -2, -3, -10, 0, 1, 2, 9}, {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

uint32_t ETCBits(uint64_t word, int high, int count) { return uint32_t(word >> (high - count + 1)) & ((1u << count) - 1); }
uint8_t ETCClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }
int ETCExtend4(uint32_t v) { return int(v * 17); }
int ETCExtend5(uint32_t v) { return int((v << 3) | (v >> 2)); }
int ETCExtend6(uint32_t v) { return int((v << 2) | (v >> 4)); }
int ETCExtend7(uint32_t v) { return int((v << 1) | (v >> 6)); }

uint64_t LoadETCWord(const uint8_t* p)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | p[i];
    return word;
}

// The 2-bit pixel index of pixel (x, y): MSB at bit 16 + i, LSB at bit i, i = 4x + y.
int ETCPixelIndex(uint64_t word, int x, int y)
{
    int i = x * 4 + y;
    return int(((word >> (16 + i)) & 1) << 1 | ((word >> i) & 1));
}

void SetETCPixel(uint8_t rgba[16][4], int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = rgba[y * 4 + x];
    p[0] = ETCClampByte(r);
    p[1] = ETCClampByte(g);
    p[2] = ETCClampByte(b);
    p[3] = uint8_t(a);
}

void DecodeETCPaintColors(uint64_t word, bool punchThrough, bool opaque, const int paint[4][3], uint8_t rgba[16][4])
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            int index = ETCPixelIndex(word, x, y);
            if (punchThrough && !opaque && index == 2)
                SetETCPixel(rgba, x, y, 0, 0, 0, 0);
            else
                SetETCPixel(rgba, x, y, paint[index][0], paint[index][1], paint[index][2], 255);
        }
}

void DecodeETCTMode(uint64_t word, bool punchThrough, bool opaque, uint8_t rgba[16][4])
{
    int r1 = ETCExtend4(ETCBits(word, 60, 2) << 2 | ETCBits(word, 57, 2));
    int g1 = ETCExtend4(ETCBits(word, 55, 4)), b1 = ETCExtend4(ETCBits(word, 51, 4));
    int r2 = ETCExtend4(ETCBits(word, 47, 4)), g2 = ETCExtend4(ETCBits(word, 43, 4)), b2 = ETCExtend4(ETCBits(word, 39, 4));
    int d = kETCDistances[ETCBits(word, 35, 2) << 1 | ETCBits(word, 32, 1)];
    const int paint[4][3] = {{r1, g1, b1}, {r2 + d, g2 + d, b2 + d}, {r2, g2, b2}, {r2 - d, g2 - d, b2 - d}};
    DecodeETCPaintColors(word, punchThrough, opaque, paint, rgba);
}

void DecodeETCHMode(uint64_t word, bool punchThrough, bool opaque, uint8_t rgba[16][4])
{
    uint32_t r1 = ETCBits(word, 62, 4);
    uint32_t g1 = ETCBits(word, 58, 3) << 1 | ETCBits(word, 52, 1);
    uint32_t b1 = ETCBits(word, 51, 1) << 3 | ETCBits(word, 49, 3);
    uint32_t r2 = ETCBits(word, 46, 4), g2 = ETCBits(word, 42, 4), b2 = ETCBits(word, 38, 4);
    uint32_t first = r1 << 8 | g1 << 4 | b1, second = r2 << 8 | g2 << 4 | b2;
    int d = kETCDistances[ETCBits(word, 34, 1) << 2 | ETCBits(word, 32, 1) << 1 | (first >= second ? 1 : 0)];
    int c1[3] = {ETCExtend4(r1), ETCExtend4(g1), ETCExtend4(b1)};
    int c2[3] = {ETCExtend4(r2), ETCExtend4(g2), ETCExtend4(b2)};
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d}, {c1[0] - d, c1[1] - d, c1[2] - d},
                             {c2[0] + d, c2[1] + d, c2[2] + d}, {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodeETCPaintColors(word, punchThrough, opaque, paint, rgba);
}

void DecodeETCPlanarMode(uint64_t word, uint8_t rgba[16][4])
{
    int ro = ETCExtend6(ETCBits(word, 62, 6));
    int go = ETCExtend7(ETCBits(word, 56, 1) << 6 | ETCBits(word, 54, 6));
    int bo = ETCExtend6(ETCBits(word, 48, 1) << 5 | ETCBits(word, 44, 2) << 3 | ETCBits(word, 41, 3));
    int rh = ETCExtend6(ETCBits(word, 38, 5) << 1 | ETCBits(word, 32, 1));
    int gh = ETCExtend7(ETCBits(word, 31, 7)), bh = ETCExtend6(ETCBits(word, 24, 6));
    int rv = ETCExtend6(ETCBits(word, 18, 6)), gv = ETCExtend7(ETCBits(word, 12, 7)), bv = ETCExtend6(ETCBits(word, 5, 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetETCPixel(rgba, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2, (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                        (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
}

int ETCSignExtend3(uint32_t v) { return int(v ^ 4u) - 4; }

// Individual and differential modes: two sub-blocks, each a base colour and an intensity table.
void DecodeETCSubBlocks(uint64_t word, bool differential, bool punchThrough, bool opaque, uint8_t rgba[16][4])
{
    int base[2][3];
    if (differential)
    {
        for (int c = 0; c < 3; ++c)
        {
            uint32_t v = ETCBits(word, 63 - 8 * c, 5);
            base[0][c] = ETCExtend5(v);
            base[1][c] = ETCExtend5(uint32_t(int(v) + ETCSignExtend3(ETCBits(word, 58 - 8 * c, 3))) & 31);
        }
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = ETCExtend4(ETCBits(word, 63 - 8 * c, 4));
            base[1][c] = ETCExtend4(ETCBits(word, 59 - 8 * c, 4));
        }
    }
    int table[2] = {int(ETCBits(word, 39, 3)), int(ETCBits(word, 36, 3))};
    bool flip = (word >> 32) & 1;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            int sub = flip ? (y >= 2) : (x >= 2);
            int index = ETCPixelIndex(word, x, y);
            int a = kETCIntensityModifiers[table[sub]][0], b = kETCIntensityModifiers[table[sub]][1];
            int modifier = index == 0 ? a : index == 1 ? b : index == 2 ? -a : -b;
            if (punchThrough && !opaque)
            {
                if (index == 2)
                {
                    SetETCPixel(rgba, x, y, 0, 0, 0, 0);
                    continue;
                }
                if (index == 0)
                    modifier = 0;
            }
            SetETCPixel(rgba, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

using ETCBlockDecoder = void (*)(const uint8_t* block, uint8_t rgba[16][4]);
using ETCPixelStore = void (*)(uint8_t* out, const uint8_t rgba[4]);

void StoreETCRGBA32(uint8_t* out, const uint8_t c[4]) { std::memcpy(out, c, 4); }
void StoreETCRGB565(uint8_t* out, const uint8_t c[4])
{
    uint32_t v = uint32_t(c[0] >> 3) << 11 | uint32_t(c[1] >> 2) << 5 | uint32_t(c[2] >> 3);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}
void StoreETCRGBA4444(uint8_t* out, const uint8_t c[4])
{
    uint32_t v = uint32_t(c[0] >> 4) << 12 | uint32_t(c[1] >> 4) << 8 | uint32_t(c[2] >> 4) << 4 | uint32_t(c[3] >> 4);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}
void StoreETCR8(uint8_t* out, const uint8_t c[4]) { out[0] = c[0]; }
void StoreETCRG16(uint8_t* out, const uint8_t c[4]) { out[0] = c[0]; out[1] = c[1]; }

void DecodeETCRGBBlock(const uint8_t* block, uint8_t rgba[16][4]) { DecodeETC2ColorBlock(LoadETCWord(block), false, rgba); }
void DecodeETCRGBA1Block(const uint8_t* block, uint8_t rgba[16][4]) { DecodeETC2ColorBlock(LoadETCWord(block), true, rgba); }
void DecodeETCRGBA8Block(const uint8_t* block, uint8_t rgba[16][4])
{
    uint8_t alpha[16];
    DecodeEACChannelBlock(LoadETCWord(block), alpha);
    DecodeETC2ColorBlock(LoadETCWord(block + 8), false, rgba);
    for (int i = 0; i < 16; ++i)
        rgba[i][3] = alpha[i];
}
void DecodeEACRBlock(const uint8_t* block, uint8_t rgba[16][4])
{
    uint8_t red[16];
    DecodeEACChannelBlock(LoadETCWord(block), red);
    for (int i = 0; i < 16; ++i)
    {
        rgba[i][0] = red[i];
        rgba[i][1] = 0;
        rgba[i][2] = 0;
        rgba[i][3] = 255;
    }
}
void DecodeEACRGBlock(const uint8_t* block, uint8_t rgba[16][4])
{
    uint8_t green[16];
    DecodeEACRBlock(block, rgba);
    DecodeEACChannelBlock(LoadETCWord(block + 8), green);
    for (int i = 0; i < 16; ++i)
        rgba[i][1] = green[i];
}

// Walks the blocks; a smaller destination keeps each block's top-left 2x2 pixels. Every copy is
// clipped to the destination, aligned sizes included.
void WalkETCBlocks(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight,
                   int blockBytes, int pixelBytes, ETCBlockDecoder decode, ETCPixelStore store)
{
    if (destination == nullptr || source == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return;
    const uint8_t* blocks = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    int blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
    bool half = destinationWidth < width || destinationHeight < height;
    int step = half ? 2 : 4;
    int64_t rowBytes = int64_t(destinationWidth) * pixelBytes;
    uint8_t rgba[16][4];
    for (int r = 0; r < blocksDown; ++r)
        for (int c = 0; c < blocksAcross; ++c)
        {
            int ox = c * step, oy = r * step;
            int validWidth = std::min(step, destinationWidth - ox), validHeight = std::min(step, destinationHeight - oy);
            if (validWidth <= 0 || validHeight <= 0)
                continue;
            decode(blocks + (int64_t(r) * blocksAcross + c) * blockBytes, rgba);
            for (int y = 0; y < validHeight; ++y)
                for (int x = 0; x < validWidth; ++x)
                    store(out + int64_t(oy + y) * rowBytes + int64_t(ox + x) * pixelBytes, rgba[y * 4 + x]);
        }
}
} // namespace

void DecodeETC2ColorBlock(uint64_t word, bool punchThrough, uint8_t rgba[16][4])
{
    bool differentialBit = (word >> 33) & 1;
    // Punch-through blocks are always differential; their bit 33 says whether the block is opaque.
    bool differential = punchThrough || differentialBit;
    bool opaque = !punchThrough || differentialBit;
    if (!differential)
    {
        DecodeETCSubBlocks(word, false, punchThrough, opaque, rgba);
        return;
    }
    int r = int(ETCBits(word, 63, 5)) + ETCSignExtend3(ETCBits(word, 58, 3));
    int g = int(ETCBits(word, 55, 5)) + ETCSignExtend3(ETCBits(word, 50, 3));
    int b = int(ETCBits(word, 47, 5)) + ETCSignExtend3(ETCBits(word, 42, 3));
    if (r < 0 || r > 31)
        DecodeETCTMode(word, punchThrough, opaque, rgba);
    else if (g < 0 || g > 31)
        DecodeETCHMode(word, punchThrough, opaque, rgba);
    else if (b < 0 || b > 31)
        DecodeETCPlanarMode(word, rgba);
    else
        DecodeETCSubBlocks(word, true, punchThrough, opaque, rgba);
}

void DecodeEACChannelBlock(uint64_t word, uint8_t values[16])
{
    int base = int(word >> 56), multiplier = int((word >> 52) & 15);
    const int* modifiers = kEACModifiers[(word >> 48) & 15];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            values[y * 4 + x] = ETCClampByte(base + modifiers[(word >> (45 - 12 * x - 3 * y)) & 7] * multiplier);
}

void DecodeETC2RGBToRGB565(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 2, DecodeETCRGBBlock, StoreETCRGB565); }
void DecodeETC2RGBToRGBA32(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 4, DecodeETCRGBBlock, StoreETCRGBA32); }
void DecodeETC2RGBA1ToRGBA4444(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 2, DecodeETCRGBA1Block, StoreETCRGBA4444); }
void DecodeETC2RGBA1ToRGBA32(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 4, DecodeETCRGBA1Block, StoreETCRGBA32); }
void DecodeETC2RGBA8ToRGBA4444(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 16, 2, DecodeETCRGBA8Block, StoreETCRGBA4444); }
void DecodeETC2RGBA8ToRGBA32(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 16, 4, DecodeETCRGBA8Block, StoreETCRGBA32); }
void DecodeEACRToRGBA32(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 4, DecodeEACRBlock, StoreETCRGBA32); }
void DecodeEACRToR8(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 8, 1, DecodeEACRBlock, StoreETCR8); }
void DecodeEACRGToRGBA32(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 16, 4, DecodeEACRGBlock, StoreETCRGBA32); }
void DecodeEACRGToRG16(void* d, const void* s, int w, int h, int dw, int dh) { WalkETCBlocks(d, s, w, h, dw, dh, 16, 2, DecodeEACRGBlock, StoreETCRG16); }
