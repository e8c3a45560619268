// What moves the bytes of one transmission of a web request: local files (TransportVFS) or the
// host's HTTP connection (TransportiPhone). The request chooses one at its first transmission
// and keeps it for the redirects that follow.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CertificateHandler;
class DownloadHandler;
class HeaderHelper;
class RederWebRequest;
class StatusHelper;
class UploadHandler;

inline constexpr uint64_t kWebRequestNoTimeLimit = ~uint64_t(0);

// One transmission, handed to Send.
struct WebRequestTransmission
{
    std::string url;
    uint64_t timeoutMs = 0;
    int32_t method = 0;
    std::string customMethod;
    bool chunked = false;
    const HeaderHelper* headers = nullptr;
    UploadHandler* uploadHandler = nullptr;   // null when the body must not go again
    DownloadHandler* downloadHandler = nullptr;
    StatusHelper* response = nullptr;         // the new record of this transmission
    CertificateHandler* certificateHandler = nullptr;
    RederWebRequest* request = nullptr;
};

class RederWebRequestTransport
{
public:
    virtual ~RederWebRequestTransport() = default;
    // Completion is reported with 17.
    virtual void Abort() = 0;
    virtual void ReleaseConnection() = 0;
    virtual void CloseConnection() = 0;
    virtual int32_t GetError() = 0;
    // 0 when the transmission started (or, when synchronous, ran).
    virtual int32_t Send(const WebRequestTransmission& transmission) = 0;
    virtual int32_t GetStatusError() = 0;
    virtual int64_t GetStatusCode() = 0;
    // True when Send does the whole transmission; else RederWebRequest::OnTransportDone follows.
    virtual bool IsSynchronous() = 0;
};

// "file://" followed by "/" (not "//"), "localhost" or "127.0.0.1", letter case ignored.
bool IsLocalFileUrl(const char* url);
// The path of a local file URL: the scheme and a "localhost" or "127.0.0.1" host cut off.
std::string LocalFilePathFromUrl(const char* url);

class TransportVFS : public RederWebRequestTransport
{
public:
    static constexpr uint32_t kBlockSize = 32768;

    void Abort() override { m_Aborted.store(true, std::memory_order_release); }
    void ReleaseConnection() override {}
    void CloseConnection() override {}
    int32_t GetError() override { return m_Aborted.load(std::memory_order_acquire) ? 17 : 0; }
    int32_t Send(const WebRequestTransmission& transmission) override;
    int32_t GetStatusError() override { return 0; }
    int64_t GetStatusCode() override { return m_Status; }
    bool IsSynchronous() override { return true; }

private:
    std::atomic<bool> m_Aborted{false};
    int64_t m_Status = 0;
};

// Drives one host connection per transmission (HostWWW.h); the host's events arrive on its
// connection thread.
class TransportiPhone : public RederWebRequestTransport
{
public:
    TransportiPhone() = default;
    ~TransportiPhone() override;

    void Abort() override { Abort(17); }
    void Abort(int32_t code);
    void ReleaseConnection() override;
    void CloseConnection() override;
    int32_t GetError() override { return m_Error.load(std::memory_order_acquire); }
    int32_t Send(const WebRequestTransmission& transmission) override;
    int32_t GetStatusError() override;
    int64_t GetStatusCode() override;
    bool IsSynchronous() override { return false; }

    // Host events (HostWWW.h forwards them here).
    void OnStatus(int64_t status);
    void OnHeader(const char* name, const char* value);
    void OnContentLength(uint64_t length);
    void OnReceivedData(const void* bytes, uint32_t length, uint32_t expected);
    void OnSentBytes(uint64_t total);
    const void* OnGetUploadChunk(uint32_t& length);
    void OnUploadChunkConsumed(uint32_t count);
    void OnFailed(int64_t platformCode);
    void OnFinished();
    bool OnValidateCertificate(const void* der, uint32_t length);

private:
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    // Aborts with 14 and answers true once the time limit passed.
    bool TimedOut();
    void ReportDone();
    void* TakeConnection();
    void CancelConnection();

    RederWebRequest* m_Request = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    StatusHelper* m_Response = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    // Guards the connection pointer: an abort from any thread may cancel it while the step runner
    // replaces or destroys it.
    std::mutex m_ConnectionMutex;
    void* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<bool> m_CompleteOnFinish{false};
    std::atomic<bool> m_CompletionPending{false};
    std::atomic<int32_t> m_Error{0};
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
};
