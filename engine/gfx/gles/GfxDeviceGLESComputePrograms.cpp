// Compute kernels of the OpenGL ES device: programs linked from one compute stage, their
// reflection, uniforms set straight on the program, constant buffers by handle, the binding of a
// kernel's textures, buffers and images, and dispatches behind the barriers their inputs need.
#include <algorithm>
#include <cstring>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/ComputeShaderKernel.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GlslReflectionGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/shaders/GpuProgramParameters.h"

namespace
{
// Uniform, texture fetch, image access, transform feedback, atomic counter and shader storage.
constexpr uint32_t kComputeDispatchBarrierMask = 0x382C;
constexpr uint32_t kComputeCommandBarrierBit = 0x40;
constexpr uint32_t kComputeBufferTextureFormat = 49;

struct ComputeProgramGLES
{
    uint32_t program = 0;
};

bool ComputeSupportedGLES()
{
    return (GetGraphicsCaps().shaderCaps & kFeatureCompute) != 0;
}

uint32_t ComputeProgramName(ComputeProgramHandle handle)
{
    return handle.object != nullptr ? static_cast<const ComputeProgramGLES*>(handle.object)->program : 0;
}

GLenum ComputeTextureTarget(uint32_t dimension, GLenum fallback)
{
    switch (dimension)
    {
        case 2: return GL_TEXTURE_2D;
        case 3: return GL_TEXTURE_3D;
        case 4: return GL_TEXTURE_CUBE_MAP;
        case 5: return GL_TEXTURE_2D_ARRAY;
        case 6: return GL_TEXTURE_CUBE_MAP_ARRAY;
        case 7: return GL_TEXTURE_BUFFER;
        default: return fallback;
    }
}

using ProgramVectorSetterGLES = void(GL_APIENTRY*)(GLuint, GLint, GLsizei, const void*);
using ProgramMatrixSetterGLES = void(GL_APIENTRY*)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);

template <class Function>
ProgramVectorSetterGLES AsComputeVectorSetter(Function function)
{
    return reinterpret_cast<ProgramVectorSetterGLES>(function);
}

// The setter for 1 to 4 columns of a scalar kind: 0 float, 1 signed, 2 unsigned.
ProgramVectorSetterGLES ComputeVectorSetter(const GLEntryPoints& gl, int kind, int columns)
{
    const ProgramVectorSetterGLES table[3][4] = {
        {AsComputeVectorSetter(gl.glProgramUniform1fv), AsComputeVectorSetter(gl.glProgramUniform2fv), AsComputeVectorSetter(gl.glProgramUniform3fv),
         AsComputeVectorSetter(gl.glProgramUniform4fv)},
        {AsComputeVectorSetter(gl.glProgramUniform1iv), AsComputeVectorSetter(gl.glProgramUniform2iv), AsComputeVectorSetter(gl.glProgramUniform3iv),
         AsComputeVectorSetter(gl.glProgramUniform4iv)},
        {AsComputeVectorSetter(gl.glProgramUniform1uiv), AsComputeVectorSetter(gl.glProgramUniform2uiv), AsComputeVectorSetter(gl.glProgramUniform3uiv),
         AsComputeVectorSetter(gl.glProgramUniform4uiv)},
    };
    return columns >= 1 && columns <= 4 ? table[kind][columns - 1] : nullptr;
}

