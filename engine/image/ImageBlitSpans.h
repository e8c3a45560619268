// The per-row work of scaled blits: one output row sampled from one or two source rows at 16.16
// fixed-point columns.
#pragma once
#include <cstdint>

struct BlitSpan
{
    uint8_t* output;
    const uint8_t* row;
    const uint8_t* nextRow;
    int outputPixelBytes;
    int inputPixelBytes;
    int count;
    uint64_t xStart;
    uint64_t xStep;
    uint32_t yFraction;   // low 16 bits of the row position
    int lastColumn;       // the right neighbour of the last source column is itself
};
typedef void (*BlitSpanFunction)(const BlitSpan& span);

// Null for sizes other than 1 to 4 bytes.
BlitSpanFunction GetNearestSpanFunction(int pixelBytes);
// Null for formats without an 8-bit bilinear function (ARGB1555 among them).
BlitSpanFunction GetBilinearSpanFunction(int32_t format);
// Null for formats other than the half, float and shared-exponent ones.
BlitSpanFunction GetFloatBilinearSpanFunction(int32_t format);
