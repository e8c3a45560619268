// System.Net.Sockets.TcpClient and NetworkStream: a plain blocking TCP client over POSIX sockets,
// with time-outs for connecting, reading and writing. Failures are IOExceptions.
#pragma once
#include "engine/scripting/runtime/ManagedStreams.h"

namespace System::Net::Sockets
{
class TcpClient;

class NetworkStream final : public IO::Stream
{
    REDER_CLASS(NetworkStream, IO::Stream);

    bool get_CanRead() override { return true; }
    bool get_CanSeek() override { return false; }
    bool get_CanWrite() override { return true; }
    // NotSupportedException: a socket has no length or position.
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t value) override;
    int64_t Seek(int64_t offset, IO::SeekOrigin origin) override;
    void SetLength(int64_t value) override;
    // 0 once the peer has closed; IOException when the receive time-out passes.
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Flush() override {}

    Ref<TcpClient> _client;
};

class TcpClient final : public Object, public IDisposable
{
    REDER_CLASS(TcpClient, Object);

    void ctor();
    // Tries each address of the host within the connect time-out.
    void Connect(const Ref<String>& host, int32_t port);
    Ref<NetworkStream> GetStream();
    bool get_Connected() const { return _fd >= 0; }
    // Milliseconds; 0 waits without end.
    int32_t get_ConnectTimeout() const { return _connectTimeout; }
    void set_ConnectTimeout(int32_t value) { _connectTimeout = value; }
    int32_t get_ReceiveTimeout() const { return _receiveTimeout; }
    void set_ReceiveTimeout(int32_t value);
    int32_t get_SendTimeout() const { return _sendTimeout; }
    void set_SendTimeout(int32_t value);
    void Close();
    void Dispose() override { Close(); }
    void Finalize() override { Close(); }

    int32_t _fd;
    int32_t _connectTimeout;
    int32_t _receiveTimeout;
    int32_t _sendTimeout;
    Ref<NetworkStream> _stream;
};
} // namespace System::Net::Sockets
