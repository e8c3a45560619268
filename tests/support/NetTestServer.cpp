#include "tests/support/NetTestServer.h"
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include "engine/web/tls/TlsInterface.h"
#include "platform/linux/net/NetStream.h"

namespace
{
constexpr int kServerTimeoutMs = 10000;

bool EqualsFolded(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Gzip(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string output(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

std::string ReasonFor(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// A plain path component chain under the root: no "..", no empty escapes.
bool IsSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        if (part == ".." || part == ".")
            return false;
    }
    return true;
}

} // namespace

struct NetTestServer::TlsIdentity
{
    TlsCertificateList* chain = nullptr;
    TlsKey* key = nullptr;
    ~TlsIdentity()
    {
        TlsErrorState state = tls::CreateErrorState();
        tls::FreeCertificateList(chain, &state);
        tls::FreeKey(key, &state);
    }
};

struct NetTestServer::Connection
{
    NetStream stream;
    std::string pending;
    Connection(int socket, int stopFd) : stream(socket, stopFd, kServerTimeoutMs) {}

    // Reads until the buffer holds at least count bytes.
    bool Fill(size_t count)
    {
        uint8_t buffer[16384];
        while (pending.size() < count)
        {
            size_t received = 0;
            if (stream.ReadSome(buffer, sizeof(buffer), received) != NetStatus::Ok)
                return false;
            pending.append(reinterpret_cast<const char*>(buffer), received);
        }
        return true;
    }

    bool ReadLine(std::string& line)
    {
        for (;;)
        {
            size_t end = pending.find("\r\n");
            if (end != std::string::npos)
            {
                line = pending.substr(0, end);
                pending.erase(0, end + 2);
                return true;
            }
            if (pending.size() > 65536 || !Fill(pending.size() + 1))
                return false;
        }
    }

    bool Send(const std::string& bytes) { return stream.WriteAll(bytes.data(), bytes.size()) == NetStatus::Ok; }
};

const std::string* RecordedRequest::FindHeader(const std::string& name) const
{
    for (const auto& header : headers)
    {
        if (EqualsFolded(header.first, name))
            return &header.second;
    }
    return nullptr;
}

size_t RecordedRequest::CountHeader(const std::string& name) const
{
    size_t count = 0;
    for (const auto& header : headers)
        count += EqualsFolded(header.first, name) ? 1 : 0;
    return count;
}

NetTestServer::NetTestServer() = default;

NetTestServer::~NetTestServer()
{
    Stop();
}

bool NetTestServer::Start(const Options& options)
{
    m_Options = options;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_StopRead = pipeFds[0];
    m_StopWrite = pipeFds[1];
    if (options.tls)
    {
        m_Authority = std::make_unique<TestCertificateAuthority>();
        m_CaPem = m_Authority->GetCertificatePem();
        TestCertificate leaf = m_Authority->MakeLeaf(options.leaf);
        m_Identity = std::make_unique<TlsIdentity>();
        TlsErrorState state = tls::CreateErrorState();
        m_Identity->chain = tls::CreateCertificateList(&state);
        tls::AppendCertificatePem(m_Identity->chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &state);
        m_Identity->key = tls::ParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &state);
        if (state.code != tls::Success)
            return false;
    }
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (m_Listener < 0 || ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_Listener, 64) != 0 ||
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    m_Port = ntohs(address.sin_port);
    m_AcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void NetTestServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping)
            return;
        m_Stopping = true;
    }
    m_Condition.notify_all();
    if (m_StopWrite >= 0)
    {
        char byte = 1;
        ssize_t ignored = ::write(m_StopWrite, &byte, 1);
        (void)ignored;
    }
    if (m_AcceptThread.joinable())
        m_AcceptThread.join();
    for (std::thread& thread : m_ConnectionThreads)
        thread.join();
    m_ConnectionThreads.clear();
    for (int* fd : {&m_Listener, &m_StopRead, &m_StopWrite})
    {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::string NetTestServer::GetBaseUrl() const
{
    return std::string(m_Options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port);
}

std::string NetTestServer::WriteCaFile(const std::string& dir) const
{
    std::string path = dir + "/reder-test-ca-" + std::to_string(m_Port) + ".pem";
    std::ofstream(path, std::ios::binary) << m_CaPem;
    return path;
}

void NetTestServer::Script(const std::string& path, const ScriptedResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scripts[path] = response;
}

void NetTestServer::ReleaseStalls()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_StallGeneration;
    }
    m_Condition.notify_all();
}

std::vector<RecordedRequest> NetTestServer::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t NetTestServer::GetRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

size_t NetTestServer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connections;
}

bool NetTestServer::WaitForRequests(size_t count, double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Condition.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_Requests.size() >= count; });
}

bool NetTestServer::WaitWhileStalled()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    uint64_t generation = m_StallGeneration;
    m_Condition.wait(lock, [&] { return m_Stopping || m_StallGeneration != generation; });
    return !m_Stopping;
}

void NetTestServer::AcceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = {{m_Listener, POLLIN, 0}, {m_StopRead, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if ((fds[1].revents & POLLIN) != 0)
            return;
        int socket = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Connections;
        }
        m_ConnectionThreads.emplace_back([this, socket] { Serve(socket); });
    }
}

