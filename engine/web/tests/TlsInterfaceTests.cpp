#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/WebErrors.h"
#include "engine/web/tests/WebTestSupport.h"
#include "engine/web/tls/TlsInterface.h"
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
        TlsRaiseError(state, kTlsUserWouldBlock);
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
    TlsErrorState state = TlsCreateErrorState();
    TlsCertificateList* list = TlsCreateCertificateList(&state);
    EXPECT_EQ(TlsAppendCertificatePem(list, text.c_str(), text.size(), &state), 1u);
    EXPECT_EQ(state.code, kTlsInvalidFormat);
    EXPECT_NE(state.reserved, 0);

    TlsErrorState blankState = TlsCreateErrorState();
    EXPECT_EQ(TlsAppendCertificatePem(list, " \n\t\r ", 5, &blankState), 0u);
    EXPECT_EQ(blankState.code, kTlsSuccess);
    EXPECT_EQ(TlsAppendCertificatePem(list, "nothing here", 12, &blankState), 0u);
    EXPECT_EQ(blankState.code, kTlsInvalidFormat);
    TlsFreeCertificateList(list, &blankState);
}

TEST(TlsInterface, ExportingACertificateReportsSizeAndShortBuffers)
{
    const std::string& ca = PemData().authority.GetCertificatePem();
    TlsErrorState state = TlsCreateErrorState();
    TlsCertificateList* list = TlsCreateCertificateList(&state);
    ASSERT_EQ(TlsAppendCertificatePem(list, ca.c_str(), ca.size(), &state), 1u);
    TlsHandle certificate = TlsGetCertificate(TlsGetCertificateListRef(list, &state), 0, &state);
    ASSERT_NE(certificate, kTlsInvalidHandle);
    EXPECT_EQ(TlsGetCertificate(TlsGetCertificateListRef(list, &state), 5, &state), kTlsInvalidHandle);
    EXPECT_EQ(state.code, kTlsSuccess);
    size_t size = TlsExportCertificateDer(certificate, nullptr, 0, &state);
    ASSERT_GT(size, 100u);
    std::vector<uint8_t> buffer(size);
    TlsErrorState shortState = TlsCreateErrorState();
    EXPECT_EQ(TlsExportCertificateDer(certificate, buffer.data(), size - 1, &shortState), 0u);
    EXPECT_EQ(shortState.code, kTlsBufferOverflow);
    EXPECT_EQ(TlsExportCertificateDer(certificate, buffer.data(), size, &state), size);
    EXPECT_EQ(buffer[0], 0x30);

    TlsErrorState bad = TlsCreateErrorState();
    bad.magic = 0;
    EXPECT_EQ(TlsExportCertificateDer(certificate, nullptr, 0, &bad), 0u);
    EXPECT_EQ(bad.code, kTlsSuccess);
    TlsFreeCertificateList(list, &state);
}

