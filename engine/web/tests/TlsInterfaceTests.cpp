#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <deque>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/WebErrors.h"
#include "engine/web/tests/WebTestSupport.h"
#include "engine/web/tls/TlsInterface.h"
#include "engine/web/tls/TlsInternal.h"
#include "tests/support/NetTestServer.h"
#include "tests/support/TestCertificates.h"

namespace
{
struct TlsPemFixtureData
{
    TestCertificateAuthority authority;
    TestCertificate leaf = authority.MakeLeaf(TestLeafKind::Good);
};

TlsPemFixtureData& PemData()
{
    static TlsPemFixtureData s_Data;
    return s_Data;
}

// One direction of an in-memory transport: reads that find nothing raise UserWouldBlock.
struct MemoryPipe
{
    std::deque<uint8_t> bytes;
};

struct MemoryEnd
{
    MemoryPipe* incoming;
    MemoryPipe* outgoing;
};

size_t MemoryRead(void* userData, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    MemoryEnd* end = static_cast<MemoryEnd*>(userData);
    if (end->incoming->bytes.empty())
    {
        tls::RaiseError(state, tls::UserWouldBlock);
        return 0;
    }
    size_t n = std::min(length, end->incoming->bytes.size());
    for (size_t i = 0; i < n; ++i)
    {
        buffer[i] = end->incoming->bytes.front();
        end->incoming->bytes.pop_front();
    }
    return n;
}

size_t MemoryWrite(void* userData, const uint8_t* data, size_t length, TlsErrorState*)
{
    MemoryEnd* end = static_cast<MemoryEnd*>(userData);
    end->outgoing->bytes.insert(end->outgoing->bytes.end(), data, data + length);
    return length;
}

uint32_t AcceptEverything(void*, TlsHandle, TlsErrorState*)
{
    return 0;
}
} // namespace

TEST(TlsInterface, PemListsKeepTheFirstBlocksErrorAndCountTheRest)
{
    const std::string& ca = PemData().authority.GetCertificatePem();
    std::string damaged = ca;
    damaged.replace(damaged.find('\n') + 5, 4, "!!!!");
    std::string text = damaged + ca;
    TlsErrorState state = tls::CreateErrorState();
    TlsCertificateList* list = tls::CreateCertificateList(&state);
    EXPECT_EQ(tls::AppendCertificatePem(list, text.c_str(), text.size(), &state), 1u);
    EXPECT_EQ(state.code, tls::InvalidFormat);
    EXPECT_NE(state.reserved, 0);

    TlsErrorState blankState = tls::CreateErrorState();
    EXPECT_EQ(tls::AppendCertificatePem(list, " \n\t\r ", 5, &blankState), 0u);
    EXPECT_EQ(blankState.code, tls::Success);
    EXPECT_EQ(tls::AppendCertificatePem(list, "nothing here", 12, &blankState), 0u);
    EXPECT_EQ(blankState.code, tls::InvalidFormat);
    tls::FreeCertificateList(list, &blankState);
}

TEST(TlsInterface, ExportingACertificateReportsSizeAndShortBuffers)
{
    const std::string& ca = PemData().authority.GetCertificatePem();
    TlsErrorState state = tls::CreateErrorState();
    TlsCertificateList* list = tls::CreateCertificateList(&state);
    ASSERT_EQ(tls::AppendCertificatePem(list, ca.c_str(), ca.size(), &state), 1u);
    TlsHandle certificate = tls::GetCertificate(tls::GetCertificateListRef(list, &state), 0, &state);
    ASSERT_NE(certificate, kTlsInvalidHandle);
    EXPECT_EQ(tls::GetCertificate(tls::GetCertificateListRef(list, &state), 5, &state), kTlsInvalidHandle);
    EXPECT_EQ(state.code, tls::Success);
    size_t size = tls::ExportCertificateDer(certificate, nullptr, 0, &state);
    ASSERT_GT(size, 100u);
    std::vector<uint8_t> buffer(size);
    TlsErrorState shortState = tls::CreateErrorState();
    EXPECT_EQ(tls::ExportCertificateDer(certificate, buffer.data(), size - 1, &shortState), 0u);
    EXPECT_EQ(shortState.code, tls::BufferOverflow);
    EXPECT_EQ(tls::ExportCertificateDer(certificate, buffer.data(), size, &state), size);
    EXPECT_EQ(buffer[0], 0x30);

    TlsErrorState bad = tls::CreateErrorState();
    bad.magic = 0;
    EXPECT_EQ(tls::ExportCertificateDer(certificate, nullptr, 0, &bad), 0u);
    EXPECT_EQ(bad.code, tls::Success);
    tls::FreeCertificateList(list, &state);
}

