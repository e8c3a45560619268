// The telemetry server's side of the protocol, on a loopback thread the test starts: it reads each
// request by its operation, notes it as one line of text, and answers with the bytes the test's
// answer function gives for that operation. An answer left empty closes the connection unanswered.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TelemetryServer
{
public:
    using Answer = std::function<std::vector<uint8_t>(int32_t op)>;
    explicit TelemetryServer(Answer answer);
    // Speaks TLS with this certificate chain (PEM) and key.
    TelemetryServer(Answer answer, const std::string& certificatePem, const std::string& keyPem);
    ~TelemetryServer();

    int32_t Port() const { return m_Port; }
    // "op field field ..." per request, in arrival order.
    std::vector<std::string> Requests();
    // The raw bytes of every request.
    std::vector<std::vector<uint8_t>> RawRequests();
    // Waits until `count` requests have arrived; false after five seconds.
    bool WaitForRequests(size_t count);

private:
    void Serve();
    void Handle(int connection);

    struct Identity;
    Answer m_Answer;
    Identity* m_Identity = nullptr;
    int m_Fd = -1;
    int32_t m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::vector<std::string> m_Requests;
    std::vector<std::vector<uint8_t>> m_Raw;
};

// A loopback port nothing listens on.
int32_t ClosedLoopbackPort();
