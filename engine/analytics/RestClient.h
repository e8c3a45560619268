// The analytics services' small REST layer over web requests: a client with a URL, headers and an
// optional body that sends one RederWebRequest at a time, and downloaders that receive the
// response: RestDownloader records completion, RestFileDownloader writes the body through to a
// file, WebFileDownloader bundles a file downloader with its own client.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include "engine/files/FileAccessor.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/WebHeaders.h"

class RederWebRequest;
class RestDownloader;

typedef HeaderHelper WebRequestRestHeaderMap;

class IRestDownloaderListener
{
public:
    virtual void OnDownloadDone(RestDownloader* downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

// Records that the response is complete (or failed) and tells its listener, from the thread that
// drives the request. The body is dropped.
class RestDownloader
{
public:
    explicit RestDownloader(IRestDownloaderListener* listener = nullptr) : m_Listener(listener) {}
    virtual ~RestDownloader() = default;

    virtual uint32_t OnData(const void*, uint32_t length) { return length; }
    virtual void OnContentLength(uint64_t) {}
    virtual void OnComplete();
    virtual void OnFailed();
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    void Reset();
    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Failed{false};
    IRestDownloaderListener* m_Listener;
};

class RestFileDownloader : public RestDownloader
{
public:
    using RestDownloader::RestDownloader;
    ~RestFileDownloader() override;

    // Makes the parent folders and an empty file when none exists (an existing file keeps its
    // contents until the first byte arrives); false for a folder or when the folders fail.
    virtual bool Open(const std::string& path);
    // The first byte truncates the file: a response without a body leaves it as it was.
    uint32_t OnData(const void* data, uint32_t length) override;
    void OnContentLength(uint64_t length) override { m_ExpectedLength = length; }
    void OnComplete() override;
    void OnFailed() override;
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    const std::string& GetPath() const { return m_Path; }

private:
    void CloseFile();

    bool m_IsOpen = false;
    bool fileOpened = false;
    bool openFailed = false;
    std::string m_Path;
    FileAccessor m_File;
    uint64_t m_ExpectedLength = 0;
    uint64_t m_BytesWritten = 0;
};

class WebRequestRestClient
{
public:
    // The longest Abort waits for the aborted request to let go of its handlers.
    static constexpr double kAbortWaitSeconds = 5.0;

    WebRequestRestClient() = default;
    ~WebRequestRestClient();
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;

    void SetUrl(const std::string& url) { m_Url = url; }
    const std::string& GetUrl() const { return m_Url; }
    // Not copied until the request is made: the caller keeps the bytes alive until Get or Post.
    void SetPostData(const void* data, uint64_t length);
    void SetDownloader(RestDownloader* downloader) { m_Downloader = downloader; }
    void SetRequestHeader(const std::string& name, const std::string& value);
    const char* GetRequestHeader(const std::string& name) const { return requestHeaders.GetHeaderValue(name); }
    // Names compare without letter case.
    const char* GetResponseHeader(const std::string& name);
    const WebRequestRestHeaderMap& GetRequestHeaders() const { return requestHeaders; }
    const WebRequestRestHeaderMap& GetResponseHeaders();

    // Drops the request and the handlers; the download handler is detached first, so a request
    // that still finishes cannot reach the downloader.
    void Release();
    // True on an error (no request could be made or it failed to start).
    bool Get();
    bool Post();
    bool IsDone() const;
    // Waits (bounded) until the aborted request no longer calls the downloader.
    void Abort();
    // 0 before a response; the final status after redirects.
    uint32_t GetResponseCode();
    RederWebRequest* GetRequest() const { return m_Request; }
    // The limit handed to each request, in milliseconds (0: none).
    void SetTimeoutMs(uint64_t timeoutMs) { m_TimeoutMs = timeoutMs; }

private:
    bool Prepare();
    bool Send(int32_t method);

    std::string m_Url;
    const void* m_PostData = nullptr;
    uint64_t postLength = 0;
    RestDownloader* m_Downloader = nullptr;
    RederWebRequest* m_Request = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    class WebRequestDownloadHandler* m_DownloadHandler = nullptr;
    uint32_t m_ResponseCode = 0;
    WebRequestRestHeaderMap requestHeaders;
    WebRequestRestHeaderMap responseHeaders;
    std::string m_ContentType;
    uint64_t m_TimeoutMs = 0;
};

// Forwards a request's response to a RestDownloader until detached.
class WebRequestDownloadHandler : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* downloader) : m_Downloader(downloader) {}

    uint32_t OnReceiveData(const void* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override;
    void OnAbort() override;
    const void* GetData() override { return nullptr; }
    uint64_t GetCapacity() override { return GetReceivedBytes(); }
    uint64_t GetDataSize() override { return GetReceivedBytes(); }
    float GetProgress() override;
    void Detach() { m_Detached.store(true, std::memory_order_release); }

private:
    bool IsDetached() const { return m_Detached.load(std::memory_order_acquire); }

    RestDownloader* m_Downloader;
    std::atomic<uint64_t> m_ExpectedLength{0};
    std::atomic<bool> m_Detached{false};
};

// A file downloader with its own client, for one-shot downloads such as the configuration.
class WebFileDownloader : public RestFileDownloader
{
public:
    explicit WebFileDownloader(IRestDownloaderListener* listener) : RestFileDownloader(listener) {}

    bool Open(const std::string& path) override
    {
        m_FileName = path;
        return RestFileDownloader::Open(path);
    }
    WebRequestRestClient& GetClient() { return m_Client; }
    const std::string& GetFileName() const { return m_FileName; }

    std::string etag;
    bool changed = false;
    std::string body;

private:
    WebRequestRestClient m_Client;
    std::string m_FileName;
};
