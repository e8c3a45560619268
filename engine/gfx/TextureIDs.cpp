#include "engine/gfx/TextureIDs.h"
#include <atomic>
#include <deque>
#include <mutex>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"

namespace
{
constexpr uint32_t kFirstTextureID = 11;
constexpr size_t kReuseAfterFrees = 1024;
constexpr size_t kPageSize = 1024;
constexpr size_t kPageCount = 1024;

struct TextureIDAllocator
{
    std::mutex mutex;
    uint32_t next = 0;
    std::deque<uint32_t> freed;
};
TextureIDAllocator& Allocator()
{
    static TextureIDAllocator s_Allocator;
    return s_Allocator;
}

// Pages are published after they are filled, so lookups read without a lock.
std::atomic<std::atomic<void*>*> s_Pages[kPageCount];
std::mutex s_PageMutex;
} // namespace

TextureID AllocateTextureIDFromPool()
{
    TextureIDAllocator& allocator = Allocator();
    std::lock_guard<std::mutex> lock(allocator.mutex);
    uint32_t id;
    if (allocator.freed.size() > kReuseAfterFrees)
    {
        id = allocator.freed.front();
        allocator.freed.pop_front();
    }
    else
    {
        id = allocator.next++;
    }
    return id + kFirstTextureID;
}

void ReleaseTextureIDToPool(TextureID id)
{
    if (id < kFirstTextureID)
        return;
    TextureIDAllocator& allocator = Allocator();
    std::lock_guard<std::mutex> lock(allocator.mutex);
    allocator.freed.push_back(id - kFirstTextureID);
}

void UpdateResource(TextureID id, void* native)
{
    if (id > kMaxTextureResourceID)
    {
        ErrorString(FormatString("Resource ID out of range in %s: %u (max is %u)", "UpdateResource", id, kMaxTextureResourceID).c_str());
        return;
    }
    std::atomic<std::atomic<void*>*>& slot = s_Pages[id / kPageSize];
    std::atomic<void*>* page = slot.load(std::memory_order_acquire);
    if (page == nullptr)
    {
        std::lock_guard<std::mutex> lock(s_PageMutex);
        page = slot.load(std::memory_order_acquire);
        if (page == nullptr)
        {
            page = new std::atomic<void*>[kPageSize]();
            slot.store(page, std::memory_order_release);
        }
    }
    page[id % kPageSize].store(native, std::memory_order_release);
}

void* GetResource(TextureID id)
{
    if (id > kMaxTextureResourceID)
    {
        ErrorString(FormatString("Resource ID out of range in %s: %u (max is %u)", "GetResource", id, kMaxTextureResourceID).c_str());
        return nullptr;
    }
    std::atomic<void*>* page = s_Pages[id / kPageSize].load(std::memory_order_acquire);
    return page != nullptr ? page[id % kPageSize].load(std::memory_order_acquire) : nullptr;
}

void ResourceIdTable::Clear()
{
    std::lock_guard<std::mutex> lock(s_PageMutex);
    for (std::atomic<std::atomic<void*>*>& slot : s_Pages)
        delete[] slot.exchange(nullptr);
}

void ReleaseTextureIDs()
{
    ResourceIdTable::Clear();
    TextureIDAllocator& allocator = Allocator();
    std::lock_guard<std::mutex> lock(allocator.mutex);
    allocator.next = 0;
    allocator.freed.clear();
}

namespace
{
void ClearResourceIdTable(void*)
{
    ResourceIdTable::Clear();
}

// The table goes with the engine's run-time statics, whether or not a device was destroyed first.
struct ResourceIdTableStatics
{
    ResourceIdTableStatics() { RegisterRuntimeStaticCallbacks(&node, nullptr, &ClearResourceIdTable, 0, nullptr); }
    ~ResourceIdTableStatics() { UnregisterRuntimeStaticCallbacks(&node); }
    RuntimeStaticCallbacksNode node;
} s_ResourceIdTableStatics;
} // namespace

TextureID GfxDevice::CreateTextureID()
{
    return AllocateTextureIDFromPool();
}

void GfxDevice::FreeTextureID(TextureID id)
{
    if (id != 0)
        ReleaseTextureIDToPool(id);
}

TextureID GfxDevice::CreateTextureIDAndRemember()
{
    const TextureID id = CreateTextureID();
    m_CreatedTextureIDs.push_back(id);
    return id;
}

void GfxDevice::RegisterNativeTexture(TextureID id, void* nativeTexture)
{
    UpdateResource(id, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID id)
{
    UpdateResource(id, nullptr);
}
