// The receiving end of a web request: the transfer calls these as data arrives. Only what the
// asset-bundle handler needs of it is here; the web transport drives it (tests drive it by hand).
#pragma once
#include <atomic>
#include <cstdint>

class DownloadHandler
{
public:
    virtual ~DownloadHandler() = default;
    // Answers the count accepted; 0 stops the transfer.
    virtual uint32_t ReceiveData(const void* bytes, uint32_t count) = 0;
    virtual void ReceiveContentLength(uint64_t length) = 0;
    virtual void DownloadComplete() = 0;
    virtual const void* GetData() = 0;
    virtual uint64_t GetCapacity() = 0;
    virtual uint64_t GetSize() = 0;
    virtual float GetProgress() = 0;
    // A non-zero answer ends the request at once, without a transfer.
    virtual int32_t Start() = 0;
    virtual void Abort() = 0;
    virtual bool IsDone() = 0;
    // 0 for none.
    virtual int32_t GetErrorCode() = 0;

    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_acquire); }

protected:
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_acq_rel); }

private:
    std::atomic<uint64_t> m_ReceivedBytes{0};
};

// The web request's error "Received no data in response".
inline constexpr int32_t kWebErrorNoResponseData = 19;