void NetTestServer::Serve(int socket)
{
    Connection connection(socket, m_StopRead);
    if (m_Options.tls)
    {
        TlsErrorState state = tls::CreateErrorState();
        TlsHandle chain = tls::GetCertificateListRef(m_Identity->chain, &state);
        TlsHandle key = tls::GetKeyRef(m_Identity->key, &state);
        if (connection.stream.StartServerTls(chain, key, kTlsDefaultProtocolRange) != NetStatus::Ok)
            return;
    }
    RecordedRequest request;
    std::string line;
    if (!connection.ReadLine(line))
        return;
    std::istringstream requestLine(line);
    std::string version;
    requestLine >> request.method >> request.target >> version;
    for (;;)
    {
        if (!connection.ReadLine(line))
            return;
        if (line.empty())
            break;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            return;
        size_t valueStart = line.find_first_not_of(' ', colon + 1);
        request.headers.emplace_back(line.substr(0, colon), valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    const std::string* transferEncoding = request.FindHeader("Transfer-Encoding");
    if (transferEncoding != nullptr && EqualsFolded(*transferEncoding, "chunked"))
    {
        request.chunked = true;
        for (;;)
        {
            if (!connection.ReadLine(line))
                return;
            size_t size = std::stoul(line, nullptr, 16);
            if (size == 0)
            {
                connection.ReadLine(line);
                break;
            }
            if (!connection.Fill(size + 2))
                return;
            request.body += connection.pending.substr(0, size);
            request.chunkSizes.push_back(size);
            connection.pending.erase(0, size + 2);
        }
    }
    else if (const std::string* length = request.FindHeader("Content-Length"))
    {
        size_t size = std::stoul(*length);
        if (!connection.Fill(size))
            return;
        request.body = connection.pending.substr(0, size);
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
    }
    m_Condition.notify_all();
    Respond(connection, request);
    // Nothing more is read: the client learns the end of the response from the close.
    ::shutdown(connection.stream.GetSocket(), SHUT_WR);
}

bool NetTestServer::Respond(Connection& connection, const RecordedRequest& request)
{
    std::string path = request.target.substr(0, request.target.find('?'));
    ScriptedResponse response;
    bool scripted = false;
    // Files are streamed from disk, so large downloads cost the server no copy.
    std::string filePath;
    uint64_t fileSize = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Scripts.find(path);
        if (found != m_Scripts.end())
        {
            response = found->second;
            scripted = true;
        }
    }
    if (!scripted)
    {
        if (path.rfind("/status/", 0) == 0)
        {
            response.status = std::atoi(path.c_str() + 8);
            response.body = "status " + path.substr(8);
        }
        else if (path.rfind("/redirect/", 0) == 0)
        {
            int remaining = std::atoi(path.c_str() + 10);
            if (remaining > 0)
            {
                response.status = 302;
                response.headers.emplace_back("Location", "/redirect/" + std::to_string(remaining - 1));
            }
            else
            {
                response.body = "done";
            }
        }
        else if (path == "/echo")
        {
            response.body = request.body;
        }
        else if (path == "/auth")
        {
            const std::string* authorization = request.FindHeader("Authorization");
            // "user:pass"
            if (authorization == nullptr || *authorization != "Basic dXNlcjpwYXNz")
            {
                response.status = 401;
                response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"test\"");
                response.body = "denied";
            }
            else
            {
                response.body = "welcome";
            }
        }
        else if (!m_Options.root.empty() && IsSafeRelativePath(path.substr(1)))
        {
            struct stat info;
            filePath = m_Options.root + path;
            if (::stat(filePath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            {
                fileSize = uint64_t(info.st_size);
                response.etag = "\"" + std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
                                std::to_string(info.st_mtim.tv_nsec) + "\"";
            }
            else
            {
                filePath.clear();
                response.status = 404;
                response.body = "not found";
            }
        }
        else
        {
            response.status = 404;
            response.body = "not found";
        }
    }

    if (response.action == ScriptedResponse::Action::StallBeforeHeaders)
    {
        WaitWhileStalled();
        return false;
    }
    std::string body = response.gzip ? Gzip(response.body) : response.body;
    int status = response.status;
    const std::string* ifNoneMatch = request.FindHeader("If-None-Match");
    if (!response.etag.empty() && ifNoneMatch != nullptr && *ifNoneMatch == response.etag)
    {
        status = 304;
        body.clear();
    }
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonFor(status) + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (!response.etag.empty())
        head += "ETag: " + response.etag + "\r\n";
    if (response.gzip)
        head += "Content-Encoding: gzip\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!response.omitContentLength && status != 304)
        head += "Content-Length: " + std::to_string(filePath.empty() ? body.size() : fileSize) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!connection.Send(head))
        return false;
    if (response.action == ScriptedResponse::Action::StallAfterHeaders)
    {
        WaitWhileStalled();
        return false;
    }
    if (request.method == "HEAD" || status == 304)
        return true;
    if (!filePath.empty())
    {
        std::ifstream file(filePath, std::ios::binary);
        std::vector<char> block(256 * 1024);
        while (file)
        {
            file.read(block.data(), std::streamsize(block.size()));
            if (file.gcount() > 0 && !connection.Send(std::string(block.data(), size_t(file.gcount()))))
                return false;
        }
        return true;
    }
    if (response.action == ScriptedResponse::Action::CutMidBody)
        return connection.Send(body.substr(0, body.size() / 2)) && false;
    if (!response.chunked)
        return connection.Send(body);
    for (size_t offset = 0; offset < body.size(); offset += response.chunkSize)
    {
        std::string piece = body.substr(offset, response.chunkSize);
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        if (!connection.Send(size + piece + "\r\n"))
            return false;
    }
    return connection.Send("0\r\n\r\n");
}
