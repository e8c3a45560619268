#include "engine/textures/RenderBufferManager.h"
#include <xxhash.h>
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
constexpr uint32_t kPoolHashSeed = 0x8f37154b;
constexpr int32_t kTemporaryHideFlags = 61;
RenderBufferManager* gRenderBufferManager = nullptr;

// Rings: the first record's prev is the oldest; inserting at the front makes the record first.
template<class Entry>
void PoolRingUnlink(Entry* entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    entry->prev = entry->next = entry;
}

template<class Entry>
void PoolRingInsertBefore(Entry* entry, Entry* position)
{
    entry->next = position;
    entry->prev = position->prev;
    position->prev->next = entry;
    position->prev = entry;
}

bool IsPoolPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

namespace RenderBufferManagerDetail
{
uint32_t DescHash::operator()(const RenderTextureDesc& desc) const
{
    return XXH32(&desc, sizeof(desc), kPoolHashSeed);
}

uint32_t DescHash::operator()(const BufferKey& key) const
{
    return XXH32(&key, sizeof(key), kPoolHashSeed);
}
} // namespace RenderBufferManagerDetail

RenderBufferManager::RenderBufferManager()
{
    m_Textures.m_Entries.Init(kMemTexture, int32_t(sizeof(Textures::Ring)), 4096, 8);
    m_Buffers.m_Entries.Init(kMemGfxDevice, int32_t(sizeof(Buffers::Ring)), 4096, 8);
    m_Textures.m_InUse.prev = m_Textures.m_InUse.next = &m_Textures.m_InUse;
}

RenderBufferManager::~RenderBufferManager()
{
    Clear();
}

RenderTexture* RenderBufferManager::Textures::GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat, int readWrite,
                                                           uint32_t requestFlags, int antiAliasing, int32_t memoryless)
{
    return GetTemporary(width, height, 1, depthFormat, colorFormat, readWrite, requestFlags, antiAliasing, memoryless);
}

RenderTexture* RenderBufferManager::Textures::GetTemporary(int width, int height, int volumeDepth, int32_t depthFormat, int32_t colorFormat,
                                                           int readWrite, uint32_t requestFlags, int antiAliasing, int32_t memoryless)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.volumeDepth = volumeDepth;
    desc.antiAliasing = antiAliasing;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    desc.memoryless = memoryless;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    desc.dimension = (requestFlags & kTempCube) ? kRTDimensionCube : (requestFlags & kTempArray) ? kRTDimension2DArray : kRTDimension2D;
    int32_t flags = kRTFlipProjection | kRTGenerateMips;
    if (readWrite != 1)
        flags |= kRTSRGB;
    if (requestFlags & kTempFromScript)
        flags |= kRTFromScript;
    if (requestFlags & kTempNoSurfaceHints)
        flags |= kRTNoSurfaceHints;
    if (requestFlags & kTempRandomWrite)
        flags |= kRTRandomWrite;
    if (requestFlags & kTempDynamicScale)
        flags |= kRTUseDynamicScale;
    if (requestFlags & kTempBindMS)
        flags |= kRTBindMS;
    if (requestFlags & kTempMipMap)
        flags |= kRTMipMap;
    if (requestFlags & kTempNoGenerateMips)
        flags &= ~kRTGenerateMips;
    desc.flags = flags;
    return GetTemporary(desc);
}

void RenderBufferManager::Textures::DestroyEntry(Ring* entry)
{
    PoolRingUnlink(entry);
    if (RenderTexture* texture = dynamic_cast<RenderTexture*>(ResolveInstanceID(entry->instanceID)))
    {
        texture->SetPoolEntry(nullptr);
        DestroyObject(texture);
    }
    m_Entries.Deallocate(entry);
}

RenderTexture* RenderBufferManager::Textures::TakeFromRing(core::hash_map<RenderTextureDesc, Ring*, RenderBufferManagerDetail::DescHash>::iterator slot)
{
    // A released texture that a script destroyed meanwhile is dropped; the next one is tried.
    while (true)
    {
        Ring* entry = slot->second;
        const bool last = entry->next == entry;
        if (!last)
            slot->second = entry->next;
        PoolRingUnlink(entry);
        RenderTexture* texture = dynamic_cast<RenderTexture*>(ResolveInstanceID(entry->instanceID));
        if (texture != nullptr)
        {
            if (last)
                m_Map.erase(slot);
            PoolRingInsertBefore(entry, m_InUse.next);
            return texture;
        }
        m_Entries.Deallocate(entry);
        if (last)
        {
            m_Map.erase(slot);
            return nullptr;
        }
    }
}

