#include "game/services/network/NetConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/web/tls/TlsInterface.h"

namespace
{
bool IsLoopback(const sockaddr* address)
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

const TlsInterface* RuntimeTls()
{
    return static_cast<const TlsInterface*>(RuntimeGetTlsInterface());
}

// Waits until the socket is ready for `events`; false after the time-out.
bool WaitFor(int fd, short events, int32_t timeoutMs)
{
    pollfd entry{fd, events, 0};
    for (;;)
    {
        const int ready = poll(&entry, 1, timeoutMs > 0 ? timeoutMs : -1);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

int ConnectOne(const addrinfo* address, int32_t timeoutMs)
{
    const int fd = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, address->ai_addr, address->ai_addrlen) == 0)
        return fd;
    int error = 0;
    socklen_t size = sizeof(error);
    if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, timeoutMs) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
        return fd;
    close(fd);
    return -1;
}
} // namespace

NetConnection::NetConnection(const std::string& host, int32_t port, int32_t timeoutMs, bool tlsOnLoopback) : m_TimeoutMs(timeoutMs)
{
    if (port < 1 || port > 65535)
        throw TelemetryWireError("the port is out of range");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        throw TelemetryWireError("the host name does not resolve");
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    bool loopback = true;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next)
        loopback = loopback && IsLoopback(a->ai_addr);
    for (const addrinfo* a = found; a != nullptr && m_Fd < 0; a = a->ai_next)
        m_Fd = ConnectOne(a, timeoutMs);
    if (m_Fd < 0)
        throw TelemetryWireError("the connection failed or timed out");
    if (!loopback || tlsOnLoopback)
    {
        // A refused handshake leaves no half-open connection behind (no destructor runs here).
        try
        {
            StartTls(host);
        }
        catch (const TelemetryWireError&)
        {
            Release();
            throw;
        }
    }
}

NetConnection::~NetConnection()
{
    Release();
}

void NetConnection::Release()
{
    if (m_Tls != nullptr)
    {
        const TlsInterface* tls = RuntimeTls();
        TlsErrorState state = tls->CreateErrorState();
        tls->NotifyClose(m_Tls, &state);
        tls->FreeContext(m_Tls, &state);
        m_Tls = nullptr;
    }
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
}

void NetConnection::SetTimeout(int32_t timeoutMs)
{
    m_TimeoutMs = timeoutMs;
}

void NetConnection::StartTls(const std::string& host)
{
    const TlsInterface* tls = RuntimeTls();
    if (tls == nullptr)
        throw TelemetryWireError("a host other than loopback needs TLS, and none is available");
    TlsErrorState state = tls->CreateErrorState();
    m_Tls = tls->CreateClientContext(tls->defaultProtocolRange, TlsTransportCallbacks{&TlsReadCallback, &TlsWriteCallback, this}, host.c_str(),
                                     host.size(), &state);
    if (m_Tls == nullptr || state.code != tls::Success)
        throw TelemetryWireError("the TLS connection could not be set up");
    for (;;)
    {
        TlsErrorState step = tls->CreateErrorState();
        const uint32_t verified = tls->ProcessHandshake(m_Tls, &step);
        if (step.code == tls::UserWouldBlock && !m_RawFailed)
            continue;
        if (step.code != tls::Success)
            throw TelemetryWireError("the TLS handshake failed");
        if (verified != kTlsVerifySuccess)
            throw TelemetryWireError("the server's certificate was refused");
        return;
    }
}

size_t NetConnection::RawRead(uint8_t* buffer, size_t length)
{
    for (;;)
    {
        const ssize_t got = recv(m_Fd, buffer, length, 0);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(m_Fd, POLLIN, m_TimeoutMs))
            throw TelemetryWireError("reading the reply failed or timed out");
    }
}

size_t NetConnection::RawWrite(const uint8_t* data, size_t length)
{
    size_t done = 0;
    while (done < length)
    {
        const ssize_t sent = send(m_Fd, data + done, length - done, MSG_NOSIGNAL);
        if (sent >= 0)
        {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(m_Fd, POLLOUT, m_TimeoutMs))
            throw TelemetryWireError("sending the request failed or timed out");
    }
    return done;
}

size_t NetConnection::TlsReadCallback(void* self, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    NetConnection* connection = static_cast<NetConnection*>(self);
    try
    {
        return connection->RawRead(buffer, length);
    }
    catch (const TelemetryWireError&)
    {
        connection->m_RawFailed = true;
        RuntimeTls()->RaiseError(state, tls::InternalError);
        return 0;
    }
}

size_t NetConnection::TlsWriteCallback(void* self, const uint8_t* data, size_t length, TlsErrorState* state)
{
    NetConnection* connection = static_cast<NetConnection*>(self);
    try
    {
        return connection->RawWrite(data, length);
    }
    catch (const TelemetryWireError&)
    {
        connection->m_RawFailed = true;
        RuntimeTls()->RaiseError(state, tls::InternalError);
        return 0;
    }
}

void NetConnection::Write(const std::vector<uint8_t>& bytes)
{
    if (m_Tls == nullptr)
    {
        RawWrite(bytes.data(), bytes.size());
        return;
    }
    const TlsInterface* tls = RuntimeTls();
    size_t done = 0;
    while (done < bytes.size())
    {
        TlsErrorState state = tls->CreateErrorState();
        const size_t written = tls->Write(m_Tls, bytes.data() + done, bytes.size() - done, &state);
        if (state.code == tls::UserWouldBlock && !m_RawFailed)
            continue;
        if (state.code != tls::Success)
            throw TelemetryWireError("sending the request failed");
        done += written;
    }
}

size_t NetConnection::Read(uint8_t* buffer, size_t length)
{
    if (m_Tls == nullptr)
        return RawRead(buffer, length);
    const TlsInterface* tls = RuntimeTls();
    for (;;)
    {
        TlsErrorState state = tls->CreateErrorState();
        const size_t got = tls->Read(m_Tls, buffer, length, &state);
        if (state.code == tls::Success)
            return got;
        if (state.code == tls::StreamClosed)
            return 0;
        if (m_RawFailed || (state.code != tls::UserWouldBlock && state.code != tls::Success))
            throw TelemetryWireError("reading the reply failed");
    }
}
