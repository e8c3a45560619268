// libFuzzer harness for the tessellator: contours from arbitrary bytes, checked for the promises
// of its output. Layout: a byte of rule and element size, then contours, each a byte of point
// count and a byte of coding (raw floats, or 16-bit grid values in sixteenths) and its points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/core/tessellator/Tessellator.h"
#include "fuzz/FuzzSupport.h"

namespace
{
bool ReadContour(const uint8_t*& data, size_t& size, std::vector<float>& points)
{
    if (size < 2)
        return false;
    const size_t count = data[0];
    const bool raw = (data[1] & 1) != 0;
    data += 2;
    size -= 2;
    const size_t bytes = count * 2 * (raw ? sizeof(float) : sizeof(int16_t));
    if (size < bytes)
        return false;
    points.resize(count * 2);
    for (size_t i = 0; i < count * 2; ++i)
    {
        if (raw)
            std::memcpy(&points[i], data + i * sizeof(float), sizeof(float));
        else
        {
            int16_t v;
            std::memcpy(&v, data + i * sizeof(int16_t), sizeof(v));
            points[i] = float(v) / 16.0f;
        }
    }
    data += bytes;
    size -= bytes;
    return true;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() == nullptr)
        return 0;
    // Odd rule, triangles; a square with a square hole, on the sixteenths grid.
    const uint8_t square[] = {0x00,
        4, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0,
        4, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0, 0x40, 0};
    WriteFuzzSeed("square-with-hole", square, sizeof(square));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t rule = data[0] & 1;
    const int32_t polySize = 3 + (data[0] >> 1) % 6;
    ++data;
    --size;
    Tessellator tess;
    std::vector<float> points;
    while (ReadContour(data, size, points))
        tess.AddContour(2, points.data(), 2 * sizeof(float), int32_t(points.size() / 2));
    if (!tess.Tessellate(rule, 0, polySize, 2))
        return 0;

    const float* v = tess.GetVertices();
    const int32_t* e = tess.GetElements();
    for (int32_t i = 0; i < tess.GetElementCount(); ++i)
    {
        int32_t n = 0;
        while (n < polySize && e[i * polySize + n] >= 0)
            ++n;
        if (n < 3)
            __builtin_trap();
        for (int32_t k = n; k < polySize; ++k)
            if (e[i * polySize + k] != -1)
                __builtin_trap();
        for (int32_t k = 0; k < n; ++k)
        {
            const int32_t a = e[i * polySize + k], b = e[i * polySize + (k + 1) % n], c = e[i * polySize + (k + 2) % n];
            if (a >= tess.GetVertexCount() || b >= tess.GetVertexCount() || c >= tess.GetVertexCount())
                __builtin_trap();
            // Vertices share one grid with 24-bit values, so this is exact in double.
            const double turn = (double(v[b * 2]) - v[a * 2]) * (double(v[c * 2 + 1]) - v[a * 2 + 1]) -
                                (double(v[b * 2 + 1]) - v[a * 2 + 1]) * (double(v[c * 2]) - v[a * 2]);
            if (!(turn > 0))
                __builtin_trap(); // every corner turns counter-clockwise: convex, nonzero area
        }
    }
    return 0;
}
