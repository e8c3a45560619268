#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/ManagedStreamFile.h"

namespace
{
// A stream over a string that counts the calls made into it.
class FakeStream : public ManagedStream
{
public:
    explicit FakeStream(std::string bytes) : content(std::move(bytes)) {}

    bool IsValid() const override { return valid; }
    void Release() override { valid = false; }
    bool CanRead() const override { return valid; }
    bool CanSeek() const override { return valid; }
    bool CanGetLength() const override { return valid; }
    bool CreateReadBuffer(int32_t size) override
    {
        buffer.resize(size_t(size));
        return true;
    }
    const uint8_t* ReadBufferData() const override { return buffer.data(); }
    bool Read(int32_t size, int32_t& count) override
    {
        ++reads;
        count = int32_t(std::min<size_t>(size_t(size), content.size() - std::min(position, content.size())));
        std::memcpy(buffer.data(), content.data() + position, size_t(count));
        position += size_t(count);
        count += extraCount;
        return true;
    }
    bool Seek(int64_t offset, int32_t origin, int64_t& landed) override
    {
        ++seeks;
        EXPECT_EQ(origin, 0);
        position = size_t(offset);
        landed = offset;
        return true;
    }
    bool GetLength(int64_t& length) override
    {
        ++lengthCalls;
        length = int64_t(content.size());
        return true;
    }

    std::string content;
    std::vector<uint8_t> buffer;
    size_t position = 0;
    bool valid = true;
    int32_t extraCount = 0;
    int reads = 0;
    int seeks = 0;
    int lengthCalls = 0;
};

struct StreamFile
{
    explicit StreamFile(const std::string& bytes, int32_t bufferSize = 0)
        : stream(REDER_NEW(FakeStream, kMemFile)(bytes)), file(kMemFile, stream, bufferSize) {}
    std::string ReadAt(uint64_t position, uint64_t size, bool* result = nullptr)
    {
        std::string out(size_t(size), '\0');
        uint64_t bytesRead = 0;
        const bool read = file.ReadAt(position, size, out.data(), bytesRead);
        if (result != nullptr)
            *result = read;
        out.resize(size_t(bytesRead));
        return out;
    }
    FakeStream* stream;
    ManagedStreamFile file;
};
}

TEST(ManagedStreamFile, ReadsPastTheEndGiveWhatThereIs)
{
    StreamFile s("01234567");
    bool result = false;
    EXPECT_EQ(s.ReadAt(5, 10, &result), "567");
    EXPECT_TRUE(result);
    EXPECT_EQ(s.ReadAt(8, 4, &result), "");
    EXPECT_FALSE(result);
}

TEST(ManagedStreamFile, ReadsInsideTheChunkMakeNoManagedCalls)
{
    StreamFile s(std::string(100000, 'c'), 0);
    s.ReadAt(0, 10);
    s.ReadAt(10, 10);
    EXPECT_EQ(s.stream->reads, 1);
    s.ReadAt(3, 5);   // backwards, still inside
    EXPECT_EQ(s.stream->reads, 1);
    EXPECT_EQ(s.stream->seeks, 1);
    s.ReadAt(40000, 5);   // beyond the chunk: seek and read
    EXPECT_EQ(s.stream->seeks, 2);
    s.ReadAt(0, 5);   // before the chunk: seek again
    EXPECT_EQ(s.stream->seeks, 3);
    EXPECT_EQ(s.stream->reads, 3);
    EXPECT_EQ(s.file.Position(), 5u);
}

TEST(ManagedStreamFile, AReadAcrossChunksContinuesWithoutSeeking)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += char('a' + i % 26);
    StreamFile s(text, 128);
    EXPECT_EQ(s.ReadAt(100, 200), text.substr(100, 200));
    EXPECT_EQ(s.stream->seeks, 1);
    EXPECT_EQ(s.stream->reads, 2);
}

TEST(ManagedStreamFile, SizeIsAskedOnceUnlessItIsZero)
{
    StreamFile hundred(std::string(100, 'x'));
    EXPECT_EQ(hundred.file.Size(), 100u);
    EXPECT_EQ(hundred.file.Size(), 100u);
    EXPECT_EQ(hundred.stream->lengthCalls, 1);
    EXPECT_TRUE(hundred.file.Seek(-4, kSeekEnd));
    EXPECT_EQ(hundred.file.Position(), 96u);
    EXPECT_TRUE(hundred.file.Seek(-200, kSeekCurrent));
    EXPECT_EQ(hundred.file.Position(), 0u);
    EXPECT_TRUE(hundred.file.Seek(50, 9));
    EXPECT_EQ(hundred.file.Position(), 0u);

    StreamFile empty("");
    empty.file.Size();
    empty.file.Size();
    EXPECT_EQ(empty.stream->lengthCalls, 2);
}

TEST(ManagedStreamFile, MisbehavingStreamsAreLoggedAndRefused)
{
    StreamFile liar("abc");
    liar.stream->extraCount = 100000;
    LogCapture log;
    EXPECT_EQ(liar.ReadAt(0, 3), "");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "ManagedStreamFile: stream Read returned more bytes read 100003 than requested 32768");

    StreamFile closed("abc");
    closed.file.Close();
    EXPECT_FALSE(closed.file.IsOpen());
    EXPECT_EQ(closed.ReadAt(0, 3), "");
    EXPECT_EQ(closed.file.Size(), 0u);
    EXPECT_TRUE(log.HasMessage("ManagedStreamFile: Stream Seek method is not valid"));
    EXPECT_TRUE(log.HasMessage("ManagedStreamFile: Stream Size method is not valid"));
    uint64_t written = 0;
    EXPECT_FALSE(closed.file.Write(1, "x", written));
}

TEST(ManagedStreamFile, AnEntryOverAStreamOpensOnce)
{
    FileEntry entry = CreateManagedStreamFileEntry(kMemFile, REDER_NEW(FakeStream, kMemFile)("stream bytes"), 0);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileRead, 0));
    char buffer[6];
    uint64_t bytesRead = 0;
    EXPECT_TRUE(file.ReadAt(7, 6, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "bytes");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Open(entry, kFileRead, 0));
}
