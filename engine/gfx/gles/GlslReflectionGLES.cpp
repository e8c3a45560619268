#include "engine/gfx/gles/GlslReflectionGLES.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/BuiltinShaderParams.h"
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
    bool endsWithZero = false;
    IsArrayUniformName(name.c_str(), int(name.size()), 0, &endsWithZero);
    return endsWithZero;
}

struct GlslStorageBlock
{
    int32_t name = -1;
    int32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
};

// An atomic counter named after a storage block ("<block>_counter"): the block's append counter.
struct GlslBlockCounter
{
    std::string name;
    int32_t nameID;
    int32_t binding;
    int32_t offset;
};

void ReflectGlslStorageBlocks(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, std::vector<GlslBlockCounter>& counters,
                              dynamic_array<int32_t>* usedNames)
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
        GlslStorageBlock block{0, binding, -1, 0};
        const int32_t nameID = GetShaderPropertyID(name);
        auto counter = std::find_if(counters.begin(), counters.end(), [nameID](const GlslBlockCounter& c) { return c.nameID == nameID; });
        if (counter != counters.end())
        {
            block.counterBinding = counter->binding;
            block.counterOffset = counter->offset;
            counters.erase(counter);
        }
        blocks[size_t(binding)] = block;
        names[size_t(binding)] = name;
    }
    // Bindings no block uses keep a placeholder so that a buffer's place in the list is its binding.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].name == -1)
            parameters.buffers.push_back({-1, 0, -1, -1});
        else
            parameters.AddBufferParam(names[i].c_str(), blocks[i].binding, usedNames, blocks[i].counterBinding, blocks[i].counterOffset);
    // Counters without a block are buffers of their own, bound only as counters.
    for (const GlslBlockCounter& counter : counters)
        parameters.AddBufferParam(counter.name.c_str(), -1, usedNames, counter.binding, counter.offset);
}

GLint GlslActiveUniformInteger(ApiGLESImpl& api, uint32_t program, GLuint index, GLenum name)
{
    GLint value = -1;
    api.gl.glGetActiveUniformsiv(program, 1, &index, name, &value);
    return value;
}

// Image unit flag of the image-buffer forms.
constexpr int32_t kGlslImageBufferFlag = 0x40000000;

// 0: not an image type; 1: an image; 2: an image buffer.
int GlslImageKindOf(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE: case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            return 1;
        case GL_IMAGE_BUFFER: case GL_INT_IMAGE_BUFFER: case GL_UNSIGNED_INT_IMAGE_BUFFER:
            return 2;
        default:
            return 0;
    }
}

// A member of an array of structs: "Lights[2].color" or "LightsArray.color" (element 0).
struct GlslStructMemberName
{
    std::string structName;
    std::string member;
    int32_t element = 0;
    std::string error;   // set: the name is a member but cannot be used
};

bool SplitGlslStructMemberName(const std::string& name, GlslStructMemberName& out)
{
    core::string structName, member, error;
    int element = 0;
    if (!SplitStructArrayUniformName(core::string(name.c_str()), structName, member, element, error))
        return false;
    out.structName = structName.c_str();
    out.member = member.c_str();
    out.element = element;
    out.error = error.c_str();
    // Elements are counted in records of this size; a negative one is no element.
    if (out.error.empty() && (element < 0 || element >= 65536))
        out.error = FormatString("array index of struct parameter '%s' cannot be recognized", name.c_str());
    return true;
}

// Cuts a final "[0]" from an array's name; an array without it is refused (logged). A non-array
// has size 0 and loses an "hlslcc_zcmp" prefix.
bool GlslArrayName(std::string& name, GLint glArraySize, const char* rawName, int32_t& arraySize, int32_t logContext)
{
    const bool array = IsArrayUniformName(name.c_str(), int(name.size()), glArraySize, nullptr);
    if (array && !EndsWithGlslArraySuffix(name))
    {
        ErrorStringObject(FormatString("GLSL: unsupported array parameter '%s'", rawName).c_str(), logContext);
        return false;
    }
    arraySize = array ? glArraySize : 0;
    if (array)
        name.resize(name.size() - 3);
    else if (name.compare(0, 11, "hlslcc_zcmp") == 0)
        name = name.substr(11);
    return true;
}

