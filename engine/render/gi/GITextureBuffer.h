// The "ecm" texel buffer of a GI system: i32 width, i32 height, width x height texels of 4 bytes.
#pragma once
#include <cstdint>

namespace Geo { class IGeoStream; }

struct GITextureBuffer
{
    uint8_t* texels = nullptr;   // 16-byte aligned, null when empty
    int32_t width = 0;
    int32_t height = 0;

    // Null when the texels cannot be allocated.
    static GITextureBuffer* Create(int32_t width, int32_t height);
    // A size with no texels (either side below 1) reads as an empty, valid buffer.
    bool Read(Geo::IGeoStream& stream);
    void Destroy();
};
