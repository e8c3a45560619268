#include "engine/gfx/null/GfxDeviceNull.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
constexpr int kBackBufferSize = 256;

// The cached state object made from a description equal, byte for byte, to `state`.
template<class Device, class Desc>
const Device* FindOrMakeNullState(std::vector<std::unique_ptr<Device>>& states, const Desc& state)
{
    for (const std::unique_ptr<Device>& existing : states)
    {
        if (std::memcmp(&existing->sourceState, &state, sizeof(Desc)) == 0)
            return existing.get();
    }
    states.push_back(std::make_unique<Device>());
    states.back()->sourceState = state;
    return states.back().get();
}

// A byte range inside a buffer's memory; a range outside it is refused with an error.
bool NullBufferRange(const GfxBuffer* buffer, size_t size, size_t offset, const char* operation)
{
    if (buffer == nullptr || buffer->data == nullptr)
        return false;
    if (offset <= buffer->desc.size && size <= buffer->desc.size - offset)
        return true;
    ErrorString(FormatString("%s: range of %zu bytes at %zu is outside the buffer's %llu bytes", operation, size, offset, static_cast<unsigned long long>(buffer->desc.size)).c_str());
    return false;
}
} // namespace

void GfxDeviceNull::FillCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Null Device";
    caps.vendorString = "Reder";
    caps.driverVersionString = "NULL 1.0";
    caps.fixedVersionString = "NULL 1.0";
    caps.driverLibraryString = "n/a";
    caps.shaderCaps = 0x10CFEB;
    caps.activeTier = 2;
    for (uint32_t& mask : caps.formatCaps)
        mask = ~0u;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 16384;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = 8;
    caps.maxRandomWriteTargets = 8;
    caps.maxTexUnits = 16;
    caps.maxAnisoLevel = 16;
    caps.maxConstantBufferSize = 65536;
    caps.has32BitIndexBuffer = true;
    caps.hasMultiSample = true;
    caps.hasSRGBReadWrite = true;
    caps.has3DTexture = true;
    caps.hasTimerQuery = true;
    caps.npot = caps.npotRT = 2;
    caps.usesReverseZ = false;
    caps.usesOpenGLTextureCoords = false;
}

GfxDeviceNull::GfxDeviceNull() : GfxThreadableDevice(kMemGfxDevice)
{
    m_Renderer = kGfxRendererNull;
    FillCaps();
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        surface->width = surface->scaledWidth = kBackBufferSize;
        surface->height = surface->scaledHeight = kBackBufferSize;
        surface->backBuffer = true;
    }
    m_Viewport = {0, 0, kBackBufferSize, kBackBufferSize};
    CreateDefaultVertexBuffers();
}

GfxDeviceNull::~GfxDeviceNull()
{
    ReleaseBaseResources();
    REDER_DELETE(m_DynamicVBO.load(), m_MemLabel);
    m_DynamicVBO = nullptr;
    // Buffers their owners never deleted.
    while (m_Buffers != nullptr)
        DeleteBuffer(m_Buffers);
    for (VertexDeclaration* declaration : m_Declarations)
        REDER_DELETE(declaration, kMemGfxDevice);
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
}

void GfxDeviceNull::Clear(uint32_t, const ColorRGBAf*, float, uint32_t)
{
}

void GfxDeviceNull::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

GfxBuffer* GfxDeviceNull::CreateBuffer(const GfxBufferDesc& desc)
{
    GfxBuffer* buffer = REDER_NEW(GfxBuffer, kMemGfxDevice)();
    buffer->desc = desc;
    // Zeroed, so what a test or a headless run reads back never depends on earlier allocations.
    if (desc.size != 0)
    {
        buffer->data = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemGfxDevice, desc.size, 16));
        std::memset(buffer->data, 0, desc.size);
    }
    return buffer;
}

void GfxDeviceNull::InitBuffer(GfxBuffer* buffer, const void* data, int)
{
    if (buffer == nullptr)
        return;
    if (data != nullptr && buffer->data != nullptr)
    {
        std::memcpy(buffer->data, data, buffer->desc.size);
        CountBufferUpload(*buffer, buffer->desc.size);
    }
    LinkBuffer(buffer);
}

void GfxDeviceNull::UpdateBufferRanges(GfxBuffer* buffer, const void* data, int)
{
    if (buffer == nullptr || data == nullptr || buffer->data == nullptr)
        return;
    std::memcpy(buffer->data, data, buffer->desc.size);
    CountBufferUpload(*buffer, buffer->desc.size);
}

void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr || buffer->data == nullptr)
        return nullptr;
    const size_t total = buffer->desc.size;
    if (size == 0)
        size = total - (offset < total ? offset : total);
    if (offset > total || size > total - offset)
        return nullptr;
    return buffer->data + offset;
}

void GfxDeviceNull::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        CountBufferUpload(*buffer, bytesWritten);
}

void GfxDeviceNull::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    if (buffer->data != nullptr)
        REDER_FREE(kMemGfxDevice, buffer->data);
    REDER_DELETE(buffer, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceNull::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    for (VertexDeclaration* declaration : m_Declarations)
    {
        if (declaration->channels == channels)
            return declaration;
    }
    // The key form marks the streams the channels read, so draws bind the default stream.
    VertexDeclaration* declaration = REDER_NEW(VertexDeclaration, kMemGfxDevice)(channels);
    m_Declarations.push_back(declaration);
    return declaration;
}

void GfxDeviceNull::DrawBuffers(GfxBuffer*, int, GfxBuffer* const*, const int*, int, const DrawBuffersRange* ranges, int rangeCount,
                                VertexDeclaration*)
{
    ++m_Stats.drawSubmissions;
    for (int i = 0; i < rangeCount; ++i)
        CountDraw(ranges[i].topology, ranges[i].indexCount, ranges[i].vertexCount, 1);
}

RenderSurfaceBase* GfxDeviceNull::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 8 ? m_ActiveColors[index] : nullptr;
}

void GfxDeviceNull::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    for (RenderSurfaceBase*& active : m_ActiveColors)
    {
        if (active == surface)
            active = nullptr;
    }
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
}

void GfxDeviceNull::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    bool changed = count != m_ActiveColorCount || setup.depth != m_ActiveDepth;
    for (int i = 0; i < 8; ++i)
    {
        RenderSurfaceBase* surface = i < count ? setup.color[i] : nullptr;
        changed = changed || surface != m_ActiveColors[i];
        m_ActiveColors[i] = surface;
    }
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = count;
    if (changed)
        ++m_Stats.renderTargetChanges;
}

const DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendState& state)
{
    return FindOrMakeNullState(m_BlendStates, state);
}

const DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthState& state)
{
    return FindOrMakeNullState(m_DepthStates, state);
}

const DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilState& state)
{
    return FindOrMakeNullState(m_StencilStates, state);
}

const DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterState& state)
{
    return FindOrMakeNullState(m_RasterStates, state);
}

void GfxDeviceNull::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    if (data == nullptr || !NullBufferRange(buffer, size, offset, "UpdateComputeBuffer"))
        return;
    std::memcpy(buffer->data + offset, data, size);
}

void GfxDeviceNull::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset)
{
    if (destination == nullptr || !NullBufferRange(buffer, size, offset, "GetComputeBufferData"))
        return;
    std::memcpy(destination, buffer->data + offset, size);
}

void GfxDeviceNull::DiscardContents(RenderSurfaceBase** surface)
{
    if (surface == nullptr || *surface == nullptr)
        return;
    (*surface)->loadAction = kLoadActionDontCare;
    (*surface)->storeAction = kStoreActionDontCare;
}
