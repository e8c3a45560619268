// Whether a texture format must be decompressed on the CPU because the device cannot sample it
// (the format it becomes is GetDecompressionFormat's).
#pragma once
#include <cstdint>

// False for uncompressed formats; else whether the device cannot sample the format.
bool IsUnsupportedCompressedFormat(int32_t textureFormat, bool sRGB);
