// The two compressed-format questions that need the device's capabilities: whether a texture
// format must be decompressed on the CPU, and into which format the Metal path decompresses.
#pragma once
#include <cstdint>

// False for uncompressed formats; else whether the device cannot sample the format.
bool IsUnsupportedCompressedFormat(int32_t textureFormat, bool sRGB);
// RGBAHalf for BC6H when the device samples RGBA16 SFloat, else RGBA32.
int32_t GetDecompressionTarget(int32_t textureFormat);