TEST(TlsInterface, TemporaryCopiesStayOnTheStackUpTo1999Bytes)
{
    const struct
    {
        size_t size;
        bool onStack;
    } cases[] = {{0, true}, {1999, true}, {2000, false}, {5679, false}};
    for (const auto& c : cases)
    {
        TlsScratch scratch(c.size);
        EXPECT_EQ(scratch.IsOnStack(), c.onStack) << c.size;
        ASSERT_EQ(scratch.Size(), c.size);
        std::memset(scratch.Data(), 0xA5, scratch.Size());
        scratch.Shrink(c.size / 2);
        EXPECT_EQ(scratch.Size(), c.size / 2);
    }
    // Growing past the stack moves to the heap; the copy is a fresh buffer.
    TlsScratch grown(16);
    grown.Resize(4000);
    EXPECT_FALSE(grown.IsOnStack());
    EXPECT_EQ(grown.Size(), 4000u);
}

TEST(TlsInterface, KeysParseAndAnEncryptedKeyWantsItsPassword)
{
    const std::string& pem = PemData().leaf.keyPem;
    TlsErrorState state = tls::CreateErrorState();
    TlsKey* key = tls::ParseKeyPem(pem.c_str(), pem.size(), nullptr, 0, &state);
    ASSERT_NE(key, nullptr);
    EXPECT_NE(tls::GetKeyRef(key, &state), kTlsInvalidHandle);
    tls::FreeKey(key, &state);

    // EncryptedPrivateKeyInfo: PBES2 (PBKDF2 with HMAC-SHA1, DES-EDE3-CBC) over 48 bytes that are no key.
    const uint8_t encrypted[] = {
        0x30, 0x7c, 0x30, 0x48, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x05, 0x0d, 0x30, 0x3b, 0x30, 0x23, 0x06, 0x09, 0x2a,
        0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x05, 0x0c, 0x30, 0x16, 0x04, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x02,
        0x02, 0x08, 0x00, 0x30, 0x14, 0x06, 0x08, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x03, 0x07, 0x04, 0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0x04,
        0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
        35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
    TlsErrorState noPassword = tls::CreateErrorState();
    EXPECT_EQ(tls::ParseKeyDer(encrypted, sizeof(encrypted), nullptr, 0, &noPassword), nullptr);
    EXPECT_EQ(noPassword.code, tls::InvalidPassword);
    TlsErrorState wrongPassword = tls::CreateErrorState();
    EXPECT_EQ(tls::ParseKeyDer(encrypted, sizeof(encrypted), "wrong", 5, &wrongPassword), nullptr);
    EXPECT_EQ(wrongPassword.code, tls::InvalidPassword);
    TlsErrorState garbage = tls::CreateErrorState();
    EXPECT_EQ(tls::ParseKeyDer(encrypted + 3, 20, nullptr, 0, &garbage), nullptr);
    EXPECT_EQ(garbage.code, tls::InvalidFormat);
}

TEST(TlsInterface, VerifyFlagsConvert)
{
    EXPECT_EQ(tls::ConvertVerifyFlags(0), 0u);
    EXPECT_EQ(tls::ConvertVerifyFlags(0x1 | 0x10000), 0x08000001u);
    EXPECT_EQ(tls::ConvertVerifyFlags(0x100000), 0x08000000u);
    EXPECT_EQ(tls::ConvertVerifyFlags(0x4 | 0x8), 0xCu);
}

TEST(TlsInterface, VerificationAgainstAnExplicitCA)
{
    TestCertificateAuthority& authority = PemData().authority;
    TlsErrorState state = tls::CreateErrorState();
    TlsCertificateList* trusted = tls::CreateCertificateList(&state);
    tls::AppendCertificatePem(trusted, authority.GetCertificatePem().c_str(), authority.GetCertificatePem().size(), &state);
    struct Case
    {
        TestLeafKind kind;
        const char* name;
        uint32_t expected;
    };
    const Case cases[] = {
        {TestLeafKind::Good, "localhost", 0},
        {TestLeafKind::Good, "127.0.0.1", 0},
        {TestLeafKind::Good, "other.example", kTlsVerifyNameMismatch},
        {TestLeafKind::Expired, "localhost", kTlsVerifyExpired},
        {TestLeafKind::SelfSigned, "localhost", kTlsVerifyNotTrusted},
        {TestLeafKind::Sha1, "localhost", kTlsVerifyOther},
        {TestLeafKind::Rsa1024, "localhost", kTlsVerifyOther},
    };
    for (const Case& c : cases)
    {
        TestCertificate leaf = authority.MakeLeaf(c.kind);
        TlsCertificateList* chain = tls::CreateCertificateList(&state);
        tls::AppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &state);
        uint32_t result = tls::VerifyWithExplicitCA(tls::GetCertificateListRef(chain, &state), tls::GetCertificateListRef(trusted, &state), c.name,
                                                    std::strlen(c.name), nullptr, nullptr, &state);
        EXPECT_EQ(result & c.expected, c.expected) << c.name << " " << int(c.kind);
        EXPECT_EQ(result == 0, c.expected == 0) << c.name << " " << int(c.kind);
        tls::FreeCertificateList(chain, &state);
    }
    EXPECT_EQ(state.code, tls::Success);
    tls::FreeCertificateList(trusted, &state);
}