RenderTexture* RenderBufferManager::Textures::GetTemporary(RenderTextureDesc desc)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    const int32_t resolved = ResolveRenderTextureFormat(desc.colorFormat);
    if (!(GetActiveColorSpace() == 1 && (desc.flags & kRTSRGB) && resolved != device->GetDefaultHDRRTFormat()))
        desc.flags &= ~kRTSRGB;

    if (desc.width < 1 || desc.height < 1)
    {
        if (desc.dimension == kRTDimensionCube)
            return nullptr;
        const RenderTargetCameraHooks& hooks = GetRenderTargetCameraHooks();
        float rect[4] = {0, 0, 0, 0};
        if (hooks.getCameraPixelRect == nullptr || !hooks.getCameraPixelRect(rect))
            return nullptr;
        const int cameraWidth = int(std::lround(rect[0] + rect[2]) - std::lround(rect[0]));
        const int cameraHeight = int(std::lround(rect[1] + rect[3]) - std::lround(rect[1]));
        desc.width = desc.width < 0 ? cameraWidth / -desc.width : cameraWidth;
        desc.height = desc.height < 0 ? cameraHeight / -desc.height : cameraHeight;
    }
    desc.width = std::max(desc.width, 1);
    desc.height = std::max(desc.height, 1);
    if (desc.dimension == kRTDimensionCube && (desc.width != desc.height || !IsPoolPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;
    SanitizeRenderTextureDesc(desc);
    const bool valid = ValidateRenderTextureDesc(desc, *device, GetGraphicsCaps(), nullptr);

    RenderTexture* texture = nullptr;
    auto slot = m_Map.find(desc);
    if (slot != m_Map.end())
        texture = TakeFromRing(slot);
    if (texture == nullptr)
    {
        ++m_CreatedCount;
        texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->SetHideFlags(kTemporaryHideFlags);
        texture->SetName(FormatString("TempBuffer %d %ix%i", int(m_CreatedCount), desc.width, desc.height).c_str());
        texture->SetRenderTextureDesc(desc);
        texture->SetUseDynamicScale((desc.flags & kRTUseDynamicScale) && GetGraphicsCaps().hasDynamicResolution);
        texture->AwakeAfterLoad(AwakeMode(0));
        if ((desc.flags & kRTFromScript) == 0 && valid)
            texture->Create(1);
        Ring* entry = static_cast<Ring*>(m_Entries.Allocate());
        entry->lastUsedFrame = m_Frame;
        entry->instanceID = texture->GetInstanceID();
        entry->prev = entry->next = entry;
        PoolRingInsertBefore(entry, m_InUse.next);
        texture->SetPoolEntry(entry);
    }
    else
    {
        GLTextureSettings& settings = texture->GetSettings();
        settings = GLTextureSettings();
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        settings.m_Aniso = 0;
        texture->ApplySamplerSettings();
        const bool fromScript = (desc.flags & kRTFromScript) != 0;
        texture->SetFromScriptFlag(fromScript);
        if (fromScript)
            texture->DiscardContents(true, true);
        texture->SetTexelHeightSign(true);
    }
    // Load hints would go to the device here; no device of this system uses them.
    return texture;
}

void RenderBufferManager::Textures::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    Ring* entry = texture->GetPoolEntry();
    if (entry == nullptr)
    {
        ErrorStringObject("Attempting to release a non-temporary RenderTexture as a temporary texture.", texture->GetInstanceID());
        return;
    }
    entry->lastUsedFrame = m_Frame;
    auto slot = m_Map.find(texture->GetRenderTextureDesc());
    if (slot == m_Map.end())
    {
        PoolRingUnlink(entry);
        m_Map.insert(texture->GetRenderTextureDesc(), entry);
    }
    else if (slot->second != entry)
    {
        PoolRingUnlink(entry);
        PoolRingInsertBefore(entry, slot->second);
        slot->second = entry;
    }
}

