// The writing side of a Shader's program data, for tools and tests: GPU program entries, the
// program blob with its directory, and one LZ4 block per shader compiler platform. A Shader's
// own write stores no program data; WriteShaderWithProgramData stores these arrays in its place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"

class Shader;

inline constexpr uint32_t kGpuProgramEntryVersion = 201802150;

struct GpuProgramEntryValue
{
    std::string name;
    int32_t type = 0, rowCount = 1, columnCount = 4, isMatrix = 0, arraySize = 0, index = 0;
};

struct GpuProgramEntryStruct
{
    std::string name;
    int32_t index = 0, arraySize = 0, structSize = 0;
    std::vector<GpuProgramEntryValue> members;
};

// Group 0 holds the values outside any constant buffer.
struct GpuProgramEntryGroup
{
    std::string name;
    int32_t size = 0;
    std::vector<GpuProgramEntryValue> values;
    std::vector<GpuProgramEntryStruct> structs;
};

struct GpuProgramEntryBinding
{
    std::string name;
    int32_t kind = 0, index = 0;
    uint32_t extra = 0, flags = 0;   // flags: textures of versions above 201708219 only
};

struct GpuProgramEntryDesc
{
    uint32_t version = kGpuProgramEntryVersion;
    int32_t programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<uint32_t, uint32_t>> channels;   // (source, target)
    std::vector<GpuProgramEntryGroup> groups;
    std::vector<GpuProgramEntryBinding> bindings;
};

dynamic_array<uint8_t> WriteGpuProgramEntry(const GpuProgramEntryDesc& desc);
// The directory (count, then offset and length per entry) followed by the entries.
dynamic_array<uint8_t> BuildProgramBlob(const std::vector<dynamic_array<uint8_t>>& entries);

// The five stored arrays of a Shader's program data.
struct StoredShaderProgramData
{
    dynamic_array<uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    dynamic_array<uint8_t> compressedBlob;
    // Compresses the blob as one LZ4 block and appends it for the platform.
    void AddPlatform(uint32_t platform, const dynamic_array<uint8_t>& blob);
};

// The Shader's binary data as its write gives it, with the program data stored in place of the
// five empty arrays.
dynamic_array<uint8_t> WriteShaderWithProgramData(Shader& shader, const StoredShaderProgramData& data, uint32_t flags);
