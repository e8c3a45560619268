// Programs, per-draw uploads and draws of the OpenGL ES device.
#include <algorithm>
#include <cstring>
#include <iterator>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
// Primitives a range of count indices or vertices makes.
uint64_t PrimitiveCountGLES(int32_t topology, uint32_t count)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count >= 2 ? count - 2 : 0;
        case kPrimitiveQuads: return (count / 4) * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count >= 1 ? count - 1 : 0;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

void UploadBuiltinMatrixGLES(ApiGLESImpl& api, int32_t location, const GpuProgramPerDrawMatrix& record, const Matrix4x4f& matrix)
{
    if (location < 0)
        return;
    if (record.flag & 2)
        api.gl.glUniform4fv(location, 4, matrix.m_Data);
    else
        api.gl.glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m_Data);
}
} // namespace

bool GfxDeviceGLES::IsShaderActive(int stage)
{
    return m_Program != nullptr && stage >= 1 && stage <= 5 && m_Program->stagePresent[stage - 1];
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer)
{
    GpuProgram* program = programs != nullptr ? programs[1] : nullptr;
    if (program == nullptr || program->backEndValue != kGpuProgramBackEndGLSL)
    {
        m_Program = nullptr;
        m_ProgramParameters = nullptr;
        return;
    }
    m_Program = static_cast<GlslGpuProgramGLES*>(program);
    m_ProgramParameters = parameters != nullptr && parameters[1] != nullptr ? parameters[1] : m_Program->Parameters();
    m_ConstantBuffers.ClearBindingSlots();
    uint32_t size;
    if (const uint8_t* values = FindStageValues(paramsBuffer, 1, &size))
        m_Program->ApplyParameters(uniformUploadGeneration, *m_ProgramParameters, values, true, m_ConstantBuffers, *this);
    m_Program->currentVariant |= GlslGpuProgramGLES::kRebindRequest;
    ++uniformUploadGeneration;
    m_State.builtinMatricesDirty = true;
    m_MatrixChangeFlags = 3;
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (properties.GetPropertyCount() == 0 || m_Program == nullptr || m_ProgramParameters == nullptr)
        return;
    m_PropertyStream.clear();
    PrepareShaderValuesFromSheet(*m_ProgramParameters, properties, m_PropertyStream);
    m_Program->ApplyParameters(uniformUploadGeneration, *m_ProgramParameters, m_PropertyStream.data(), false, m_ConstantBuffers, *this);
    ++uniformUploadGeneration;
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr && program == m_Program)
    {
        m_Program = nullptr;
        m_ProgramParameters = nullptr;
    }
    delete program;
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program != nullptr && name != nullptr && program->backEndValue == kGpuProgramBackEndGLSL)
        static_cast<GlslGpuProgramGLES*>(program)->SetDebugName(name);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return vertexDeclarations.GetVertexDeclaration(channels);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& world)
{
    GfxDevice::SetWorldMatrix(world);
    m_State.builtinMatricesDirty = true;
}

