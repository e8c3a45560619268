#include "engine/analytics/RestClient.h"
#include "engine/core/string/CoreString.h"
#include "engine/analytics/AnalyticsFiles.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/web/RederWebRequest.h"

namespace
{

std::string ParentFolder(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

void RestDownloader::OnComplete()
{
    m_Failed.store(false, std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnDownloadDone(this);
}

void RestDownloader::OnFailed()
{
    m_Failed.store(true, std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnDownloadDone(this);
}

void RestDownloader::Reset()
{
    m_Done.store(false, std::memory_order_release);
    m_Failed.store(false, std::memory_order_release);
}

RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (fileOpened)
    {
        m_File.Close();
        fileOpened = false;
    }
}

bool RestFileDownloader::Open(const std::string& path)
{
    CloseFile();
    m_IsOpen = false;
    openFailed = false;
    m_BytesWritten = 0;
    m_Path = path;
    std::string parent = ParentFolder(path);
    if (!parent.empty() && !CreateDirectoryRecursive(parent.c_str()))
        return false;
    if (DirectoryExists(path.c_str()))
        return false;
    if (!PathExists(path.c_str()) && !CreateEmptyFile(path.c_str()))
        return false;
    m_IsOpen = true;
    return true;
}

uint32_t RestFileDownloader::OnData(const void* data, uint32_t length)
{
    if (openFailed || !m_IsOpen)
        return 0;
    if (!fileOpened)
    {
        SetPathFlags(m_Path.c_str(), kAnalyticsExcludeFromBackup, kAnalyticsExcludeFromBackup);
        if (!m_File.Open(m_Path.c_str(), 1, 0))
        {
            openFailed = true;
            return 0;
        }
        fileOpened = true;
    }
    uint64_t written = 0;
    m_File.Write(length, data, written);
    m_BytesWritten += written;
    return uint32_t(written);
}

void RestFileDownloader::OnComplete()
{
    CloseFile();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnFailed()
{
    CloseFile();
    RestDownloader::OnFailed();
}

uint32_t WebRequestDownloadHandler::OnReceiveData(const void* bytes, uint32_t length)
{
    if (IsDetached())
        return 0;
    AddReceivedBytes(length);
    m_Downloader->OnData(bytes, length);
    return length;
}

void WebRequestDownloadHandler::OnReceiveContentLength(uint64_t length)
{
    if (IsDetached())
        return;
    m_ExpectedLength.store(length, std::memory_order_release);
    m_Downloader->OnContentLength(length);
}

void WebRequestDownloadHandler::OnCompleteContent()
{
    if (IsDetached())
        return;
    SetDone();
    m_Downloader->OnComplete();
}

void WebRequestDownloadHandler::OnAbort()
{
    DownloadHandler::OnAbort();
    if (!IsDetached())
        m_Downloader->OnFailed();
}

float WebRequestDownloadHandler::GetProgress()
{
    if (IsDone())
        return 1.0f;
    uint64_t expected = m_ExpectedLength.load(std::memory_order_acquire);
    return expected != 0 ? float(GetReceivedBytes()) / float(expected) : 0.5f;
}

WebRequestRestClient::~WebRequestRestClient()
{
    Release();
}

void WebRequestRestClient::SetPostData(const void* data, uint64_t length)
{
    m_PostData = data;
    postLength = length;
}

void WebRequestRestClient::SetRequestHeader(const std::string& name, const std::string& value)
{
    if (name == "Content-Type")
        m_ContentType = value;
    requestHeaders.Set(name, value, true);
}

const WebRequestRestHeaderMap& WebRequestRestClient::GetResponseHeaders()
{
    // The downloader hears of the end before the request reaches its final state: a finished
    // handler counts as done too.
    bool finished = IsDone() || (m_DownloadHandler != nullptr && (m_DownloadHandler->IsDone() || m_DownloadHandler->IsAborted()));
    if (m_Request != nullptr && finished && responseHeaders.GetCount() == 0)
    {
        if (const StatusHelper* first = m_Request->GetResponses().Get(0))
        {
            // A repeated name keeps its first value.
            for (const HeaderEntry& entry : first->headers.GetEntries())
                responseHeaders.Set(entry.name, first->headers.GetHeaderValue(entry.name), true);
        }
    }
    return responseHeaders;
}

const char* WebRequestRestClient::GetResponseHeader(const std::string& name)
{
    return GetResponseHeaders().GetHeaderValue(name);
}

void WebRequestRestClient::Release()
{
    if (m_Request != nullptr)
    {
        m_Request->Release();
        m_Request = nullptr;
    }
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Release();
        m_UploadHandler = nullptr;
    }
    if (m_DownloadHandler != nullptr)
    {
        m_DownloadHandler->Detach();
        m_DownloadHandler->Release();
        m_DownloadHandler = nullptr;
    }
}

bool WebRequestRestClient::Prepare()
{
    Release();
    m_ResponseCode = 0;
    responseHeaders = WebRequestRestHeaderMap();
    m_Request = RederWebRequest::Create();
    if (m_Request == nullptr)
        return false;
    m_Request->SetUrl(m_Url);
    m_Request->SetTimeoutMs(m_TimeoutMs);
    if (m_PostData != nullptr && postLength != 0)
    {
        m_UploadHandler = UploadHandlerRaw::Create(m_PostData, postLength);
        m_UploadHandler->SetContentType(m_ContentType);
        m_Request->SetUploadHandler(m_UploadHandler);
    }
    if (m_Downloader != nullptr)
    {
        m_DownloadHandler = new WebRequestDownloadHandler(m_Downloader);
        m_Request->SetDownloadHandler(m_DownloadHandler);
    }
    return true;
}

bool WebRequestRestClient::Send(int32_t method)
{
    if (!Prepare())
        return true;
    m_Request->SetMethod(method);
    // Names the validated setter refuses are left out without a message.
    for (const HeaderEntry& entry : requestHeaders.GetEntries())
        m_Request->SetRequestHeader(entry.name, entry.value, true);
    return m_Request->Begin() > 1;
}

bool WebRequestRestClient::Get()
{
    return Send(kWebRequestMethodGet);
}

bool WebRequestRestClient::Post()
{
    return Send(kWebRequestMethodPost);
}

bool WebRequestRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WebRequestRestClient::Abort()
{
    if (m_Request == nullptr)
        return;
    // Detached first: a request that is finishing right now must not report to the downloader
    // a second time, as an abort.
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Detach();
    if (m_Request->GetState() == kWebRequestExecuting)
    {
        m_Request->Abort();
        // Until the request has finished its transport may still be inside a handler call, so the
        // downloader must stay alive that long; an aborted request finishes promptly.
        m_Request->WaitForDone(kAbortWaitSeconds);
    }
    Release();
}

uint32_t WebRequestRestClient::GetResponseCode()
{
    if (m_ResponseCode == 0 && m_Request != nullptr)
        m_ResponseCode = uint32_t(m_Request->GetResponseCode());
    return m_ResponseCode;
}
