// The client's render surfaces, render targets, textures, uploads and copies. The client hands
// out its own surface records at once; the render thread creates the back-end record behind
// each. Which surfaces are bound is mirrored here, so every query is answered without waiting.
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"

namespace
{
ClientSurfaceRecord* AsClientRecord(RenderSurfaceBase* surface)
{
    return surface != nullptr && surface->proxyMarker != 0 ? static_cast<ClientSurfaceRecord*>(surface) : nullptr;
}

void SetClientContentState(RenderSurfaceBase* surface, int32_t state)
{
    if (ClientSurfaceRecord* record = AsClientRecord(surface))
        record->contentState = state;
}

// The head, alias value and content state; never the back-end record.
void CopyClientHead(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    ClientSurfaceRecord* target = AsClientRecord(destination);
    const ClientSurfaceRecord* from = AsClientRecord(const_cast<RenderSurfaceBase*>(source));
    std::memcpy(static_cast<void*>(destination), source, sizeof(RenderSurfaceBase));
    destination->proxyMarker = target != nullptr ? 1 : 0;
    if (target != nullptr)
    {
        target->aliasValue = from != nullptr ? from->aliasValue : 0;
        target->contentState = from != nullptr ? from->contentState : 0;
    }
}
} // namespace

ClientSurfaceRecord* GfxDeviceClient::NewClientRecord(bool color, MemLabelId label, size_t alignment)
{
    void* memory = REDER_MALLOC_ALIGNED(label, sizeof(ClientSurfaceRecord), alignment);
    std::memset(memory, 0, sizeof(ClientSurfaceRecord));
    ClientSurfaceRecord* record = static_cast<ClientSurfaceRecord*>(memory);
    record->samples = 1;
    record->mipCount = 1;
    record->dimension = 2;
    record->colorSurface = color;
    record->proxyMarker = 1;
    return record;
}

void GfxDeviceClient::WriteSurfaceCommand(uint32_t id, RenderSurfaceBase* surface)
{
    WriteCommand(id);
    Write(surface);
}

int GfxDeviceClient::RenderSurfaceStructSize(bool)
{
    return int(sizeof(ClientSurfaceRecord));
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool color)
{
    ClientSurfaceRecord* record = NewClientRecord(color, kMemGfxThread, 16);
    if (!m_Serialize)
    {
        record->backEnd = m_RealDevice->AllocRenderSurface(color);
        return record;
    }
    WriteSurfaceCommand(kGfxCmdAllocRenderSurface, record);
    Write<uint32_t>(color);
    Publish();
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (!m_Serialize)
    {
        m_RealDevice->DeallocRenderSurface(ResolveToBackEndSurface(surface));
        REDER_FREE(kMemGfxThread, surface);
        return;
    }
    WriteSurfaceCommand(kGfxCmdDeallocRenderSurface, surface);
    Publish();
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    m_RealDevice->CreateMSAAResolveTarget(surface);
    if (!m_Serialize)
    {
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(surface);
        std::memcpy(static_cast<void*>(backEnd), surface, sizeof(RenderSurfaceBase));
        backEnd->proxyMarker = 0;
        return m_RealDevice->CreateColorRenderSurfacePlatform(backEnd, format);
    }
    WriteCommand(kGfxCmdCreateColorRenderSurfacePlatform);
    Write<uint64_t>(uint64_t(uint32_t(format)));
    Write(surface);
    Publish();
    return true;
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat)
{
    m_RealDevice->CreateMSAAResolveTarget(surface);
    if (!m_Serialize)
    {
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(surface);
        std::memcpy(static_cast<void*>(backEnd), surface, sizeof(RenderSurfaceBase));
        backEnd->proxyMarker = 0;
        return m_RealDevice->CreateDepthRenderSurfacePlatform(backEnd, depthFormat);
    }
    WriteCommand(kGfxCmdCreateDepthRenderSurfacePlatform);
    Write<uint64_t>(uint64_t(uint32_t(depthFormat)));
    Write(surface);
    Publish();
    return true;
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (!m_Serialize)
        return m_RealDevice->DestroyRenderSurfacePlatform(ResolveToBackEndSurface(surface));
    WriteSurfaceCommand(kGfxCmdDestroyRenderSurfacePlatform, surface);
    Publish();
}