TEST(TlsInterface, KeysParseAndAnEncryptedKeyWantsItsPassword)
{
    const std::string& pem = PemData().leaf.keyPem;
    TlsErrorState state = TlsCreateErrorState();
    TlsKey* key = TlsParseKeyPem(pem.c_str(), pem.size(), nullptr, 0, &state);
    ASSERT_NE(key, nullptr);
    EXPECT_NE(TlsGetKeyRef(key, &state), kTlsInvalidHandle);
    TlsFreeKey(key, &state);

    // EncryptedPrivateKeyInfo: PBES2 (PBKDF2 with HMAC-SHA1, DES-EDE3-CBC) over 48 bytes that are no key.
    const uint8_t encrypted[] = {
        0x30, 0x7c, 0x30, 0x48, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x05, 0x0d, 0x30, 0x3b, 0x30, 0x23, 0x06, 0x09, 0x2a,
        0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x05, 0x0c, 0x30, 0x16, 0x04, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x02,
        0x02, 0x08, 0x00, 0x30, 0x14, 0x06, 0x08, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x03, 0x07, 0x04, 0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0x04,
        0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
        35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
    TlsErrorState noPassword = TlsCreateErrorState();
    EXPECT_EQ(TlsParseKeyDer(encrypted, sizeof(encrypted), nullptr, 0, &noPassword), nullptr);
    EXPECT_EQ(noPassword.code, kTlsInvalidPassword);
    TlsErrorState wrongPassword = TlsCreateErrorState();
    EXPECT_EQ(TlsParseKeyDer(encrypted, sizeof(encrypted), "wrong", 5, &wrongPassword), nullptr);
    EXPECT_EQ(wrongPassword.code, kTlsInvalidPassword);
    TlsErrorState garbage = TlsCreateErrorState();
    EXPECT_EQ(TlsParseKeyDer(encrypted + 3, 20, nullptr, 0, &garbage), nullptr);
    EXPECT_EQ(garbage.code, kTlsInvalidFormat);
}

TEST(TlsInterface, VerifyFlagsConvert)
{
    EXPECT_EQ(TlsConvertVerifyFlags(0), 0u);
    EXPECT_EQ(TlsConvertVerifyFlags(0x1 | 0x10000), 0x08000001u);
    EXPECT_EQ(TlsConvertVerifyFlags(0x100000), 0x08000000u);
    EXPECT_EQ(TlsConvertVerifyFlags(0x4 | 0x8), 0xCu);
}

TEST(TlsInterface, VerificationAgainstAnExplicitCA)
{
    TestCertificateAuthority& authority = PemData().authority;
    TlsErrorState state = TlsCreateErrorState();
    TlsCertificateList* trusted = TlsCreateCertificateList(&state);
    TlsAppendCertificatePem(trusted, authority.GetCertificatePem().c_str(), authority.GetCertificatePem().size(), &state);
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
        TlsCertificateList* chain = TlsCreateCertificateList(&state);
        TlsAppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &state);
        uint32_t result = TlsVerifyWithExplicitCA(TlsGetCertificateListRef(chain, &state), TlsGetCertificateListRef(trusted, &state), c.name,
                                                  std::strlen(c.name), nullptr, nullptr, &state);
        EXPECT_EQ(result & c.expected, c.expected) << c.name << " " << int(c.kind);
        EXPECT_EQ(result == 0, c.expected == 0) << c.name << " " << int(c.kind);
        TlsFreeCertificateList(chain, &state);
    }
    EXPECT_EQ(state.code, kTlsSuccess);
    TlsFreeCertificateList(trusted, &state);
}

TEST(TlsConnection, ProtocolRangesAreChecked)
{
    MemoryPipe a, b;
    MemoryEnd end{&a, &b};
    TlsTransportCallbacks callbacks{&MemoryRead, &MemoryWrite, &end};
    TlsErrorState state = TlsCreateErrorState();
    EXPECT_EQ(TlsCreateClientContext(TlsProtocolRange{2, 0}, callbacks, "localhost", 9, &state), nullptr);
    EXPECT_EQ(state.code, kTlsInvalidArgument);

    TestCertificate& leaf = PemData().leaf;
    TlsErrorState setup = TlsCreateErrorState();
    TlsCertificateList* chain = TlsCreateCertificateList(&setup);
    TlsAppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &setup);
    TlsKey* key = TlsParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &setup);
    TlsErrorState serverState = TlsCreateErrorState();
    EXPECT_EQ(TlsCreateServerContext(TlsProtocolRange{0, 5}, callbacks, TlsGetCertificateListRef(chain, &setup), TlsGetKeyRef(key, &setup),
                                     &serverState),
              nullptr);
    EXPECT_EQ(serverState.code, kTlsInvalidArgument);
    TlsErrorState missing = TlsCreateErrorState();
    EXPECT_EQ(TlsCreateClientContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{nullptr, &MemoryWrite, &end}, "x", 1, &missing), nullptr);
    EXPECT_EQ(missing.code, kTlsInvalidArgument);
    TlsFreeKey(key, &setup);
    TlsFreeCertificateList(chain, &setup);
}

