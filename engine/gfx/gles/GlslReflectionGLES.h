// What a linked GLSL program reads, asked of the GL: uniforms (undoing the cross-compiler's
// naming: matrices split into vec4 columns, shadow-compare sampler prefixes), uniform blocks with
// their arrays of structs, samplers, images, atomic counters and storage blocks, written into the
// program's parameter table. And the writers that put a draw's values into the program's uniform
// cache or into a device constant buffer.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/gles/UniformCacheGLES.h"

class ApiGLESImpl;
class GpuProgramParameters;
class ConstantBufferManagerGLES;
struct GpuProgramValueParam;
struct UniformIndexTableGLES;

// The program must be current: samplers are given their texture units here. Every message goes out
// under the log context given (0: none).
void ReflectGlslProgram(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, dynamic_array<int32_t>* usedNames,
                        UniformIndexTableGLES* indexTable, int32_t logContext);
// The table's global values as the uniform cache describes them.
void MakeValueParameters(const GpuProgramParameters& parameters, ValueParameterArray& out);
// Locations of a new variant, found by the names of the source program's uniforms; the new
// program must be current.
void ResolveVariantUniformLocations(ApiGLESImpl& api, uint32_t program, uint32_t source, const UniformIndexTableGLES& indexTable,
                                    dynamic_array<int32_t>& locations, int32_t (&builtinMatrixLocations)[6]);

// Where the writers put values: the cache entry of a global parameter (buffer null), or the
// constant buffer's copy at the parameter's byte offset.
struct GlslValueTarget
{
    UniformCacheGLES* cache = nullptr;
    uint32_t entry = 0;
    ConstantBufferManagerGLES* buffers = nullptr;
    uint32_t bufferIndex = 0xFFFFFFFF;
    uint32_t generation = 0;
};
// values: count scalars of 4 bytes, count float4 vectors, or count float4x4 matrices.
void WriteScalarParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const void* values, int32_t count);
void WriteVectorParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const float* values, int32_t count);
void WriteMatrixParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const float* values, int32_t count);
