#include "platform/linux/net/HostHttpConnection.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/web/HostWWW.h"
#include "engine/web/WebErrors.h"
#include "engine/web/WebHeaders.h"
#include "engine/web/WebUrl.h"
#include "platform/linux/net/HttpResponseParser.h"
#include "platform/linux/net/NetSettings.h"
#include "platform/linux/net/NetStream.h"

namespace
{
constexpr uint32_t kUploadChunkSize = 1024;
constexpr size_t kReadBlockSize = 16 * 1024;

std::string Base64(const std::string& text)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string result;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        uint32_t v = (uint8_t(text[i]) << 16) | (uint8_t(text[i + 1]) << 8) | uint8_t(text[i + 2]);
        result += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == text.size())
    {
        uint32_t v = uint8_t(text[i]) << 16;
        result += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    }
    else if (i + 2 == text.size())
    {
        uint32_t v = (uint8_t(text[i]) << 16) | (uint8_t(text[i + 1]) << 8);
        result += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return result;
}

// Headers the client writes itself; a caller's copy would split the framing of the request.
bool IsClientOwnedHeader(const std::string& name)
{
    static const char* const kOwned[] = {"Host", "Content-Length", "Transfer-Encoding", "Connection", "Keep-Alive", "TE", "Trailer",
                                         "Upgrade", "Expect"};
    for (const char* owned : kOwned)
    {
        if (HeaderCompare(name, owned))
            return true;
    }
    return false;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}
} // namespace

class HostHttpConnection : private HttpResponseListener
{
public:
    HostHttpConnection(void* transport, const char* method, const HeaderHelper& headers, const char* url)
        : m_Transport(transport), m_Method(method != nullptr ? method : "GET"), m_Headers(headers.GetEntries())
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0)
        {
            m_CancelRead = pipeFds[0];
            m_CancelWrite = pipeFds[1];
        }
        m_UrlValid = ParseUrl(url != nullptr ? url : "", m_Url);
        // Credentials leave the URL here and go at most once, only over TLS.
        if (m_UrlValid && m_Url.hasUserInfo)
        {
            m_User = m_Url.user;
            m_Password = m_Url.password;
        }
        // A notice only: the policy check decides whether the request may go out.
        if (m_UrlValid && m_Url.scheme == "http")
            std::printf("You are using download over http. Currently Reder adds NSAllowsArbitraryLoads to Info.plist to simplify "
                        "transition, but it will be removed soon. Please consider updating to https.\n");
    }

    ~HostHttpConnection()
    {
        if (m_CancelRead >= 0)
            ::close(m_CancelRead);
        if (m_CancelWrite >= 0)
            ::close(m_CancelWrite);
    }

    void Start(const void* body, uint32_t bodyLength, uint64_t timeoutSeconds, bool wantCertificateCallback)
    {
        if (body != nullptr && bodyLength != 0)
            m_Body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + bodyLength);
        m_StreamBody = body == nullptr && bodyLength != 0;
        if (timeoutSeconds == ~uint64_t(0))
            m_TimeoutMs = -1;
        else
            m_TimeoutMs = int(std::min<uint64_t>(timeoutSeconds == 0 ? kHostDefaultTimeoutSeconds : timeoutSeconds, 24 * 3600) * 1000);
        m_WantCertificateCallback = wantCertificateCallback;
        if (m_Cancelled.load())
            return;
        m_Thread = std::thread([this] { Run(); });
    }

    void Cancel()
    {
        if (m_Cancelled.exchange(true))
            return;
        if (m_CancelWrite >= 0)
        {
            char byte = 1;
            ssize_t ignored = ::write(m_CancelWrite, &byte, 1);
            (void)ignored;
        }
    }

    // Waits for the connection thread, so no event is in flight once this returns.
    void Destroy()
    {
        Cancel();
        if (m_Thread.joinable())
        {
            if (m_Thread.get_id() == std::this_thread::get_id())
            {
                // Destroyed from one of its own events: the thread frees the connection as it ends.
                m_Thread.detach();
                m_SelfDelete.store(true);
                return;
            }
            m_Thread.join();
        }
        delete this;
    }

