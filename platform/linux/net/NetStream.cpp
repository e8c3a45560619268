#include "platform/linux/net/NetStream.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "engine/web/WebErrors.h"

NetStream::NetStream(int socket, int cancelFd, int timeoutMs) : m_Socket(socket), m_CancelFd(cancelFd), m_TimeoutMs(timeoutMs)
{
}

NetStream::~NetStream()
{
    Close();
}

void NetStream::Close()
{
    if (m_Tls != nullptr)
    {
        TlsErrorState state = tls::CreateErrorState();
        tls::FreeContext(m_Tls, &state);
        m_Tls = nullptr;
    }
    if (m_Socket >= 0)
    {
        ::close(m_Socket);
        m_Socket = -1;
    }
}

NetStatus NetStream::Wait(short events)
{
    pollfd fds[2] = {{m_Socket, events, 0}, {m_CancelFd, POLLIN, 0}};
    nfds_t count = m_CancelFd >= 0 ? 2 : 1;
    for (;;)
    {
        int ready = ::poll(fds, count, m_TimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return NetStatus::Failed;
        if (ready == 0)
            return NetStatus::TimedOut;
        if (count == 2 && (fds[1].revents & POLLIN) != 0)
            return NetStatus::Cancelled;
        return NetStatus::Ok;
    }
}

NetStatus NetStream::RawRead(uint8_t* buffer, size_t length, size_t& received)
{
    received = 0;
    for (;;)
    {
        NetStatus status = Wait(POLLIN);
        if (status != NetStatus::Ok)
            return status;
        ssize_t n = ::recv(m_Socket, buffer, length, 0);
        if (n > 0)
        {
            received = size_t(n);
            return NetStatus::Ok;
        }
        if (n == 0)
            return NetStatus::Closed;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        return errno == ECONNRESET ? NetStatus::Closed : NetStatus::Failed;
    }
}

NetStatus NetStream::RawWrite(const uint8_t* data, size_t length, size_t& written)
{
    written = 0;
    while (written < length)
    {
        NetStatus status = Wait(POLLOUT);
        if (status != NetStatus::Ok)
            return status;
        ssize_t n = ::send(m_Socket, data + written, length - written, MSG_NOSIGNAL);
        if (n >= 0)
        {
            written += size_t(n);
            continue;
        }
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        return (errno == EPIPE || errno == ECONNRESET) ? NetStatus::Closed : NetStatus::Failed;
    }
    return NetStatus::Ok;
}

size_t NetStream::TlsReadCallback(void* context, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    NetStream* stream = static_cast<NetStream*>(context);
    size_t received = 0;
    stream->m_RawStatus = stream->RawRead(buffer, length, received);
    if (stream->m_RawStatus == NetStatus::Closed)
        return 0;
    if (stream->m_RawStatus != NetStatus::Ok)
        tls::RaiseError(state, tls::InternalError);
    return received;
}

size_t NetStream::TlsWriteCallback(void* context, const uint8_t* data, size_t length, TlsErrorState* state)
{
    NetStream* stream = static_cast<NetStream*>(context);
    size_t written = 0;
    stream->m_RawStatus = stream->RawWrite(data, length, written);
    if (stream->m_RawStatus != NetStatus::Ok)
        tls::RaiseError(state, tls::InternalError);
    return written;
}

uint32_t NetStream::VerifyCallback(void* context, TlsHandle chain, TlsErrorState* state)
{
    NetStream* stream = static_cast<NetStream*>(context);
    uint32_t result = tls::VerifyWithDefaultCA(chain, stream->m_HostName.c_str(), stream->m_HostName.size(), nullptr, nullptr, state);
    if (stream->m_LeafDer != nullptr)
    {
        TlsErrorState exportState = tls::CreateErrorState();
        size_t size = tls::ExportCertificateDer(chain, nullptr, 0, &exportState);
        stream->m_LeafDer->resize(size);
        tls::ExportCertificateDer(chain, stream->m_LeafDer->data(), size, &exportState);
    }
    return result;
}

NetStatus NetStream::Handshake()
{
    for (;;)
    {
        TlsErrorState state = tls::CreateErrorState();
        tls::ProcessHandshake(m_Tls, &state);
        if (state.code == tls::Success)
            return NetStatus::Ok;
        if (state.code != tls::UserWouldBlock)
            return m_RawStatus != NetStatus::Ok ? m_RawStatus : NetStatus::Failed;
    }
}

NetStatus NetStream::StartClientTls(const std::string& hostName, TlsProtocolRange range, uint32_t& verifyResult, std::vector<uint8_t>* leafDer)
{
    m_HostName = hostName;
    m_LeafDer = leafDer;
    TlsErrorState state = tls::CreateErrorState();
    m_Tls = tls::CreateClientContext(range, TlsTransportCallbacks{&TlsReadCallback, &TlsWriteCallback, this}, hostName.c_str(), hostName.size(), &state);
    tls::SetVerifyCallback(m_Tls, &VerifyCallback, this, &state);
    if (m_Tls == nullptr || state.code != tls::Success)
        return NetStatus::Failed;
    NetStatus status = Handshake();
    TlsErrorState resultState = tls::CreateErrorState();
    verifyResult = tls::ProcessHandshake(m_Tls, &resultState);
    return status;
}

NetStatus NetStream::StartServerTls(TlsHandle chain, TlsHandle key, TlsProtocolRange range)
{
    TlsErrorState state = tls::CreateErrorState();
    m_Tls = tls::CreateServerContext(range, TlsTransportCallbacks{&TlsReadCallback, &TlsWriteCallback, this}, chain, key, &state);
    if (m_Tls == nullptr)
        return NetStatus::Failed;
    return Handshake();
}

NetStatus NetStream::ReadSome(uint8_t* buffer, size_t length, size_t& received)
{
    received = 0;
    if (m_Tls == nullptr)
        return RawRead(buffer, length, received);
    for (;;)
    {
        TlsErrorState state = tls::CreateErrorState();
        m_RawStatus = NetStatus::Ok;
        received = tls::Read(m_Tls, buffer, length, &state);
        if (state.code == tls::Success && received > 0)
            return NetStatus::Ok;
        if (state.code == tls::UserWouldBlock || (state.code == tls::Success && received == 0))
            continue;
        if (state.code == tls::StreamClosed)
            return NetStatus::Closed;
        return m_RawStatus != NetStatus::Ok ? m_RawStatus : NetStatus::Failed;
    }
}

NetStatus NetStream::WriteAll(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_Tls == nullptr)
    {
        size_t written = 0;
        return RawWrite(bytes, length, written);
    }
    size_t done = 0;
    while (done < length)
    {
        TlsErrorState state = tls::CreateErrorState();
        m_RawStatus = NetStatus::Ok;
        size_t written = tls::Write(m_Tls, bytes + done, length - done, &state);
        if (state.code == tls::UserWouldBlock)
            continue;
        if (state.code != tls::Success)
            return m_RawStatus != NetStatus::Ok ? m_RawStatus : (state.code == tls::StreamClosed ? NetStatus::Closed : NetStatus::Failed);
        done += written;
    }
    return NetStatus::Ok;
}

static bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    if (address->sa_family == AF_INET6)
    {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
    }
    return false;
}

int ConnectTcp(const std::string& host, uint16_t port, int cancelFd, int timeoutMs, bool loopbackOnly, NetStatus& status, int32_t& errorCode)
{
    status = NetStatus::Failed;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    std::string portText = std::to_string(port);
    if (::getaddrinfo(host.c_str(), portText.c_str(), &hints, &addresses) != 0 || addresses == nullptr)
    {
        errorCode = kHostURLErrorCannotFindHost;
        return -1;
    }
    errorCode = kHostURLErrorCannotConnectToHost;
    int connected = -1;
    for (addrinfo* address = addresses; address != nullptr && connected < 0; address = address->ai_next)
    {
        if (loopbackOnly && !IsLoopbackAddress(address->ai_addr))
        {
            errorCode = kHostURLErrorNotConnectedToInternet;
            continue;
        }
        int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0)
            continue;
        int result = ::connect(fd, address->ai_addr, address->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS)
        {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
            int ready;
            do
                ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, timeoutMs);
            while (ready < 0 && errno == EINTR);
            if (ready == 0)
            {
                ::close(fd);
                status = NetStatus::TimedOut;
                errorCode = kHostURLErrorTimedOut;
                break;
            }
            if (ready > 0 && cancelFd >= 0 && (fds[1].revents & POLLIN) != 0)
            {
                ::close(fd);
                status = NetStatus::Cancelled;
                errorCode = kHostURLErrorCancelled;
                break;
            }
            int socketError = 0;
            socklen_t size = sizeof(socketError);
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &size);
            result = socketError == 0 ? 0 : -1;
        }
        if (result != 0)
        {
            ::close(fd);
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        connected = fd;
    }
    ::freeaddrinfo(addresses);
    if (connected >= 0)
        status = NetStatus::Ok;
    return connected;
}
