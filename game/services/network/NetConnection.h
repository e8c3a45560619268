// One TCP connection of the telemetry client, with time-outs on connecting, reading and writing.
// A host whose addresses are all loopback is spoken to in the clear; any other host only over TLS,
// through the TLS interface the runtime was given, with the certificate checked against the host
// name. Failures throw TelemetryWireError.
#pragma once
#include <cstdint>
#include <string>
#include "game/services/network/TelemetryReader.h"

struct TlsContext;

class NetConnection
{
public:
    // Connects within `timeoutMs`; reads and writes then wait at most `timeoutMs` each.
    NetConnection(const std::string& host, int32_t port, int32_t timeoutMs, bool tlsOnLoopback);
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    void SetTimeout(int32_t timeoutMs);
    void Write(const std::vector<uint8_t>& bytes);
    size_t Read(uint8_t* buffer, size_t length);
    TelemetryByteSource Source()
    {
        return [this](uint8_t* buffer, size_t length) { return Read(buffer, length); };
    }
    bool IsSecure() const { return m_Tls != nullptr; }

private:
    void StartTls(const std::string& host);
    void Release();
    size_t RawRead(uint8_t* buffer, size_t length);
    size_t RawWrite(const uint8_t* data, size_t length);
    static size_t TlsReadCallback(void* self, uint8_t* buffer, size_t length, struct TlsErrorState* state);
    static size_t TlsWriteCallback(void* self, const uint8_t* data, size_t length, struct TlsErrorState* state);

    int m_Fd = -1;
    int32_t m_TimeoutMs = 0;
    TlsContext* m_Tls = nullptr;
    bool m_RawFailed = false;
};
