#include "engine/scripting/runtime/ManagedTcpClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace System::Net::Sockets
{
namespace
{
[[noreturn]] void ThrowTcpError(const char* what, int error)
{
    ThrowNew<IO::IOException>(Str((std::string(what) + ": " + std::strerror(error)).c_str()));
}

void SetTcpTimeout(int fd, int option, int32_t milliseconds)
{
    if (fd < 0)
        return;
    timeval limit{};
    limit.tv_sec = milliseconds > 0 ? milliseconds / 1000 : 0;
    limit.tv_usec = milliseconds > 0 ? (milliseconds % 1000) * 1000 : 0;
    setsockopt(fd, SOL_SOCKET, option, &limit, sizeof(limit));
}

// A connected socket, or -1 with errno set.
int ConnectTcpWithin(const addrinfo* address, int32_t timeoutMs)
{
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
    if (fd < 0)
        return -1;
    int result = connect(fd, address->ai_addr, address->ai_addrlen);
    if (result != 0 && errno == EINPROGRESS)
    {
        pollfd waiting{fd, POLLOUT, 0};
        result = poll(&waiting, 1, timeoutMs > 0 ? timeoutMs : -1);
        if (result == 0)
            errno = ETIMEDOUT;
        if (result > 0)
        {
            int error = 0;
            socklen_t size = sizeof(error);
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            errno = error;
            result = error == 0 ? 0 : -1;
        }
        else
            result = -1;
    }
    if (result != 0)
    {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

int64_t NetworkStream::get_Length()
{
    ThrowNew<NotSupportedException>();
}

int64_t NetworkStream::get_Position()
{
    ThrowNew<NotSupportedException>();
}

void NetworkStream::set_Position(int64_t)
{
    ThrowNew<NotSupportedException>();
}

int64_t NetworkStream::Seek(int64_t, IO::SeekOrigin)
{
    ThrowNew<NotSupportedException>();
}

void NetworkStream::SetLength(int64_t)
{
    ThrowNew<NotSupportedException>();
}

int32_t NetworkStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    if (_client->_fd < 0)
        ThrowNew<ObjectDisposedException>(Str("NetworkStream"));
    for (;;)
    {
        const ssize_t got = recv(_client->_fd, buffer->begin() + offset, static_cast<size_t>(count), 0);
        if (got >= 0)
            return static_cast<int32_t>(got);
        if (errno != EINTR)
            ThrowTcpError("receive", errno == EAGAIN ? ETIMEDOUT : errno);
    }
}

void NetworkStream::Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    if (_client->_fd < 0)
        ThrowNew<ObjectDisposedException>(Str("NetworkStream"));
    const uint8_t* at = buffer->begin() + offset;
    size_t left = static_cast<size_t>(count);
    while (left > 0)
    {
        const ssize_t sent = send(_client->_fd, at, left, MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowTcpError("send", errno == EAGAIN ? ETIMEDOUT : errno);
        }
        at += sent;
        left -= static_cast<size_t>(sent);
    }
}

void TcpClient::ctor()
{
    _fd = -1;
}

void TcpClient::Connect(const Ref<String>& host, int32_t port)
{
    if (host.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("hostname"));
    if (port < 0 || port > 65535)
        ThrowNew<ArgumentOutOfRangeException>(Str("port"));
    if (_fd >= 0)
        ThrowNew<InvalidOperationException>(Str("The client is already connected."));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const int lookup = getaddrinfo(host->ToUtf8().c_str(), std::to_string(port).c_str(), &hints, &addresses);
    if (lookup != 0)
        ThrowNew<IO::IOException>(Str((std::string("resolve: ") + gai_strerror(lookup)).c_str()));
    int error = ECONNREFUSED;
    for (const addrinfo* address = addresses; address != nullptr && _fd < 0; address = address->ai_next)
    {
        _fd = ConnectTcpWithin(address, _connectTimeout);
        if (_fd < 0)
            error = errno;
    }
    freeaddrinfo(addresses);
    if (_fd < 0)
        ThrowTcpError("connect", error);
    SetTcpTimeout(_fd, SO_RCVTIMEO, _receiveTimeout);
    SetTcpTimeout(_fd, SO_SNDTIMEO, _sendTimeout);
}

Ref<NetworkStream> TcpClient::GetStream()
{
    if (_fd < 0)
        ThrowNew<InvalidOperationException>(Str("The client is not connected."));
    if (_stream.Get() == nullptr)
    {
        _stream = New<NetworkStream>();
        _stream->_client = this;
    }
    return _stream;
}

void TcpClient::set_ReceiveTimeout(int32_t value)
{
    _receiveTimeout = value;
    SetTcpTimeout(_fd, SO_RCVTIMEO, value);
}

void TcpClient::set_SendTimeout(int32_t value)
{
    _sendTimeout = value;
    SetTcpTimeout(_fd, SO_SNDTIMEO, value);
}

void TcpClient::Close()
{
    if (_fd >= 0)
        close(_fd);
    _fd = -1;
}
} // namespace System::Net::Sockets

REDER_CLASS_BEGIN(System::Net::Sockets::NetworkStream, "System.Net.Sockets", "NetworkStream")
    REDER_FIELD_ACCESS(_client, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Net::Sockets::TcpClient, "System.Net.Sockets", "TcpClient")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(_fd, kFieldPrivate);
    REDER_FIELD_ACCESS(_connectTimeout, kFieldPrivate);
    REDER_FIELD_ACCESS(_receiveTimeout, kFieldPrivate);
    REDER_FIELD_ACCESS(_sendTimeout, kFieldPrivate);
    REDER_FIELD_ACCESS(_stream, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Connect);
    REDER_METHOD(GetStream);
    REDER_METHOD(get_Connected);
    REDER_METHOD(get_ConnectTimeout);
    REDER_METHOD(set_ConnectTimeout);
    REDER_METHOD(get_ReceiveTimeout);
    REDER_METHOD(set_ReceiveTimeout);
    REDER_METHOD(get_SendTimeout);
    REDER_METHOD(set_SendTimeout);
    REDER_METHOD(Close);
    REDER_METHOD(Dispose);
REDER_CLASS_END()
