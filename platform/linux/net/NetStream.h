// A byte stream over a TCP socket, optionally through TLS (the engine's TLS interface), with an
// idle time limit and a cancel descriptor that wakes any wait. Used by the host's HTTP connection
// and by the loopback test server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "engine/web/tls/TlsInterface.h"

enum class NetStatus
{
    Ok,
    Closed,       // the peer ended the stream
    TimedOut,     // no progress within the idle limit
    Cancelled,    // the cancel descriptor became readable
    Failed,
};

class NetStream
{
public:
    // timeoutMs < 0: no limit. cancelFd < 0: not cancellable. Takes the socket over.
    NetStream(int socket, int cancelFd, int timeoutMs);
    ~NetStream();
    NetStream(const NetStream&) = delete;
    NetStream& operator=(const NetStream&) = delete;

    // Client handshake; verifyResult gets the verification result (0 when the chain, the name and
    // the dates are fine). leafDer receives the server's certificate when asked for.
    NetStatus StartClientTls(const std::string& hostName, TlsProtocolRange range, uint32_t& verifyResult, std::vector<uint8_t>* leafDer);
    NetStatus StartServerTls(TlsHandle chain, TlsHandle key, TlsProtocolRange range);

    // At least one byte, or a status other than Ok.
    NetStatus ReadSome(uint8_t* buffer, size_t length, size_t& received);
    NetStatus WriteAll(const void* data, size_t length);
    void Close();
    int GetSocket() const { return m_Socket; }
    bool IsTls() const { return m_Tls != nullptr; }
    void SetTimeoutMs(int timeoutMs) { m_TimeoutMs = timeoutMs; }

private:
    // Waits for the socket (POLLIN or POLLOUT) or the cancel descriptor.
    NetStatus Wait(short events);
    NetStatus RawRead(uint8_t* buffer, size_t length, size_t& received);
    NetStatus RawWrite(const uint8_t* data, size_t length, size_t& written);
    static size_t TlsReadCallback(void* stream, uint8_t* buffer, size_t length, TlsErrorState* state);
    static size_t TlsWriteCallback(void* stream, const uint8_t* data, size_t length, TlsErrorState* state);
    static uint32_t VerifyCallback(void* stream, TlsHandle chain, TlsErrorState* state);
    NetStatus Handshake();

    int m_Socket;
    int m_CancelFd;
    int m_TimeoutMs;
    TlsContext* m_Tls = nullptr;
    // What the raw layer saw under TLS: tells a time-out or cancel from a TLS failure.
    NetStatus m_RawStatus = NetStatus::Ok;
    std::string m_HostName;
    std::vector<uint8_t>* m_LeafDer = nullptr;
};

// Resolves and connects with the limit; errorCode receives the host URL error on failure.
// loopbackOnly refuses every address outside 127.0.0.0/8 and ::1.
int ConnectTcp(const std::string& host, uint16_t port, int cancelFd, int timeoutMs, bool loopbackOnly, NetStatus& status, int32_t& errorCode);
