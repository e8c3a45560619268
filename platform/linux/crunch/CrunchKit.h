// The Crunch kit on Linux: crunched texture data in a container of our own, unpacked through the
// engine's decoder interface. Layout, little-endian 32-bit words: a 40-byte header ("RCRN", the
// two user-data words, width, height, levels, faces, block format code, bytes per block, 0), one
// packed size per level, then each level of every face (face after face, block rows of 4x4
// blocks) deflated with zlib. The first user-data word is the encoder's version, 1 today.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "engine/image/CrunchDecoder.h"

class CrunchKitDecoder : public CrunchDecoder
{
public:
    void* Open(const void* data, uint32_t size) override;
    bool GetTextureInfo(void* context, CrunchTextureInfo& info) override;
    bool UnpackLevel(void* context, void** faces, uint32_t bytesPerFace, uint32_t rowPitch, uint32_t level) override;
    bool Close(void* context) override;
};

// The decoder the host installs at start-up (SetCrunchDecoder).
CrunchDecoder& GetCrunchKitDecoder();

// Crunches block data laid out as a texture keeps it: faces one after another, each with all its
// levels, the largest first, levels in whole 4x4 blocks. formatCode: 0 DXT1, 1 DXT3, 2 DXT5,
// 10 ETC, 12 ETC2 RGBA. False when the size does not match the shape.
bool EncodeCrunchedTexture(uint32_t formatCode, int width, int height, int levels, int faces, const uint8_t* blocks, size_t size,
                           std::vector<uint8_t>& out, uint32_t version = 1);
