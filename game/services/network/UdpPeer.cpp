#include "game/services/network/UdpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include "game/services/network/StreamPacketWriter.h"

namespace
{
bool ResolveAddress(const std::string& host, int32_t port, sockaddr_storage& out, socklen_t& size)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (port < 0 || port > 65535 || getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return false;
    std::memcpy(&out, found->ai_addr, found->ai_addrlen);
    size = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

const sockaddr_in& AsInet(const sockaddr_storage& address)
{
    return reinterpret_cast<const sockaddr_in&>(address);
}
} // namespace

UdpPeer::UdpPeer(const std::string& bindAddress, int32_t port, const std::string& peerAddress)
{
    sockaddr_storage local{};
    socklen_t localSize = 0;
    socklen_t acceptedSize = 0;
    if (!ResolveAddress(bindAddress, port, local, localSize) || !ResolveAddress(peerAddress, 0, m_Accepted, acceptedSize))
        throw std::runtime_error("the remote input addresses do not resolve");
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_Fd < 0 || bind(m_Fd, reinterpret_cast<const sockaddr*>(&local), localSize) != 0)
    {
        if (m_Fd >= 0)
            close(m_Fd);
        throw std::runtime_error("the remote input port could not be bound");
    }
    sockaddr_in bound{};
    socklen_t boundSize = sizeof(bound);
    getsockname(m_Fd, reinterpret_cast<sockaddr*>(&bound), &boundSize);
    m_LocalPort = ntohs(bound.sin_port);
    m_Remote = local;
    m_RemoteSize = localSize;
}

UdpPeer::UdpPeer(const std::string& host, int32_t port)
{
    if (!ResolveAddress(host, port, m_Remote, m_RemoteSize))
        throw std::runtime_error("the remote input host does not resolve");
    m_Accepted = m_Remote;
    m_AcceptPort = true;
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_Fd < 0)
        throw std::runtime_error("no socket for the remote input stream");
}

UdpPeer::~UdpPeer()
{
    Close();
    for (SendBuffer* buffer : m_Pool)
        delete buffer;
}

void UdpPeer::StartReceiving()
{
    for (int32_t i = 0; i < kPoolSize; ++i)
        m_Pool.push_back(new SendBuffer());
    if (pipe2(m_WakeFd, O_CLOEXEC) != 0)
        throw std::runtime_error("no wake-up pipe for the remote input stream");
    m_Thread = std::thread([this] { Receive(); });
}

void UdpPeer::Close()
{
    if (m_Closed.exchange(true))
        return;
    if (m_WakeFd[1] >= 0)
    {
        const uint8_t wake = 1;
        [[maybe_unused]] const ssize_t written = write(m_WakeFd[1], &wake, 1);
    }
    if (m_Thread.joinable())
        m_Thread.join();
    for (int fd : {m_Fd, m_WakeFd[0], m_WakeFd[1]})
        if (fd >= 0)
            close(fd);
}

bool UdpPeer::FromAcceptedPeer(const sockaddr_storage& from) const
{
    if (from.ss_family != AF_INET)
        return false;
    const sockaddr_in& a = AsInet(from);
    const sockaddr_in& b = AsInet(m_Accepted);
    return a.sin_addr.s_addr == b.sin_addr.s_addr && (!m_AcceptPort || a.sin_port == b.sin_port);
}

void UdpPeer::Receive()
{
    std::vector<uint8_t> datagram(65536);
    for (;;)
    {
        pollfd entries[2] = {{m_Fd, POLLIN, 0}, {m_WakeFd[0], POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents != 0 || m_Closed)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        sockaddr_storage from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t got = recvfrom(m_Fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            continue;
        if (FromAcceptedPeer(from) && got >= 8)
        {
            int64_t number = 0;
            for (int i = 0; i < 8; ++i)
                number |= static_cast<int64_t>(static_cast<uint64_t>(datagram[i]) << (8 * i));
            bool fresh;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                fresh = !dropOldPackets || number > lastPacketNumber;
            }
            if (fresh && OnPacket(datagram.data(), static_cast<size_t>(got)))
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                lastPacketNumber = number;
                lastSender = from;
                lastSenderSize = fromSize;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Datagrams;
        }
        m_Handled.notify_all();
    }
}

UdpPeer::SendBuffer* UdpPeer::AcquireBuffer()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Pool.empty())
        return nullptr;
    SendBuffer* buffer = m_Pool.back();
    m_Pool.pop_back();
    buffer->bytes = StreamPacketWriter(packetCounter++).Data();
    return buffer;
}

void UdpPeer::ReleaseBuffer(SendBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pool.push_back(buffer);
}

void UdpPeer::Send(SendBuffer* buffer, bool toLastSender)
{
    sockaddr_storage target;
    socklen_t size;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        target = toLastSender ? lastSender : m_Remote;
        size = toLastSender ? lastSenderSize : m_RemoteSize;
    }
    if (size != 0 && !m_Closed)
        sendto(m_Fd, buffer->bytes.data(), buffer->bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), size);
    ReleaseBuffer(buffer);
}

int32_t UdpPeer::BuffersInFlight()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return kPoolSize - static_cast<int32_t>(m_Pool.size());
}

bool UdpPeer::HasLastSender()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return lastSenderSize != 0;
}

bool UdpPeer::WaitForDatagrams(int64_t count, int32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Handled.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, count] { return m_Datagrams >= count; });
}
