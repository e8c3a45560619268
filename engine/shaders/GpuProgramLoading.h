// Turning a stored variant into a loaded one: the tier and requirement filters, the variant's
// entry of the program blob (code, keywords, bindings and parameters as little-endian words),
// vertex inputs, constant buffers and the device's texture limits.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Shader;
class ShaderLabSubProgram;
class ShaderUsedPropertyNames;
struct SerializedSubProgram;

// Entries older than this are refused.
inline constexpr uint32_t kOldestGpuProgramEntryVersion = 201609010;

// The entry's program type, or 0 when it is shorter than 8 bytes or too old.
int32_t PeekGpuProgramBlobType(const uint8_t* begin, const uint8_t* end);
// Fills a new sub-program from an entry; false when the entry is too old or runs out of bytes.
bool ParseGpuProgramBlobEntry(const uint8_t* begin, const uint8_t* end, SerializedSubProgram& out);
bool IsGpuProgramTypeUsable(int32_t type);

// The loaded variant, or null when this device cannot use it. May rewrite the stored variant's
// requirements and, for the older layout, its bindings. shader may be null.
ShaderLabSubProgram* CreateSubProgramFromSerialized(SerializedSubProgram& serialized, ShaderUsedPropertyNames* usedPropertyNames,
                                                    const Shader* shader);
