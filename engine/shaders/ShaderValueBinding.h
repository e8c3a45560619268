// Finding the values a GPU program reads (local sheet, global sheet, the device's built-in
// values, defaults) and turning a program's parameter set into the prepared value stream that the
// back ends consume, with patch lists for values that come from global state. Also the built-in
// store's initial contents and its time values.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDeviceTypes.h"

class GpuProgramParameters;
class ShaderPropertySheet;

enum ShaderValueSource : int32_t
{
    kShaderValueFromFirstSheet = 0,
    kShaderValueFromSecondSheet = 1,
    kShaderValueFromBuiltins = 2,
    kShaderValueUnsetName = 3,
    kShaderValueDefault = 4,
};

// A found value: its first element, its index (byte offset in its sheet, built-in index or -1),
// the elements available there, and where it came from. Texture references point at a texture
// entry's head.
struct ShaderValueRef
{
    const void* pointer;
    int32_t index;
    int32_t count;
    int32_t source;
};

// The end word of a value group and of the buffer section.
inline constexpr uint32_t kShaderValueGroupEnd = 0x0000FFFF;
inline constexpr uint32_t kShaderValueBufferEnd = 0xFFFFFFFF;

struct ShaderValuePatch
{
    int64_t position;   // stream position plus the base offset
    int32_t name;       // built-in textures: their index with the texture kind bits
    int32_t index;
    int32_t textureUnit;
    int32_t samplerIndex;
    int16_t availableCount;
    int16_t slotCount;
    uint8_t multisampled;   // textures: the shader's sampler is multisampled
};

// Where the threaded device refreshes values of global state in a prepared stream.
struct ShaderValuePatchLists
{
    dynamic_array<ShaderValuePatch> floats{kMemShader}, vectors{kMemShader}, matrices{kMemShader}, textures{kMemShader}, buffers{kMemShader};
    int64_t floatCount = 0, vectorCount = 0, matrixCount = 0;
    int64_t textureAndBufferCount = 0;
};

ShaderValueRef ResolveFloatValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name);
ShaderValueRef ResolveVectorValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name);
ShaderValueRef ResolveMatrixValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name);
// A buffer whose ID is 0 counts as absent.
ShaderValueRef ResolveBufferValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name);
// Dimension 1 accepts every texture.
ShaderValueRef ResolveTextureValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins,
                                   int32_t name, int32_t dimension, bool multisampled);
// The store's entry of a built-in texture name when it holds a texture of a fitting dimension.
const BuiltinTextureValue* GetBuiltinTextureValue(const BuiltinShaderParamValues& builtins, int32_t name, int32_t dimension);
// The sheet's entry when it holds a fitting texture, else the fitting built-in default it names,
// else the sheet's own entry; null when the sheet lacks the name.
const BuiltinTextureValue* FindTextureValueWithDefault(const ShaderPropertySheet& sheet, const BuiltinShaderParamValues& builtins, int32_t name,
                                                       int32_t dimension);
// A multisample mismatch between texture and shader binds the default texture instead (logged
// once per message).
GfxTextureBinding MakeTextureBinding(const BuiltinTextureValue& entry, int32_t unit, int32_t samplerIndex, bool shaderMultisampled);

// The full preparation, appended to the stream.
void PrepareShaderValues(const GpuProgramParameters& parameters, const ShaderPropertySheet* first, const ShaderPropertySheet* second,
                         const BuiltinShaderParamValues& builtins, dynamic_array<uint8_t>& stream, int64_t baseOffset,
                         ShaderValuePatchLists* patches, bool* textureMissing);
// Only what the sheet holds, appended to the stream.
void PrepareShaderValuesFromSheet(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& stream);

// SetShadersThreadable's prepared values: six entries in stage order, each a uint32 size and that
// many bytes (size 0 for a stage without a program). Begin reserves an entry's size word and End
// fills it with what was appended since.
size_t BeginStageValues(dynamic_array<uint8_t>& stream);
void EndStageValues(dynamic_array<uint8_t>& stream, size_t entry);
void AppendStageValues(dynamic_array<uint8_t>& stream, const void* values, uint32_t size);
// A stage's values in such data; null (size 0) when the data or the stage's entry is empty.
const uint8_t* FindStageValues(const uint8_t* stageValues, int stage, uint32_t* size);

// Stream readers for the devices: bind a section's textures or samplers and return the position
// after it. end bounds the read; a section that does not fit binds nothing and returns null.
const uint8_t* ReadTextureBindings(const uint8_t* position, const uint8_t* end, GfxDevice& device, int stage);
const uint8_t* ReadSamplerBindings(const uint8_t* position, const uint8_t* end, GfxDevice& device, int stage);

void InitBuiltinShaderParamValues(BuiltinShaderParamValues& builtins);
// The main-thread device's time values from the time manager; a negative time reads the time
// since the level was loaded. Nothing without a device or a time manager.
void SetShaderTimeValues(float time);
void SetShaderTimeValues(BuiltinShaderParamValues& builtins, float time, float deltaTime, float smoothDeltaTime);
