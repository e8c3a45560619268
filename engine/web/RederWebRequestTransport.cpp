#include "engine/web/RederWebRequestTransport.h"
#include <cstring>
#include <vector>
#include "engine/core/text/StringCompare.h"
#include "engine/files/FileAccessor.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/HostWWW.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/WebClock.h"
#include "engine/web/WebErrors.h"
#include "engine/web/WebHeaders.h"
#include "engine/web/tls/TlsInterface.h"

namespace
{
const char kFileScheme[] = "file://";
const size_t kFileSchemeLength = sizeof(kFileScheme) - 1;

bool HasLocalHostPrefix(const char* rest)
{
    return CompareCaseInsensitiveN(rest, "localhost", 9) == 0 || CompareCaseInsensitiveN(rest, "127.0.0.1", 9) == 0;
}
} // namespace

bool IsLocalFileUrl(const char* url)
{
    if (CompareCaseInsensitiveN(url, kFileScheme, kFileSchemeLength) != 0)
        return false;
    const char* rest = url + kFileSchemeLength;
    if (rest[0] == '/')
        return rest[1] != '/';
    return HasLocalHostPrefix(rest);
}

std::string LocalFilePathFromUrl(const char* url)
{
    if (CompareCaseInsensitiveN(url, kFileScheme, kFileSchemeLength) != 0)
        return url;
    const char* rest = url + kFileSchemeLength;
    if (HasLocalHostPrefix(rest))
        rest += 9;
    return rest;
}

int32_t TransportVFS::Send(const WebRequestTransmission& transmission)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    if (transmission.method != kWebRequestMethodGet)
        return kWebErrorInvalidMethod;
    std::string path = LocalFilePathFromUrl(transmission.url.c_str());
    FileAccessor file;
    if (!file.Open(path.c_str(), 0, 0))
    {
        m_Status = 404;
        return kWebErrorGenericHttp;
    }
    m_Status = 200;
    DownloadHandler* handler = transmission.downloadHandler;
    uint64_t remaining = file.Size();
    if (handler != nullptr)
        handler->OnReceiveContentLength(remaining);
    if (remaining == 0)
    {
        file.Close();
        return 0;
    }
    std::vector<uint8_t> block(kBlockSize);
    while (remaining != 0)
    {
        uint64_t read = 0;
        if (!file.Read(kBlockSize, block.data(), read) || read == 0)
            break;
        if (m_Aborted.load(std::memory_order_acquire))
        {
            file.Close();
            return kWebErrorAborted;
        }
        if (handler != nullptr && handler->OnReceiveData(block.data(), uint32_t(read)) < read)
            m_Aborted.store(true, std::memory_order_release);
        remaining -= read < remaining ? read : remaining;
    }
    file.Close();
    return remaining == 0 ? 0 : kWebErrorReadData;
}

TransportiPhone::~TransportiPhone()
{
    if (void* connection = TakeConnection())
        HostWWWDestroyConnection(connection);
}

void* TransportiPhone::TakeConnection()
{
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    void* connection = m_Connection;
    m_Connection = nullptr;
    return connection;
}

void TransportiPhone::CancelConnection()
{
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    if (m_Connection != nullptr)
        HostWWWCancelConnection(m_Connection);
}

int32_t TransportiPhone::Send(const WebRequestTransmission& transmission)
{
    m_UploadHandler = transmission.uploadHandler;
    m_DownloadHandler.store(transmission.downloadHandler, std::memory_order_release);
    m_Response = transmission.response;
    m_CertificateHandler = transmission.certificateHandler;
    m_Request = transmission.request;
    if (IsAborted())
        return kWebErrorAborted;

    const char* method = GetWebRequestMethodName(transmission.method, transmission.customMethod);
    m_StartTime = WebClockSeconds();
    m_Timeout = double(transmission.timeoutMs) / 1000.0;
    bool unlimited = transmission.timeoutMs == kWebRequestNoTimeLimit;
    uint64_t hostTimeout = unlimited ? kWebRequestNoTimeLimit : transmission.timeoutMs / 1000;
    m_CompleteOnFinish.store(unlimited && transmission.downloadHandler != nullptr, std::memory_order_release);

    if (void* previous = TakeConnection())
        HostWWWDestroyConnection(previous);
    m_CompletionPending.store(true, std::memory_order_release);
    void* connection = HostWWWCreateConnection(this, method, *transmission.headers, transmission.url.c_str());
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        m_Connection = connection;
    }

    std::vector<uint8_t> body;
    const void* bodyBytes = nullptr;
    uint64_t bodyLength = 0;
    if (UploadHandler* upload = transmission.uploadHandler)
    {
        bodyLength = upload->GetRemaining();
        if (!transmission.chunked)
        {
            body.resize(size_t(bodyLength));
            // At least one read: only the handler knows whether an empty body is no body at all,
            // and a request without one is aborted rather than sent empty.
            uint64_t done = 0;
            do
            {
                uint32_t read = upload->Read(body.data() + done, 1, uint32_t(bodyLength - done));
                if (read == UploadHandler::kNoBody)
                    return kWebErrorAborted;
                if (read == 0)
                    break;
                done += read;
            } while (done < bodyLength);
            bodyBytes = body.data();
        }
    }
    HostWWWStartConnection(connection, bodyBytes, uint32_t(bodyLength), hostTimeout, m_CertificateHandler != nullptr);
    return 0;
}

void TransportiPhone::Abort(int32_t code)
{
    if (m_Aborted.exchange(true))
        return;
    m_Error.store(code, std::memory_order_release);
    CancelConnection();
    ReportDone();
}