TEST(TlsConnection, ProtocolRangesAreChecked)
{
    MemoryPipe a, b;
    MemoryEnd end{&a, &b};
    TlsTransportCallbacks callbacks{&MemoryRead, &MemoryWrite, &end};
    TlsErrorState state = tls::CreateErrorState();
    EXPECT_EQ(tls::CreateClientContext(TlsProtocolRange{2, 0}, callbacks, "localhost", 9, &state), nullptr);
    EXPECT_EQ(state.code, tls::InvalidArgument);

    TestCertificate& leaf = PemData().leaf;
    TlsErrorState setup = tls::CreateErrorState();
    TlsCertificateList* chain = tls::CreateCertificateList(&setup);
    tls::AppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &setup);
    TlsKey* key = tls::ParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &setup);
    TlsErrorState serverState = tls::CreateErrorState();
    EXPECT_EQ(tls::CreateServerContext(TlsProtocolRange{0, 5}, callbacks, tls::GetCertificateListRef(chain, &setup), tls::GetKeyRef(key, &setup),
                                       &serverState),
              nullptr);
    EXPECT_EQ(serverState.code, tls::InvalidArgument);
    TlsErrorState missing = tls::CreateErrorState();
    EXPECT_EQ(tls::CreateClientContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{nullptr, &MemoryWrite, &end}, "x", 1, &missing), nullptr);
    EXPECT_EQ(missing.code, tls::InvalidArgument);
    tls::FreeKey(key, &setup);
    tls::FreeCertificateList(chain, &setup);
}