void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    CopyClientHead(destination, source);
    if (!m_Serialize)
        return m_RealDevice->AliasRenderSurfacePlatform(ResolveToBackEndSurface(destination),
                                                        ResolveToBackEndSurface(const_cast<RenderSurfaceBase*>(source)));
    WriteSurfaceCommand(kGfxCmdAliasRenderSurfacePlatform, destination);
    Write(source);
    Publish();
}

void GfxDeviceClient::SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID oldID)
{
    if (!m_Serialize)
    {
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(surface);
        if (backEnd != surface && backEnd != nullptr)
        {
            std::memcpy(static_cast<void*>(backEnd), surface, sizeof(RenderSurfaceBase));
            backEnd->proxyMarker = 0;
        }
        return m_RealDevice->SetSurfaceTextureID(backEnd, oldID);
    }
    WriteSurfaceCommand(kGfxCmdSetSurfaceTextureID, surface);
    Write<uint32_t>(oldID);
}

void GfxDeviceClient::OnColorSurfaceReleasedToPool(RenderSurfaceBase* surface, bool flag)
{
    if (!m_Serialize)
        return m_RealDevice->OnColorSurfaceReleasedToPool(ResolveToBackEndSurface(surface), flag);
    WriteSurfaceCommand(kGfxCmdOnColorSurfaceReleasedToPool, surface);
    Write<uint32_t>(flag);
}

void GfxDeviceClient::OnDepthSurfaceReleasedToPool(RenderSurfaceBase* surface, bool flag)
{
    if (!m_Serialize)
        return m_RealDevice->OnDepthSurfaceReleasedToPool(ResolveToBackEndSurface(surface), flag);
    WriteSurfaceCommand(kGfxCmdOnDepthSurfaceReleasedToPool, surface);
    Write<uint32_t>(flag);
}

void GfxDeviceClient::OnColorSurfaceTakenFromPool(RenderSurfaceBase* surface, int a, int b, bool flag, float scale)
{
    if (!m_Serialize)
        return m_RealDevice->OnColorSurfaceTakenFromPool(ResolveToBackEndSurface(surface), a, b, flag, scale);
    WriteSurfaceCommand(kGfxCmdOnColorSurfaceTakenFromPool, surface);
    Write<int32_t>(a);
    Write<int32_t>(b);
    Write<uint32_t>(flag);
    Write<float>(scale);
}

void GfxDeviceClient::OnDepthSurfaceTakenFromPool(RenderSurfaceBase* surface, bool stencil, int a, int b, bool flag, float scale)
{
    if (!m_Serialize)
        return m_RealDevice->OnDepthSurfaceTakenFromPool(ResolveToBackEndSurface(surface), stencil, a, b, flag, scale);
    WriteSurfaceCommand(kGfxCmdOnDepthSurfaceTakenFromPool, surface);
    Write<uint32_t>(stencil);
    Write<int32_t>(a);
    Write<int32_t>(b);
    Write<uint32_t>(flag);
    Write<float>(scale);
}

void GfxDeviceClient::ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale)
{
    if (!m_Serialize)
        return m_RealDevice->ScaleRenderSurface(ResolveToBackEndSurface(surface), widthScale, heightScale);
    WriteSurfaceCommand(kGfxCmdScaleRenderSurface, surface);
    Write<float>(widthScale);
    Write<float>(heightScale);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (!m_Serialize)
        return m_RealDevice->SetSurfaceFlags(ResolveToBackEndSurface(surface), flags);
    WriteSurfaceCommand(kGfxCmdSetSurfaceFlags, surface);
    Write<uint64_t>(flags);
}