void TransportiPhone::ReportDone()
{
    if (m_CompletionPending.exchange(false))
        m_Request->OnTransportDone(m_Error.load(std::memory_order_acquire));
}

void TransportiPhone::ReleaseConnection()
{
    // Destroying waits for an event in flight, so it happens outside the lock.
    if (void* connection = TakeConnection())
        HostWWWDestroyConnection(connection);
}

void TransportiPhone::CloseConnection()
{
    CancelConnection();
}

int32_t TransportiPhone::GetStatusError()
{
    if (m_Response != nullptr && m_Response->GetStatus() >= 400)
        return kWebErrorGenericHttp;
    return GetError();
}

int64_t TransportiPhone::GetStatusCode()
{
    return m_Response != nullptr ? m_Response->GetStatus() : 0;
}

bool TransportiPhone::TimedOut()
{
    if (m_Timeout <= 0.0 || WebClockSeconds() - m_StartTime < m_Timeout)
        return false;
    Abort(kWebErrorTimeout);
    return true;
}

void TransportiPhone::OnStatus(int64_t status)
{
    if (IsAborted())
        return;
    m_Response->SetStatus(status);
    if (status >= 400)
    {
        int32_t none = 0;
        m_Error.compare_exchange_strong(none, kWebErrorGenericHttp);
    }
}

void TransportiPhone::OnHeader(const char* name, const char* value)
{
    if (IsAborted() || TimedOut())
        return;
    m_Response->headers.Set(name, value, false);
}

void TransportiPhone::OnContentLength(uint64_t length)
{
    if (IsAborted() || TimedOut())
        return;
    DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire);
    if (handler != nullptr)
    {
        handler->SetHeadersReceived();
        handler->OnHeaders(m_Response->headers);
    }
    if (ShouldFollow(*m_Response))
    {
        ReportDone();
        return;
    }
    if (length != 0 && handler != nullptr)
        handler->OnReceiveContentLength(length);
}

void TransportiPhone::OnReceivedData(const void* bytes, uint32_t length, uint32_t expected)
{
    if (IsAborted() || TimedOut() || ShouldFollow(*m_Response))
        return;
    if (DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire))
    {
        handler->OnReceiveContentLength(expected);
        handler->OnReceiveData(bytes, length);
    }
}

void TransportiPhone::OnSentBytes(uint64_t total)
{
    if (TimedOut())
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnBytesSent(uint32_t(total));
}

const void* TransportiPhone::OnGetUploadChunk(uint32_t& length)
{
    if (IsAborted() || TimedOut() || m_UploadHandler == nullptr)
    {
        length = 0;
        return nullptr;
    }
    return m_UploadHandler->GetChunk(length);
}

void TransportiPhone::OnUploadChunkConsumed(uint32_t count)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Advance(count);
}

void TransportiPhone::OnFailed(int64_t platformCode)
{
    m_Error.store(WebErrorFromPlatformCode(platformCode), std::memory_order_release);
}

void TransportiPhone::OnFinished()
{
    DownloadHandler* handler = m_DownloadHandler.exchange(nullptr);
    if (m_CompleteOnFinish.exchange(false) && handler != nullptr)
        handler->OnCompleteContent();
    ReportDone();
}

bool TransportiPhone::OnValidateCertificate(const void* der, uint32_t length)
{
    if (m_CertificateHandler == nullptr)
        return false;
    TlsErrorState state = tls::CreateErrorState();
    TlsCertificateList* list = tls::CreateCertificateListFromDer(static_cast<const uint8_t*>(der), length, &state);
    if (list == nullptr)
        return false;
    bool accepted = m_CertificateHandler->ValidateCertificate(tls::GetCertificateListRef(list, &state));
    tls::FreeCertificateList(list, &state);
    return accepted;
}

void WWWConnectionSetStatus(void* transport, int64_t status)
{
    static_cast<TransportiPhone*>(transport)->OnStatus(status);
}

void WWWConnectionAddHeader(void* transport, const char* name, const char* value)
{
    static_cast<TransportiPhone*>(transport)->OnHeader(name, value);
}

void WWWConnectionSetContentLength(void* transport, uint32_t length)
{
    static_cast<TransportiPhone*>(transport)->OnContentLength(length);
}

void WWWConnectionReceivedData(void* transport, const void* bytes, uint32_t length, uint32_t expectedLength)
{
    static_cast<TransportiPhone*>(transport)->OnReceivedData(bytes, length, expectedLength);
}

void WWWConnectionSentBytes(void* transport, uint64_t totalWritten, uint64_t)
{
    static_cast<TransportiPhone*>(transport)->OnSentBytes(totalWritten);
}

const void* WWWConnectionGetUploadChunk(void* transport, uint32_t& length)
{
    return static_cast<TransportiPhone*>(transport)->OnGetUploadChunk(length);
}

void WWWConnectionUploadChunkConsumed(void* transport, uint32_t count)
{
    static_cast<TransportiPhone*>(transport)->OnUploadChunkConsumed(count);
}

void WWWConnectionFailed(void* transport, int32_t platformCode)
{
    static_cast<TransportiPhone*>(transport)->OnFailed(platformCode);
}

void WWWConnectionFinished(void* transport)
{
    static_cast<TransportiPhone*>(transport)->OnFinished();
}

bool WWWConnectionValidateCertificate(void* transport, const void* der, uint32_t length)
{
    return static_cast<TransportiPhone*>(transport)->OnValidateCertificate(der, length);
}
