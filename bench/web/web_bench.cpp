// Web requests against the loopback test server: 1,000 sequential 1 KB GETs, a 100 MB download
// over http and https (MB/s), and TLS handshakes per second between two in-memory contexts.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/tls/TlsInterface.h"
#include "platform/linux/net/NetSettings.h"
#include "tests/support/NetTestServer.h"

namespace
{
// Counts the body and keeps none of it: the figures are the transport's.
class DiscardingHandler : public DownloadHandler
{
public:
    uint32_t OnReceiveData(const void*, uint32_t length) override
    {
        AddReceivedBytes(length);
        return length;
    }
    void OnReceiveContentLength(uint64_t) override {}
    void OnCompleteContent() override { SetDone(); }
    const void* GetData() override { return nullptr; }
    uint64_t GetCapacity() override { return 0; }
    uint64_t GetDataSize() override { return GetReceivedBytes(); }
    float GetProgress() override { return 0.0f; }
};

std::string ScratchFolder()
{
    static std::string s_Folder = [] {
        std::string pattern = "/tmp/reder-web-bench-XXXXXX";
        return std::string(::mkdtemp(pattern.data()));
    }();
    return s_Folder;
}

uint64_t Fetch(const std::string& url)
{
    RederWebRequest* request = RederWebRequest::Create();
    request->SetUrl(url);
    DiscardingHandler* handler = new DiscardingHandler();
    request->SetDownloadHandler(handler);
    request->SetTimeoutMs(60000);
    request->Begin();
    request->WaitForDone(120.0);
    uint64_t received = request->GetError() == 0 ? handler->GetReceivedBytes() : 0;
    handler->Release();
    request->Release();
    return received;
}

void BM_SequentialSmallGets(benchmark::State& state)
{
    std::string folder = ScratchFolder();
    std::ofstream(folder + "/small.bin", std::ios::binary) << std::string(1024, 's');
    NetTestServer server;
    NetTestServer::Options options;
    options.root = folder;
    server.Start(options);
    std::string url = server.GetBaseUrl() + "/small.bin";
    for (auto _ : state)
    {
        if (Fetch(url) != 1024)
            state.SkipWithError("a GET failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SequentialSmallGets)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LargeDownload(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    const size_t size = 100u << 20;
    std::string folder = ScratchFolder();
    {
        std::ofstream file(folder + "/large.bin", std::ios::binary);
        std::string block(1 << 20, 'L');
        for (size_t written = 0; written < size; written += block.size())
            file << block;
    }
    NetTestServer server;
    NetTestServer::Options options;
    options.root = folder;
    options.tls = tls;
    server.Start(options);
    if (tls)
        tls::SetDefaultCAFile(server.WriteCaFile(folder).c_str());
    std::string url = server.GetBaseUrl() + "/large.bin";
    for (auto _ : state)
    {
        if (Fetch(url) != size)
            state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.SetLabel(tls ? "https" : "http");
}
BENCHMARK(BM_LargeDownload)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Pipe
{
    std::deque<uint8_t> bytes;
};
struct End
{
    Pipe* in;
    Pipe* out;
};

size_t PipeRead(void* user, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    End* end = static_cast<End*>(user);
    if (end->in->bytes.empty())
    {
        tls::RaiseError(state, tls::UserWouldBlock);
        return 0;
    }
    size_t n = std::min(length, end->in->bytes.size());
    std::copy(end->in->bytes.begin(), end->in->bytes.begin() + long(n), buffer);
    end->in->bytes.erase(end->in->bytes.begin(), end->in->bytes.begin() + long(n));
    return n;
}

size_t PipeWrite(void* user, const uint8_t* data, size_t length, TlsErrorState*)
{
    End* end = static_cast<End*>(user);
    end->out->bytes.insert(end->out->bytes.end(), data, data + length);
    return length;
}

uint32_t AcceptAll(void*, TlsHandle, TlsErrorState*)
{
    return 0;
}

void BM_TlsHandshake(benchmark::State& state)
{
    TestCertificateAuthority authority;
    TestCertificate leaf = authority.MakeLeaf(TestLeafKind::Good);
    TlsErrorState setup = tls::CreateErrorState();
    TlsCertificateList* chain = tls::CreateCertificateList(&setup);
    tls::AppendCertificatePem(chain, leaf.certificatePem.c_str(), leaf.certificatePem.size(), &setup);
    TlsKey* key = tls::ParseKeyPem(leaf.keyPem.c_str(), leaf.keyPem.size(), nullptr, 0, &setup);
    for (auto _ : state)
    {
        Pipe toServer, toClient;
        End clientEnd{&toClient, &toServer}, serverEnd{&toServer, &toClient};
        TlsErrorState s = tls::CreateErrorState();
        TlsContext* server = tls::CreateServerContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&PipeRead, &PipeWrite, &serverEnd},
                                                      tls::GetCertificateListRef(chain, &s), tls::GetKeyRef(key, &s), &s);
        TlsContext* client =
            tls::CreateClientContext(kTlsDefaultProtocolRange, TlsTransportCallbacks{&PipeRead, &PipeWrite, &clientEnd}, "localhost", 9, &s);
        tls::SetVerifyCallback(client, &AcceptAll, nullptr, &s);
        bool clientDone = false, serverDone = false;
        for (int round = 0; round < 50 && !(clientDone && serverDone); ++round)
        {
            TlsErrorState c = tls::CreateErrorState(), v = tls::CreateErrorState();
            tls::ProcessHandshake(client, &c);
            tls::ProcessHandshake(server, &v);
            clientDone = c.code == tls::Success;
            serverDone = v.code == tls::Success;
        }
        if (!clientDone || !serverDone)
            state.SkipWithError("handshake failed");
        tls::FreeContext(client, &s);
        tls::FreeContext(server, &s);
    }
    state.SetItemsProcessed(state.iterations());
    tls::FreeKey(key, &setup);
    tls::FreeCertificateList(chain, &setup);
}
BENCHMARK(BM_TlsHandshake)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeJobQueues();
    CreateFileSystem();
    InitializeWebRequestModule();
    SetHostNetworkMode(HostNetworkMode::Loopback);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupWebRequestModule();
    DestroyFileSystem();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return 0;
}