TEST(TlsConnection, AHandshakeOverANonBlockingTransportContinuesAfterWouldBlock)
{
    MemoryPipe toServer, toClient;
    MemoryEnd clientEnd{&toClient, &toServer};
    MemoryEnd serverEnd{&toServer, &toClient};
    TestCertificate& leaf = PemData().leaf;
    TlsErrorState setup = tls::CreateErrorState();
    TlsCertificateList* chain = tls::CreateCertificateList(&setup);
    tls::AppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &setup);
    TlsKey* key = tls::ParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &setup);
    TlsContext* server = tls::CreateServerContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&MemoryRead, &MemoryWrite, &serverEnd},
                                                  tls::GetCertificateListRef(chain, &setup), tls::GetKeyRef(key, &setup), &setup);
    TlsContext* client = tls::CreateClientContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&MemoryRead, &MemoryWrite, &clientEnd}, "localhost",
                                                  9, &setup);
    tls::SetVerifyCallback(client, &AcceptEverything, nullptr, &setup);
    ASSERT_EQ(setup.code, tls::Success);

    uint8_t buffer[64];
    TlsErrorState early = tls::CreateErrorState();
    EXPECT_EQ(tls::Read(client, buffer, sizeof(buffer), &early), 0u);
    EXPECT_EQ(early.code, tls::InvalidState);

    TlsErrorState first = tls::CreateErrorState();
    EXPECT_EQ(tls::ProcessHandshake(client, &first), kTlsVerifyNotDone);
    EXPECT_EQ(first.code, tls::UserWouldBlock);
    bool clientDone = false, serverDone = false;
    for (int round = 0; round < 50 && !(clientDone && serverDone); ++round)
    {
        TlsErrorState serverStep = tls::CreateErrorState();
        tls::ProcessHandshake(server, &serverStep);
        serverDone = serverStep.code == tls::Success;
        ASSERT_TRUE(serverDone || serverStep.code == tls::UserWouldBlock);
        TlsErrorState clientStep = tls::CreateErrorState();
        uint32_t result = tls::ProcessHandshake(client, &clientStep);
        clientDone = clientStep.code == tls::Success;
        ASSERT_TRUE(clientDone || clientStep.code == tls::UserWouldBlock);
        if (clientDone)
        {
            EXPECT_EQ(result, 0u);
        }
    }
    ASSERT_TRUE(clientDone && serverDone);
    TlsErrorState io = tls::CreateErrorState();
    EXPECT_EQ(tls::GetProtocol(client, &io), kTlsProtocolTls12);
    EXPECT_NE(tls::GetCipherSuite(client, &io), kTlsInvalidCipherSuite);
    EXPECT_EQ(tls::Write(client, reinterpret_cast<const uint8_t*>("ping"), 4, &io), 4u);
    EXPECT_EQ(tls::Read(server, buffer, sizeof(buffer), &io), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "ping");
    tls::NotifyClose(server, &io);
    EXPECT_EQ(io.code, tls::Success);
    TlsErrorState closed = tls::CreateErrorState();
    EXPECT_EQ(tls::Read(client, buffer, sizeof(buffer), &closed), 0u);
    EXPECT_EQ(closed.code, tls::StreamClosed);

    const uint32_t suites[] = {0xC02B, kTlsInvalidCipherSuite};
    TlsErrorState suiteState = tls::CreateErrorState();
    tls::SetSupportedCipherSuites(client, suites, 2, &suiteState);
    EXPECT_EQ(suiteState.code, tls::InvalidArgument);

    tls::FreeContext(client, &io);
    tls::FreeContext(server, &io);
    tls::FreeKey(key, &io);
    tls::FreeCertificateList(chain, &io);
}

