#include "engine/gfx/gles/GlslReflectionGLES.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
constexpr GLsizei kGlslNameCapacity = 1024;

struct GlslValueShape
{
    int32_t type;
    int32_t rows;
    int32_t columns;
    bool matrix;
};

bool GlslValueShapeOf(GLenum type, GlslValueShape& shape)
{
    switch (type)
    {
        case GL_FLOAT: shape = {kShaderParamFloat, 1, 1, false}; return true;
        case GL_FLOAT_VEC2: shape = {kShaderParamFloat, 1, 2, false}; return true;
        case GL_FLOAT_VEC3: shape = {kShaderParamFloat, 1, 3, false}; return true;
        case GL_FLOAT_VEC4: shape = {kShaderParamFloat, 1, 4, false}; return true;
        case GL_INT: shape = {kShaderParamInt, 1, 1, false}; return true;
        case GL_INT_VEC2: shape = {kShaderParamInt, 1, 2, false}; return true;
        case GL_INT_VEC3: shape = {kShaderParamInt, 1, 3, false}; return true;
        case GL_INT_VEC4: shape = {kShaderParamInt, 1, 4, false}; return true;
        case GL_BOOL: shape = {kShaderParamBool, 1, 1, false}; return true;
        case GL_BOOL_VEC2: shape = {kShaderParamBool, 1, 2, false}; return true;
        case GL_BOOL_VEC3: shape = {kShaderParamBool, 1, 3, false}; return true;
        case GL_BOOL_VEC4: shape = {kShaderParamBool, 1, 4, false}; return true;
        case GL_UNSIGNED_INT: shape = {kShaderParamUInt, 1, 1, false}; return true;
        case GL_UNSIGNED_INT_VEC2: shape = {kShaderParamUInt, 1, 2, false}; return true;
        case GL_UNSIGNED_INT_VEC3: shape = {kShaderParamUInt, 1, 3, false}; return true;
        case GL_UNSIGNED_INT_VEC4: shape = {kShaderParamUInt, 1, 4, false}; return true;
        case GL_FLOAT_MAT2: shape = {kShaderParamFloat, 2, 2, true}; return true;
        case GL_FLOAT_MAT3: shape = {kShaderParamFloat, 3, 3, true}; return true;
        case GL_FLOAT_MAT4: shape = {kShaderParamFloat, 4, 4, true}; return true;
        case GL_FLOAT_MAT2x3: shape = {kShaderParamFloat, 3, 2, true}; return true;
        case GL_FLOAT_MAT2x4: shape = {kShaderParamFloat, 4, 2, true}; return true;
        case GL_FLOAT_MAT3x2: shape = {kShaderParamFloat, 2, 3, true}; return true;
        case GL_FLOAT_MAT3x4: shape = {kShaderParamFloat, 4, 3, true}; return true;
        case GL_FLOAT_MAT4x2: shape = {kShaderParamFloat, 2, 4, true}; return true;
        case GL_FLOAT_MAT4x3: shape = {kShaderParamFloat, 3, 4, true}; return true;
        default: return false;
    }
}

bool EndsWithGlslArraySuffix(const std::string& name)
{
    return name.size() >= 4 && name.compare(name.size() - 3, 3, "[0]") == 0;
}

struct GlslStorageBlock
{
    int32_t name = -1;
    int32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
};

void ReflectGlslStorageBlocks(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, dynamic_array<int32_t>* usedNames)
{
    GLint count = 0;
    api.gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    std::vector<GlslStorageBlock> blocks;
    std::vector<std::string> names;
    for (GLint i = 0; i < count; ++i)
    {
        char name[kGlslNameCapacity] = {};
        api.gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kGlslNameCapacity, nullptr, name);
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = 0;
        api.gl.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr, &binding);
        if (binding < 0 || binding >= 4096)
            continue;
        if (size_t(binding) >= blocks.size())
        {
            blocks.resize(size_t(binding) + 1);
            names.resize(size_t(binding) + 1);
        }
        blocks[size_t(binding)] = {0, binding, -1, 0};
        names[size_t(binding)] = name;
    }
    // Bindings no block uses keep a placeholder so that a buffer's place in the list is its binding.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].name == -1)
            parameters.buffers.push_back({-1, 0, -1, -1});
        else
            parameters.AddBufferParam(names[i].c_str(), blocks[i].binding, usedNames, blocks[i].counterBinding, blocks[i].counterOffset);
}

