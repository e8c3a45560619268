// Protocol Buffers fields written from a signal handler: no allocation, only write(2) on a file
// descriptor through a small buffer. A writer without a file (descriptor -1) only counts, so a
// record's length can be known before its fields are written.
#pragma once
#include <cstddef>
#include <cstdint>

class CrashFieldWriter
{
public:
    explicit CrashFieldWriter(int fd) : m_Fd(fd) {}
    CrashFieldWriter(const CrashFieldWriter&) = delete;
    CrashFieldWriter& operator=(const CrashFieldWriter&) = delete;
    ~CrashFieldWriter() { Flush(); }

    void Byte(uint8_t byte);
    // Base 128, seven bits a byte, least significant group first.
    void Varint(uint64_t value);
    void Raw(const void* bytes, size_t length);
    void String(uint8_t tag, const char* text, size_t length);
    void Number(uint8_t tag, uint64_t value);
    // Writes what is buffered; false once any write failed.
    bool Flush();
    size_t Count() const { return m_Count; }

    // One length-delimited record: the tag, the length the fields take, then the fields.
    template<class Fields>
    void Record(uint8_t tag, Fields fields)
    {
        CrashFieldWriter counter(-1);
        fields(counter);
        Byte(tag);
        Varint(counter.Count());
        fields(*this);
    }

private:
    int m_Fd;
    uint8_t m_Buffer[256];
    size_t m_Used = 0;
    size_t m_Count = 0;
    bool m_Failed = false;
};

// strlen without the C library, for texts read inside the handler.
size_t CrashTextLength(const char* text);
