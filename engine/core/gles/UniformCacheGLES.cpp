#include "engine/core/gles/UniformCacheGLES.h"
#include <algorithm>
#include "engine/core/gles/ApiGLES.h"
#include "engine/core/logging/LogAssert.h"

namespace
{
int64_t ElementCount(const ValueParameter& p)
{
    return std::max<int64_t>(p.arraySize, 1);
}

void UploadVector(ApiGLES& api, const ValueParameter& p, int32_t location, int32_t count, const uint32_t* data)
{
    const float* f = reinterpret_cast<const float*>(data);
    const int32_t* s = reinterpret_cast<const int32_t*>(data);
    switch (p.colCount)
    {
        case 1:
            if (p.type == kValueParameterFloat) api.glUniform1fv(location, count, f);
            else if (p.type == kValueParameterUInt) api.glUniform1uiv(location, count, data);
            else api.glUniform1iv(location, count, s);
            break;
        case 2:
            if (p.type == kValueParameterFloat) api.glUniform2fv(location, count, f);
            else if (p.type == kValueParameterUInt) api.glUniform2uiv(location, count, data);
            else api.glUniform2iv(location, count, s);
            break;
        case 3:
            if (p.type == kValueParameterFloat) api.glUniform3fv(location, count, f);
            else if (p.type == kValueParameterUInt) api.glUniform3uiv(location, count, data);
            else api.glUniform3iv(location, count, s);
            break;
        case 4:
            if (p.type == kValueParameterFloat) api.glUniform4fv(location, count, f);
            else if (p.type == kValueParameterUInt) api.glUniform4uiv(location, count, data);
            else api.glUniform4iv(location, count, s);
            break;
        default:
            break; // not a GL vector shape
    }
}
}

void BuildUniformCache(UniformCacheGLES& cache, const ValueParameterArray& parameters, dynamic_array<int32_t>& locations)
{
    const size_t n = parameters.size();
    cache.entries.resize_uninitialized(n);
    locations.resize_uninitialized(n);

    // Offsets are int32 words: a program whose uniforms exceed that cannot be cached.
    int64_t words = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const ValueParameter& p = parameters[i];
        cache.entries[i] = {p.nameID, int32_t(words), 0};
        locations[i] = p.location;
        words += ElementCount(p) * p.colCount * p.rowCount;
        if (words > INT32_MAX)
        {
            ErrorString("Uniform values of the GPU program exceed the uniform cache; no uniforms will be uploaded.");
            cache.entries.clear();
            locations.clear();
            cache.values.clear();
            return;
        }
    }
    cache.values.resize_initialized(size_t(words), kUniformCacheUnsetWord);
}

void UploadChangedUniforms(const UniformCacheGLES& cache, uint32_t lastApplied, const ValueParameterArray& parameters, const dynamic_array<int32_t>& locations, ApiGLES& api)
{
    const size_t n = std::min({cache.entries.size(), parameters.size(), locations.size()});
    for (size_t i = 0; i < n; ++i)
    {
        const UniformCacheGLES::Entry& entry = cache.entries[i];
        if (entry.stamp < lastApplied)
            continue;
        const ValueParameter& p = parameters[i];
        const uint32_t* data = cache.values.data() + entry.offset;
        const int32_t count = int32_t(ElementCount(p));
        const int32_t location = locations[i];
        if (p.rowCount == 4)
        {
            if (p.colCount != 4)
                continue;
            const float* f = reinterpret_cast<const float*>(data);
            if (p.flags & kValueParameterVectorizedMatrix)
                api.glUniform4fv(location, 4 * count, f);
            else
                api.glUniformMatrix4fv(location, count, false, f);
        }
        else if (p.rowCount == 3)
        {
            // Stored as nine packed floats per matrix, the layout glUniformMatrix3fv reads.
            if (p.colCount == 3)
                api.glUniformMatrix3fv(location, count, false, reinterpret_cast<const float*>(data));
        }
        else if (p.rowCount == 1)
            UploadVector(api, p, location, count, data);
    }
}