GLint GlslActiveUniformInteger(ApiGLESImpl& api, uint32_t program, GLuint index, GLenum name)
{
    GLint value = -1;
    api.gl.glGetActiveUniformsiv(program, 1, &index, name, &value);
    return value;
}
} // namespace

void ReflectGlslProgram(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, dynamic_array<int32_t>* usedNames,
                        UniformIndexTableGLES* indexTable)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool storageBuffers = (GetGraphicsCaps().shaderCaps & kFeatureCompute) != 0;
    if (gles.hasUniformBuffers)
    {
        GLint blockCount = 0;
        api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        parameters.constantBuffers.clear();
        for (GLint i = 0; i < blockCount; ++i)
        {
            api.gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
            char name[kGlslNameCapacity] = {};
            api.gl.glGetActiveUniformBlockName(program, GLuint(i), kGlslNameCapacity, nullptr, name);
            GLint size = 0;
            api.gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            GpuProgramConstantBuffer& buffer = parameters.constantBuffers.emplace_back();
            buffer.name = GetShaderPropertyID(name);
            buffer.size = size;
            buffer.bindIndex = i;
            buffer.usage = std::strncmp(name, "RederInstancing", 15) == 0 ? 1 : 0;
        }
    }

    GLint uniformCount = 0;
    api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    std::map<int32_t, int32_t> indexOfLocation;
    int32_t nextUnit = 0;
    for (GLint t = 0; t < uniformCount; ++t)
    {
        char rawName[kGlslNameCapacity] = {};
        GLint glArraySize = 0;
        GLenum type = 0;
        api.gl.glGetActiveUniform(program, GLuint(t), kGlslNameCapacity, nullptr, &glArraySize, &type, rawName);
        std::string name = rawName;
        if (name.compare(0, 3, "gl_") == 0)
            continue;

        int32_t location = api.gl.glGetUniformLocation(program, rawName);
        int32_t block = -1;
        if (location == -1 && gles.hasUniformBuffers)
        {
            location = GlslActiveUniformInteger(api, program, GLuint(t), GL_UNIFORM_OFFSET);
            block = GlslActiveUniformInteger(api, program, GLuint(t), GL_UNIFORM_BLOCK_INDEX);
        }
        if (indexTable != nullptr && block == -1 && location != -1)
            indexOfLocation[location] = t;

        if (name.find("].") != std::string::npos)
        {
            // Arrays of structs in blocks are laid out by the per-instance data path, which this
            // back end does not reflect.
            WarningString(FormatString("GLSL: ignoring struct parameter '%s'.", rawName).c_str());
            continue;
        }

        GlslValueShape shape{};
        int32_t arraySize = glArraySize;
        uint8_t matrixFlags = 1;
        if (name.compare(0, 10, "hlslcc_mtx") == 0)
        {
            if (type != GL_FLOAT_VEC4)
            {
                ErrorString("GLSL: Invalid type in hlslcc vectorized matrix");
                continue;
            }
            const int rows = name.size() > 12 ? name[10] - '0' : 0;
            const int columns = name.size() > 12 ? name[12] - '0' : 0;
            if (rows < 2 || rows > 4 || columns < 2 || columns > 4)
            {
                ErrorString("GLSL: Invalid matrix dimensions in shader!");
                continue;
            }
            shape = {kShaderParamFloat, rows, columns, true};
            arraySize = glArraySize / columns;
            name = name.substr(13);
            if (EndsWithGlslArraySuffix(name))
                name.resize(name.size() - 3);
            matrixFlags = 3;
            arraySize = arraySize > 1 ? arraySize : 0;
        }
        else if (GlslValueShapeOf(type, shape))
        {
            const bool array = EndsWithGlslArraySuffix(name) || glArraySize > 1;
            if (array && !EndsWithGlslArraySuffix(name))
            {
                ErrorString(FormatString("GLSL: unsupported array parameter '%s'", rawName).c_str());
                continue;
            }
            if (array)
                name.resize(name.size() - 3);
            else
                arraySize = 0;
        }
        else
        {
            const int dimension = api.GetFormatTables().DimensionOfSamplerType(type);
            if (dimension <= 0)
                continue;   // images and atomic counters are the compute path's
            if (name.compare(0, 11, "hlslcc_zcmp") == 0)
                name = name.substr(11);
            const int32_t unit = nextUnit++;
            api.gl.glUniform1i(location, unit);
            if (dimension == 7)
                parameters.AddBufferParam(name.c_str(), int32_t(uint32_t(unit) | 0x80000000u), usedNames);
            else
                parameters.AddTextureParam(name.c_str(), unit, -1, IsMultisampleSamplerType(type), dimension, usedNames);
            if (indexTable != nullptr)
                indexTable->samplerUniformIndexes.push_back(t);
            continue;
        }

        if (shape.matrix)
        {
            dynamic_array<GpuProgramValueParam>& list = block < 0 ? parameters.values : parameters.constantBuffers[size_t(block)].values;
            const size_t before = list.size();
            parameters.AddMatrixParam(name.c_str(), location, arraySize, shape.type, shape.rows, shape.columns, block, -1, matrixFlags, usedNames);
            if (list.size() > before)
                list.back().isMatrix = matrixFlags;
        }
        else
            parameters.AddValueParam(name.c_str(), location, arraySize, shape.type, shape.columns, block, -1, usedNames);
    }

    if (storageBuffers)
        ReflectGlslStorageBlocks(api, program, parameters, usedNames);
    parameters.Finalize();

    if (indexTable != nullptr)
    {
        indexTable->globalUniformIndexes.clear();
        for (const GpuProgramValueParam& value : parameters.values)
        {
            auto found = indexOfLocation.find(value.index);
            indexTable->globalUniformIndexes.push_back(found != indexOfLocation.end() ? found->second : 0);
        }
        for (int i = 0; i < 6; ++i)
        {
            auto found = indexOfLocation.find(parameters.perDrawMatrices[i].index);
            indexTable->builtinMatrixUniformIndexes[i] =
                parameters.perDrawMatrices[i].index != -1 && found != indexOfLocation.end() ? found->second : -1;
        }
    }
}