bool GfxDeviceClient::IsRenderSurfaceSizeValid(int width, int height, int depth)
{
    return m_RealDevice->IsRenderSurfaceSizeValid(width, height, depth);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveColorSurface(ResolveToBackEndSurface(source), ResolveToBackEndSurface(destination));
    WriteSurfaceCommand(kGfxCmdResolveColorSurface, source);
    Write(destination);
    Publish();
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveDepthIntoTexture(ResolveToBackEndSurface(color), ResolveToBackEndSurface(depth));
    WriteSurfaceCommand(kGfxCmdResolveDepthIntoTexture, color);
    Write(depth);
    Publish();
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase** surface)
{
    if (*surface == nullptr)
        return;
    SetClientContentState(*surface, 0);
    (*surface)->loadAction = kLoadActionDontCare;
    if (!m_Serialize)
    {
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(*surface);
        return m_RealDevice->DiscardContents(&backEnd);
    }
    WriteSurfaceCommand(kGfxCmdDiscardContents, *surface);
    Publish();
}

void GfxDeviceClient::DiscardActiveContents()
{
    for (RenderSurfaceBase* surface : m_BoundColors)
        SetClientContentState(surface, 0);
    SetClientContentState(m_BoundDepth, 0);
}

void GfxDeviceClient::DiscardSurfaceContents(RenderSurfaceBase* surface)
{
    SetClientContentState(surface, 0);
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    if (index < 0 || index >= 8)
        return nullptr;
    if (m_CurrentSubPass < 0)
        return m_BoundColors[index];
    const RenderPassSubPass& subPass = m_SubPasses[size_t(m_CurrentSubPass)];
    return size_t(index) < subPass.colors.size() ? m_Attachments[size_t(subPass.colors[size_t(index)])].surface : nullptr;
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderDepthSurface()
{
    if (m_CurrentSubPass < 0)
        return m_BoundDepth;
    return m_DepthAttachment >= 0 ? m_Attachments[size_t(m_DepthAttachment)].surface : nullptr;
}

int GfxDeviceClient::GetActiveRenderTargetCount()
{
    return m_CurrentSubPass < 0 ? m_BoundColorCount : int(m_SubPasses[size_t(m_CurrentSubPass)].colors.size());
}

int GfxDeviceClient::ActiveSurfaceExtent(bool width)
{
    RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    if (surface == nullptr)
        return 0;
    int extent = width ? surface->width : surface->height;
    if (extent == 0)
    {
        // Back-buffer records hold no size of their own.
        const RenderSurfaceBase* backEnd = ResolveToBackEndSurface(surface);
        extent = backEnd != nullptr ? (width ? backEnd->width : backEnd->height) : 0;
    }
    if (LoadSurfaceFlags(*surface) & kSurfaceCreateDynamicScale)
    {
        const DynamicResolutionManager& manager = GetDynamicResolutionManager();
        extent = int(std::ceil(float(extent) * (width ? manager.GetWidthScale() : manager.GetHeightScale())));
    }
    return extent;
}

int GfxDeviceClient::GetActiveRenderSurfaceWidth()
{
    return ActiveSurfaceExtent(true);
}

int GfxDeviceClient::GetActiveRenderSurfaceHeight()
{
    return ActiveSurfaceExtent(false);
}

bool GfxDeviceClient::IsRenderTargetBackBuffer()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer;
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetBackBufferColorDepthSurface(ResolveToBackEndSurface(color), ResolveToBackEndSurface(depth));
        ClientSurfaceRecord* records[2] = {&m_BackBufferColorRecord, &m_BackBufferDepthRecord};
        RenderSurfaceBase* sources[2] = {color, depth};
        for (int i = 0; i < 2; ++i)
        {
            if (sources[i] == nullptr || records[i]->backEnd == nullptr)
                continue;
            m_RealDevice->AliasRenderSurfacePlatform(records[i]->backEnd, ResolveToBackEndSurface(sources[i]));
            records[i]->backEnd->backBuffer = true;
        }
    }
    else
    {
        WriteSurfaceCommand(kGfxCmdSetBackBufferColorDepthSurface, color);
        Write(depth);
        Write<RenderSurfaceBase*>(&m_BackBufferColorRecord);
        Write<RenderSurfaceBase*>(&m_BackBufferDepthRecord);
        Publish();
    }
    if (color != nullptr)
        CopyClientHead(&m_BackBufferColorRecord, color);
    if (depth != nullptr)
        CopyClientHead(&m_BackBufferDepthRecord, depth);
    m_BackBufferColorRecord.backBuffer = m_BackBufferDepthRecord.backBuffer = true;
}

