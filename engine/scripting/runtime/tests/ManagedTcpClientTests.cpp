#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedTcpClient.h"

namespace
{
using System::Net::Sockets::TcpClient;

// A loopback listener on a free port, accepting one peer.
struct LoopbackListener
{
    LoopbackListener()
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
    }
    ~LoopbackListener() { close(fd); }
    int fd;
    int32_t port;
};

TEST(ManagedTcpClientTest, BytesTravelBothWaysOverLoopback)
{
    LoopbackListener listener;
    std::vector<uint8_t> received;
    std::thread peer([&] {
        const int connection = accept(listener.fd, nullptr, nullptr);
        uint8_t buffer[64];
        ssize_t got = 0;
        while (received.size() < 5 && (got = recv(connection, buffer, sizeof(buffer), 0)) > 0)
            received.insert(received.end(), buffer, buffer + got);
        const uint8_t answer[4] = {7, 0, 0, 0};
        send(connection, answer, sizeof(answer), 0);
        close(connection);
    });

    Ref<TcpClient> client = New<TcpClient>();
    client->set_ConnectTimeout(2000);
    client->set_ReceiveTimeout(2000);
    client->Connect(Str("127.0.0.1"), listener.port);
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(client->GetStream());
    writer->Write(int32_t{0x01020304});
    writer->Write(uint8_t{9});
    writer->Flush();
    EXPECT_EQ(New<System::IO::BinaryReader>(client->GetStream())->ReadInt32(), 7);
    client->Close();
    peer.join();
    EXPECT_EQ(received, (std::vector<uint8_t>{4, 3, 2, 1, 9}));
    EXPECT_FALSE(client->get_Connected());
    EXPECT_THROW(client->GetStream(), ThrownException);
}

TEST(ManagedTcpClientTest, FailuresAreExceptionsNotHangs)
{
    // A closed port refuses; a silent peer runs into the receive time-out.
    int32_t closedPort;
    {
        LoopbackListener gone;
        closedPort = gone.port;
    }
    Ref<TcpClient> refused = New<TcpClient>();
    refused->set_ConnectTimeout(2000);
    EXPECT_THROW(refused->Connect(Str("127.0.0.1"), closedPort), ThrownException);
    EXPECT_FALSE(refused->get_Connected());
    EXPECT_THROW(New<TcpClient>()->Connect(Str("127.0.0.1"), 70000), ThrownException);

    LoopbackListener silent;
    Ref<TcpClient> client = New<TcpClient>();
    client->set_ReceiveTimeout(50);
    client->Connect(Str("localhost"), silent.port);
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(4);
    EXPECT_THROW(client->GetStream()->Read(buffer, 0, 4), ThrownException);
    EXPECT_THROW(client->GetStream()->get_Length(), ThrownException);
    client->Close();
}
} // namespace