private:
    bool Cancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    void Fail(int32_t code)
    {
        if (Cancelled())
            return;
        WWWConnectionFailed(m_Transport, code);
        WWWConnectionFinished(m_Transport);
    }

    void Run()
    {
        RunTransfer();
        if (m_SelfDelete.load())
            delete this;
    }

    bool CheckPolicy()
    {
        HostNetworkMode mode = GetHostNetworkMode();
        if (mode == HostNetworkMode::Off)
        {
            Fail(kHostURLErrorNotConnectedToInternet);
            return false;
        }
        if (!m_UrlValid || (m_Url.scheme != "http" && m_Url.scheme != "https") || m_Url.host.empty())
        {
            Fail(kHostURLErrorUnsupportedURL);
            return false;
        }
        bool loopback = IsLoopbackHostName(m_Url.host);
        if (mode == HostNetworkMode::Loopback && !loopback)
        {
            Fail(kHostURLErrorNotConnectedToInternet);
            return false;
        }
        if (m_Url.scheme == "http" && !loopback)
        {
            ErrorString(FormatString("Plain http is only allowed to loopback hosts; refused the request to %s (use https)", m_Url.host.c_str()).c_str());
            Fail(kHostURLErrorInsecureConnectionRefused);
            return false;
        }
        return true;
    }

    void RunTransfer()
    {
        if (Cancelled() || !CheckPolicy())
            return;
        bool retryWithCredentials = false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            int32_t result = Exchange(retryWithCredentials);
            if (result == kRetryWithCredentials)
            {
                retryWithCredentials = true;
                continue;
            }
            if (result == kRedirected || Cancelled())
                return;
            if (result != 0)
                Fail(result);
            else
                WWWConnectionFinished(m_Transport);
            return;
        }
    }

    static constexpr int32_t kRedirected = 1;
    static constexpr int32_t kRetryWithCredentials = 2;

    int32_t StatusError(NetStatus status, int32_t fallback)
    {
        switch (status)
        {
        case NetStatus::TimedOut: return kHostURLErrorTimedOut;
        case NetStatus::Cancelled: return kHostURLErrorCancelled;
        case NetStatus::Closed: return kHostURLErrorNetworkConnectionLost;
        default: return fallback;
        }
    }

    // One request and its response; 0 when the response was delivered whole.
    int32_t Exchange(bool withCredentials)
    {
        bool https = m_Url.scheme == "https";
        uint16_t port = m_Url.port != 0 ? m_Url.port : (https ? 443 : 80);
        NetStatus status;
        int32_t errorCode = 0;
        bool loopbackOnly = GetHostNetworkMode() == HostNetworkMode::Loopback;
        int socket = ConnectTcp(m_Url.host, port, m_CancelRead, m_TimeoutMs, loopbackOnly, status, errorCode);
        if (socket < 0)
            return errorCode;
        NetStream stream(socket, m_CancelRead, m_TimeoutMs);
        if (https)
        {
            uint32_t verifyResult = kTlsVerifyNotDone;
            std::vector<uint8_t> leaf;
            status = stream.StartClientTls(m_Url.host, kTlsDefaultProtocolRange, verifyResult, m_WantCertificateCallback ? &leaf : nullptr);
            if (status != NetStatus::Ok)
                return StatusError(status, kHostURLErrorSecureConnectionFailed);
            // Any problem with the chain, the name or the dates ends the connection: there is no
            // way to accept a certificate the trust store does not vouch for.
            if (verifyResult != kTlsVerifySuccess)
                return kHostURLErrorServerCertificateUntrusted;
            if (m_WantCertificateCallback && !WWWConnectionValidateCertificate(m_Transport, leaf.data(), uint32_t(leaf.size())))
                return kHostURLErrorServerCertificateUntrusted;
        }
        int32_t sent = SendRequest(stream, withCredentials && https);
        if (sent != 0)
            return sent;
        return ReadResponse(stream);
    }

    int32_t SendRequest(NetStream& stream, bool withCredentials)
    {
        std::string hostHeader = m_Url.host.find(':') != std::string::npos ? "[" + m_Url.host + "]" : m_Url.host;
        if (m_Url.port != 0)
            hostHeader += ":" + std::to_string(m_Url.port);
        if (HasLineBreak(m_Method) || HasLineBreak(m_Url.pathAndQuery) || m_Method.find(' ') != std::string::npos)
            return kHostURLErrorUnsupportedURL;
        std::string head = m_Method + " " + m_Url.pathAndQuery + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
        bool hasAcceptEncoding = false;
        bool hasAuthorization = false;
        for (const HeaderEntry& header : m_Headers)
        {
            if (IsClientOwnedHeader(header.name) || HasLineBreak(header.name) || HasLineBreak(header.value))
                continue;
            hasAcceptEncoding |= HeaderCompare(header.name, "Accept-Encoding");
            hasAuthorization |= HeaderCompare(header.name, "Authorization");
            head += header.name + ": " + header.value + "\r\n";
        }
        if (!hasAcceptEncoding)
            head += "Accept-Encoding: gzip, deflate\r\n";
        if (withCredentials && !hasAuthorization)
            head += "Authorization: Basic " + Base64(m_User + ":" + m_Password) + "\r\n";
        head += "Connection: close\r\n";

        const void* firstChunk = nullptr;
        uint32_t firstLength = 0;
        if (m_StreamBody)
        {
            firstLength = kUploadChunkSize;
            firstChunk = WWWConnectionGetUploadChunk(m_Transport, firstLength);
            if (firstChunk == nullptr)
                firstLength = 0;
            if (firstLength != 0)
            {
                head += "Transfer-Encoding: chunked\r\n";
                m_StreamedBodySent = true;
            }
        }
        else if (!m_Body.empty())
        {
            head += "Content-Length: " + std::to_string(m_Body.size()) + "\r\n";
        }
        head += "\r\n";
        NetStatus status = stream.WriteAll(head.data(), head.size());
        if (status != NetStatus::Ok)
            return StatusError(status, kHostURLErrorNetworkConnectionLost);

        if (!m_Body.empty())
        {
            status = stream.WriteAll(m_Body.data(), m_Body.size());
            if (status != NetStatus::Ok)
                return StatusError(status, kHostURLErrorNetworkConnectionLost);
            WWWConnectionSentBytes(m_Transport, m_Body.size(), m_Body.size());
        }
        else if (firstLength != 0)
        {
            uint64_t total = 0;
            const void* chunk = firstChunk;
            uint32_t length = firstLength;
            for (;;)
            {
                if (length != 0)
                {
                    char size[16];
                    std::snprintf(size, sizeof(size), "%x\r\n", length);
                    std::string frame = size;
                    frame.append(static_cast<const char*>(chunk), length);
                    frame += "\r\n";
                    status = stream.WriteAll(frame.data(), frame.size());
                    if (status != NetStatus::Ok)
                        return StatusError(status, kHostURLErrorNetworkConnectionLost);
                    WWWConnectionUploadChunkConsumed(m_Transport, length);
                    total += length;
                    WWWConnectionSentBytes(m_Transport, total, 0);
                }
                // A full chunk may have more behind it; a short one ends the body.
                if (length < kUploadChunkSize || Cancelled())
                    break;
                length = kUploadChunkSize;
                chunk = WWWConnectionGetUploadChunk(m_Transport, length);
                if (chunk == nullptr)
                    length = 0;
            }
            status = stream.WriteAll("0\r\n\r\n", 5);
            if (status != NetStatus::Ok)
                return StatusError(status, kHostURLErrorNetworkConnectionLost);
        }
        return 0;
    }

    int32_t ReadResponse(NetStream& stream)
    {
        m_Parser = HttpResponseParser(m_Method == "HEAD");
        m_HeaderList.clear();
        m_Redirected = false;
        m_InflateFailed = false;
        m_DecodedBytes = 0;
        m_WantsRetry = false;
        m_ChallengeError = 0;
        std::vector<uint8_t> buffer(kReadBlockSize);
        int32_t result = 0;
        for (;;)
        {
            size_t received = 0;
            NetStatus status = stream.ReadSome(buffer.data(), buffer.size(), received);
            if (status == NetStatus::Closed)
            {
                if (!m_Parser.FinishAtEnd())
                    result = m_Parser.AreHeadersComplete() ? kHostURLErrorNetworkConnectionLost : kHostURLErrorBadServerResponse;
                break;
            }
            if (status != NetStatus::Ok)
            {
                result = StatusError(status, kHostURLErrorNetworkConnectionLost);
                break;
            }
            if (!m_Parser.Feed(buffer.data(), received, *this))
            {
                result = m_Redirected || m_WantsRetry || m_ChallengeError != 0 ? 0
                         : m_InflateFailed                              ? kHostURLErrorCannotDecodeContentData
                                                                        : kHostURLErrorCannotParseResponse;
                break;
            }
            if (m_Parser.IsComplete() || m_Redirected || m_WantsRetry || m_ChallengeError != 0)
                break;
        }
        EndInflate();
        if (m_ChallengeError != 0)
            return m_ChallengeError;
        if (m_WantsRetry)
            return kRetryWithCredentials;
        if (m_Redirected)
            return kRedirected;
        return result;
    }

    // HttpResponseListener
    void OnResponseStatus(int32_t) override {}

    void OnResponseHeader(const std::string& name, const std::string& value) override
    {
        m_HeaderList.push_back(HeaderEntry{name, value});
    }

    void OnResponseHeadersComplete() override
    {
        int32_t status = m_Parser.GetStatus();
        const HeaderEntry* location = nullptr;
        for (const HeaderEntry& header : m_HeaderList)
        {
            if (HeaderCompare(header.name, "Location"))
                location = &header;
        }
        if (status == 401 && HasAuthenticationChallenge())
        {
            AnswerCredentialChallenge();
            return;
        }
        if (Cancelled())
            return;
        bool redirect = location != nullptr && ((status >= 301 && status <= 303) || status == 307 || status == 308 || status == 300);
        WWWConnectionSetStatus(m_Transport, status);
        std::string absoluteLocation;
        if (redirect)
            absoluteLocation = ResolveUrl(RedactUrlForLog(RequestUrlWithoutCredentials()), location->value);
        for (const HeaderEntry& header : m_HeaderList)
        {
            if (Cancelled())
                return;
            bool isLocation = redirect && &header == location;
            WWWConnectionAddHeader(m_Transport, header.name.c_str(), isLocation ? absoluteLocation.c_str() : header.value.c_str());
        }
        const std::string& encoding = m_Parser.GetContentEncoding();
        bool encoded = !encoding.empty() && encoding != "identity";
        uint64_t length = (redirect || (status >= 300 && status < 400) || encoded) ? 0 : m_Parser.GetContentLength();
        m_AnnouncedLength = uint32_t(length);
        if (Cancelled())
            return;
        WWWConnectionSetContentLength(m_Transport, m_AnnouncedLength);
        if (redirect)
        {
            // The engine decides whether to follow, with a new connection: no more events here.
            m_Redirected = true;
            return;
        }
        if (encoded && !BeginInflate(encoding))
        {
            m_InflateFailed = true;
            return;
        }
    }

    bool HasAuthenticationChallenge() const
    {
        for (const HeaderEntry& header : m_HeaderList)
        {
            if (HeaderCompare(header.name, "WWW-Authenticate"))
                return true;
        }
        return false;
    }

    // The URL's credentials answer the first challenge only; any other challenge is cancelled,
    // which ends the request without a response. Credentials never go over plain http, and a
    // streamed body cannot be sent again: its chunks are gone.
    void AnswerCredentialChallenge()
    {
        ++m_RetryCount;
        bool usable = m_RetryCount == 1 && !m_User.empty() && !m_Password.empty() && m_Url.scheme == "https";
        if (usable && !m_StreamedBodySent)
            m_WantsRetry = true;
        else
            m_ChallengeError = usable ? kHostURLErrorRequestBodyStreamExhausted : kHostURLErrorUserCancelledAuthentication;
    }

    bool OnResponseBody(const uint8_t* bytes, size_t length) override
    {
        if (m_Redirected || m_WantsRetry || m_ChallengeError != 0 || m_InflateFailed)
            return false;
        if (Cancelled())
            return false;
        if (!m_Inflating)
        {
            WWWConnectionReceivedData(m_Transport, bytes, uint32_t(length), m_AnnouncedLength);
            return true;
        }
        return Inflate(bytes, length);
    }

    std::string RequestUrlWithoutCredentials() const
    {
        std::string url = m_Url.scheme + "://" + (m_Url.host.find(':') != std::string::npos ? "[" + m_Url.host + "]" : m_Url.host);
        if (m_Url.port != 0)
            url += ":" + std::to_string(m_Url.port);
        return url + m_Url.pathAndQuery;
    }

    bool BeginInflate(const std::string& encoding)
    {
        int windowBits;
        if (encoding == "gzip" || encoding == "x-gzip")
            windowBits = 16 + MAX_WBITS;
        else if (encoding == "deflate")
            windowBits = 32 + MAX_WBITS;   // zlib-wrapped; raw deflate is tried if that fails
        else
            return false;
        std::memset(&m_Zlib, 0, sizeof(m_Zlib));
        if (inflateInit2(&m_Zlib, windowBits) != Z_OK)
            return false;
        m_Inflating = true;
        m_RawDeflateFallback = encoding == "deflate";
        return true;
    }

    bool Inflate(const uint8_t* bytes, size_t length)
    {
        uint8_t output[16 * 1024];
        m_Zlib.next_in = const_cast<Bytef*>(bytes);
        m_Zlib.avail_in = uInt(length);
        while (m_Zlib.avail_in > 0)
        {
            m_Zlib.next_out = output;
            m_Zlib.avail_out = sizeof(output);
            int result = inflate(&m_Zlib, Z_NO_FLUSH);
            if (result == Z_DATA_ERROR && m_RawDeflateFallback && m_Zlib.total_out == 0)
            {
                // Some servers send raw deflate under "deflate".
                m_RawDeflateFallback = false;
                inflateEnd(&m_Zlib);
                std::memset(&m_Zlib, 0, sizeof(m_Zlib));
                if (inflateInit2(&m_Zlib, -MAX_WBITS) != Z_OK)
                    return Inflating(false);
                m_Zlib.next_in = const_cast<Bytef*>(bytes);
                m_Zlib.avail_in = uInt(length);
                continue;
            }
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return Inflating(false);
            size_t produced = sizeof(output) - m_Zlib.avail_out;
            m_DecodedBytes += produced;
            if (m_DecodedBytes > kHostMaximumDecodedBody)
                return Inflating(false);
            if (produced > 0 && !Cancelled())
                WWWConnectionReceivedData(m_Transport, output, uint32_t(produced), m_AnnouncedLength);
            if (result == Z_STREAM_END)
                break;
            if (result == Z_BUF_ERROR && produced == 0)
                break;
        }
        return true;
    }

    bool Inflating(bool ok)
    {
        m_InflateFailed = !ok;
        return ok;
    }

    void EndInflate()
    {
        if (m_Inflating)
        {
            inflateEnd(&m_Zlib);
            m_Inflating = false;
        }
    }

    void* m_Transport;
    std::string m_Method;
    std::vector<HeaderEntry> m_Headers;
    ParsedUrl m_Url;
    bool m_UrlValid = false;
    std::string m_User;
    std::string m_Password;
    std::vector<uint8_t> m_Body;
    bool m_StreamBody = false;
    int m_TimeoutMs = 60000;
    bool m_WantCertificateCallback = false;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_SelfDelete{false};
    int m_CancelRead = -1;
    int m_CancelWrite = -1;
    std::thread m_Thread;

    HttpResponseParser m_Parser;
    std::vector<HeaderEntry> m_HeaderList;
    uint32_t m_AnnouncedLength = 0;
    bool m_Redirected = false;
    bool m_WantsRetry = false;
    int32_t m_RetryCount = 0;           // credential challenges seen
    int32_t m_ChallengeError = 0;       // the error a cancelled challenge ends the request with
    bool m_StreamedBodySent = false;
    bool m_InflateFailed = false;
    bool m_Inflating = false;
    bool m_RawDeflateFallback = false;
    uint64_t m_DecodedBytes = 0;
    z_stream m_Zlib{};
};

void* HostWWWCreateConnection(void* transport, const char* method, const HeaderHelper& headers, const char* url)
{
    return new HostHttpConnection(transport, method, headers, url);
}

void HostWWWStartConnection(void* connection, const void* body, uint32_t bodyLength, uint64_t timeoutSeconds, bool wantCertificateCallback)
{
    static_cast<HostHttpConnection*>(connection)->Start(body, bodyLength, timeoutSeconds, wantCertificateCallback);
}

void HostWWWCancelConnection(void* connection)
{
    static_cast<HostHttpConnection*>(connection)->Cancel();
}

void HostWWWDestroyConnection(void* connection)
{
    static_cast<HostHttpConnection*>(connection)->Destroy();
}
