#include "engine/shaders/GpuProgramParameters.h"
#include <algorithm>
#include <atomic>
#include <climits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
void InsertUsedShaderName(dynamic_array<int32_t>* usedNames, int32_t id)
{
    if (id != -1 && (id & int32_t(0xC0000000u)) != 0)
        return;
    AddUsedPropertyNames(usedNames, &id, 1);
}

} // namespace

void AddUsedPropertyNames(dynamic_array<int32_t>* list, const int32_t* ids, size_t count)
{
    if (list == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        int32_t* position = std::lower_bound(list->begin(), list->end(), ids[i]);
        if (position == list->end() || *position != ids[i])
            list->insert(position, ids[i]);
    }
}

namespace
{
// Floats, vectors and matrices in that order, and their counts.
void SortShaderValueGroup(dynamic_array<GpuProgramValueParam>& values, uint32_t& floatCount, uint32_t& vectorCount, uint32_t& matrixCount)
{
    if (values.size() > 1)
    {
        std::stable_sort(values.begin(), values.end(), [](const GpuProgramValueParam& a, const GpuProgramValueParam& b) {
            if (a.rowCount != b.rowCount)
                return a.rowCount < b.rowCount;
            if (a.colCount != b.colCount)
                return a.colCount < b.colCount;
            return a.isMatrix < b.isMatrix;
        });
    }
    size_t i = 0;
    while (i < values.size() && values[i].colCount == 1)
        ++i;
    floatCount = uint32_t(i);
    while (i < values.size() && values[i].isMatrix == 0)
        ++i;
    vectorCount = uint32_t(i) - floatCount;
    matrixCount = uint32_t(values.size() - i);
}

int64_t ShaderValueGroupBytes(const dynamic_array<GpuProgramValueParam>& values)
{
    int64_t bytes = 4;
    for (const GpuProgramValueParam& value : values)
    {
        const int64_t elementBytes = value.isMatrix ? 64 : value.colCount == 1 ? 4 : 16;
        bytes += 4 + elementBytes * (value.arraySize > 0 ? value.arraySize : 1);
    }
    return bytes;
}

bool IsGlslProgramTypeListed(int32_t type)
{
    const GraphicsCaps::GLES& gles = GetGraphicsCaps().gles;
    for (int i = 0; i < gles.glslProgramTypeCount && i < 10; ++i)
    {
        if (gles.glslProgramTypes[i] == type)
            return true;
    }
    return false;
}

bool IsGlesProgramRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

dynamic_array<GpuProgramValueParam>& ShaderValueListFor(GpuProgramParameters& parameters, int32_t bufferIndex)
{
    return bufferIndex < 0 ? parameters.values : parameters.constantBuffers[size_t(bufferIndex)].values;
}

// The prepared stream keeps a value's slot count in 16 bits.
bool IsValidShaderArraySize(int32_t arraySize)
{
    if (arraySize >= 0 && arraySize <= 0xFFFF)
        return true;
    ErrorString("Shader parameter array size is outside 0..65535; the parameter is ignored.");
    return false;
}

bool IsValidShaderParamPlace(const GpuProgramParameters& parameters, int32_t bufferIndex, int32_t structIndex)
{
    if (bufferIndex >= int32_t(parameters.constantBuffers.size()))
        return false;
    if (structIndex < 0)
        return true;
    return bufferIndex >= 0 && structIndex < int32_t(parameters.constantBuffers[size_t(bufferIndex)].structs.size());
}
} // namespace

void GpuProgramParameters::CopyFrom(const GpuProgramParameters& source)
{
    if (this == &source)
        return;
    floatCount = source.floatCount;
    vectorCount = source.vectorCount;
    matrixCount = source.matrixCount;
    preparedSize = source.preparedSize;
    values = source.values;
    textures = source.textures;
    uavs = source.uavs;
    buffers = source.buffers;
    samplers = source.samplers;
    constantBuffers = source.constantBuffers;
    glesUniforms = source.glesUniforms;
    glesLocations = source.glesLocations;
    for (int i = 0; i < 6; ++i)
        perDrawMatrices[i] = source.perDrawMatrices[i];
}

