// A recorded list of device work that can be called again, shared between the threads by
// reference count. It is always called through the main-thread device that recorded it.
#pragma once
#include <atomic>
#include <cstdint>

class ShaderPropertySheet;

class GfxDisplayList
{
public:
    virtual ~GfxDisplayList() = default;
    // Runs the list with the properties' current values.
    virtual void Call(const ShaderPropertySheet& properties) = 0;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys the list.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    GfxDisplayList() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};
