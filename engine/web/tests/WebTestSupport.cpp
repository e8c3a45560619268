#include "engine/web/tests/WebTestSupport.h"
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

uint32_t RecordingDownloadHandler::OnReceiveData(const void* bytes, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Data.append(static_cast<const char*>(bytes), length);
    AddReceivedBytes(length);
    return length;
}

void RecordingDownloadHandler::OnReceiveContentLength(uint64_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Lengths.empty() || m_Lengths.back() != length)
        m_Lengths.push_back(length);
}

uint64_t RecordingDownloadHandler::GetDataSize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Data.size();
}

int32_t RecordingDownloadHandler::OnStart()
{
    DownloadHandler::OnStart();
    return startResult;
}

void RecordingDownloadHandler::OnHeaders(const HeaderHelper& headers)
{
    DownloadHandler::OnHeaders(headers);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HeaderSets.push_back(headers.GetEntries());
}

std::string RecordingDownloadHandler::Data() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Data;
}

std::vector<std::vector<HeaderEntry>> RecordingDownloadHandler::HeaderSets() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_HeaderSets;
}

std::vector<uint64_t> RecordingDownloadHandler::Lengths() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Lengths;
}

std::string MakeScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/reder-web-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void WriteScratchFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

uint16_t FindClosedLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);   // bound but never listening: connections are refused
    return ntohs(address.sin_port);
}
