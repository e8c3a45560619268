#include "engine/render/lines/TriangleStrips.h"

// The 32-bit CountStripTriangles and AppendStripAsTriangles are the mesh's own (Mesh.h).

namespace
{
template<class Index>
bool IsDegenerate(const Index* window)
{
    return window[0] == window[1] || window[1] == window[2] || window[0] == window[2];
}

template<class Index>
size_t CountTriangles(const Index* indices, size_t indexCount)
{
    size_t triangles = 0;
    for (size_t j = 0; j + 2 < indexCount; ++j)
        triangles += IsDegenerate(indices + j) ? 0 : 1;
    return triangles;
}

template<class Index>
size_t WriteTriangles(const Index* indices, size_t indexCount, uint32_t* output)
{
    size_t written = 0;
    for (size_t j = 0; j + 2 < indexCount; ++j)
    {
        const Index* window = indices + j;
        if (IsDegenerate(window))
            continue;
        const bool odd = (j & 1) != 0;
        output[0] = odd ? window[1] : window[0];
        output[1] = odd ? window[0] : window[1];
        output[2] = window[2];
        output += 3;
        ++written;
    }
    return written;
}

template<class Index>
void Append(const Index* indices, size_t indexCount, dynamic_array<uint32_t>& triangles)
{
    const size_t count = CountTriangles(indices, indexCount);
    if (count == 0)
        return;
    const size_t start = triangles.size();
    triangles.resize_uninitialized(start + 3 * count);
    WriteTriangles(indices, indexCount, triangles.data() + start);
}
}

size_t CountStripTriangles(const uint16_t* indices, size_t indexCount) { return CountTriangles(indices, indexCount); }
size_t StripToTriangles(const uint16_t* indices, size_t indexCount, uint32_t* output) { return WriteTriangles(indices, indexCount, output); }
size_t StripToTriangles(const uint32_t* indices, size_t indexCount, uint32_t* output) { return WriteTriangles(indices, indexCount, output); }
void AppendStripAsTriangles(const uint16_t* indices, size_t indexCount, dynamic_array<uint32_t>& triangles) { Append(indices, indexCount, triangles); }
