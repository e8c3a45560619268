#include "engine/serialize/BlobWriter.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"

namespace
{
int64_t RoundUp(int64_t value, size_t alignment)
{
    const int64_t a = int64_t(alignment == 0 ? 1 : alignment);
    return (value + a - 1) / a * a;
}

bool HasWideOffsets(int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2;
}
}

BlobWriteTransfer::BlobWriteTransfer(BlobBytes& blob, uint32_t flags, int32_t targetPlatform)
    : m_Flags(flags), m_Blob(&blob), m_PushPending(true), m_64BitOffsets(HasWideOffsets(targetPlatform)),
      m_Frames(kMemTempAlloc)
{
}

void BlobWriteTransfer::Push(size_t size, size_t alignment)
{
    const int64_t start = RoundUp(int64_t(m_Blob->size()), alignment);
    m_Frames.push_back(Frame{start, 0, int64_t(size)});
    m_Blob->resize_initialized(size_t(start) + size, 0);
    m_PushPending = false;
}

void BlobWriteTransfer::Pop()
{
    if (m_Frames.empty())
    {
        ErrorString("Blob record closed without an open record");
        return;
    }
    m_Frames.pop_back();
}

void BlobWriteTransfer::AlignField(int64_t mask)
{
    if (m_Frames.empty())
        return;
    Frame& top = m_Frames.back();
    top.offset += int64_t(uint64_t(-(top.start + top.offset)) & uint64_t(mask));
}

int64_t BlobWriteTransfer::GetWritePosition() const
{
    return m_Frames.empty() ? -1 : m_Frames.back().start + m_Frames.back().offset;
}

bool BlobWriteTransfer::HasRoom(size_t size) const
{
    if (m_Frames.empty())
    {
        ErrorString("Blob field written outside any record");
        return false;
    }
    const Frame& top = m_Frames.back();
    if (top.offset < 0 || uint64_t(top.offset) + size > uint64_t(top.size))
    {
        // Writing on would overwrite the records laid out after this one.
        ErrorString("Blob field written past the end of its record");
        return false;
    }
    return true;
}

void BlobWriteTransfer::WriteBytes(const void* bytes, size_t size)
{
    if (!HasRoom(size))
        return;
    Frame& top = m_Frames.back();
    std::memcpy(m_Blob->data() + top.start + top.offset, bytes, size);
    top.offset += int64_t(size);
}

BlobOffsetPtrRecord BlobWriteTransfer::WriteOffsetPtr(bool hasTarget, size_t alignment)
{
    const size_t width = m_64BitOffsets ? 8 : 4;
    if (!HasRoom(width))
        return {kNoTarget, kNoTarget, kNoTarget};
    m_PushPending = hasTarget;
    const int64_t location = GetWritePosition();
    const int64_t blobSize = int64_t(m_Blob->size());
    const int64_t target = RoundUp(blobSize, alignment);
    const int64_t value = hasTarget ? target - location : 0;
    if (m_64BitOffsets)
        WriteBytes(&value, 8);
    else
    {
        const int32_t narrow = int32_t(value);
        WriteBytes(&narrow, 4);
    }
    if (!hasTarget)
        return {kNoTarget, kNoTarget, kNoTarget};
    return {location, target, blobSize};
}

bool BlobWriteTransfer::BeginRecord(size_t size, size_t alignment)
{
    if (!m_PushPending)
        return false;
    Push(size, alignment);
    return true;
}