void GfxDeviceClient::SetFrameScaleInfo(const FrameScaleInfo* info)
{
    if (!m_Serialize)
        return m_RealDevice->SetFrameScaleInfo(info);
    WriteCommand(kGfxCmdSetFrameScaleInfo);
    Write(info);
}

GfxRenderTargetSetup GfxDeviceClient::ResolveSetup(const GfxRenderTargetSetup& setup)
{
    GfxRenderTargetSetup resolved = setup;
    auto resolve = [](RenderSurfaceBase* surface, RenderSurfaceBase* backBuffer) {
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(surface);
        if (backEnd != nullptr && backEnd != surface)
            backEnd->resolveSurface = ResolveToBackEndSurface(surface->resolveSurface);
        return backEnd != nullptr ? backEnd : backBuffer;
    };
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
        resolved.color[i] = resolve(setup.color[i], m_RealDevice->GetBackBufferColorSurface());
    resolved.depth = resolve(setup.depth, m_RealDevice->GetBackBufferDepthSurface());
    return resolved;
}

void GfxDeviceClient::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    if (m_TrackingContents)
    {
        for (int i = 0; i < 8; ++i)
        {
            RenderSurfaceBase* bound = m_BoundColors[i];
            const bool stays = i < count && setup.color[i] == bound;
            if (!stays && AsClientRecord(bound) != nullptr && AsClientRecord(bound)->contentState != 0)
                AsClientRecord(bound)->contentState = 3;
        }
        if (m_BoundDepth != setup.depth && AsClientRecord(m_BoundDepth) != nullptr && AsClientRecord(m_BoundDepth)->contentState != 0)
            AsClientRecord(m_BoundDepth)->contentState = 3;
    }
    for (int i = 0; i < 8; ++i)
        m_BoundColors[i] = i < count ? setup.color[i] : nullptr;
    m_BoundDepth = setup.depth;
    m_BoundColorCount = count;

    const RenderSurfaceBase* color0 = m_BoundColors[0];
    if (color0 != nullptr && !color0->backBuffer && m_BoundDepth != nullptr &&
        (color0->width != m_BoundDepth->width || color0->height != m_BoundDepth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (!m_Serialize)
        return m_RealDevice->SetRenderTargets(ResolveSetup(setup));
    WriteCommand(kGfxCmdSetRenderTargets);
    Write(setup);
    Publish();
}

// Back ends without native render passes get the emulation, on the client's own pass state.
void GfxDeviceClient::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    if (!GetGraphicsCaps().hasRenderPass)
        return GfxDevice::BeginRenderPassImpl(setup);
    if (!m_Serialize)
    {
        RenderPassSetup resolved = setup;
        for (RenderPassAttachment& attachment : resolved.attachments)
        {
            RenderSurfaceBase* backEnd = ResolveToBackEndSurface(attachment.surface);
            if (backEnd != nullptr && backEnd != attachment.surface)
                backEnd->resolveSurface = ResolveToBackEndSurface(attachment.surface->resolveSurface);
            attachment.surface = backEnd;
        }
        return m_RealDevice->BeginRenderPass(resolved);
    }
    auto writeIndices = [this](const std::vector<int32_t>& indices) {
        Write<uint64_t>(indices.size());
        const int32_t bytes = int32_t(4 * indices.size());
        if (void* target = m_CurrentStream->GetWritePointer(bytes, 4); target != nullptr && bytes != 0)
            std::memcpy(target, indices.data(), size_t(bytes));
    };
    WriteCommand(kGfxCmdBeginRenderPass);
    Write<uint64_t>(setup.subPasses.size());
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        writeIndices(subPass.inputs);
        writeIndices(subPass.colors);
        Write<uint32_t>(subPass.readOnlyDepth);
    }
    Write<uint64_t>(setup.attachments.size());
    for (const RenderPassAttachment& attachment : setup.attachments)
        Write(attachment);
    Write<int32_t>(setup.depthAttachment);
    Publish();
}