void MakeValueParameters(const GpuProgramParameters& parameters, ValueParameterArray& out)
{
    out.clear();
    for (const GpuProgramValueParam& value : parameters.values)
    {
        ValueParameter parameter;
        parameter.nameID = value.name;
        parameter.location = value.index;
        parameter.arraySize = value.arraySize;
        parameter.type = value.dataType;
        parameter.rowCount = value.rowCount;
        parameter.colCount = value.colCount;
        parameter.flags = value.isMatrix;
        out.push_back(parameter);
    }
}

void ResolveVariantUniformLocations(ApiGLESImpl& api, uint32_t program, uint32_t source, const UniformIndexTableGLES& indexTable,
                                    dynamic_array<int32_t>& locations, int32_t (&builtinMatrixLocations)[6])
{
    auto locationIn = [&](int32_t index) {
        char name[kGlslNameCapacity] = {};
        GLint size = 0;
        GLenum type = 0;
        api.gl.glGetActiveUniform(source, GLuint(index), kGlslNameCapacity, nullptr, &size, &type, name);
        return api.gl.glGetUniformLocation(program, name);
    };
    if (GetGraphicsCapsGLES().hasUniformBuffers)
    {
        GLint blockCount = 0;
        api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint i = 0; i < blockCount; ++i)
            api.gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
    }
    locations.clear();
    for (int32_t index : indexTable.globalUniformIndexes)
        locations.push_back(locationIn(index));
    for (int i = 0; i < 6; ++i)
        if (indexTable.builtinMatrixUniformIndexes[i] != -1)
            builtinMatrixLocations[i] = locationIn(indexTable.builtinMatrixUniformIndexes[i]);
    for (size_t unit = 0; unit < indexTable.samplerUniformIndexes.size(); ++unit)
        api.gl.glUniform1i(locationIn(indexTable.samplerUniformIndexes[unit]), GLint(unit));
}