TEST(TlsConnection, AHandshakeOverANonBlockingTransportContinuesAfterWouldBlock)
{
    MemoryPipe toServer, toClient;
    MemoryEnd clientEnd{&toClient, &toServer};
    MemoryEnd serverEnd{&toServer, &toClient};
    TestCertificate& leaf = PemData().leaf;
    TlsErrorState setup = TlsCreateErrorState();
    TlsCertificateList* chain = TlsCreateCertificateList(&setup);
    TlsAppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &setup);
    TlsKey* key = TlsParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &setup);
    TlsContext* server = TlsCreateServerContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&MemoryRead, &MemoryWrite, &serverEnd},
                                                TlsGetCertificateListRef(chain, &setup), TlsGetKeyRef(key, &setup), &setup);
    TlsContext* client = TlsCreateClientContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&MemoryRead, &MemoryWrite, &clientEnd}, "localhost",
                                                9, &setup);
    TlsSetVerifyCallback(client, &AcceptEverything, nullptr, &setup);
    ASSERT_EQ(setup.code, kTlsSuccess);

    uint8_t buffer[64];
    TlsErrorState early = TlsCreateErrorState();
    EXPECT_EQ(TlsRead(client, buffer, sizeof(buffer), &early), 0u);
    EXPECT_EQ(early.code, kTlsInvalidState);

    TlsErrorState first = TlsCreateErrorState();
    EXPECT_EQ(TlsProcessHandshake(client, &first), kTlsVerifyNotDone);
    EXPECT_EQ(first.code, kTlsUserWouldBlock);
    bool clientDone = false, serverDone = false;
    for (int round = 0; round < 50 && !(clientDone && serverDone); ++round)
    {
        TlsErrorState serverStep = TlsCreateErrorState();
        TlsProcessHandshake(server, &serverStep);
        serverDone = serverStep.code == kTlsSuccess;
        ASSERT_TRUE(serverDone || serverStep.code == kTlsUserWouldBlock);
        TlsErrorState clientStep = TlsCreateErrorState();
        uint32_t result = TlsProcessHandshake(client, &clientStep);
        clientDone = clientStep.code == kTlsSuccess;
        ASSERT_TRUE(clientDone || clientStep.code == kTlsUserWouldBlock);
        if (clientDone)
        {
            EXPECT_EQ(result, 0u);
        }
    }
    ASSERT_TRUE(clientDone && serverDone);
    TlsErrorState io = TlsCreateErrorState();
    EXPECT_EQ(TlsGetProtocol(client, &io), kTlsProtocolTls12);
    EXPECT_NE(TlsGetCipherSuite(client, &io), kTlsInvalidCipherSuite);
    EXPECT_EQ(TlsWrite(client, reinterpret_cast<const uint8_t*>("ping"), 4, &io), 4u);
    EXPECT_EQ(TlsRead(server, buffer, sizeof(buffer), &io), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "ping");
    TlsNotifyClose(server, &io);
    EXPECT_EQ(io.code, kTlsSuccess);
    TlsErrorState closed = TlsCreateErrorState();
    EXPECT_EQ(TlsRead(client, buffer, sizeof(buffer), &closed), 0u);
    EXPECT_EQ(closed.code, kTlsStreamClosed);

    const uint32_t suites[] = {0xC02B, kTlsInvalidCipherSuite};
    TlsErrorState suiteState = TlsCreateErrorState();
    TlsSetSupportedCipherSuites(client, suites, 2, &suiteState);
    EXPECT_EQ(suiteState.code, kTlsInvalidArgument);

    TlsFreeContext(client, &io);
    TlsFreeContext(server, &io);
    TlsFreeKey(key, &io);
    TlsFreeCertificateList(chain, &io);
}

class HttpsLoopback : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TlsSetDefaultCAFile("/etc/ssl/certs/ca-certificates.crt");
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // Runs a GET against a fresh TLS server with that leaf; answers the request's error.
    int64_t Fetch(TestLeafKind leaf, const std::string& path, std::string* body = nullptr, NetTestServer* keep = nullptr,
                  const std::string& userInfo = "")
    {
        NetTestServer local;
        NetTestServer& server = keep != nullptr ? *keep : local;
        NetTestServer::Options options;
        options.tls = true;
        options.leaf = leaf;
        if (!server.Start(options))
            return -1;
        std::string folder = MakeScratchFolder();
        TlsSetDefaultCAFile(server.WriteCaFile(folder).c_str());
        RederWebRequest* request = RederWebRequest::Create();
        request->SetUrl("https://" + userInfo + "127.0.0.1:" + std::to_string(server.GetPort()) + path);
        DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
        request->SetDownloadHandler(handler);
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