// glProgramUniformMatrix{C}x{R}fv: C columns of R rows.
ProgramMatrixSetterGLES ComputeMatrixSetter(const GLEntryPoints& gl, int rows, int columns)
{
    const ProgramMatrixSetterGLES table[3][3] = {
        {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
        {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
        {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv},
    };
    return rows >= 2 && rows <= 4 && columns >= 2 && columns <= 4 ? table[columns - 2][rows - 2] : nullptr;
}

// The six-field form the shader keeps: {name, type, location or byte offset, array size, rows, columns}.
ComputeShaderParam ComputeParamOfValueGLES(const GpuProgramValueParam& value)
{
    ComputeShaderParam param;
    param.name.index = value.name;
    param.type = value.dataType;
    param.offset = value.index;
    param.arraySize = value.arraySize;
    param.rowCount = value.rowCount;
    param.colCount = value.colCount;
    return param;
}

ComputeShaderResource ComputeResourceOfGLES(int32_t name, int32_t bindPoint)
{
    ComputeShaderResource resource;
    resource.name.index = name;
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderResource* FindComputeResourceGLES(dynamic_array<ComputeShaderResource>& list, int32_t name)
{
    for (ComputeShaderResource& resource : list)
        if (resource.name.index == name)
            return &resource;
    return nullptr;
}

// Constant buffers and loose values, which GL always supplies whole.
void ResolveComputeValuesGLES(const GpuProgramParameters& parameters, ComputeShaderKernel& kernel, dynamic_array<ComputeShaderCB>& constantBuffers,
                              dynamic_array<ComputeShaderParam>& loose)
{
    for (const GpuProgramValueParam& value : parameters.values)
        loose.push_back(ComputeParamOfValueGLES(value));
    for (const GpuProgramConstantBuffer& block : parameters.constantBuffers)
    {
        auto found = std::find_if(constantBuffers.begin(), constantBuffers.end(), [&](const ComputeShaderCB& cb) { return cb.name.index == block.name; });
        ComputeShaderCB* desc = found != constantBuffers.end() ? &*found : nullptr;
        if (desc == nullptr)
        {
            desc = &constantBuffers.emplace_back();
            desc->name.index = block.name;
            // The shader sizes its copy of the block from this.
            desc->byteSize = block.size;
        }
        if (desc->params.empty())
            for (const GpuProgramValueParam& value : block.values)
                desc->params.push_back(ComputeParamOfValueGLES(value));
        kernel.cbs.push_back(ComputeResourceOfGLES(block.name, block.bindIndex));
    }
}

// Storage blocks, buffer textures and images: new entries, or GL's bindings for the stored ones.
void ResolveComputeBuffersGLES(const GpuProgramParameters& parameters, ComputeShaderKernel& kernel, bool merge)
{
    for (const GpuProgramBufferParam& buffer : parameters.buffers)
    {
        // Unnamed entries only hold the places of bindings no block uses.
        if (buffer.name == -1)
            continue;
        const bool counted = buffer.deviceValue0 >= 0;
        if (!merge)
        {
            ComputeShaderResource& added = kernel.inBuffers.emplace_back(ComputeResourceOfGLES(buffer.name, buffer.index));
            added.counterBindPoint = counted ? buffer.deviceValue0 : -1;
            added.counterOffset = counted ? buffer.deviceValue1 : -1;
            continue;
        }
        ComputeShaderResource* stored = FindComputeResourceGLES(kernel.inBuffers, buffer.name);
        if (stored == nullptr)
            stored = FindComputeResourceGLES(kernel.outBuffers, buffer.name);
        if (stored == nullptr)
            continue;
        stored->bindPoint = buffer.index;
        stored->counterBindPoint = counted ? buffer.deviceValue0 : -1;
        stored->counterOffset = counted ? buffer.deviceValue1 : -1;
    }
    // The unit keeps its buffer flag: an image buffer binds through the buffer's texture.
    for (const GpuProgramUAVParam& image : parameters.uavs)
    {
        if (!merge)
        {
            kernel.outBuffers.push_back(ComputeResourceOfGLES(image.name, image.index));
            continue;
        }
        if (ComputeShaderResource* stored = FindComputeResourceGLES(kernel.outBuffers, image.name))
        {
            stored->bindPoint = image.index;
            stored->counterBindPoint = -1;
            stored->counterOffset = -1;
        }
    }
}

// Textures by their sampler's unit; a stored texture the program does not sample is dropped with
// its sampler entry, so the lists stay parallel.
void ResolveComputeTexturesGLES(const GpuProgramParameters& parameters, ComputeShaderKernel& kernel, bool merge)
{
    if (!merge)
    {
        for (const GpuProgramTextureParam& texture : parameters.textures)
        {
            kernel.textures.push_back(ComputeResourceOfGLES(texture.name, texture.index));
            ComputeShaderBuiltinSampler& sampler = kernel.builtinSamplers.emplace_back();
            sampler.sampler = 0xFFFFFFFFu;
            sampler.bindPoint = 0;
        }
        return;
    }
    for (size_t i = kernel.textures.size(); i-- > 0;)
    {
        ComputeShaderResource& stored = kernel.textures[i];
        auto found = std::find_if(parameters.textures.begin(), parameters.textures.end(),
                                  [&](const GpuProgramTextureParam& texture) { return texture.name == stored.name.index; });
        if (found != parameters.textures.end())
        {
            stored.bindPoint = int32_t((uint32_t(stored.bindPoint) & 0xFFFF0000u) | (uint32_t(found->index) & 0xFFFFu));
            if (i < kernel.builtinSamplers.size())
                kernel.builtinSamplers[i].bindPoint = found->index;
            continue;
        }
        kernel.textures.erase(kernel.textures.begin() + i);
        if (i < kernel.builtinSamplers.size())
            kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + i);
    }
}
} // namespace

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size, const char* name)
{
    if (!ComputeSupportedGLES() || code == nullptr || size == 0)
        return {};
    // The stored kernel text need not end in a NUL.
    const std::string source(reinterpret_cast<const char*>(code), strnlen(reinterpret_cast<const char*>(code), size));
    uint32_t shader = m_Api.CompileShader(kShaderStageComputeGLES, source.c_str());
    if (!m_Api.CheckShader(shader))
        return {};
    uint32_t program = m_Api.CreateComputeProgram(shader);
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        return {};
    }
    if (name != nullptr)
        m_Api.SetObjectLabel(2, program, name);
    ComputeProgramGLES* record = REDER_NEW(ComputeProgramGLES, kMemGfxDevice)();
    record->program = program;
    return ComputeProgramHandle{record};
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program.object == nullptr)
        return;
    ComputeProgramGLES* record = static_cast<ComputeProgramGLES*>(program.object);
    m_Api.DeleteProgram(record->program);
    REDER_DELETE(record, kMemGfxDevice);
    program.object = nullptr;
}

