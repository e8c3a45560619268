// Written from the Khronos data format description of ASTC: block modes, partitions, integer
// sequence encoding, colour endpoint modes (LDR only) and weight infill.
#include "engine/image/ASTCDecoder.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct ASTCBits
{
    uint8_t bytes[16];
    uint32_t Read(int start, int count) const
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
        {
            int bit = start + i;
            if (bit >= 0 && bit < 128)
                value |= uint32_t((bytes[bit >> 3] >> (bit & 7)) & 1) << i;
        }
        return value;
    }
};

// A quantisation range: plain bits, or bits with one trit or one quint per value.
struct ASTCRange
{
    int bits;
    int trits;
    int quints;
};

int ASTCSequenceBits(const ASTCRange& r, int count)
{
    return count * r.bits + (r.trits ? (8 * count + 4) / 5 : 0) + (r.quints ? (7 * count + 2) / 3 : 0);
}

// Weight ranges by the 3-bit R field (2..7) and the high-precision bit.
constexpr ASTCRange kASTCWeightRanges[2][8] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, 1}, {1, 1, 0}, {3, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 0, 0}, {2, 0, 1}, {3, 1, 0}, {5, 0, 0}},
};

// Colour ranges from the largest down: 256, 192, 160, 128, 96, 80, 64, 48, 40, 32, 24, 20, 16, 12, 10, 8, 6 levels.
constexpr ASTCRange kASTCColorRanges[] = {
    {8, 0, 0}, {6, 1, 0}, {5, 0, 1}, {7, 0, 0}, {5, 1, 0}, {4, 0, 1}, {6, 0, 0}, {4, 1, 0}, {3, 0, 1},
    {5, 0, 0}, {3, 1, 0}, {2, 0, 1}, {4, 0, 0}, {2, 1, 0}, {1, 0, 1}, {3, 0, 0}, {1, 1, 0},
};

} // namespace

void UnpackASTCTrits(uint32_t t, int out[5])
{
    auto bit = [t](int i) { return int((t >> i) & 1); };
    int c;
    if (((t >> 2) & 7) == 7)
    {
        c = int(((t >> 5) & 7) << 2 | (t & 3));
        out[4] = 2;
        out[3] = 2;
    }
    else
    {
        c = int(t & 31);
        if (((t >> 5) & 3) == 3)
        {
            out[4] = 2;
            out[3] = bit(7);
        }
        else
        {
            out[4] = bit(7);
            out[3] = int((t >> 5) & 3);
        }
    }
    auto cb = [c](int i) { return (c >> i) & 1; };
    if ((c & 3) == 3)
    {
        out[2] = 2;
        out[1] = cb(4);
        out[0] = cb(3) << 1 | (cb(2) & ~cb(3) & 1);
    }
    else if (((c >> 2) & 3) == 3)
    {
        out[2] = 2;
        out[1] = 2;
        out[0] = c & 3;
    }
    else
    {
        out[2] = cb(4);
        out[1] = (c >> 2) & 3;
        out[0] = cb(1) << 1 | (cb(0) & ~cb(1) & 1);
    }
}

void UnpackASTCQuints(uint32_t q, int out[3])
{
    auto bit = [q](int i) { return int((q >> i) & 1); };
    if (((q >> 1) & 3) == 3 && ((q >> 5) & 3) == 0)
    {
        out[2] = bit(0) << 2 | (bit(4) & ~bit(0) & 1) << 1 | (bit(3) & ~bit(0) & 1);
        out[1] = 4;
        out[0] = 4;
        return;
    }
    int c;
    if (((q >> 1) & 3) == 3)
    {
        out[2] = 4;
        c = int(((q >> 3) & 3) << 3 | (~(q >> 5) & 3) << 1 | (q & 1));
    }
    else
    {
        out[2] = int((q >> 5) & 3);
        c = int(q & 31);
    }
    if ((c & 7) == 5)
    {
        out[1] = 4;
        out[0] = (c >> 3) & 3;
    }
    else
    {
        out[1] = (c >> 3) & 3;
        out[0] = c & 7;
    }
}

