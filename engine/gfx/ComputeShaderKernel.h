// The stored description of a compute kernel and its shader's constant buffers: what the
// ComputeShader loads and what the device's resolve step may rewrite from the linked program.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/shaders/ShaderPropertyName.h"

struct ComputeShaderResource
{
    static const char* GetTypeString() { return "ComputeShaderResource"; }
    ShaderPropertyName name;
    ShaderPropertyName generatedName;
    int32_t bindPoint = -1;
    int32_t samplerBindPoint = -1;
    int32_t counterBindPoint = -1;   // not stored: the device's resolve step may set the pair
    int32_t counterOffset = -1;
    int32_t texDimension = -1;
};

struct ComputeShaderBuiltinSampler
{
    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
};

struct ComputeShaderParam
{
    static const char* GetTypeString() { return "ComputeShaderParam"; }
    ShaderPropertyName name;
    int32_t type = 0;   // 1 and 4 signed, 5 unsigned integers; others float
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;
};

struct ComputeShaderCB
{
    static const char* GetTypeString() { return "ComputeShaderCB"; }
    ShaderPropertyName name;
    int32_t byteSize = 0;
    dynamic_array<ComputeShaderParam> params;
};

struct ComputeShaderKernel
{
    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    ShaderPropertyName name;
    dynamic_array<ComputeShaderResource> cbs;
    dynamic_array<ComputeShaderResource> textures;
    dynamic_array<ComputeShaderBuiltinSampler> builtinSamplers;
    dynamic_array<ComputeShaderResource> inBuffers;
    dynamic_array<ComputeShaderResource> outBuffers;
    dynamic_array<uint8_t> code;
    uint32_t threadGroupSize[3] = {0, 0, 0};
};

// Views the device's resolve step writes through: the kernel, the shader's constant buffers and
// the program's loose values. They refer to the shader's own lists, so they are not copied.
struct ComputeKernelRecord
{
    ComputeShaderKernel& kernel;
};
struct ComputeResources
{
    dynamic_array<ComputeShaderCB>& constantBuffers;
};
struct ComputeBindings
{
    dynamic_array<ComputeShaderParam>& params;
};
struct ComputeUniformInfo
{
    const ComputeShaderParam& param;
};
