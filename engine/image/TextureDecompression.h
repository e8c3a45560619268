// Software decoding of compressed texture data into plain pixels, for devices that cannot sample
// a format and for pixel reads of compressed textures.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

// Decodes one image level. `source` holds ComputeTextureFormatImageSize(width, height, sourceFormat)
// bytes; `destination` holds destinationWidth x destinationHeight pixels of the destination format.
// False for formats without a decoder, and then the destination is left as it is.
bool DecompressTextureData(int32_t sourceFormat, int32_t destinationFormat, int width, int height, const void* source,
                           int destinationWidth, int destinationHeight, void* destination);
bool DecompressTextureData(int32_t sourceFormat, int32_t destinationFormat, int width, int height, const void* source,
                           int destinationWidth, int destinationHeight, void* destination, int mipLevel);

// The compressed-format family line printed when a device falls back to decompression.
void LogUnsupportedCompressedFormat(int32_t textureFormat);