namespace
{
int32_t GlslFloatToInt(float value)
{
    return int32_t(value);
}

// Small writes are compared first, so an unchanged value keeps its old stamp.
void StoreGlslCacheWords(const GlslValueTarget& target, const uint32_t* words, size_t count)
{
    UniformCacheGLES& cache = *target.cache;
    if (target.entry >= cache.entries.size())
        return;
    UniformCacheGLES::Entry& entry = cache.entries[target.entry];
    const size_t end = std::min(cache.values.size(), size_t(entry.offset) + count);
    if (size_t(entry.offset) >= end)
        return;
    uint32_t* slots = cache.values.data() + entry.offset;
    const size_t stored = end - size_t(entry.offset);
    if (count <= 16 && std::memcmp(slots, words, stored * 4) == 0)
        return;
    entry.stamp = target.generation;
    std::memcpy(slots, words, stored * 4);
}

uint32_t GlslWordOf(float value, bool asInt)
{
    uint32_t word;
    if (asInt)
    {
        const int32_t converted = GlslFloatToInt(value);
        std::memcpy(&word, &converted, 4);
    }
    else
        std::memcpy(&word, &value, 4);
    return word;
}

void StoreGlslBufferBytes(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const std::vector<uint32_t>& words)
{
    if (target.buffers != nullptr && !words.empty())
        target.buffers->SetData(target.bufferIndex, uint32_t(parameter.index), words.data(), uint32_t(words.size() * 4));
}
} // namespace

void WriteScalarParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const void* values, int32_t count)
{
    const float* floats = static_cast<const float*>(values);
    const bool asInt = parameter.dataType != kShaderParamFloat;
    std::vector<uint32_t> words;
    if (target.buffers == nullptr || count == 1)
    {
        for (int32_t i = 0; i < count; ++i)
            words.push_back(GlslWordOf(floats[i], asInt));
    }
    else
    {
        words.assign(size_t(count) * 4, 0);
        for (int32_t i = 0; i < count; ++i)
            words[size_t(i) * 4] = GlslWordOf(floats[i], asInt);
    }
    if (target.buffers == nullptr)
        StoreGlslCacheWords(target, words.data(), words.size());
    else
        StoreGlslBufferBytes(target, parameter, words);
}

void WriteVectorParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const float* values, int32_t count)
{
    const bool asInt = parameter.dataType != kShaderParamFloat;
    const int32_t columns = parameter.colCount;
    std::vector<uint32_t> words;
    if (target.buffers == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < columns; ++c)
                words.push_back(GlslWordOf(values[i * 4 + c], asInt));
        StoreGlslCacheWords(target, words.data(), words.size());
        return;
    }
    // std140: array elements take 16 bytes each; a single vector only its own components.
    const int32_t perElement = count == 1 ? columns : 4;
    words.assign(size_t(count) * size_t(perElement), 0);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < (asInt ? columns : perElement); ++c)
            words[size_t(i * perElement + c)] = GlslWordOf(values[i * 4 + c], asInt);
    StoreGlslBufferBytes(target, parameter, words);
}

void WriteMatrixParameter(const GlslValueTarget& target, const GpuProgramValueParam& parameter, const float* values, int32_t count)
{
    std::vector<uint32_t> words;
    if (parameter.rowCount == 4 && parameter.colCount == 4)
    {
        for (int32_t i = 0; i < count * 16; ++i)
            words.push_back(GlslWordOf(values[i], false));
    }
    else if (parameter.rowCount == 3 && parameter.colCount == 3)
    {
        // Packed for glUniformMatrix3fv; in a block each column takes 16 bytes (std140).
        const int32_t perColumn = target.buffers == nullptr ? 3 : 4;
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < 3; ++c)
                for (int32_t r = 0; r < perColumn; ++r)
                    words.push_back(r < 3 ? GlslWordOf(values[i * 16 + c * 4 + r], false) : 0);
    }
    else
        return;   // no GL storage takes other shapes
    if (target.buffers == nullptr)
        StoreGlslCacheWords(target, words.data(), words.size());
    else
        StoreGlslBufferBytes(target, parameter, words);
}