void GfxDeviceClient::NextSubPassImpl()
{
    if (!GetGraphicsCaps().hasRenderPass)
        return GfxDevice::NextSubPassImpl();
    if (!m_Serialize)
        return m_RealDevice->NextSubPass();
    WriteCommand(kGfxCmdNextSubPass);
    Publish();
}

void GfxDeviceClient::EndRenderPassImpl()
{
    if (!GetGraphicsCaps().hasRenderPass)
        return GfxDevice::EndRenderPassImpl();
    if (!m_Serialize)
        return m_RealDevice->EndRenderPass();
    WriteCommand(kGfxCmdEndRenderPass);
    Publish();
}

RenderSurfaceBase* GfxDeviceClient::AllocAliasSurface()
{
    return NewClientRecord(false, kMemGfxDevice, 8);
}

void GfxDeviceClient::InitAliasSurface(RenderSurfaceBase** out, RenderSurfaceBase* source, int value)
{
    ClientSurfaceRecord* record = AsClientRecord(*out);
    std::memcpy(static_cast<void*>(*out), source, sizeof(RenderSurfaceBase));
    (*out)->proxyMarker = 1;
    (*out)->dimension = source->dimension;
    if (record != nullptr)
    {
        record->backEnd = source;
        record->aliasValue = value;
        record->contentState = 0;
    }
}

void GfxDeviceClient::FreeAliasSurface(RenderSurfaceBase** surface)
{
    REDER_FREE(kMemGfxDevice, *surface);
    *surface = nullptr;
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetActiveContext(context);
        m_BackBufferColorRecord.backEnd = m_RealDevice->GetBackBufferColorSurface();
        m_BackBufferDepthRecord.backEnd = m_RealDevice->GetBackBufferDepthSurface();
        return;
    }
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) {
            real.SetActiveContext(context);
            m_BackBufferColorRecord.backEnd = real.GetBackBufferColorSurface();
            m_BackBufferDepthRecord.backEnd = real.GetBackBufferDepthSurface();
        });
    WriteCommand(kGfxCmdSetActiveContext);
    Write(context);
    Write<ClientSurfaceRecord*>(&m_BackBufferColorRecord);
    Write<ClientSurfaceRecord*>(&m_BackBufferDepthRecord);
    PublishAndWaitForReply();
}

bool GfxDeviceClient::AcquireBackBuffer(int value)
{
    if (!m_Serialize)
    {
        m_RealDevice->AcquireBackBuffer(value);
        m_BackBufferColorRecord.backEnd = m_RealDevice->GetBackBufferColorSurface();
        m_BackBufferDepthRecord.backEnd = m_RealDevice->GetBackBufferDepthSurface();
        return true;
    }
    WriteCommand(kGfxCmdAcquireBackBuffer);
    Write<int32_t>(value);
    Write<ClientSurfaceRecord*>(&m_BackBufferColorRecord);
    Write<ClientSurfaceRecord*>(&m_BackBufferDepthRecord);
    Publish();
    return true;
}

void GfxDeviceClient::CopyStateFrom(GfxDevice& other)
{
    if (&other == this)
        return;
    GfxDevice::CopyStateFrom(other);
    for (RenderSurfaceBase*& surface : m_BoundColors)
        surface = nullptr;
    m_BoundDepth = nullptr;
    m_BoundColorCount = 0;
    m_SRGBWrite = other.GetSRGBWrite();
}