// A value uniform as the parameter it stands for: the name without the cross-compiler's
// conventions, its shape, array size and matrix flags. 0: not a value type; -1: refused (logged).
int GlslValueParameterOf(std::string& name, GLenum type, GLint glArraySize, const char* rawName, GlslValueShape& shape, int32_t& arraySize,
                         uint8_t& matrixFlags, int32_t logContext)
{
    arraySize = glArraySize;
    matrixFlags = 1;
    if (name.compare(0, 10, "hlslcc_mtx") == 0)
    {
        if (type != GL_FLOAT_VEC4)
        {
            ErrorStringObject("GLSL: Invalid type in hlslcc vectorized matrix", logContext);
            return -1;
        }
        const int rows = name.size() > 12 ? name[10] - '0' : 0;
        const int columns = name.size() > 12 ? name[12] - '0' : 0;
        if (rows < 2 || rows > 4 || columns < 2 || columns > 4)
        {
            ErrorStringObject("GLSL: Invalid matrix dimensions in shader!", logContext);
            return -1;
        }
        shape = {kShaderParamFloat, rows, columns, true};
        arraySize = glArraySize / columns;
        name = name.substr(13);
        if (EndsWithGlslArraySuffix(name))
            name.resize(name.size() - 3);
        matrixFlags = 3;
        arraySize = arraySize > 1 ? arraySize : 0;
        return 1;
    }
    if (!GlslValueShapeOf(type, shape))
        return 0;
    return GlslArrayName(name, glArraySize, rawName, arraySize, logContext) ? 1 : -1;
}

void AddGlslValueParameter(GpuProgramParameters& parameters, const std::string& name, const GlslValueShape& shape, int32_t location,
                           int32_t arraySize, uint8_t matrixFlags, int32_t block, int32_t structIndex, dynamic_array<int32_t>* usedNames)
{
    if (!shape.matrix)
    {
        parameters.AddValueParam(name.c_str(), location, arraySize, shape.type, shape.columns, block, structIndex, usedNames);
        return;
    }
    parameters.AddMatrixParam(name.c_str(), location, arraySize, shape.type, shape.rows, shape.columns, block, structIndex, matrixFlags, usedNames);
    if (structIndex < 0)
    {
        dynamic_array<GpuProgramValueParam>& list = block < 0 ? parameters.values : parameters.constantBuffers[size_t(block)].values;
        if (!list.empty() && list.back().name == GetShaderPropertyID(name.c_str()))
            list.back().isMatrix = matrixFlags;
    }
}

// One member of an array of structs in a uniform block. Element 0 places the member and, from
// element 1's offset, the stride; later elements only widen the array.
void ReflectGlslStructMember(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, const GlslStructMemberName& split,
                             const char* rawName, GLenum type, GLint glArraySize, int32_t offset, int32_t block, dynamic_array<int32_t>* usedNames,
                             int32_t logContext)
{
    dynamic_array<GpuProgramStructParam>& structs = parameters.constantBuffers[size_t(block)].structs;
    const int32_t structName = GetShaderPropertyID(split.structName.c_str());
    size_t structIndex = 0;
    while (structIndex < structs.size() && structs[structIndex].name != structName)
        ++structIndex;
    if (structIndex == structs.size())
    {
        GpuProgramStructParam& created = structs.emplace_back();
        created.name = structName;
        created.index = -1;
        created.structSize = -1;
    }
    GpuProgramStructParam& record = structs[structIndex];
    record.arraySize = std::max(record.arraySize, split.element + 1);
    if (split.element != 0)
        return;

    const std::string second = split.structName + "[1]." + split.member;
    const GLchar* names[1] = {second.c_str()};
    GLuint secondIndex = GL_INVALID_INDEX;
    api.gl.glGetUniformIndices(program, 1, names, &secondIndex);
    if (secondIndex == GL_INVALID_INDEX)
    {
        ErrorStringObject(FormatString("GLSL: Cannot determine the struct size for '%s'.", rawName).c_str(), logContext);
        return;
    }
    if (record.structSize == -1)
        record.structSize = GlslActiveUniformInteger(api, program, secondIndex, GL_UNIFORM_OFFSET) - offset;
    if (record.index == -1)
        record.index = offset;
    if (offset < record.index)
    {
        // Members already placed keep their place: their offsets grow by what the base drops.
        for (GpuProgramStructMember& member : record.members)
            member.index += record.index - offset;
        record.index = offset;
    }
    std::string member = split.member;
    GlslValueShape shape{};
    int32_t arraySize = 0;
    uint8_t matrixFlags = 1;
    if (GlslValueParameterOf(member, type, glArraySize, rawName, shape, arraySize, matrixFlags, logContext) == 1)
        AddGlslValueParameter(parameters, member, shape, offset - record.index, arraySize, matrixFlags, block, int32_t(structIndex), usedNames);
}
} // namespace