void GfxDeviceGLES::UseComputeProgram(ComputeProgramHandle program)
{
    UseProgram(m_State, ComputeProgramName(program), false, 0, 0);
    // The draw program is bound again, with its uniforms, at the next draw.
    if (m_Program != nullptr)
        m_Program->currentVariant |= GlslGpuProgramGLES::kRebindRequest;
}

void GfxDeviceGLES::ReflectComputeProgramGLES(ComputeProgramHandle program, GpuProgramParameters& parameters, int32_t (&threadGroupSize)[3])
{
    threadGroupSize[0] = threadGroupSize[1] = threadGroupSize[2] = 0;
    const uint32_t name = ComputeProgramName(program);
    if (name == 0)
        return;
    UseComputeProgram(program);
    ReflectGlslProgram(m_Api, name, parameters, nullptr, nullptr, 0);
    m_Api.gl.glGetProgramiv(name, GL_COMPUTE_WORK_GROUP_SIZE, threadGroupSize);
}

void GfxDeviceGLES::SetComputeUniformValues(ComputeProgramHandle program, const GpuProgramValueParam& uniform, int sizeBytes, const void* data)
{
    const uint32_t name = ComputeProgramName(program);
    if (name == 0 || data == nullptr)
        return;
    const int count = uniform.arraySize > 0 ? uniform.arraySize : 1;
    const int expected = int(uniform.rowCount) * int(uniform.colCount) * count;
    const int given = sizeBytes / 4;
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
                                   given, expected)
                          .c_str());
    else if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.", given, expected)
                        .c_str());
        return;
    }
    const GLEntryPoints& gl = m_Api.gl;
    if (uniform.rowCount == 1)
    {
        const int kind = uniform.dataType == kShaderParamUInt ? 2 : (uniform.dataType == kShaderParamFloat || uniform.dataType == kShaderParamHalf) ? 0 : 1;
        if (ProgramVectorSetterGLES setter = ComputeVectorSetter(gl, kind, uniform.colCount))
            setter(name, uniform.index, count, data);
    }
    else if (ProgramMatrixSetterGLES setter = ComputeMatrixSetter(gl, uniform.rowCount, uniform.colCount))
        setter(name, uniform.index, count, GL_FALSE, static_cast<const float*>(data));
}

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle program, const ComputeKernelRecord* record, ComputeResources* resources,
                                                   ComputeBindings* bindings, bool merge)
{
    if (ComputeProgramName(program) == 0 || record == nullptr || resources == nullptr || bindings == nullptr)
        return;
    ComputeShaderKernel& kernel = record->kernel;
    kernel.cbs.clear();
    if (!merge)
    {
        kernel.textures.clear();
        kernel.builtinSamplers.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
    }
    GpuProgramParameters parameters;
    int32_t groupSize[3];
    ReflectComputeProgramGLES(program, parameters, groupSize);
    for (int i = 0; i < 3; ++i)
        kernel.threadGroupSize[i] = uint32_t(groupSize[i]);
    ResolveComputeValuesGLES(parameters, kernel, resources->constantBuffers, bindings->params);
    ResolveComputeBuffersGLES(parameters, kernel, merge);
    ResolveComputeTexturesGLES(parameters, kernel, merge);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle program, const ComputeUniformInfo* uniform, int sizeBytes, const void* data)
{
    if (uniform == nullptr)
        return;
    const ComputeShaderParam& param = uniform->param;
    GpuProgramValueParam value{};
    value.name = param.name.index;
    value.index = param.offset;
    value.arraySize = param.arraySize;
    value.dataType = param.type;
    value.rowCount = uint8_t(param.rowCount);
    value.colCount = uint8_t(param.colCount);
    value.isMatrix = param.rowCount > 1 ? 1 : 0;
    SetComputeUniformValues(program, value, sizeBytes, data);
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = ConstantBufferHandle{};
        if (!ComputeSupportedGLES() || sizes[i] <= 0)
            continue;
        const uintptr_t handle = CreateComputeBufferID();
        computeConstantBuffers[handle] = DataBufferPoolGLES::Get().Acquire(uint64_t(sizes[i]), kDataBufferUniform, true);
        out[i].object = reinterpret_cast<void*>(handle);
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        const auto found = computeConstantBuffers.find(reinterpret_cast<uintptr_t>(handles[i].object));
        if (handles[i].object == nullptr || found == computeConstantBuffers.end())
            continue;
        found->second->Release();
        computeConstantBuffers.erase(found);
        handles[i].object = nullptr;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes,
                                                 const int* offsets, const int* bindPoints)
{
    for (int i = 0; i < count && i < 32; ++i)
    {
        const auto found = computeConstantBuffers.find(reinterpret_cast<uintptr_t>(handles[i].object));
        if (bindPoints[i] < 0 || handles[i].object == nullptr || found == computeConstantBuffers.end())
            continue;
        DataBufferGLES*& buffer = found->second;
        if ((uint32_t(dirtyMask) & (1u << i)) != 0 && sizes[i] > 0 && offsets[i] >= 0)
        {
            // Work still queued reads the old contents: take a fresh buffer instead of waiting.
            if (buffer->IsInFlight())
            {
                buffer->Release();
                buffer = DataBufferPoolGLES::Get().Acquire(uint64_t(sizes[i]), kDataBufferUniform, false);
            }
            buffer->Upload(0, std::min<uint64_t>(uint64_t(sizes[i]), buffer->size), data + offsets[i]);
        }
        m_Api.BindUniformBuffer(uint32_t(bindPoints[i]), buffer->name);
        buffer->MarkUsed();
    }
}

