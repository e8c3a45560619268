#include "game/services/network/tests/TelemetryServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include "engine/web/tls/TlsInterface.h"
#include "game/services/network/TelemetryReader.h"

namespace
{
int BoundLoopbackSocket(int32_t& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

std::string ReadRequest(int32_t op, TelemetryReader& reader)
{
    std::string line = std::to_string(op);
    auto text = [&] { line += " " + reader.Text(); };
    auto number = [&] { line += " " + std::to_string(reader.Int32()); };
    switch (op)
    {
    case 1: text(); break;
    case 2:
        number();
        text();
        text();
        text();
        line += " " + std::to_string(reader.Float32());
        line += " bytes:" + std::to_string(reader.Bytes().size());
        break;
    case 3: number(); break;
    case 4:
        text();
        number();
        break;
    case 5: number(); break;
    case 6:
        text();
        text();
        text();
        text();
        break;
    default: break;
    }
    return line;
}
} // namespace

struct TelemetryServer::Identity
{
    TlsCertificateList* chain = nullptr;
    TlsKey* key = nullptr;
};

namespace
{
struct TlsSide
{
    TlsContext* context = nullptr;
    int fd = -1;
};

size_t SocketRead(void* self, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    const ssize_t got = recv(static_cast<TlsSide*>(self)->fd, buffer, length, 0);
    if (got < 0)
        tls::RaiseError(state, tls::InternalError);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t SocketWrite(void* self, const uint8_t* data, size_t length, TlsErrorState* state)
{
    const ssize_t sent = send(static_cast<TlsSide*>(self)->fd, data, length, MSG_NOSIGNAL);
    if (sent < 0)
        tls::RaiseError(state, tls::InternalError);
    return sent > 0 ? static_cast<size_t>(sent) : 0;
}
} // namespace

TelemetryServer::TelemetryServer(Answer answer, const std::string& certificatePem, const std::string& keyPem) : m_Answer(std::move(answer))
{
    m_Identity = new Identity();
    TlsErrorState state = tls::CreateErrorState();
    m_Identity->chain = tls::CreateCertificateList(&state);
    tls::AppendCertificatePem(m_Identity->chain, certificatePem.c_str(), certificatePem.size(), &state);
    m_Identity->key = tls::ParseKeyPem(keyPem.c_str(), keyPem.size(), nullptr, 0, &state);
    m_Fd = BoundLoopbackSocket(m_Port);
    listen(m_Fd, 8);
    m_Thread = std::thread([this] { Serve(); });
}

TelemetryServer::TelemetryServer(Answer answer) : m_Answer(std::move(answer))
{
    m_Fd = BoundLoopbackSocket(m_Port);
    listen(m_Fd, 8);
    m_Thread = std::thread([this] { Serve(); });
}

TelemetryServer::~TelemetryServer()
{
    shutdown(m_Fd, SHUT_RDWR);
    m_Thread.join();
    close(m_Fd);
    if (m_Identity != nullptr)
    {
        TlsErrorState state = tls::CreateErrorState();
        tls::FreeCertificateList(m_Identity->chain, &state);
        tls::FreeKey(m_Identity->key, &state);
        delete m_Identity;
    }
}

void TelemetryServer::Serve()
{
    for (;;)
    {
        const int connection = accept(m_Fd, nullptr, nullptr);
        if (connection < 0)
            return;
        Handle(connection);
        close(connection);
    }
}

void TelemetryServer::Handle(int connection)
{
    TlsSide tls;
    tls.fd = connection;
    if (m_Identity != nullptr)
    {
        TlsErrorState state = tls::CreateErrorState();
        tls.context = tls::CreateServerContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&SocketRead, &SocketWrite, &tls},
                                               tls::GetCertificateListRef(m_Identity->chain, &state), tls::GetKeyRef(m_Identity->key, &state), &state);
        for (;;)
        {
            TlsErrorState step = tls::CreateErrorState();
            tls::ProcessHandshake(tls.context, &step);
            if (step.code == tls::UserWouldBlock)
                continue;
            if (step.code != tls::Success)
            {
                tls::FreeContext(tls.context, &step);
                return;
            }
            break;
        }
    }
    std::vector<uint8_t> raw;
    TelemetryReader reader([&tls, &raw](uint8_t* buffer, size_t length) {
        ssize_t got;
        if (tls.context != nullptr)
        {
            TlsErrorState state = tls::CreateErrorState();
            got = static_cast<ssize_t>(tls::Read(tls.context, buffer, length, &state));
            if (state.code != tls::Success)
                got = 0;
        }
        else
            got = recv(tls.fd, buffer, length, 0);
        if (got <= 0)
            return size_t{0};
        raw.insert(raw.end(), buffer, buffer + got);
        return static_cast<size_t>(got);
    });
    std::string line;
    int32_t op = 0;
    try
    {
        op = reader.Int32();
        line = ReadRequest(op, reader);
    }
    catch (const TelemetryWireError&)
    {
        if (tls.context != nullptr)
        {
            TlsErrorState state = tls::CreateErrorState();
            tls::FreeContext(tls.context, &state);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(line);
        m_Raw.push_back(raw);
    }
    m_Arrived.notify_all();
    const std::vector<uint8_t> reply = m_Answer(op);
    if (tls.context != nullptr)
    {
        TlsErrorState state = tls::CreateErrorState();
        if (!reply.empty())
            tls::Write(tls.context, reply.data(), reply.size(), &state);
        tls::NotifyClose(tls.context, &state);
        tls::FreeContext(tls.context, &state);
        return;
    }
    if (!reply.empty())
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
}

std::vector<std::string> TelemetryServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

std::vector<std::vector<uint8_t>> TelemetryServer::RawRequests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Raw;
}

bool TelemetryServer::WaitForRequests(size_t count)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Arrived.wait_for(lock, std::chrono::seconds(5), [this, count] { return m_Requests.size() >= count; });
}

int32_t ClosedLoopbackPort()
{
    int32_t port = 0;
    close(BoundLoopbackSocket(port));
    return port;
}