void GpuProgramParameters::AddValueParam(const char* name, int32_t index, int32_t arraySize, int32_t dataType, int32_t colCount,
                                         int32_t bufferIndex, int32_t structIndex, dynamic_array<int32_t>* usedNames)
{
    if (!IsValidShaderParamPlace(*this, bufferIndex, structIndex))
    {
        ErrorString("Shader parameter refers to a constant buffer or struct the program does not declare.");
        return;
    }
    if (!IsValidShaderArraySize(arraySize))
        return;
    const int32_t id = GetShaderPropertyID(name);
    InsertUsedShaderName(usedNames, id);
    if (structIndex < 0)
        ShaderValueListFor(*this, bufferIndex).push_back({id, index, arraySize, dataType, 1, uint8_t(colCount), 0});
    else
        constantBuffers[size_t(bufferIndex)].structs[size_t(structIndex)].members.push_back({id, index, dataType, 1, uint8_t(colCount)});
}

void GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t dataType, int32_t rowCount,
                                          int32_t colCount, int32_t bufferIndex, int32_t structIndex, uint8_t flag,
                                          dynamic_array<int32_t>* usedNames)
{
    if (!IsValidShaderParamPlace(*this, bufferIndex, structIndex))
    {
        ErrorString("Shader parameter refers to a constant buffer or struct the program does not declare.");
        return;
    }
    if (!IsValidShaderArraySize(arraySize))
        return;
    int perDraw = -1;
    if (structIndex < 0 && FindBuiltinMatrixParam(name, &perDraw))
    {
        GpuProgramPerDrawMatrix& record = perDrawMatrices[perDraw];
        record.index = index;
        record.rowCount = int16_t(rowCount);
        record.colCount = int16_t(colCount);
        if (bufferIndex >= 0)
        {
            const GpuProgramConstantBuffer& buffer = constantBuffers[size_t(bufferIndex)];
            record.bufferKey = int64_t((uint64_t(uint32_t(buffer.size)) << 32) | uint32_t(buffer.name));
        }
        record.flag = flag;
        // The object matrices come with every draw, not from property values.
        if (perDraw <= 1)
            return;
    }
    const int32_t id = GetShaderPropertyID(name);
    InsertUsedShaderName(usedNames, id);
    if (structIndex < 0)
        ShaderValueListFor(*this, bufferIndex).push_back({id, index, arraySize, dataType, uint8_t(rowCount), uint8_t(colCount), 1});
    else
        constantBuffers[size_t(bufferIndex)].structs[size_t(structIndex)].members.push_back({id, index, dataType, uint8_t(rowCount), uint8_t(colCount)});
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension,
                                           dynamic_array<int32_t>* usedNames)
{
    const int32_t id = GetShaderPropertyID(name);
    InsertUsedShaderName(usedNames, id);
    textures.push_back({id, index, samplerIndex, uint8_t(multisampled ? 1 : 0), dimension});
}

void GpuProgramParameters::AddUAVParam(const char* name, int32_t index, int32_t originalIndex, dynamic_array<int32_t>* usedNames)
{
    const int32_t id = GetShaderPropertyID(name);
    InsertUsedShaderName(usedNames, id);
    uavs.push_back({id, index, originalIndex});
}

void GpuProgramParameters::AddBufferParam(const char* name, int32_t index, dynamic_array<int32_t>* usedNames, int32_t deviceValue0,
                                          int32_t deviceValue1)
{
    const int32_t id = GetShaderPropertyID(name);
    InsertUsedShaderName(usedNames, id);
    buffers.push_back({id, index, deviceValue0, deviceValue1});
}

