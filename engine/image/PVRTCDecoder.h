// Software decoding of first-generation PVRTC (2 and 4 bits per pixel) and the steps other
// decoders share: twiddled block order, packet colours and colour interpolation.
#pragma once
#include <cstdint>

struct PvrtcColor
{
    int r, g, b, a;
};

// The row's bits at even positions and the column's at odd ones of a block's twiddled index in a
// grid of `rows` x `columns` blocks; OR the two.
uint32_t PvrtcTwiddleIndexEven(int rows, int columns, int row);
uint32_t PvrtcTwiddleIndexOdd(int rows, int columns, int column);
// Colours A (low half, 4-bit blue) and B of a block: 5-bit colour, 4-bit alpha.
void PvrtcUnpackPacketColours(uint64_t block, PvrtcColor& a, PvrtcColor& b);
// Bilinear upscale of the block colours: p and r are the top and bottom left colours, q and s the
// differences to their right neighbours; the result is in the 8-bit range.
PvrtcColor PvrtcInterpolate4bpp(const PvrtcColor& p, const PvrtcColor& q, const PvrtcColor& r, const PvrtcColor& s, int x, int y);
PvrtcColor PvrtcInterpolate2bpp(const PvrtcColor& p, const PvrtcColor& q, const PvrtcColor& r, const PvrtcColor& s, int x, int y);

// Decodes an image into RGBA32 rows destinationWidth x 4 bytes apart. The block grid is at least
// 2x2 blocks; pixels outside the destination are not written.
void DecodePVRTC(const void* source, int width, int height, bool twoBitsPerPixel, void* destination, int destinationWidth, int destinationHeight);