void GfxDeviceGLES::UploadBuiltinMatrices(const int32_t (&locations)[6])
{
    if (m_ProgramParameters == nullptr)
        return;
    const GpuProgramPerDrawMatrix* records = m_ProgramParameters->perDrawMatrices;
    if (m_WorldViewDirty)
    {
        m_WorldViewMatrix = GetViewMatrix() * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    if (m_State.builtinMatricesDirty)
    {
        // "reder_ObjectToWorld" is the world matrix, as on Metal: shaders apply the view themselves
        // through "reder_MatrixVP", so world-view here would apply it twice.
        UploadBuiltinMatrixGLES(m_Api, locations[0], records[0], m_WorldMatrix);
        Matrix4x4f inverse;
        if (locations[1] >= 0 && !Matrix4x4f::InvertAffine(m_WorldMatrix, inverse))
            std::fill(std::begin(inverse.m_Data), std::end(inverse.m_Data), 0.0f);
        UploadBuiltinMatrixGLES(m_Api, locations[1], records[1], inverse);
    }
    if (m_MatrixChangeFlags != 0)
    {
        if (m_MatrixChangeFlags & 1)
        {
            UploadBuiltinMatrixGLES(m_Api, locations[2], records[2], GetViewMatrix());
            Matrix4x4f inverseView;
            if (locations[3] >= 0 && !Matrix4x4f::InvertAffine(GetViewMatrix(), inverseView))
                std::fill(std::begin(inverseView.m_Data), std::end(inverseView.m_Data), 0.0f);
            UploadBuiltinMatrixGLES(m_Api, locations[3], records[3], inverseView);
        }
        if (m_MatrixChangeFlags & 2)
            UploadBuiltinMatrixGLES(m_Api, locations[4], records[4], GetProjectionMatrix());
        UploadBuiltinMatrixGLES(m_Api, locations[5], records[5], GetProjectionMatrix() * GetViewMatrix());
        m_MatrixChangeFlags = 0;
    }
    m_State.builtinMatricesDirty = false;
}

void GfxDeviceGLES::BeforeDrawCall()
{
    CurrentFramebufferCache().ApplyPendingSetup(false);
    const bool programBound = m_Program != nullptr && !m_Program->variants.empty();
    if (programBound)
    {
        m_Program->PrepareForDraw(uniformUploadGeneration, programVariantKey);
        UploadBuiltinMatrices(m_Program->CurrentVariant().builtinMatrixLocations);
    }
    // The stereo support uploads and binds the constant buffers for the eye it draws.
    GetSinglePassStereoState().BeforeDraw();
    if (!programBound)
        return;
    if (GetGraphicsCaps().maxRandomWriteTargets > 0)
    {
        for (int32_t slot = 0; slot <= m_State.highestRandomWriteSlot; ++slot)
            if (m_State.randomWriteTextures[slot] != 0)
                BindRandomWriteTexture(TextureID(m_State.randomWriteTextures[slot]), uint32_t(slot), 0);
        BindRandomWriteBuffers();
    }
    IssuePendingBarriers(m_State);
}

bool GfxDeviceGLES::SetRandomWriteSlot(int index)
{
    if (uint32_t(index) >= 8)
    {
        WarningString("Random write target index out of bounds");
        return false;
    }
    m_State.highestRandomWriteSlot = std::max(m_State.highestRandomWriteSlot, int32_t(index));
    return true;
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID id)
{
    if (!SetRandomWriteSlot(index))
        return;
    m_State.randomWriteTextures[index] = uint32_t(id);
    m_State.randomWriteBufferHandles[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (!SetRandomWriteSlot(index))
        return;
    m_State.randomWriteBufferHandles[index] = uint32_t(id);
    m_State.randomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int32_t slot = 0; slot <= m_State.highestRandomWriteSlot; ++slot)
    {
        if (m_State.randomWriteTextures[slot] != 0)
            m_State.randomWriteTextures[slot] = 0;
        else
            m_State.randomWriteBufferHandles[slot] = 0;
    }
    m_State.highestRandomWriteSlot = -1;
}

void GfxDeviceGLES::BindRandomWriteTexture(TextureID id, uint32_t unit, int level)
{
    TextureGLES* texture = FindTextureGLES(id);
    if (texture == nullptr || texture->name == 0)
        return;
    GLenum format = texture->internalFormat != 0 ? texture->internalFormat : m_Api.GetFormatTables().GetTextureFormat(texture->format).internalFormat;
    uint32_t name = texture->name;
    // Images cannot be sRGB: sRGB storage is bound through a linear view of itself.
    if (format == GL_SRGB8 || format == GL_SRGB8_ALPHA8)
    {
        format = format == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        if (texture->imageViewName == 0)
        {
            if (!GetGraphicsCapsGLES().hasTextureView)
                return;
            texture->imageViewName = m_Api.GenTexture();
            m_Api.gl.glTextureView(texture->imageViewName, texture->target, texture->name, format, GLuint(level), 1, 0, texture->depth);
        }
        name = texture->imageViewName;
    }
    if (texture->lastWriteTime > m_State.barrierTimes[kBarrierImageAccess])
        m_State.pendingBarriers |= BarrierBitOfKind(kBarrierImageAccess);
    texture->lastWriteTime = m_State.barrierCounter + 1;
    m_Api.gl.glBindImageTexture(unit, name, level, GL_TRUE, 0, GL_WRITE_ONLY, format);
}

void GfxDeviceGLES::BindDrawAttributes(GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount, const VertexDeclaration& declaration,
                                        uint32_t firstVertex, uint32_t defaultVertexCount)
{
    // What the shared binding asks of the device: its limit, its default buffer, its GL names.
    // This device is the real one: the threaded client only forwards to it.
    struct DeviceServices final : IGLESDeviceServices
    {
        explicit DeviceServices(GfxDevice& real) : device(real) {}
        int32_t GetMaxVertexAttributes() const override { return GetGraphicsCapsGLES().maxVertexAttribs; }
        VertexStreamSource GetDefaultVertexBuffer(int32_t kind, uint32_t vertexCount) override
        {
            GfxBuffer* buffer = device.GetDefaultVertexBuffer(kind, int(std::min<uint32_t>(vertexCount, INT32_MAX)));
            return {buffer, uint32_t(GfxDevice::GetDefaultVertexStreamStride(kind))};
        }
        uint32_t GetBufferName(const GfxBuffer& buffer) const override { return GetBufferNameGLES(&buffer); }
        GfxDevice& device;
    } services(*this);
    // A channel's stream index is one byte; more streams than that cannot be named.
    VertexStreamSource streams[256];
    const uint32_t streamCount = uint32_t(std::clamp(bufferCount, 0, 255));
    for (uint32_t i = 0; i < streamCount; ++i)
    {
        GfxBuffer* buffer = vertexBuffers[i];
        const int stride = strides != nullptr ? strides[i] : buffer != nullptr ? int(buffer->desc.stride) : 0;
        streams[i] = {buffer, uint32_t(stride)};
    }
    VertexChannelsGLES channels;
    static_assert(sizeof(channels.channels) == sizeof(declaration.channels.channels));
    std::memcpy(channels.channels, declaration.channels.channels, sizeof(channels.channels));
    // Attribute locations were bound in channel order over the channels the program reads.
    const uint32_t mask = m_Program != nullptr ? uint32_t(m_Program->vertexInputMask) : 0;
    BindVertexAttributes(m_Api, services, mask, channels, streams, streamCount, firstVertex, defaultVertexCount);
}

void GfxDeviceGLES::DrawRangesGLES(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                                   const DrawBuffersRange* ranges, int rangeCount, const VertexDeclaration& declaration, uint32_t instanceShift,
                                   uint32_t defaultVertexCount)
{
    const bool baseVertexDraws = GetGraphicsCapsGLES().hasBaseVertex;
    const int32_t expected = m_Program != nullptr && m_Program->stagePresent[2] ? m_Program->geometryInputTopology : -1;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // The range's instances; both eyes in one draw double them.
        const uint32_t requested = range.reserved0;
        const uint32_t instances = instanceShift != 0 ? std::max(requested, 1u) << instanceShift : requested;
        int32_t baseVertex = range.baseVertex;
        if (!baseVertexDraws)
        {
            // A base vertex that would start before the buffer is not applied.
            if (i == 0 || baseVertex != ranges[i - 1].baseVertex)
                BindDrawAttributes(vertexBuffers, strides, bufferCount, declaration, uint32_t(std::max(baseVertex, 0)), defaultVertexCount);
            baseVertex = 0;
        }
        if (expected >= 0 && range.topology != expected)
            ErrorString("The given primitive topology does not match with the topology expected by the geometry shader");
        uint32_t count;
        if (indexBuffer != nullptr)
        {
            m_Api.BindElementArrayBuffer(GetBufferNameGLES(indexBuffer));
            m_Api.DrawElements(range.topology, range.firstIndexByte, int(range.indexCount), baseVertex, int(instances), indexStride);
            count = range.indexCount;
        }
        else
        {
            m_Api.DrawArrays(range.topology, int(range.firstVertex), int(range.vertexCount), int(instances));
            count = range.vertexCount;
        }
        // A count of 0 still draws once.
        const uint64_t drawn = std::max(instances, 1u);
        const uint64_t primitives = PrimitiveCountGLES(range.topology, count) * drawn;
        ++m_Stats.drawCalls;
        m_Stats.drawnPrimitives += primitives;
        m_Stats.submittedPrimitives += primitives;
        m_Stats.drawnVertices += uint64_t(range.vertexCount) * drawn;
        if (i == 0)
            ++m_Stats.drawSubmissions;
    }
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    BeforeDrawCall();
    // Channels the meshes lack read the default buffer, which must reach the highest vertex drawn.
    uint64_t highest = 0;
    for (int i = 0; i < rangeCount; ++i)
        highest = std::max<uint64_t>(highest, uint64_t(std::max(ranges[i].baseVertex, 0)) + ranges[i].firstVertex + ranges[i].vertexCount);
    const uint32_t defaultVertexCount = uint32_t(std::min<uint64_t>(highest, INT32_MAX));
    if (GetGraphicsCapsGLES().hasBaseVertex)
        BindDrawAttributes(vertexBuffers, strides, bufferCount, *declaration, 0, defaultVertexCount);
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        DrawRangesGLES(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, *declaration, instanceShift,
                       defaultVertexCount);
    }};
    GetSinglePassStereoState().Draw(&draw);

    MarkBufferUsedGLES(indexBuffer);
    for (int i = 0; i < bufferCount; ++i)
        MarkBufferUsedGLES(vertexBuffers[i]);
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}

void GfxDeviceGLES::AfterDrawCall()
{
    GetSinglePassStereoState().AfterDraw();
}
