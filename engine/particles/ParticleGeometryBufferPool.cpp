#include "engine/particles/ParticleGeometryBufferPool.h"
#include <algorithm>
#include <cmath>
#include <thread>

ParticleGeometryBufferPool::ParticleGeometryBufferPool(ParticleBufferSource& source)
    : m_Source(source), m_Pools{{dynamic_array<Entry>(kMemParticles)}, {dynamic_array<Entry>(kMemParticles)}}, m_DeletionQueue(kMemParticles)
{
}

ParticleGeometryBufferPool::~ParticleGeometryBufferPool()
{
    Release();
}

uint32_t ParticleGeometryBufferPool::GrownSize(uint64_t bytes)
{
    const float steps = std::ceil(std::log(float(std::max<uint64_t>(bytes, 1))) / 0.4054651f);
    const float size = std::pow(1.5f, steps);
    return size >= 4294967040.0f ? UINT32_MAX : uint32_t(size);
}

uint32_t ParticleGeometryBufferPool::GetBufferSize(ParticleBufferKind kind, size_t entry) const
{
    return m_Source.GetSize(m_Pools[Slot(kind)].entries[entry].buffer);
}

void ParticleGeometryBufferPool::Create()
{
    const uint32_t sizes[2] = {kInitialVertexBytes, kInitialIndexBytes};
    for (int slot = 0; slot < 2; ++slot)
    {
        Pool& pool = m_Pools[slot];
        pool.wantedSize = sizes[slot];
        pool.wantedCount = 1;
        Entry entry;
        entry.buffer = m_Source.Create(slot == 0 ? kParticleVertexBuffer : kParticleIndexBuffer, sizes[slot]);
        entry.mapped = m_Source.BeginWrite(entry.buffer);
        pool.entries.push_back(entry);
    }
}

ParticleGeometryChunk ParticleGeometryBufferPool::Acquire(ParticleBufferKind kind, uint64_t bytes)
{
    if (m_Pools[0].entries.empty())
        Create();
    // The device has not re-mapped last frame's buffers yet. A device on this very thread runs
    // both halves of its frame hook in one go, so the flag is only ever seen set here while a
    // device thread is on its way to clearing it.
    while (m_FrameSwitch.load(std::memory_order_acquire))
        std::this_thread::yield();
    ReadWriteLock::AutoReadLock lock(m_Lock);
    Pool& pool = m_Pools[Slot(kind)];
    const int parity = m_MainParity.load(std::memory_order_relaxed);
    bool allInUse = true;
    for (Entry& entry : pool.entries)
    {
        if (entry.inUse[parity])
            continue;
        allInUse = false;
        if (entry.mapped != nullptr && bytes <= m_Source.GetSize(entry.buffer))
        {
            entry.inUse[parity] = true;
            return ParticleGeometryChunk{entry.buffer, true, kind, entry.mapped};
        }
    }
    if (allInUse)
        ++pool.wantedCount;
    if (!pool.entries.empty() && m_Source.GetSize(pool.entries[0].buffer) < bytes)
        pool.wantedSize = std::max(pool.wantedSize, GrownSize(bytes));
    return ParticleGeometryChunk();
}

void ParticleGeometryBufferPool::ReplaceUndersizedBuffers(int device)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        Pool& pool = m_Pools[slot];
        if (pool.entries.empty() || m_Source.GetSize(pool.entries[0].buffer) >= pool.wantedSize)
            continue;
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        for (Entry& entry : pool.entries)
        {
            if (!entry.inUse[device] && entry.mapped != nullptr)
                m_Source.EndWrite(entry.buffer);
            m_DeletionQueue.push_back(entry.buffer);
            entry = Entry();
            entry.buffer = m_Source.Create(slot == 0 ? kParticleVertexBuffer : kParticleIndexBuffer, pool.wantedSize);
        }
    }
    for (int slot = 0; slot < 2; ++slot)
    {
        Pool& pool = m_Pools[slot];
        while (!pool.entries.empty() && pool.entries.size() < pool.wantedCount)
        {
            ReadWriteLock::AutoWriteLock lock(m_Lock);
            Entry entry;
            entry.buffer = m_Source.Create(slot == 0 ? kParticleVertexBuffer : kParticleIndexBuffer, pool.wantedSize);
            pool.entries.push_back(entry);
        }
    }
}

void ParticleGeometryBufferPool::RemapEntries(int device)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (Pool& pool : m_Pools)
        for (Entry& entry : pool.entries)
        {
            if (m_ReleaseRequested)
            {
                if (!entry.inUse[device] && entry.mapped != nullptr)
                    m_Source.EndWrite(entry.buffer);
                entry.mapped = nullptr;
            }
            else if (entry.inUse[device] || entry.mapped == nullptr)
            {
                entry.mapped = m_Source.BeginWrite(entry.buffer);
                entry.inUse[device] = false;
            }
        }
}

void ParticleGeometryBufferPool::OnDeviceFrame(bool begin)
{
    if (!begin)
    {
        m_MainParity.store(m_MainParity.load(std::memory_order_relaxed) ^ 1, std::memory_order_relaxed);
        m_FrameSwitch.store(true, std::memory_order_release);
        return;
    }
    for (void* buffer : m_DeletionQueue)
        m_Source.Delete(buffer);
    m_DeletionQueue.clear();
    const int device = m_DeviceParity.load(std::memory_order_relaxed);
    ReplaceUndersizedBuffers(device);
    RemapEntries(device);
    m_DeviceParity.store(device ^ 1, std::memory_order_relaxed);
    m_ReleaseRequested = false;
    m_FrameSwitch.store(false, std::memory_order_release);
}

void ParticleBufferSource::RunDeviceFrame(ParticleGeometryBufferPool& pool)
{
    pool.OnDeviceFrame(true);
}

void ParticleGeometryBufferPool::Release()
{
    if (m_Pools[0].entries.empty())
        return;
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        m_ReleaseRequested = true;
    }
    m_Source.RunDeviceFrame(*this);
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (void* buffer : m_DeletionQueue)
        m_Source.Delete(buffer);
    m_DeletionQueue.clear();
    for (Pool& pool : m_Pools)
    {
        for (Entry& entry : pool.entries)
            m_Source.Delete(entry.buffer);
        pool.entries.clear();
    }
}

void ParticleGeometryBufferPool::Abandon()
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    m_DeletionQueue.clear();
    for (Pool& pool : m_Pools)
        pool.entries.clear();
}