void GpuProgramParameters::Finalize()
{
    SortShaderValueGroup(values, floatCount, vectorCount, matrixCount);
    int64_t size = 12 + 16 * int64_t(textures.size()) + 8 * int64_t(samplers.size()) + 20 * int64_t(buffers.size()) + ShaderValueGroupBytes(values);
    for (GpuProgramConstantBuffer& buffer : constantBuffers)
    {
        SortShaderValueGroup(buffer.values, buffer.floatCount, buffer.vectorCount, buffer.matrixCount);
        size += buffer.usage != 0 ? 4 : ShaderValueGroupBytes(buffer.values);
    }
    // Only a reservation: a set too large to describe reserves nothing more.
    preparedSize = size <= INT32_MAX ? int32_t(size) : INT32_MAX;
}

GpuProgramCreateInfo::GpuProgramCreateInfo()
{
    for (int32_t& slot : vertexInputSlots)
        slot = -1;
}

GpuProgramCreateInfo::~GpuProgramCreateInfo()
{
    if (outputParameters != nullptr)
        REDER_DELETE(outputParameters, kMemShader);
}

GpuProgramParameters& GpuProgramCreateInfo::CreateOutputParameters()
{
    if (outputParameters != nullptr)
        REDER_DELETE(outputParameters, kMemShader);
    outputParameters = REDER_NEW(GpuProgramParameters, kMemShader)();
    return *outputParameters;
}

namespace
{
std::atomic<GlslGpuProgramFactory> s_GlslGpuProgramFactory{nullptr};
}

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory)
{
    s_GlslGpuProgramFactory = factory;
}

GlslGpuProgramFactory GetGlslGpuProgramFactory()
{
    return s_GlslGpuProgramFactory.load();
}

GpuProgram* CreateGpuProgram(int32_t type, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info)
{
    const GfxDevice* device = GetRealGfxDevice();
    const int renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    const GpuProgramFactory factory = GetGpuProgramFactory();
    const char* source = reinterpret_cast<const char*>(code);
    if (type >= 2 && type <= 8)
    {
        const GlslGpuProgramFactory glslFactory = GetGlslGpuProgramFactory();
        if (!IsGlesProgramRenderer(renderer) || !IsGlslProgramTypeListed(type) || (factory == nullptr && glslFactory == nullptr))
            return nullptr;
        return glslFactory != nullptr ? glslFactory(type, source, &info) : factory(type, source);
    }
    if (type >= 15 && type <= 22)
        return nullptr;
    if (type == 23 || type == 24)
    {
        if (renderer != kGfxRendererMetal)
            return nullptr;
        GpuProgram* program = nullptr;
        const GpuProgramBlobFactory blobFactory = GetGpuProgramBlobFactory();
        if (type == 23 && codeSize == 0)
            program = new GpuProgramDummyMetal();
        else if (blobFactory != nullptr)
            program = blobFactory(type, code, codeSize);
        else if (factory != nullptr)
            program = factory(type, source);
        if (program != nullptr)
        {
            program->vertexInputMask = info.vertexInputMask;
            for (int i = 0; i < kVertexInputSlotCount; ++i)
                program->vertexInputSlots[i] = info.vertexInputSlots[i];
        }
        return program;
    }
    if (type == 25 || type == 12 || type == 10 || type == 11 || type == 1 || type == 9)
        return nullptr;
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Reder version.");
    return nullptr;
}

int IsGpuProgramTypeSupported(int32_t type)
{
    const GfxDevice* device = GetGfxDevice();
    const int renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    if (renderer == kGfxRendererNull)
        return 0;
    if (type >= 2 && type <= 8)
        return IsGlesProgramRenderer(renderer) && IsGlslProgramTypeListed(type) ? 0 : 1;
    if (type >= 15 && type <= 22)
        return 1;
    if (type == 23 || type == 24)
        return renderer == kGfxRendererMetal ? 0 : 1;
    if (type == 25 || (type >= 9 && type <= 14) || type == 1)
        return 1;
    return 0;
}
