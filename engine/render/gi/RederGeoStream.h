// The kit's stream over one open GI file: reads of up to one page go through a 4096-byte
// window, larger ones straight to the file in chunks; writes are buffered in the same window.
#pragma once
#include <cstdint>
#include "engine/render/gi/EnlightenApi.h"

class FileAccessor;

class RederGeoStream : public Geo::IGeoStream
{
public:
    static constexpr uint64_t kPageSize = 4096;
    static constexpr uint64_t kMaxChunk = 0x20000000;

    // The accessor is open and outlives the stream.
    explicit RederGeoStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    // Buffered writes reach the file here at the latest.
    ~RederGeoStream() override { FlushWindow(); }

    size_t Read(void* destination, size_t itemSize, size_t itemCount) override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override;
    bool IsEof() override { return m_Eof; }
    bool IsOk() override { return m_Ok; }
    size_t Write(const void* source, size_t itemSize, size_t itemCount) override;
    uint64_t BytesLeft() override;

private:
    bool FlushWindow();

    FileAccessor& m_Accessor;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    uint8_t m_Window[kPageSize];
};
