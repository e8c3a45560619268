// A GLSL program's cache of uniform values: one contiguous word store shared by all variants of
// the program, with a change stamp per uniform so that each variant uploads only what changed
// since it last received values.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/gles/ValueParameter.h"

class ApiGLES;

// Bit pattern of a quiet NaN: a value that was never written compares unequal to any write.
constexpr uint32_t kUniformCacheUnsetWord = 0x7FC00000u;

struct UniformCacheGLES
{
    struct Entry
    {
        int32_t nameID;
        int32_t offset; // in 32-bit words into the value store
        uint32_t stamp; // device counter value of the last change
    };
    static_assert(sizeof(Entry) == 12 && alignof(Entry) == 4);

    UniformCacheGLES() : entries(kMemGfxDevice), values(kMemGfxDevice) {}

    dynamic_array<Entry> entries;   // one per value parameter, in parameter order
    dynamic_array<uint32_t> values; // float or integer bit patterns, parameter after parameter
};

// Fills entries and locations from the parameters and sizes the value store; new words get
// kUniformCacheUnsetWord. Locations are those of the program's first variant.
void BuildUniformCache(UniformCacheGLES& cache, const ValueParameterArray& parameters, dynamic_array<int32_t>& locations);

// One GL uniform call per entry whose stamp is not below lastApplied; reads the cache only.
void UploadChangedUniforms(const UniformCacheGLES& cache, uint32_t lastApplied, const ValueParameterArray& parameters, const dynamic_array<int32_t>& locations, ApiGLES& api);
