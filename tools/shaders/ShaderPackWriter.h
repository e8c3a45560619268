// Turns a shader pack description into Shader objects with their parsed forms and program data,
// and writes them as one serialized file. Each variant becomes a vertex program holding the
// whole GLSL text and an empty fragment program, for shader compiler platform 9 (OpenGL ES 3,
// program type 4); a variant with Metal text also becomes a Metal vertex and fragment program
// (types 23 and 24, platform 14), each a blob of the header, its function name and the source.
// No compiler runs here: the devices compile the text.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/shaders/ShaderProgramWriter.h"

class Object;
class Shader;
struct ShaderPackDescription;

inline constexpr uint32_t kPackedShaderPlatform = 9;
inline constexpr int32_t kPackedShaderProgramType = 4;
inline constexpr uint32_t kPackedMetalShaderPlatform = 14;

// A Metal program blob: the version-2 header (no tessellation settings), the function name and
// its terminator, then the source to the end.
std::string MakeMetalProgramBlob(const std::string& entryName, const std::string& source);

struct PackedShader
{
    Shader* shader = nullptr;   // a registered object; the caller destroys it
    int64_t localID = 0;
    StoredShaderProgramData data;
};

// Needs the Shader class registered.
std::vector<PackedShader> PackShaders(const ShaderPackDescription& description);
// One Shader's stored bytes, program data included.
dynamic_array<uint8_t> WritePackedShader(PackedShader& packed);
// A serialized file of the shaders, each under its local ID, followed by other objects under theirs.
// scriptOf names the script (by local ID, in this file) of each script host among the others.
dynamic_array<uint8_t> WriteShaderPackFile(std::vector<PackedShader>& shaders, const std::vector<std::pair<Object*, int64_t>>& others = {},
                                           const std::map<int64_t, int64_t>& scriptOf = {});
void DestroyPackedShaders(std::vector<PackedShader>& shaders);