void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    for (int32_t i = 0; i < bindings.textureCount; ++i)
    {
        const TextureID id = TextureID(bindings.textureValues[0][i]);
        TextureGLES* texture = id != 0 ? FindTextureGLES(id) : nullptr;
        if (texture == nullptr || texture->name == 0)
            continue;
        if (texture->lastWriteTime > m_State.barrierTimes[kBarrierTextureFetch])
            m_State.pendingBarriers |= BarrierBitOfKind(kBarrierTextureFetch);
        const uint32_t samplerKey = i < bindings.secondCount && bindings.secondValues[0][i] < kSamplerKeyCount ? bindings.secondValues[0][i] : 0xFFFFFFFF;
        // The binding word keeps the texture unit in its low half.
        SetTexture(m_State, texture->name, ComputeTextureTarget(bindings.textureValues[1][i], texture->target), bindings.textureValues[2][i] & 0xFFFFu,
                   samplerKey);
    }
    for (int32_t i = 0; i < bindings.bufferCount; ++i)
    {
        const uint64_t word = bindings.bufferWords != nullptr ? bindings.bufferWords[i] : ~0ull;
        // A kernel may write any storage block it reads, so later readers wait for it; a buffer
        // sampled through its texture (the top bits) is only read. Binding -1 is a buffer the
        // kernel uses only as a counter, so only the counter is bound.
        const uint32_t binding = bindings.bufferValues[1][i] == 0xFFFFFFFFu ? 0x7FFFFFFFu : bindings.bufferValues[1][i];
        BindRandomWriteBuffer(bindings.bufferValues[0][i], binding, int32_t(uint32_t(word)), int32_t(uint32_t(word >> 32)), true,
                              (binding & 0xC0000000u) == 0);
    }
    for (int32_t i = 0; i < bindings.randomWriteCount; ++i)
    {
        const int32_t binding = bindings.randomWriteBindings[i];
        if (binding < 0)
        {
            BindRandomWriteTexture(TextureID(bindings.randomWriteValues[1][i]), uint32_t(binding) & 0x7FFFFFFFu, bindings.randomWriteBytes[i]);
            continue;
        }
        const uint64_t word = bindings.randomWriteWords != nullptr ? bindings.randomWriteWords[i] : ~0ull;
        BindRandomWriteBuffer(bindings.randomWriteValues[0][i], uint32_t(binding), int32_t(uint32_t(word)), int32_t(uint32_t(word >> 32)), false, true);
    }
}

