#include "engine/web/DownloadHandler.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/text/StringToNumber.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/web/WebClock.h"
#include "engine/web/WebHeaders.h"

System::Object* ManagedWrapperBinding::GetObject() const
{
    return m_Handle != 0 ? HandleTarget(m_Handle) : nullptr;
}

void ManagedWrapperBinding::Take(System::Object* object)
{
    // Weak: the wrapper owns the handler, not the other way round.
    m_Handle = NewWeakHandle(ManagedObjectStart(object), false);
}

void ManagedWrapperBinding::Free()
{
    FreeHandle(m_Handle);
    m_Handle = 0;
}

DownloadHandler::DownloadHandler() = default;

DownloadHandler::~DownloadHandler()
{
    m_ManagedWrapper.Free();
}

void DownloadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int32_t DownloadHandler::OnStart()
{
    m_StartTime.store(WebClockSeconds(), std::memory_order_release);
    return 0;
}

void DownloadHandler::OnAbort()
{
    m_Aborted.store(true, std::memory_order_release);
}

void DownloadHandler::OnHeaders(const HeaderHelper& headers)
{
    if (const char* contentType = headers.GetHeaderValue("Content-Type"))
    {
        std::lock_guard<std::mutex> lock(m_ContentTypeMutex);
        m_ContentType = contentType;
    }
    if (const char* contentLength = headers.GetHeaderValue("Content-Length"))
    {
        m_ContentLength.store(StringToUInt64(TextSpan(contentLength)), std::memory_order_release);
        m_ContentLengthKnown.store(true, std::memory_order_release);
    }
}

std::string DownloadHandler::GetContentType() const
{
    std::lock_guard<std::mutex> lock(m_ContentTypeMutex);
    return m_ContentType;
}

double DownloadHandler::GetTimeRemaining()
{
    double received = double(int32_t(GetReceivedBytes()));
    double size = double(int32_t(GetDataSize()));
    double elapsed = std::max(WebClockSeconds() - m_StartTime.load(std::memory_order_acquire), 0.1);
    double rate = received / elapsed;
    return std::max(size - received, 0.0) / rate;
}

DownloadHandlerBuffer* DownloadHandlerBuffer::Create()
{
    return new DownloadHandlerBuffer();
}

uint32_t DownloadHandlerBuffer::OnReceiveData(const void* bytes, uint32_t length)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        m_Data.insert(m_Data.end(), begin, begin + length);
    }
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint64_t length)
{
    // A server's announcement is not a reason to hold gigabytes: the rest grows with the data.
    uint64_t reservation = std::min(length, kMaximumReservation);
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    if (m_Data.capacity() < reservation)
        m_Data.reserve(size_t(reservation));
}

const void* DownloadHandlerBuffer::GetData()
{
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    return m_Data.data();
}

uint64_t DownloadHandlerBuffer::GetCapacity()
{
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    return m_Data.capacity();
}

uint64_t DownloadHandlerBuffer::GetDataSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    return m_Data.size();
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone())
        return 1.0f;
    // The reservation is capped, so a known length is the measure rather than the capacity.
    uint64_t size = GetDataSize();
    uint64_t total = IsContentLengthKnown() && GetContentLength() != 0 ? GetContentLength() : GetCapacity();
    if (total == 0)
        return 0.0f;
    return std::min(float(size) / float(total), 1.0f);
}

std::vector<uint8_t> DownloadHandlerBuffer::CopyData() const
{
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    return m_Data;
}

std::string DownloadHandlerBuffer::CopyText() const
{
    std::lock_guard<std::recursive_mutex> lock(m_DataMutex);
    return std::string(m_Data.begin(), m_Data.end());
}

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

UploadHandlerRaw* UploadHandlerRaw::Create(const void* bytes, uint64_t length)
{
    UploadHandlerRaw* handler = new UploadHandlerRaw();
    if (bytes != nullptr && length != 0)
    {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        handler->m_Data.assign(begin, begin + length);
    }
    return handler;
}

uint32_t UploadHandlerRaw::Read(void* destination, uint32_t elementSize, uint32_t count)
{
    uint64_t length = m_Data.size();
    if (length == 0)
        return kNoBody;
    uint64_t position = GetPosition();
    if (position >= length)
        return 0;
    uint64_t wanted = uint64_t(elementSize) * count;
    uint32_t n = uint32_t(std::min(wanted, length - position));
    std::memcpy(destination, m_Data.data() + position, n);
    m_Position.store(position + n, std::memory_order_release);
    return n;
}

const void* UploadHandlerRaw::GetChunk(uint32_t& length)
{
    uint64_t size = m_Data.size();
    uint64_t position = GetPosition();
    if (size == 0 || position >= size)
    {
        length = 0;
        return nullptr;
    }
    length = uint32_t(std::min<uint64_t>(length, size - position));
    return m_Data.data() + position;
}

uint64_t UploadHandlerRaw::GetRemaining()
{
    uint64_t position = GetPosition();
    return position > m_Data.size() ? 0 : m_Data.size() - position;
}

float UploadHandlerRaw::GetProgress()
{
    if (m_Data.empty())
        return 1.0f;
    return float(GetPosition()) / float(m_Data.size());
}

void CertificateHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