void ReflectGlslProgram(ApiGLESImpl& api, uint32_t program, GpuProgramParameters& parameters, dynamic_array<int32_t>* usedNames,
                        UniformIndexTableGLES* indexTable, int32_t logContext)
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

    // Atomic counter buffers by index, for the counters' bindings.
    std::vector<GLint> counterBindings;
    if (storageBuffers)
    {
        GLint counterBufferCount = 0;
        api.gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &counterBufferCount);
        for (GLint i = 0; i < counterBufferCount; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            api.gl.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr, &binding);
            counterBindings.push_back(binding);
        }
    }
    std::vector<GlslBlockCounter> counters;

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
            if (block < 0 && storageBuffers && type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
            {
                const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
                api.gl.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(t), 1, &property, 1, nullptr, &block);
            }
        }
        if (indexTable != nullptr && block == -1 && location != -1)
            indexOfLocation[location] = t;

        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const size_t suffix = std::strlen("_counter");
            if (storageBuffers && name.size() > 8 && name.compare(name.size() - suffix, suffix, "_counter") == 0 && block >= 0 &&
                size_t(block) < counterBindings.size())
            {
                name.resize(name.size() - suffix);
                counters.push_back({name, GetShaderPropertyID(name.c_str()), counterBindings[size_t(block)], location});
            }
            continue;
        }

        GlslStructMemberName split;
        if (SplitGlslStructMemberName(name, split))
        {
            if ((GetGraphicsCaps().shaderCaps & kFeatureInstancing) == 0)
                WarningStringObject(FormatString("GLSL: ignoring struct parameter '%s'.", rawName).c_str(), logContext);
            else if (block < 0 || size_t(block) >= parameters.constantBuffers.size())
                ErrorStringObject(FormatString("GLSL: struct parameter '%s' resides outside of a uniform block.", rawName).c_str(), logContext);
            else if (!split.error.empty())
                ErrorStringObject(FormatString("GLSL: %s. Ignoring.", split.error.c_str()).c_str(), logContext);
            else
                ReflectGlslStructMember(api, program, parameters, split, rawName, type, glArraySize, location, block, usedNames, logContext);
            continue;
        }

        GlslValueShape shape{};
        int32_t arraySize = 0;
        uint8_t matrixFlags = 1;
        const int value = GlslValueParameterOf(name, type, glArraySize, rawName, shape, arraySize, matrixFlags, logContext);
        if (value == 1)
        {
            AddGlslValueParameter(parameters, name, shape, location, arraySize, matrixFlags, block, -1, usedNames);
            continue;
        }
        if (value < 0)
            continue;

        const int dimension = api.GetFormatTables().DimensionOfSamplerType(type);
        const int imageKind = dimension <= 0 ? GlslImageKindOf(type) : 0;
        if (dimension <= 0 && imageKind == 0)
            continue;
        if (!GlslArrayName(name, glArraySize, rawName, arraySize, logContext))
            continue;
        if (imageKind != 0)
        {
            // Images keep the unit the shader gave them.
            GLint unit = 0;
            api.gl.glGetUniformiv(program, location, &unit);
            parameters.AddUAVParam(name.c_str(), imageKind == 2 ? (unit | kGlslImageBufferFlag) : unit, unit, usedNames);
            continue;
        }
        const int32_t unit = nextUnit++;
        api.gl.glUniform1i(location, unit);
        if (dimension == 7)
            parameters.AddBufferParam(name.c_str(), int32_t(uint32_t(unit) | 0x80000000u), usedNames);
        else
            parameters.AddTextureParam(name.c_str(), unit, -1, IsMultisampleSamplerType(type), dimension, usedNames);
        if (indexTable != nullptr)
            indexTable->samplerUniformIndexes.push_back(t);
    }

    if (storageBuffers)
        ReflectGlslStorageBlocks(api, program, parameters, counters, usedNames);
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
        const int32_t converted = FloatToIntSaturated(value);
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
