#include "engine/render/gi/RederGeoStream.h"
#include <algorithm>
#include <cstring>
#include "engine/files/FileAccessor.h"

size_t RederGeoStream::Read(void* destination, size_t itemSize, size_t itemCount)
{
    uint64_t total = 0;
    if (__builtin_mul_overflow(uint64_t(itemSize), uint64_t(itemCount), &total))
    {
        m_Ok = false;
        return 0;
    }
    if (total == 0)
        return 0;
    const auto insideWindow = [&] { return m_Position >= m_WindowStart && m_Position - m_WindowStart + total <= m_WindowLength; };
    const auto copyFromWindow = [&] {
        std::memcpy(destination, m_Window + (m_Position - m_WindowStart), total);
        m_Position += total;
        return itemCount;
    };
    if (insideWindow())
        return copyFromWindow();

    const uint64_t pageStart = m_Position / kPageSize * kPageSize;
    if (total <= kPageSize && m_Position + total <= pageStart + kPageSize)
    {
        uint64_t delivered = 0;
        if (!m_Accessor.ReadAt(pageStart, kPageSize, m_Window, delivered))
        {
            m_WindowLength = 0;
            m_Ok = false;
            return 0;
        }
        m_WindowStart = pageStart;
        m_WindowLength = delivered;
        if (insideWindow())
            return copyFromWindow();
    }

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t left = total;
    while (left > 0)
    {
        uint64_t delivered = 0;
        const uint64_t chunk = std::min(left, kMaxChunk);
        if (!m_Accessor.ReadAt(m_Position, chunk, out, delivered) || delivered == 0)
        {
            m_Ok = false;
            m_Eof = true;
            return 0;
        }
        m_Position += delivered;
        out += delivered;
        left -= std::min(delivered, left);
    }
    m_Eof = true;
    return itemCount;
}

bool RederGeoStream::Seek(uint64_t position)
{
    m_Position = position;
    return true;
}

uint64_t RederGeoStream::BytesLeft()
{
    const uint64_t size = std::max(m_Accessor.Size(), m_WindowStart + m_WindowLength);
    return m_Position < size ? size - m_Position : 0;
}

bool RederGeoStream::FlushWindow()
{
    if (m_WindowLength == 0)
        return true;
    uint64_t written = 0;
    const bool ok = m_Accessor.WriteAt(m_WindowStart, m_WindowLength, m_Window, written) && written == m_WindowLength;
    m_WindowLength = 0;
    return ok;
}

size_t RederGeoStream::Write(const void* source, size_t itemSize, size_t itemCount)
{
    uint64_t total = 0;
    if (__builtin_mul_overflow(uint64_t(itemSize), uint64_t(itemCount), &total))
    {
        m_Ok = false;
        return 0;
    }
    if (total == 0)
        return 0;
    const bool continuesWindow = m_WindowLength > 0 && m_Position >= m_WindowStart && m_Position <= m_WindowStart + m_WindowLength &&
                                 m_Position - m_WindowStart < kPageSize;
    if (!continuesWindow)
    {
        if (!FlushWindow())
        {
            m_Ok = false;
            return 0;
        }
        m_WindowStart = m_Position;
    }
    if (m_Position - m_WindowStart + total <= kPageSize)
    {
        std::memcpy(m_Window + (m_Position - m_WindowStart), source, total);
        m_WindowLength = std::max(m_WindowLength, m_Position + total - m_WindowStart);
        m_Position += total;
        return itemCount;
    }
    if (!FlushWindow())
    {
        m_Ok = false;
        return 0;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t left = total;
    while (left > 0)
    {
        uint64_t written = 0;
        const uint64_t chunk = std::min(left, kMaxChunk);
        if (!m_Accessor.WriteAt(m_Position, chunk, in, written) || written == 0)
        {
            m_Ok = false;
            return 0;
        }
        m_Position += written;
        in += written;
        left -= std::min(written, left);
    }
    m_WindowStart = m_Position;
    return itemCount;
}