GfxBuffer* RenderBufferManager::Buffers::GetTemporary(uint64_t size, uint32_t usage, uint32_t stride)
{
    const RenderBufferManagerDetail::BufferKey key{size, usage, stride};
    auto slot = m_Map.find(key);
    if (slot != m_Map.end())
    {
        Ring* entry = slot->second;
        if (entry->next == entry)
            m_Map.erase(slot);
        else
            slot->second = entry->next;
        PoolRingUnlink(entry);
        GfxBuffer* buffer = entry->buffer;
        m_Entries.Deallocate(entry);
        return buffer;
    }
    // Device buffers hold 32-bit sizes; a larger one would come back under another key.
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || size > UINT32_MAX)
        return nullptr;
    GfxBufferDesc desc;
    desc.size = uint32_t(size);
    desc.target = usage;
    desc.stride = stride;
    desc.usage = 0;
    if (usage & 0x1F0)
        desc.bufferID = device->CreateComputeBufferID();
    GfxBuffer* buffer = device->CreateBuffer(desc);
    if (buffer == nullptr)
    {
        if (desc.bufferID != 0)
            device->FreeComputeBufferID(desc.bufferID);
        return nullptr;
    }
    device->InitBuffer(buffer, nullptr, 0);
    return buffer;
}

void RenderBufferManager::Buffers::Release(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    Ring* entry = static_cast<Ring*>(m_Entries.Allocate());
    entry->lastUsedFrame = m_Frame;
    entry->buffer = buffer;
    entry->prev = entry->next = entry;
    const RenderBufferManagerDetail::BufferKey key{buffer->desc.size, buffer->desc.target, buffer->desc.stride};
    auto slot = m_Map.find(key);
    if (slot == m_Map.end())
        m_Map.insert(key, entry);
    else
    {
        PoolRingInsertBefore(entry, slot->second);
        slot->second = entry;
    }
}

void RenderBufferManager::Buffers::DeleteBuffer(GfxBuffer* buffer)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const ComputeBufferID id = buffer->desc.bufferID;
    device->DeleteBuffer(buffer);
    if (id != 0)
        device->FreeComputeBufferID(id);
}

namespace
{
// Walks each ring from its oldest record; stops at the first one young enough.
template<class Map, class Entry, class Destroy>
void CollectPoolRings(Map& map, uint32_t frame, int maxAge, Destroy destroy)
{
    for (auto slot = map.begin(); slot != map.end();)
    {
        bool emptied = false;
        while (true)
        {
            Entry* first = slot->second;
            Entry* oldest = first->prev;
            const int64_t age = int64_t(frame) - int64_t(oldest->lastUsedFrame);
            if (age >= 0 && age <= maxAge)
                break;
            const bool last = oldest == first;
            destroy(oldest);
            if (last)
            {
                emptied = true;
                break;
            }
        }
        if (emptied)
            slot = map.erase(slot);
        else
            ++slot;
    }
}
} // namespace

void RenderBufferManager::Collect(int maxAge)
{
    ++m_Textures.m_Frame;
    CollectPoolRings<decltype(m_Textures.m_Map), Textures::Ring>(m_Textures.m_Map, m_Textures.m_Frame, maxAge,
                                                                 [this](Textures::Ring* entry) { m_Textures.DestroyEntry(entry); });
    ++m_Buffers.m_Frame;
    CollectPoolRings<decltype(m_Buffers.m_Map), Buffers::Ring>(m_Buffers.m_Map, m_Buffers.m_Frame, maxAge, [this](Buffers::Ring* entry) {
        PoolRingUnlink(entry);
        m_Buffers.DeleteBuffer(entry->buffer);
        m_Buffers.m_Entries.Deallocate(entry);
    });
}

void RenderBufferManager::Clear()
{
    for (auto& slot : m_Textures.m_Map)
    {
        Textures::Ring* first = slot.second;
        while (first->next != first)
            m_Textures.DestroyEntry(first->next);
        m_Textures.DestroyEntry(first);
    }
    m_Textures.m_Map.clear();
    while (m_Textures.m_InUse.next != &m_Textures.m_InUse)
        m_Textures.DestroyEntry(m_Textures.m_InUse.next);
    for (auto& slot : m_Buffers.m_Map)
    {
        Buffers::Ring* first = slot.second;
        while (true)
        {
            Buffers::Ring* entry = first->next;
            const bool last = entry == first;
            PoolRingUnlink(entry);
            m_Buffers.DeleteBuffer(entry->buffer);
            m_Buffers.m_Entries.Deallocate(entry);
            if (last)
                break;
        }
    }
    m_Buffers.m_Map.clear();
}

RenderBufferManager& GetRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        CreateRenderBufferManager();
    return *gRenderBufferManager;
}

bool HasRenderBufferManager()
{
    return gRenderBufferManager != nullptr;
}

void CreateRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        gRenderBufferManager = REDER_NEW(RenderBufferManager, kMemManager);
}

void DestroyRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        return;
    gRenderBufferManager->Clear();
    REDER_DELETE(gRenderBufferManager, kMemManager);
    gRenderBufferManager = nullptr;
}
