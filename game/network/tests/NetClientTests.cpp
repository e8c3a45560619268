#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/recording/EventRecorder.h"
#include "game/network/NetClient.h"
#include "game/tests/GameTestSupport.h"

namespace
{
// A loopback peer that reads `expected` bytes, answers with an int and hangs up.
struct NetClientPeer
{
    explicit NetClientPeer(size_t expected, int32_t answer)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd, 1);
        socklen_t size = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        thread = std::thread([this, expected, answer] {
            const int connection = accept(fd, nullptr, nullptr);
            uint8_t buffer[256];
            ssize_t got = 0;
            while (received.size() < expected && (got = recv(connection, buffer, sizeof(buffer), 0)) > 0)
                received.insert(received.end(), buffer, buffer + got);
            send(connection, &answer, sizeof(answer), 0);
            // The client closes its side once it has the answer.
            closedByClient = recv(connection, buffer, sizeof(buffer), 0) == 0;
            close(connection);
        });
    }
    ~NetClientPeer() { close(fd); }

    int fd;
    int32_t port;
    std::thread thread;
    std::vector<uint8_t> received;
    bool closedByClient = false;
};

Ref<NetClient> MakeNetClient(const char* host, int32_t port)
{
    Ref<NetClient> client = NetClient::CreateWithHost(Str(host), port, Str("platformer"), Str("svc-7"));
    client->setting = 3;
    return client;
}

TEST(NetClientTest, SendRecordWritesTheRequestAndLogsTheAnswer)
{
    Ref<EventRecording> recording = New<EventRecording>();
    recording->Add(New<RecordedEvent>(Str("tap"), EventRecorder::Vector2ToBson(1, 2), 0.5f));
    recording->set_Duration(2.0f);
    Ref<System::Array<uint8_t>> payload = recording->ToBytes();

    Ref<System::IO::MemoryStream> expected = New<System::IO::MemoryStream>();
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(expected);
    Ref<NetClient> reference = MakeNetClient("127.0.0.1", 0);
    writer->Write(int32_t{2});
    writer->Write(int32_t{3});
    writer->Write(reference->deviceId);
    writer->Write(Str("platformer"));
    writer->Write(Str("svc-7"));
    writer->Write(12.25);
    writer->Write(payload->get_Length());
    expected->Write(payload, 0, payload->get_Length());
    Ref<System::Array<uint8_t>> wanted = expected->ToArray();

    NetClientPeer peer(static_cast<size_t>(wanted->get_Length()), 42);
    GameTests::TakeLogEntries();
    MakeNetClient("127.0.0.1", peer.port)->SendRecord(recording, 12.25);
    peer.thread.join();
    EXPECT_EQ(peer.received, std::vector<uint8_t>(wanted->begin(), wanted->end()));
    EXPECT_TRUE(peer.closedByClient);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "3|42");

    Ref<EventRecording> read = NetClient::ReadDocument<EventRecording>(payload);
    EXPECT_EQ(read->Get(0)->get_Name()->ToUtf8(), "tap");
}

TEST(NetClientTest, HostsThatAreNotPlainNamesAreRefused)
{
    for (const char* host : {"", "evil.example/path", "a b", "host;rm", "x@y"})
    {
        GameTests::TakeLogEntries();
        MakeNetClient(host, 9)->SendRecordBytes(System::Array<uint8_t>::New(0), 1.0);
        EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << host;
    }
    for (const char* host : {"localhost", "10.0.0.1", "::1", "game-server.example.com"})
        EXPECT_TRUE(NetClient::IsPlainHost(Str(host))) << host;
}

TEST(NetClientTest, AnUnreachablePeerRaises)
{
    // A port that was bound and let go: nothing listens there.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    EXPECT_THROW(MakeNetClient("127.0.0.1", ntohs(address.sin_port))->SendRecordBytes(System::Array<uint8_t>::New(3), 1.0), ThrownException);
}

} // namespace
