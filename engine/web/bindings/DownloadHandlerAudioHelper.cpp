#include "engine/web/bindings/DownloadHandlerAudioHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include "engine/core/memory/Memory.h"
#include "engine/web/DownloadHandler.h"

namespace
{
uint32_t Saturated(uint64_t value)
{
    return uint32_t(std::min<uint64_t>(value, UINT32_MAX));
}
} // namespace

void* DownloadHandlerAudioHelper::operator new(size_t size)
{
    return NewWithLabel(size, kMemAudio, alignof(DownloadHandlerAudioHelper), __FILE__, __LINE__);
}

void DownloadHandlerAudioHelper::operator delete(void* pointer)
{
    DeleteWithLabel(pointer, kMemAudio);
}

DownloadHandlerAudioHelper::DownloadHandlerAudioHelper(DownloadHandler* handler, const std::string& url) : m_Handler(handler)
{
    m_Handler->AddRef();
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(this));
    m_Name = std::string(address) + ": " + url;
}

DownloadHandlerAudioHelper::~DownloadHandlerAudioHelper()
{
    m_Handler->Release();
}

void DownloadHandlerAudioHelper::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool DownloadHandlerAudioHelper::IsInError() const { return m_Handler->IsAborted(); }
bool DownloadHandlerAudioHelper::IsDone() const { return m_Handler->IsDone(); }
void DownloadHandlerAudioHelper::LockData() { m_Handler->LockData(); }
void DownloadHandlerAudioHelper::UnlockData() { m_Handler->UnlockData(); }
bool DownloadHandlerAudioHelper::AreHeadersDone() const { return m_Handler->AreHeadersReceived(); }
const uint8_t* DownloadHandlerAudioHelper::GetData() const { return static_cast<const uint8_t*>(m_Handler->GetData()); }

// The bytes that arrived: a buffer's reserved capacity beyond them holds nothing yet.
uint32_t DownloadHandlerAudioHelper::GetBytesDownloaded() const { return Saturated(m_Handler->GetDataSize()); }
float DownloadHandlerAudioHelper::GetProgress() const { return m_Handler->GetProgress(); }
double DownloadHandlerAudioHelper::GetTimeRemaining() const { return m_Handler->GetTimeRemaining(); }
bool DownloadHandlerAudioHelper::IsSizeKnown() const { return m_Handler->IsSizeKnown(); }
uint32_t DownloadHandlerAudioHelper::GetTotalSize() const { return Saturated(m_Handler->GetExpectedSize()); }