void GfxDeviceClient::RegisterNativeTexture(TextureID id, void* nativeTexture)
{
    if (!m_Serialize)
        return m_RealDevice->RegisterNativeTexture(id, nativeTexture);
    struct Record
    {
        uint32_t id;
        void* native;
        uint32_t extra;
    };
    WriteCommand(kGfxCmdRegisterNativeTexture);
    Write(Record{id, nativeTexture, 0});
    Publish();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID id)
{
    if (!m_Serialize)
        return m_RealDevice->UnregisterNativeTexture(id);
    WriteCommand(kGfxCmdUnregisterNativeTexture);
    Write<uint32_t>(id);
    Publish();
}

void GfxDeviceClient::WriteUploadBlock(const uint8_t* data, uint64_t size, uint32_t uploadFlags)
{
    WriteDataBlock(data, size, (uploadFlags & 1) != 0);
}

// Uploads and copies follow the serialize flag: while this thread owns the back end the stream
// has been drained, and a queued upload would make two threads drive the back end.
void GfxDeviceClient::UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height,
                                             uint32_t uploadFlags, int format)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture2DSubData(id, data, size, mipLevel, x, y, width, height, uploadFlags, format);
    MarkNotReusable();
    WriteCommand(kGfxCmdUploadTexture2DSubData);
    const int32_t fields[9] = {int32_t(id), mipLevel, size, x, y, width, height, int32_t(uploadFlags), format};
    Write(fields);
    WriteUploadBlock(data, uint64_t(size < 0 ? 0 : size), uploadFlags);
}

void GfxDeviceClient::UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                                      uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture2D(id, dimension, data, size, width, height, format, mipCount, uploadFlags);
    MarkNotReusable();
    WriteCommand(kGfxCmdUploadTexture2D);
    const int32_t fields[9] = {int32_t(id), size, dimension, width, height, format, mipCount, 0, int32_t(uploadFlags)};
    Write(fields);
    WriteUploadBlock(data, uint64_t(size < 0 ? 0 : size), uploadFlags);
}

void GfxDeviceClient::UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTextureCube(id, data, faceSize, size, format, mipCount, uploadFlags);
    MarkNotReusable();
    WriteCommand(kGfxCmdUploadTextureCube);
    const int32_t fields[7] = {int32_t(id), size, faceSize, format, mipCount, 0, int32_t(uploadFlags)};
    Write(fields);
    WriteUploadBlock(data, uint64_t(size < 0 ? 0 : size), uploadFlags);
}

void GfxDeviceClient::UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount,
                                      uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture3D(id, data, size, width, height, depth, format, mipCount, uploadFlags);
    MarkNotReusable();
    WriteCommand(kGfxCmdUploadTexture3D);
    const int32_t fields[8] = {int32_t(id), size, width, height, depth, format, mipCount, int32_t(uploadFlags)};
    Write(fields);
    WriteUploadBlock(data, uint64_t(size < 0 ? 0 : size), uploadFlags);
}

