#include "engine/video/VideoDataProvider.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/File.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Thread.h"
#include "engine/files/FileSystem.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"

namespace
{
core::string ToAbsolutePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : core::string(path, kMemVideo);
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsWithFileScheme(const char* text)
{
    static const char kScheme[] = "file://";
    for (size_t i = 0; i < 7; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}

// Start and length of the slice of a length-byte source (size 0 = up to the end).
void SliceOf(uint64_t length, uint64_t offset, uint64_t size, uint64_t& start, uint64_t& count)
{
    start = std::min(offset, length);
    const uint64_t rest = length - start;
    count = size == 0 || size > rest ? rest : size;
}
}

bool HasVideoUrlScheme(const char* text)
{
    size_t i = 0;
    while (IsAsciiLetter(text[i]))
        ++i;
    return i > 0 && std::strncmp(text + i, "://", 3) == 0;
}

core::string NormalizeVideoPath(const char* text)
{
    if (StartsWithFileScheme(text))
        return ToAbsolutePath(text + 7);
    if (HasVideoUrlScheme(text))
        return core::string(text, kMemVideo);
    return ToAbsolutePath(text);
}

VideoDataFileProvider::VideoDataFileProvider() : m_Path(kMemVideo) {}

VideoDataFileProvider::~VideoDataFileProvider() = default;

bool VideoDataFileProvider::OpenSource(const char* path, uint64_t offset, uint64_t size)
{
    m_File.reset();
    m_SliceSize = 0;
    m_File = std::make_unique<File>();
    if (!m_File->Open(path, kFileRead))
        return false;
    uint64_t start = 0;
    SliceOf(m_File->GetLength(), offset, size, start, m_SliceSize);
    m_SliceOffset = start;
    m_Path = core::string(path, kMemVideo);
    SetPosition(0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    return m_File != nullptr && m_File->IsOpen() ? m_File->GetPosition() - m_SliceOffset : 0;
}

uint64_t VideoDataFileProvider::ReadNext(uint64_t count, void* destination)
{
    if (m_File == nullptr || !m_File->IsOpen())
        return 0;
    const uint64_t position = GetPosition();
    const uint64_t available = position < m_SliceSize ? m_SliceSize - position : 0;
    return m_File->Read(destination, std::min(count, available));
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t pos, uint64_t count, void* destination)
{
    if (m_File == nullptr || !m_File->IsOpen() || pos >= m_SliceSize)
        return 0;
    return m_File->ReadAt(m_SliceOffset + pos, destination, std::min(count, m_SliceSize - pos));
}

bool VideoDataFileProvider::SetPosition(uint64_t pos)
{
    if (m_File == nullptr || !m_File->IsOpen())
        return false;
    pos = std::min(pos, m_SliceSize);
    m_File->ReadAt(m_SliceOffset + pos, nullptr, 0);
    return true;
}

VideoDataMemProvider::VideoDataMemProvider() : m_Data(kMemVideo) {}

void VideoDataMemProvider::KeepSlice(const uint8_t* bytes, uint64_t length, uint64_t offset, uint64_t size)
{
    uint64_t start = 0, count = 0;
    SliceOf(length, offset, size, start, count);
    m_Data.resize_uninitialized(size_t(count));
    if (count != 0)
        std::memcpy(m_Data.data(), bytes + start, size_t(count));
}

bool VideoDataMemProvider::OpenSource(const char* path, uint64_t offset, uint64_t size)
{
    m_Data.clear();
    m_Position = 0;
    File file;
    if (!file.Open(path, kFileRead))
        return false;
    uint64_t start = 0, count = 0;
    SliceOf(file.GetLength(), offset, size, start, count);
    if (count == 0)
        return true;
    m_Data.resize_uninitialized(size_t(count));
    if (file.ReadAt(start, m_Data.data(), count) != count)
    {
        m_Data.clear();
        return false;
    }
    return true;
}

uint64_t VideoDataMemProvider::ReadAt(uint64_t pos, uint64_t count, void* destination)
{
    const uint64_t size = m_Data.size();
    if (pos >= size)
        return 0;
    // Compared without the sum, which could wrap.
    const uint64_t n = count > size - pos ? size - pos : count;
    if (n == 0)
        return 0;
    std::memcpy(destination, m_Data.data() + pos, size_t(n));
    return n;
}

uint64_t VideoDataMemProvider::ReadNext(uint64_t count, void* destination)
{
    const uint64_t n = ReadAt(m_Position, count, destination);
    m_Position += n;
    return n;
}

bool VideoDataMemProvider::SetPosition(uint64_t pos)
{
    m_Position = std::min<uint64_t>(pos, m_Data.size());
    return true;
}

VideoDataWebProvider::VideoDataWebProvider(const std::atomic<bool>* cancelled, uint64_t maximumBodySize)
    : m_Cancelled(cancelled), m_MaximumBodySize(maximumBodySize)
{
}

RederWebRequest* VideoDataWebProvider::CreateRequest()
{
    return RederWebRequest::Create();
}

bool VideoDataWebProvider::OpenSource(const char* url, uint64_t offset, uint64_t size)
{
    m_Data.clear();
    m_Position = 0;
    RederWebRequest* request = CreateRequest();
    if (request == nullptr)
        return false;
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    request->SetDownloadHandler(handler);
    if (request->GetState() == kWebRequestModifiable)
        request->SetUrl(url);
    request->Begin();

    bool tooLarge = false;
    while (request->GetState() < kWebRequestDone)
    {
        if (m_Cancelled != nullptr && m_Cancelled->load(std::memory_order_acquire))
            break;
        if (request->GetDownloadedBytes() > m_MaximumBodySize)
        {
            tooLarge = true;
            break;
        }
        Thread::Sleep(0.001);
    }
    if (request->GetState() < kWebRequestDone)
        request->Abort();

    const bool finished = request->GetState() == kWebRequestDone && !tooLarge;
    if (tooLarge)
        ErrorString(FormatString("The video at %s is larger than %llu bytes.", url, (unsigned long long)m_MaximumBodySize).c_str());
    else if (request->GetState() == kWebRequestHttpError || request->GetState() == kWebRequestNetworkError)
        ErrorString(FormatString("The video at %s could not be downloaded (response code %lld).", url, (long long)request->GetResponseCode()).c_str());
    if (finished && handler->GetDataSize() <= m_MaximumBodySize)
        KeepSlice(static_cast<const uint8_t*>(handler->GetData()), handler->GetDataSize(), offset, size);

    handler->Release();
    request->Release();
    return !m_Data.empty();
}

std::unique_ptr<VideoDataProvider> CreateVideoDataProvider(const core::string& normalizedPath, const std::atomic<bool>* cancelled)
{
    if (HasVideoUrlScheme(normalizedPath.c_str()))
        return std::make_unique<VideoDataWebProvider>(cancelled);
    return std::make_unique<VideoDataFileProvider>();
}
