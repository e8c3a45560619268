// A Shader's program data: one LZ4 block per shader compiler platform in the stored asset, of
// which only the active device's is decompressed into the program blob. The blob starts with a
// directory (uint32 N, then N pairs of uint32 offset and length) naming one entry per variant.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class IDecompressor;

inline constexpr uint32_t kShaderCompilerPlatformNone = 21;

// The shader compiler platform of a renderer code; 21 (none) outside the table.
uint32_t GetShaderCompilerPlatform(int32_t renderer);

// The stored entry for the real device's platform. Without a real device (renderer 4) the
// first; when the platform is missing, the first after logging an error.
uint32_t FindShaderPlatformIndex(const dynamic_array<uint32_t>& platforms);

// Decompresses [offset, offset + compressedLength) of the blob into target. A range outside
// the blob or a zero length leaves target as it was; a block that does not decompress to
// exactly decompressedLength bytes empties target with an error.
void DecompressShaderPlatformBlob(const IDecompressor& codec, const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& target,
                                  uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset);

// Entry k of a program blob, in place; false when the blob has no such entry or the entry does
// not lie inside the blob.
bool FindProgramBlobEntry(const dynamic_array<uint8_t>& blob, uint32_t k, const uint8_t*& data, uint32_t& length);
