// Reference-counted records that outlive the call that hands them to the device: mesh and texture
// data a draw or upload still reads, and the scratch of asynchronous commands. The last release
// destroys the record and frees it under the label it was made with.
#pragma once
#include <atomic>
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/GfxDeviceTypes.h"

class SharedGfxData
{
public:
    // Made with REDER_NEW under `label`, holding one reference.
    explicit SharedGfxData(MemLabelId label) : m_Label(label) {}
    virtual ~SharedGfxData() = default;
    SharedGfxData(const SharedGfxData&) = delete;
    SharedGfxData& operator=(const SharedGfxData&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Acquires: a holder that finds itself the only one may change the data, after every read
    // the released holders made of it.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // Drops a reference; destroys and frees the record at zero. Null is ignored.
    static void Release(SharedGfxData* data);

private:
    std::atomic<int> m_RefCount{1};
    MemLabelId m_Label;
};

// Meshes and textures derive their shared data from these.
class SharedMeshData : public SharedGfxData
{
public:
    using SharedGfxData::SharedGfxData;
};

class SharedTextureData : public SharedGfxData
{
public:
    using SharedGfxData::SharedGfxData;
};

// The per-command scratch of ExecuteAsync: told its device before it runs, completed after.
struct GfxDeviceAsyncCommand::ArgScratch : public SharedGfxData
{
    using SharedGfxData::SharedGfxData;
    virtual void Complete() {}
    GfxDevice* device = nullptr;
};

struct GfxDeviceAsyncCommand::Arg
{
};