namespace
{
// Integer sequence decoding: `count` values from bit `start` upwards. Each value is its bit part
// (low bits) and its trit or quint (the "digit").
void DecodeASTCSequence(const ASTCBits& encoded, int start, int count, const ASTCRange& r, int* values, int* digits)
{
    // A last trit or quint group that is not full reads past the sequence, where other fields
    // lie; those bits count as zeros (they feed the packed digits of the values before them).
    ASTCBits bits = encoded;
    const int end = start + ASTCSequenceBits(r, count);
    if ((r.trits || r.quints) && end < 128)
    {
        bits.bytes[end >> 3] &= uint8_t((1u << (end & 7)) - 1);
        std::memset(bits.bytes + (end >> 3) + 1, 0, size_t(15 - (end >> 3)));
    }
    int b = r.bits;
    if (r.trits)
    {
        static constexpr int kTritBitCounts[5] = {2, 2, 1, 2, 1};
        for (int i = 0; i < count; i += 5)
        {
            int position = start, m[5] = {}, t[5];
            uint32_t packed = 0;
            int packedBits = 0;
            for (int k = 0; k < 5; ++k)
            {
                m[k] = int(bits.Read(position, b));
                position += b;
                packed |= bits.Read(position, kTritBitCounts[k]) << packedBits;
                position += kTritBitCounts[k];
                packedBits += kTritBitCounts[k];
            }
            UnpackASTCTrits(packed, t);
            for (int k = 0; k < 5 && i + k < count; ++k)
            {
                values[i + k] = m[k];
                digits[i + k] = t[k];
            }
            start += 5 * b + 8;
        }
    }
    else if (r.quints)
    {
        static constexpr int kQuintBitCounts[3] = {3, 2, 2};
        for (int i = 0; i < count; i += 3)
        {
            int position = start, m[3] = {}, q[3];
            uint32_t packed = 0;
            int packedBits = 0;
            for (int k = 0; k < 3; ++k)
            {
                m[k] = int(bits.Read(position, b));
                position += b;
                packed |= bits.Read(position, kQuintBitCounts[k]) << packedBits;
                position += kQuintBitCounts[k];
                packedBits += kQuintBitCounts[k];
            }
            UnpackASTCQuints(packed, q);
            for (int k = 0; k < 3 && i + k < count; ++k)
            {
                values[i + k] = m[k];
                digits[i + k] = q[k];
            }
            start += 3 * b + 7;
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            values[i] = int(bits.Read(start + i * b, b));
            digits[i] = 0;
        }
    }
}

int ASTCReplicate(int value, int from, int to)
{
    if (from == 0)
        return 0;
    int result = 0, filled = 0;
    while (filled < to)
    {
        int shift = to - filled - from;
        result |= shift >= 0 ? value << shift : value >> -shift;
        filled += from;
    }
    return result & ((1 << to) - 1);
}

int UnquantiseASTCColor(int value, int digit, const ASTCRange& r)
{
    if (!r.trits && !r.quints)
        return ASTCReplicate(value, r.bits, 8);
    int a = (value & 1) ? 0x1FF : 0;
    auto bit = [value](int i) { return (value >> i) & 1; };
    int b = 0, c = 0;
    if (r.trits)
    {
        switch (r.bits)
        {
            case 1: c = 204; break;
            case 2: c = 93; b = bit(1) << 8 | bit(1) << 4 | bit(1) << 2 | bit(1) << 1; break;
            case 3: c = 44; b = bit(2) << 8 | bit(1) << 7 | bit(2) << 3 | bit(1) << 2 | bit(2) << 1 | bit(1); break;
            case 4: c = 22; b = bit(3) << 8 | bit(2) << 7 | bit(1) << 6 | bit(3) << 2 | bit(2) << 1 | bit(1); break;
            case 5: c = 11; b = bit(4) << 8 | bit(3) << 7 | bit(2) << 6 | bit(1) << 5 | bit(4) << 1 | bit(3); break;
            case 6: c = 5; b = bit(5) << 8 | bit(4) << 7 | bit(3) << 6 | bit(2) << 5 | bit(1) << 4 | bit(5); break;
        }
    }
    else
    {
        switch (r.bits)
        {
            case 1: c = 113; break;
            case 2: c = 54; b = bit(1) << 8 | bit(1) << 3 | bit(1) << 2; break;
            case 3: c = 26; b = bit(2) << 8 | bit(1) << 7 | bit(2) << 2 | bit(1) << 1 | bit(2); break;
            case 4: c = 13; b = bit(3) << 8 | bit(2) << 7 | bit(1) << 6 | bit(3) << 1 | bit(2); break;
            case 5: c = 6; b = bit(4) << 8 | bit(3) << 7 | bit(2) << 6 | bit(1) << 5 | bit(4); break;
        }
    }
    int t = digit * c + b;
    t ^= a;
    return (a & 0x80) | (t >> 2);
}

int UnquantiseASTCWeight(int value, int digit, const ASTCRange& r)
{
    int result;
    if (!r.trits && !r.quints)
        result = ASTCReplicate(value, r.bits, 6);
    else if (r.bits == 0)
    {
        // Unquantised to 0..63 like every other range; the step to 0..64 below then gives 64 as the top.
        static constexpr int kTritWeights[3] = {0, 32, 63};
        static constexpr int kQuintWeights[5] = {0, 16, 32, 47, 63};
        result = r.trits ? kTritWeights[digit] : kQuintWeights[digit];
    }
    else
    {
        int a = (value & 1) ? 0x7F : 0;
        auto bit = [value](int i) { return (value >> i) & 1; };
        int b = 0, c = 0;
        if (r.trits)
        {
            if (r.bits == 1)
                c = 50;
            else if (r.bits == 2)
            {
                c = 23;
                b = bit(1) << 6 | bit(1) << 2 | bit(1);
            }
            else
            {
                c = 11;
                b = bit(2) << 6 | bit(1) << 5 | bit(2) << 1 | bit(1);
            }
        }
        else if (r.bits == 1)
            c = 28;
        else
        {
            c = 13;
            b = bit(1) << 6 | bit(1) << 1;
        }
        int t = digit * c + b;
        t ^= a;
        result = (a & 0x20) | (t >> 2);
    }
    return result > 32 ? result + 1 : result;
}

uint32_t ASTCHash52(uint32_t p)
{
    p ^= p >> 15;
    p -= p << 17;
    p += p << 7;
    p += p << 4;
    p ^= p >> 5;
    p += p << 16;
    p ^= p >> 7;
    p ^= p >> 3;
    p ^= p << 6;
    p ^= p >> 17;
    return p;
}

int SelectASTCPartition(int seed, int x, int y, int partitions, bool smallBlock)
{
    if (smallBlock)
    {
        x <<= 1;
        y <<= 1;
    }
    seed += (partitions - 1) * 1024;
    uint32_t rnum = ASTCHash52(uint32_t(seed));
    uint32_t s[12] = {rnum & 15, (rnum >> 4) & 15, (rnum >> 8) & 15, (rnum >> 12) & 15, (rnum >> 16) & 15, (rnum >> 20) & 15,
                      (rnum >> 24) & 15, (rnum >> 28) & 15, (rnum >> 18) & 15, (rnum >> 22) & 15, (rnum >> 26) & 15,
                      ((rnum >> 30) | (rnum << 2)) & 15};
    for (uint32_t& v : s)
        v *= v;
    int sh1, sh2;
    if (seed & 1)
    {
        sh1 = (seed & 2) ? 4 : 5;
        sh2 = partitions == 3 ? 6 : 5;
    }
    else
    {
        sh1 = partitions == 3 ? 6 : 5;
        sh2 = (seed & 2) ? 4 : 5;
    }
    int sh3 = (seed & 0x10) ? sh1 : sh2;
    for (int i = 0; i < 8; ++i)
        s[i] >>= (i & 1) ? sh2 : sh1;
    for (int i = 8; i < 12; ++i)
        s[i] >>= sh3;
    uint32_t ux = uint32_t(x), uy = uint32_t(y);
    uint32_t a = (s[0] * ux + s[1] * uy + (rnum >> 14)) & 0x3F;
    uint32_t b = (s[2] * ux + s[3] * uy + (rnum >> 10)) & 0x3F;
    uint32_t c = (s[4] * ux + s[5] * uy + (rnum >> 6)) & 0x3F;
    uint32_t d = (s[6] * ux + s[7] * uy + (rnum >> 2)) & 0x3F;
    if (partitions < 4)
        d = 0;
    if (partitions < 3)
        c = 0;
    if (a >= b && a >= c && a >= d)
        return 0;
    if (b >= c && b >= d)
        return 1;
    return c >= d ? 2 : 3;
}

void ASTCBitTransferSigned(int& a, int& b)
{
    b >>= 1;
    b |= a & 0x80;
    a >>= 1;
    a &= 0x3F;
    if (a & 0x20)
        a -= 0x40;
}

struct ASTCEndpoints
{
    int e0[4];
    int e1[4];
};

void SetASTCEndpoint(int* e, int r, int g, int b, int a)
{
    e[0] = std::clamp(r, 0, 255);
    e[1] = std::clamp(g, 0, 255);
    e[2] = std::clamp(b, 0, 255);
    e[3] = std::clamp(a, 0, 255);
}

void SetASTCBlueContracted(int* e, int r, int g, int b, int a)
{
    SetASTCEndpoint(e, (r + b) >> 1, (g + b) >> 1, b, a);
}

// False for HDR endpoint modes.
bool DecodeASTCEndpoints(int mode, int* v, ASTCEndpoints& out)
{
    switch (mode)
    {
        case 0:
            SetASTCEndpoint(out.e0, v[0], v[0], v[0], 255);
            SetASTCEndpoint(out.e1, v[1], v[1], v[1], 255);
            return true;
        case 1:
        {
            int l0 = (v[0] >> 2) | (v[1] & 0xC0);
            int l1 = std::min(l0 + (v[1] & 0x3F), 255);
            SetASTCEndpoint(out.e0, l0, l0, l0, 255);
            SetASTCEndpoint(out.e1, l1, l1, l1, 255);
            return true;
        }
        case 4:
            SetASTCEndpoint(out.e0, v[0], v[0], v[0], v[2]);
            SetASTCEndpoint(out.e1, v[1], v[1], v[1], v[3]);
            return true;
        case 5:
            ASTCBitTransferSigned(v[1], v[0]);
            ASTCBitTransferSigned(v[3], v[2]);
            SetASTCEndpoint(out.e0, v[0], v[0], v[0], v[2]);
            SetASTCEndpoint(out.e1, v[0] + v[1], v[0] + v[1], v[0] + v[1], v[2] + v[3]);
            return true;
        case 6:
            SetASTCEndpoint(out.e0, (v[0] * v[3]) >> 8, (v[1] * v[3]) >> 8, (v[2] * v[3]) >> 8, 255);
            SetASTCEndpoint(out.e1, v[0], v[1], v[2], 255);
            return true;
        case 8:
        case 12:
        {
            int a0 = mode == 12 ? v[6] : 255, a1 = mode == 12 ? v[7] : 255;
            if (v[1] + v[3] + v[5] >= v[0] + v[2] + v[4])
            {
                SetASTCEndpoint(out.e0, v[0], v[2], v[4], a0);
                SetASTCEndpoint(out.e1, v[1], v[3], v[5], a1);
            }
            else
            {
                SetASTCBlueContracted(out.e0, v[1], v[3], v[5], a1);
                SetASTCBlueContracted(out.e1, v[0], v[2], v[4], a0);
            }
            return true;
        }
        case 9:
        case 13:
        {
            ASTCBitTransferSigned(v[1], v[0]);
            ASTCBitTransferSigned(v[3], v[2]);
            ASTCBitTransferSigned(v[5], v[4]);
            int a0 = 255, a1 = 255;
            if (mode == 13)
            {
                ASTCBitTransferSigned(v[7], v[6]);
                a0 = v[6];
                a1 = v[6] + v[7];
            }
            if (v[1] + v[3] + v[5] >= 0)
            {
                SetASTCEndpoint(out.e0, v[0], v[2], v[4], a0);
                SetASTCEndpoint(out.e1, v[0] + v[1], v[2] + v[3], v[4] + v[5], a1);
            }
            else
            {
                SetASTCBlueContracted(out.e0, v[0] + v[1], v[2] + v[3], v[4] + v[5], a1);
                SetASTCBlueContracted(out.e1, v[0], v[2], v[4], a0);
            }
            return true;
        }
        case 10:
            SetASTCEndpoint(out.e0, (v[0] * v[3]) >> 8, (v[1] * v[3]) >> 8, (v[2] * v[3]) >> 8, v[4]);
            SetASTCEndpoint(out.e1, v[0], v[1], v[2], v[5]);
            return true;
        default:
            return false;
    }
}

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

struct ASTCBlockMode
{
    int weightWidth = 0;
    int weightHeight = 0;
    bool dualPlane = false;
    ASTCRange range{};
};

// False for reserved encodings.
bool DecodeASTCBlockMode(uint32_t mode, ASTCBlockMode& out)
{
    int r, a = int((mode >> 5) & 3), high = int((mode >> 9) & 1);
    bool dual = (mode >> 10) & 1;
    int w, h;
    if ((mode & 3) != 0)
    {
        r = int((mode >> 4) & 1) | int(mode & 3) << 1;
        int b = int((mode >> 7) & 3);
        switch ((mode >> 2) & 3)
        {
            case 0: w = b + 4; h = a + 2; break;
            case 1: w = b + 8; h = a + 2; break;
            case 2: w = a + 2; h = b + 8; break;
            default:
                b &= 1;
                if (mode & 0x100)
                {
                    w = b + 2;
                    h = a + 2;
                }
                else
                {
                    w = a + 2;
                    h = b + 6;
                }
                break;
        }
    }
    else
    {
        r = int((mode >> 4) & 1) | int((mode >> 2) & 3) << 1;
        if (((mode >> 2) & 3) == 0)
            return false;
        switch ((mode >> 7) & 3)
        {
            case 0: w = 12; h = a + 2; break;
            case 1: w = a + 2; h = 12; break;
            case 2:
                w = a + 6;
                h = int((mode >> 9) & 3) + 6;
                dual = false;
                high = 0;
                break;
            default:
                if (a == 0) { w = 6; h = 10; }
                else if (a == 1) { w = 10; h = 6; }
                else return false;
                break;
        }
    }
    if (r < 2)
        return false;
    out.weightWidth = w;
    out.weightHeight = h;
    out.dualPlane = dual;
    out.range = kASTCWeightRanges[high][r];
    return true;
}

bool DecodeASTCBlockOrFail(const uint8_t block[16], int blockWidth, int blockHeight, uint8_t* rgba)
{
    ASTCBits bits;
    std::memcpy(bits.bytes, block, 16);
    uint32_t modeBits = bits.Read(0, 11);
    int texels = blockWidth * blockHeight;
    if ((modeBits & 0x1FF) == 0x1FC)
    {
        if (modeBits & 0x200)
            return false;   // HDR void extent
        // The extent is only a hint, but one that is empty on an axis marks the block illegal
        // (all ones means "no extent").
        const uint32_t sLow = bits.Read(12, 13), sHigh = bits.Read(25, 13), tLow = bits.Read(38, 13), tHigh = bits.Read(51, 13);
        const bool noExtent = (sLow & sHigh & tLow & tHigh) == 0x1FFF;
        if (!noExtent && (sLow >= sHigh || tLow >= tHigh))
            return false;
        uint8_t c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = uint8_t(bits.Read(64 + 16 * i, 16) >> 8);
        for (int i = 0; i < texels; ++i)
            std::memcpy(rgba + 4 * i, c, 4);
        return true;
    }
    ASTCBlockMode mode;
    if (!DecodeASTCBlockMode(modeBits, mode))
        return false;
    int planes = mode.dualPlane ? 2 : 1;
    int weightCount = mode.weightWidth * mode.weightHeight * planes;
    int weightBits = ASTCSequenceBits(mode.range, weightCount);
    if (weightCount > 64 || weightBits < 24 || weightBits > 96 || mode.weightWidth > blockWidth || mode.weightHeight > blockHeight)
        return false;
    int partitions = int(bits.Read(11, 2)) + 1;
    if (mode.dualPlane && partitions == 4)
        return false;

    int modes[4];
    int colorStart, extraBits = 0;
    int seed = 0;
    if (partitions == 1)
    {
        modes[0] = int(bits.Read(13, 4));
        colorStart = 17;
    }
    else
    {
        seed = int(bits.Read(13, 10));
        colorStart = 29;
        uint32_t selector = bits.Read(23, 2);
        if (selector == 0)
        {
            int shared = int(bits.Read(25, 4));
            for (int p = 0; p < partitions; ++p)
                modes[p] = shared;
        }
        else
        {
            extraBits = 3 * partitions - 4;
            uint32_t field = bits.Read(25, 4) | bits.Read(128 - weightBits - extraBits, extraBits) << 4;
            int baseClass = int(selector) - 1;
            for (int p = 0; p < partitions; ++p)
            {
                int classOffset = int((field >> p) & 1);
                int within = int((field >> (partitions + 2 * p)) & 3);
                modes[p] = (baseClass + classOffset) << 2 | within;
            }
        }
    }
    int selectorBit = 128 - weightBits - extraBits - (mode.dualPlane ? 2 : 0);
    int planeComponent = mode.dualPlane ? int(bits.Read(selectorBit, 2)) : -1;

    int valueCount = 0;
    for (int p = 0; p < partitions; ++p)
        valueCount += 2 * ((modes[p] >> 2) + 1);
    int colorBits = selectorBit - colorStart;
    if (valueCount > 18 || colorBits < (13 * valueCount + 4) / 5)
        return false;
    const ASTCRange* colorRange = nullptr;
    for (const ASTCRange& r : kASTCColorRanges)
        if (ASTCSequenceBits(r, valueCount) <= colorBits)
        {
            colorRange = &r;
            break;
        }
    if (colorRange == nullptr)
        return false;
    int values[18], digits[18];
    DecodeASTCSequence(bits, colorStart, valueCount, *colorRange, values, digits);
    ASTCEndpoints endpoints[4];
    int* v = values;
    for (int p = 0; p < partitions; ++p)
    {
        int count = 2 * ((modes[p] >> 2) + 1);
        int unquantised[8];
        for (int i = 0; i < count; ++i)
            unquantised[i] = UnquantiseASTCColor(v[i], digits[v - values + i], *colorRange);
        if (!DecodeASTCEndpoints(modes[p], unquantised, endpoints[p]))
            return false;
        v += count;
    }

    // Weights are stored from the top bit down.
    ASTCBits reversed;
    for (int i = 0; i < 16; ++i)
    {
        uint8_t byte = block[15 - i], flipped = 0;
        for (int k = 0; k < 8; ++k)
            flipped |= uint8_t(((byte >> k) & 1) << (7 - k));
        reversed.bytes[i] = flipped;
    }
    int rawWeights[64], weightDigits[64];
    DecodeASTCSequence(reversed, 0, weightCount, mode.range, rawWeights, weightDigits);
    int weights[64 + 16] = {};
    for (int i = 0; i < weightCount; ++i)
        weights[i] = UnquantiseASTCWeight(rawWeights[i], weightDigits[i], mode.range);

    int ds = (1024 + blockWidth / 2) / (blockWidth - 1);
    int dt = (1024 + blockHeight / 2) / (blockHeight - 1);
    bool smallBlock = texels < 31;
    for (int t = 0; t < blockHeight; ++t)
        for (int s = 0; s < blockWidth; ++s)
        {
            int gs = (ds * s * (mode.weightWidth - 1) + 32) >> 6;
            int gt = (dt * t * (mode.weightHeight - 1) + 32) >> 6;
            int js = gs >> 4, fs = gs & 15, jt = gt >> 4, ft = gt & 15;
            int w11 = (fs * ft + 8) >> 4, w10 = ft - w11, w01 = fs - w11, w00 = 16 - fs - ft + w11;
            int index = js + jt * mode.weightWidth;
            int planeWeights[2];
            for (int plane = 0; plane < planes; ++plane)
            {
                auto at = [&](int i) { return i < mode.weightWidth * mode.weightHeight ? weights[i * planes + plane] : 0; };
                planeWeights[plane] = (at(index) * w00 + at(index + 1) * w01 + at(index + mode.weightWidth) * w10 +
                                       at(index + mode.weightWidth + 1) * w11 + 8) >> 4;
            }
            int partition = partitions > 1 ? SelectASTCPartition(seed, s, t, partitions, smallBlock) : 0;
            const ASTCEndpoints& e = endpoints[partition];
            uint8_t* out = rgba + 4 * (t * blockWidth + s);
            for (int c = 0; c < 4; ++c)
            {
                int w = c == planeComponent ? planeWeights[1] : planeWeights[0];
                int c0 = e.e0[c] * 257, c1 = e.e1[c] * 257;
                out[c] = uint8_t(((c0 * (64 - w) + c1 * w + 32) >> 6) >> 8);
            }
        }
    return true;
}
} // namespace

void DecodeASTCBlock(const uint8_t block[16], int blockWidth, int blockHeight, uint8_t* rgba)
{
    if (!DecodeASTCBlockOrFail(block, blockWidth, blockHeight, rgba))
        FillASTCErrorColor(blockWidth * blockHeight, rgba);
}

void DecodeASTCImage(const void* source, int width, int height, int blockWidth, int blockHeight, void* destination,
                     int destinationWidth, int destinationHeight)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || blockWidth < 2 || blockHeight < 2)
        return;
    const uint8_t* blocks = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    int across = (width + blockWidth - 1) / blockWidth, down = (height + blockHeight - 1) / blockHeight;
    // Rows of min(width, destination width) pixels: never past the destination's rows.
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
