#include "game/dev/RemoteTextFetch.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
struct Socket
{
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            close(fd);
    }
};

std::string ErrorText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool WaitReady(int fd, short events, int32_t timeoutMs)
{
    pollfd entry{fd, events, 0};
    int answer;
    do
        answer = poll(&entry, 1, timeoutMs);
    while (answer < 0 && errno == EINTR);
    return answer > 0;
}

// Connects within the time-out; empty on success, else the reason.
std::string Connect(Socket& socket, const std::string& host, int32_t port, int32_t timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failed != 0)
        return "cannot resolve " + host + ": " + gai_strerror(failed);
    socket.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket.fd < 0)
    {
        freeaddrinfo(found);
        return ErrorText("socket");
    }
    fcntl(socket.fd, F_SETFL, fcntl(socket.fd, F_GETFL) | O_NONBLOCK);
    const int started = connect(socket.fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (started < 0 && errno != EINPROGRESS)
        return ErrorText("connect");
    if (!WaitReady(socket.fd, POLLOUT, timeoutMs))
        return "connect: timed out";
    int error = 0;
    socklen_t size = sizeof(error);
    getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0)
    {
        errno = error;
        return ErrorText("connect");
    }
    return {};
}

// Up to `wanted` bytes; 0 at the end of the stream, -1 on a time-out or an error.
ssize_t ReadSome(int fd, char* into, size_t wanted, int32_t timeoutMs)
{
    for (;;)
    {
        if (!WaitReady(fd, POLLIN, timeoutMs))
            return -1;
        const ssize_t got = recv(fd, into, wanted, 0);
        if (got >= 0 || (errno != EINTR && errno != EAGAIN))
            return got;
    }
}
} // namespace

void RemoteTextFetch::DecodeUtf8(std::string& pending, std::u16string& out)
{
    size_t at = 0;
    while (at < pending.size())
    {
        const unsigned char lead = static_cast<unsigned char>(pending[at]);
        const size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (size == 0)
        {
            out.push_back(u'\uFFFD');
            ++at;
            continue;
        }
        if (at + size > pending.size())
            break;
        uint32_t code = size == 1 ? lead : lead & (0xFF >> (size + 1));
        bool valid = true;
        for (size_t i = 1; i < size; ++i)
        {
            const unsigned char next = static_cast<unsigned char>(pending[at + i]);
            valid = valid && (next >> 6) == 0x2;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            out.push_back(u'\uFFFD');
            ++at;
            continue;
        }
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(char16_t(code));
        at += size;
    }
    pending.erase(0, at);
}

RemoteTextResult RemoteTextFetch::Fetch(const std::string& host, int32_t port, int32_t timeoutMs)
{
    RemoteTextResult result;
    if (port < 1 || port > 65535)
    {
        result.error = "port " + std::to_string(port) + " is outside 1 to 65535";
        return result;
    }
    Socket socket;
    if (std::string failed = Connect(socket, host, port, timeoutMs); !failed.empty())
    {
        result.error = failed;
        return result;
    }
    return Receive([&socket, timeoutMs](char* into, size_t wanted) -> long { return ReadSome(socket.fd, into, wanted, timeoutMs); });
}

RemoteTextResult RemoteTextFetch::Receive(const ByteSource& read)
{
    RemoteTextResult result;
    unsigned char word[4];
    for (size_t have = 0; have < 4;)
    {
        const long got = read(reinterpret_cast<char*>(word) + have, 4 - have);
        if (got <= 0)
        {
            result.error = got == 0 ? "the stream ended before the length" : "no length within the time-out";
            return result;
        }
        have += size_t(got);
    }
    const uint32_t raw = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    result.length = int32_t(raw);
    if (result.length > kMaxLength)
    {
        result.error = "length " + std::to_string(result.length) + " is over " + std::to_string(kMaxLength);
        return result;
    }
    // A length of 0 or less announces no text: an empty result, not a failure.
    result.ok = result.length < 1;
    if (result.ok)
        return result;
    std::string pending;
    char buffer[4096];
    while (result.text.size() < size_t(result.length))
    {
        // Never more bytes than characters missing: a character is at least one byte.
        const size_t missing = size_t(result.length) - result.text.size();
        const long got = read(buffer, std::min(missing, sizeof(buffer)));
        if (got <= 0)
        {
            result.error = (got == 0 ? "the stream ended after " : "no more text within the time-out after ") + std::to_string(result.text.size()) + " of " +
                           std::to_string(result.length) + " characters";
            result.text.clear();
            return result;
        }
        pending.append(buffer, size_t(got));
        DecodeUtf8(pending, result.text);
    }
    result.text.resize(size_t(result.length));
    result.ok = true;
    return result;
}

RemoteTextMailbox::State& RemoteTextMailbox::Shared()
{
    // Never destroyed: a fetch thread may still publish at exit.
    static State* const state = new State();
    return *state;
}

int32_t RemoteTextMailbox::Open()
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.next++;
}

void RemoteTextMailbox::Publish(int32_t box, RemoteTextResult result)
{
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.results[box] = std::move(result);
    }
    state.published.notify_all();
}

bool RemoteTextMailbox::Take(int32_t box, RemoteTextResult& result)
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.results.find(box);
    if (found == state.results.end())
        return false;
    result = std::move(found->second);
    state.results.erase(found);
    return true;
}

bool RemoteTextMailbox::WaitFor(int32_t box, int32_t timeoutMs)
{
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.published.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state.results.count(box) > 0; });
}
