// UdpPeer: one end of the remote input stream, a UDP socket with numbered outgoing packets, a pool
// of five send buffers and a thread that receives datagrams and hands each accepted packet to
// OnPacket. A bound peer (the receiver) listens on one address, loopback unless configured, and
// takes datagrams only from its configured peer address; an unbound peer (the sender) sends to one
// host and takes answers only from it.
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UdpPeer
{
public:
    static constexpr int32_t kPoolSize = 5;

    struct SendBuffer
    {
        std::vector<uint8_t> bytes; // the packet number first
    };

    virtual ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    // Null when all five buffers are out; the packet number is written and counted.
    SendBuffer* AcquireBuffer();
    void ReleaseBuffer(SendBuffer* buffer);
    // Sends to the default remote, or to the latest sender when `toLastSender`; the buffer goes
    // back to the pool.
    void Send(SendBuffer* buffer, bool toLastSender);
    int32_t BuffersInFlight();
    bool IsOpen() const { return !m_Closed; }
    void Close();
    int32_t LocalPort() const { return m_LocalPort; }
    bool HasLastSender();
    // Waits until `count` datagrams were handled (accepted or dropped); false after the time-out.
    bool WaitForDatagrams(int64_t count, int32_t timeoutMs);

    bool dropOldPackets = false;

protected:
    // Bound: listens on bindAddress:port and accepts only datagrams from peerAddress (any port).
    UdpPeer(const std::string& bindAddress, int32_t port, const std::string& peerAddress);
    // Unbound: sends to host:port (an address literal or a name) and accepts only answers from it.
    UdpPeer(const std::string& host, int32_t port);
    // The receive thread: a packet that parsed, from the accepted peer. False drops it whole.
    virtual bool OnPacket(const uint8_t* data, size_t size) = 0;
    void StartReceiving();

private:
    void Receive();
    bool FromAcceptedPeer(const sockaddr_storage& from) const;

    int m_Fd = -1;
    int m_WakeFd[2] = {-1, -1};
    int32_t m_LocalPort = 0;
    std::atomic<bool> m_Closed{false};
    sockaddr_storage m_Remote{};
    socklen_t m_RemoteSize = 0;
    sockaddr_storage m_Accepted{};
    bool m_AcceptPort = false; // an unbound peer also checks the answer's port
    std::mutex m_Mutex;
    std::condition_variable m_Handled;
    std::vector<SendBuffer*> m_Pool;
    sockaddr_storage lastSender{};
    socklen_t lastSenderSize = 0;
    int64_t lastPacketNumber = -1;
    int64_t packetCounter = 0;
    int64_t m_Datagrams = 0;
    std::thread m_Thread;
};
