// A loopback HTTP/1.1 server for tests and the reder-net-test-server tool: it listens on
// 127.0.0.1 at an ephemeral port, optionally over TLS with certificates made at start, serves the
// files of a root folder and scripted responses, and records every request it reads. Tests wait
// on the recorded events (condition variables), never on time.
//
// Built-in paths: "/status/CODE" (that status, body "status CODE"), "/redirect/N" (302 to
// "/redirect/N-1", "/redirect/0" answers 200 "done"), "/echo" (the request body back), "/auth"
// (401 unless Basic "user:pass" is sent).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "tests/support/TestCertificates.h"

struct ScriptedResponse
{
    enum class Action
    {
        Respond,
        StallBeforeHeaders,   // read the request, then wait until released or stopped
        StallAfterHeaders,    // send the headers, then wait
        CutMidBody,           // send the headers and half the body, then close
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunked = false;
    size_t chunkSize = 100;
    bool gzip = false;
    bool omitContentLength = false;   // body until the connection closes
    std::string etag;                 // answers 304 to a matching "If-None-Match"
    Action action = Action::Respond;
};

struct RecordedRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunked = false;
    std::vector<size_t> chunkSizes;

    // The first header of that name (letter case ignored), or null.
    const std::string* FindHeader(const std::string& name) const;
    size_t CountHeader(const std::string& name) const;
};

class NetTestServer
{
public:
    struct Options
    {
        std::string root;   // empty: no files
        bool tls = false;
        TestLeafKind leaf = TestLeafKind::Good;
    };

    NetTestServer();
    ~NetTestServer();
    NetTestServer(const NetTestServer&) = delete;
    NetTestServer& operator=(const NetTestServer&) = delete;

    bool Start(const Options& options);
    void Stop();

    uint16_t GetPort() const { return m_Port; }
    // "http://127.0.0.1:PORT" or "https://..."
    std::string GetBaseUrl() const;
    // PEM of the test CA (TLS only).
    const std::string& GetCaPem() const { return m_CaPem; }
    // Writes the CA to a file in dir and answers its path.
    std::string WriteCaFile(const std::string& dir) const;

    void Script(const std::string& path, const ScriptedResponse& response);
    // Ends every stall.
    void ReleaseStalls();

    std::vector<RecordedRequest> GetRequests() const;
    size_t GetRequestCount() const;
    // True once count requests were recorded; false after timeoutSeconds.
    bool WaitForRequests(size_t count, double timeoutSeconds) const;
    size_t GetConnectionCount() const;

private:
    struct Connection;
    void AcceptLoop();
    void Serve(int socket);
    bool Respond(Connection& connection, const RecordedRequest& request);
    bool WaitWhileStalled();

    Options m_Options;
    int m_Listener = -1;
    int m_StopRead = -1;
    int m_StopWrite = -1;
    uint16_t m_Port = 0;
    std::thread m_AcceptThread;
    std::vector<std::thread> m_ConnectionThreads;
    std::unique_ptr<TestCertificateAuthority> m_Authority;
    std::string m_CaPem;
    struct TlsIdentity;
    std::unique_ptr<TlsIdentity> m_Identity;

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Condition;
    std::map<std::string, ScriptedResponse> m_Scripts;
    std::vector<RecordedRequest> m_Requests;
    size_t m_Connections = 0;
    bool m_Stopping = false;
    uint64_t m_StallGeneration = 0;
};