void GfxDeviceGLES::DispatchCompute(ComputeProgramHandle program, int x, int y, int z)
{
    if (ComputeProgramName(program) == 0)
        return;
    UseComputeProgram(program);
    m_State.barrierMask = kComputeDispatchBarrierMask;
    IssuePendingBarriers(m_State);
    m_Api.DispatchCompute(uint32_t(x), uint32_t(y), uint32_t(z));
}

void GfxDeviceGLES::DispatchComputeIndirect(ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset)
{
    BufferGLES* args = FindComputeBuffer(argsBuffer);
    if (ComputeProgramName(program) == 0 || args == nullptr || argsOffset < 0 || uint64_t(argsOffset) + 12 > args->desc.size)
        return;
    UseComputeProgram(program);
    // Arguments a shader wrote are read as commands.
    m_State.barrierMask = kComputeDispatchBarrierMask | kComputeCommandBarrierBit;
    if (args->computeBinding->lastWriteTime > m_State.barrierTimes[5])
        m_State.pendingBarriers |= kComputeCommandBarrierBit;
    IssuePendingBarriers(m_State);
    DataBufferGLES& storage = ComputeStorage(*args);
    storage.MarkUsed();
    m_Api.DispatchComputeIndirect(storage.name, uintptr_t(argsOffset));
}

void GfxDeviceGLES::BindBufferTexture(BufferGLES& buffer, DataBufferGLES& storage, uint32_t binding)
{
    if (!GetGraphicsCapsGLES().hasTextureBuffer)
        return;
    ComputeBindingGLES& record = *buffer.computeBinding;
    if (record.bufferTexture == 0)
        record.bufferTexture = CreateTextureID();
    TextureGLES* texture = TextureForIDWithTarget(m_Api, GL_TEXTURE_BUFFER, record.bufferTexture);
    if (texture == nullptr)
        return;
    // Attached on every bind: the buffer's storage may have been replaced since.
    m_Api.AttachBufferToTexture(texture->name, kComputeBufferTextureFormat, storage.name);
    texture->format = kComputeBufferTextureFormat;
    texture->internalFormat = m_Api.GetFormatTables().GetTextureFormat(kComputeBufferTextureFormat).internalFormat;
    if (int32_t(binding) < 0)
    {
        if (record.lastWriteTime > m_State.barrierTimes[kBarrierTextureFetch])
            m_State.pendingBarriers |= BarrierBitOfKind(kBarrierTextureFetch);
        SetTexture(m_State, texture->name, GL_TEXTURE_BUFFER, binding & 0xFFFFu, 0xFFFFFFFF);
    }
    else
        BindRandomWriteTexture(record.bufferTexture, binding & 0x3FFFFFFFu, 0);
}

void GfxDeviceGLES::ClearBackBufferForLoading(bool clear)
{
    if (!clear)
        return;
    GfxRenderTargetSetup setup{};
    setup.color[0] = GetBackBufferColorSurface();
    setup.colorCount = setup.color[0] != nullptr ? 1 : 0;
    setup.depth = GetBackBufferDepthSurface();
    setup.cubemapFace = -1;
    SetRenderTargets(setup);
    const ColorRGBAf black{0, 0, 0, 1};
    Clear(7, &black, 1.0f, 0);
}