void GfxDeviceClient::UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format,
                                           int mipCount, uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTexture2DArray(id, data, elementSize, width, height, depth, format, mipCount, uploadFlags);
    MarkNotReusable();
    struct Record
    {
        uint32_t id;
        uint64_t elementSize;
        int32_t width, height, count, format, mipCount;
        uint32_t flags;
    };
    WriteCommand(kGfxCmdUploadTexture2DArray);
    Write(Record{id, uint64_t(elementSize < 0 ? 0 : elementSize), width, height, depth, format, mipCount, uploadFlags});
    WriteUploadBlock(data, uint64_t(elementSize < 0 ? 0 : elementSize) * uint64_t(depth < 0 ? 0 : depth), uploadFlags);
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                             uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_RealDevice->UploadTextureCubeArray(id, data, elementSize, width, count, format, mipCount, uploadFlags);
    MarkNotReusable();
    struct Record
    {
        uint32_t id;
        uint64_t faceSize;
        int32_t width, count, format, mipCount;
        uint32_t flags;
    };
    WriteCommand(kGfxCmdUploadTextureCubeArray);
    Write(Record{id, uint64_t(elementSize < 0 ? 0 : elementSize), width, count, format, mipCount, uploadFlags});
    WriteUploadBlock(data, uint64_t(elementSize < 0 ? 0 : elementSize) * uint64_t(count < 0 ? 0 : count) * 6, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(TextureID id)
{
    EndGraphicsJobs();
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(id);
    WriteCommand(kGfxCmdDeleteTexture);
    Write<uint32_t>(id);
    Publish();
}

void GfxDeviceClient::GenerateMips(RenderSurfaceBase* surface)
{
    if (!m_Serialize)
        return m_RealDevice->GenerateMips(ResolveToBackEndSurface(surface));
    WriteSurfaceCommand(kGfxCmdGenerateMips, surface);
    Publish();
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    if (!m_Serialize)
        return m_RealDevice->CopyTexture(source, destination);
    MarkNotReusable();
    WriteCommand(kGfxCmdCopyTexture);
    Write<uint32_t>(source);
    Write<uint32_t>(destination);
    Publish();
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement,
                                         int destinationMip)
{
    if (!m_Serialize)
        return m_RealDevice->CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
    MarkNotReusable();
    WriteCommand(kGfxCmdCopyTextureElement);
    const int32_t fields[6] = {int32_t(source), sourceElement, sourceMip, int32_t(destination), destinationElement, destinationMip};
    Write(fields);
    Publish();
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height,
                                        TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    if (!m_Serialize)
        return m_RealDevice->CopyTextureRegion(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement,
                                               destinationMip, destinationX, destinationY);
    MarkNotReusable();
    WriteCommand(kGfxCmdCopyTextureRegion);
    const int32_t fields[12] = {int32_t(source), sourceElement, sourceMip, sourceX, sourceY, width, height, int32_t(destination),
                                destinationElement, destinationMip, destinationX, destinationY};
    Write(fields);
    Publish();
}

bool GfxDeviceClient::ConvertTexture(TextureID source, int sourceElement, TextureID destination, int destinationElement)
{
    if (!m_Serialize)
        return m_RealDevice->ConvertTexture(source, sourceElement, destination, destinationElement);
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) { return real.ConvertTexture(source, sourceElement, destination, destinationElement); });
    MarkNotReusable();
    struct Record
    {
        int32_t values[5];
        uint64_t* result;
    };
    uint64_t result = 1;
    WriteCommand(kGfxCmdConvertTexture);
    Write(Record{{int32_t(source), sourceElement, int32_t(destination), destinationElement, 0}, &result});
    PublishAndWaitForReply();
    return result != 0;
}

// The region's bytes are copied into the stream when there are any; without them the command
// alone is published.
void GfxDeviceClient::UpdateTextureRegion(TextureID id, int mipLevel, int x, int y, int width, int height, const uint8_t* data, int size, int format)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateTextureRegion(id, mipLevel, x, y, width, height, data, size, format);
    MarkNotReusable();
    const int32_t bytes = data != nullptr && size > 0 ? size : 0;
    WriteCommand(kGfxCmdUpdateTextureRegion);
    const int32_t fields[8] = {int32_t(id), mipLevel, x, y, width, height, bytes, format};
    Write(fields);
    if (bytes != 0)
        WriteDataBlock(data, uint64_t(bytes), false);
    else
        Publish();
}

bool GfxDeviceClient::CanBeginFrame()
{
    return m_Threaded ? true : m_RealDevice->CanBeginFrame();
}

void GfxDeviceClient::SetTextureName(TextureID id, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureName(id, name);
    // A missing name travels as an empty one.
    if (name == nullptr)
        name = "";
    MarkNotReusable();
    WriteCommand(kGfxCmdSetTextureName);
    Write<uint32_t>(id);
    Write<uint32_t>(uint32_t(std::strlen(name)) + 1);
    WriteName(name);
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID id)
{
    AcquireThreadOwnership();
    void* pointer = m_RealDevice->GetNativeTexturePointer(id);
    ReleaseThreadOwnership();
    return pointer;
}