class HttpsLoopback : public ::testing::Test
{
protected:
    void TearDown() override
    {
        tls::SetDefaultCAFile("/etc/ssl/certs/ca-certificates.crt");
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // Runs a GET against a fresh TLS server with that leaf; answers the request's error.
    int64_t Fetch(TestLeafKind leaf, const std::string& path, std::string* body = nullptr, NetTestServer* keep = nullptr,
                  const std::string& userInfo = "", CertificateHandler* certificates = nullptr, UploadHandler* upload = nullptr)
    {
        NetTestServer local;
        NetTestServer& server = keep != nullptr ? *keep : local;
        NetTestServer::Options options;
        options.tls = true;
        options.leaf = leaf;
        if (!server.Start(options))
            return -1;
        std::string folder = MakeScratchFolder();
        tls::SetDefaultCAFile(server.WriteCaFile(folder).c_str());
        RederWebRequest* request = RederWebRequest::Create();
        request->SetUrl("https://" + userInfo + "127.0.0.1:" + std::to_string(server.GetPort()) + path);
        DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
        request->SetDownloadHandler(handler);
        request->SetCertificateHandler(certificates);
        if (upload != nullptr)
        {
            request->SetMethod(kWebRequestMethodPost);
            request->SetUploadHandler(upload);
            request->SetChunkedTransfer(true);
        }
        request->SetTimeoutMs(15000);
        request->Begin();
        bool done = request->WaitForDone(20.0);
        int64_t error = done ? request->GetError() : -2;
        if (body != nullptr)
            *body = handler->CopyText();
        handler->Release();
        request->Release();
        if (keep == nullptr)
            server.Stop();
        return error;
    }
};

TEST_F(HttpsLoopback, AGoodChainIsAcceptedAndEveryBadLeafRefused)
{
    std::string body;
    EXPECT_EQ(Fetch(TestLeafKind::Good, "/status/200", &body), 0);
    EXPECT_EQ(body, "status 200");
    for (TestLeafKind kind : {TestLeafKind::SelfSigned, TestLeafKind::WrongName, TestLeafKind::Expired, TestLeafKind::Sha1, TestLeafKind::Rsa1024})
        EXPECT_EQ(Fetch(kind, "/status/200"), kWebErrorSslCertificate) << int(kind);
}

// A check of the game's own that answers a fixed verdict and counts the leaves it was shown.
class VerdictCertificateHandler : public CertificateHandler
{
public:
    explicit VerdictCertificateHandler(bool accept) : m_Accept(accept) {}
    bool ValidateCertificate(uint64_t chain) override
    {
        asked += chain != 0 ? 1 : 0;
        return m_Accept;
    }
    std::atomic<int> asked{0};

private:
    bool m_Accept;
};

TEST_F(HttpsLoopback, AnAttachedCertificateHandlerHasTheLastWordOnATrustedServer)
{
    auto* accept = new VerdictCertificateHandler(true);
    auto* refuse = new VerdictCertificateHandler(false);
    std::string body;
    EXPECT_EQ(Fetch(TestLeafKind::Good, "/status/200", &body, nullptr, "", accept), 0);
    EXPECT_EQ(body, "status 200");
    EXPECT_EQ(accept->asked.load(), 1);
    EXPECT_EQ(Fetch(TestLeafKind::Good, "/status/200", nullptr, nullptr, "", refuse), kWebErrorSslCertificate);
    EXPECT_EQ(refuse->asked.load(), 1);
    // The trust store still decides first: an untrusted leaf never reaches the handler.
    EXPECT_EQ(Fetch(TestLeafKind::SelfSigned, "/status/200", nullptr, nullptr, "", accept), kWebErrorSslCertificate);
    EXPECT_EQ(accept->asked.load(), 1);
    accept->Release();
    refuse->Release();
}

TEST_F(HttpsLoopback, UrlCredentialsGoOnceOverTls)
{
    NetTestServer server;
    std::string body;
    EXPECT_EQ(Fetch(TestLeafKind::Good, "/auth", &body, &server, "user:pass@"), 0);
    EXPECT_EQ(body, "welcome");
    std::vector<RecordedRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].FindHeader("Authorization"), nullptr);
    EXPECT_EQ(requests[1].CountHeader("Authorization"), 1u);
    server.Stop();
}

TEST_F(HttpsLoopback, ACredentialChallengeTheUrlCannotAnswerEndsTheRequest)
{
    struct Case
    {
        const char* userInfo;
        size_t requestsSent;
    };
    // Wrong credentials: the second challenge is cancelled. No password, or none at all: the first.
    for (const Case& c : {Case{"user:wrong@", 2}, Case{"user:@", 1}, Case{"", 1}})
    {
        NetTestServer server;
        std::string body;
        EXPECT_EQ(Fetch(TestLeafKind::Good, "/auth", &body, &server, c.userInfo), kWebErrorUnknown) << c.userInfo;
        EXPECT_EQ(body, "") << c.userInfo;
        EXPECT_EQ(server.GetRequests().size(), c.requestsSent) << c.userInfo;
        server.Stop();
    }
}

TEST_F(HttpsLoopback, AStreamedUploadAskedForCredentialsFailsInsteadOfGoingAgainEmpty)
{
    NetTestServer server;
    std::string text(1500, 'u');
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(text.data(), text.size());
    EXPECT_EQ(Fetch(TestLeafKind::Good, "/auth", nullptr, &server, "user:pass@", nullptr, upload), kWebErrorUnknown);
    upload->Release();
    std::vector<RecordedRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, text);
    server.Stop();
}
