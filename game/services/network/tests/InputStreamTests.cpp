#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "api/core/BootConfigData.h"
#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/scripting/bindings/BootConfigDataABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/network/StreamTouch.h"
#include "game/services/network/StreamPacketWriter.h"
#include "game/services/network/InputStreamReceiver.h"
#include "game/services/network/InputStreamSender.h"
#include "game/services/network/RemoteInputReceiver.h"
#include "game/tests/SceneDouble.h"

namespace
{
// A datagram socket on one loopback address, standing for a device.
class TestDevice
{
public:
    explicit TestDevice(const char* address)
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, address, &local.sin_addr);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    }
    ~TestDevice() { close(m_Fd); }
    void SendTo(int32_t port, const std::vector<uint8_t>& bytes)
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
        sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target));
    }
    // The next datagram, or nothing after a second.
    std::vector<uint8_t> Receive()
    {
        pollfd entry{m_Fd, POLLIN, 0};
        if (poll(&entry, 1, 1000) <= 0)
            return {};
        std::vector<uint8_t> bytes(65536);
        const ssize_t got = recv(m_Fd, bytes.data(), bytes.size(), 0);
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return bytes;
    }

private:
    int m_Fd;
};

std::vector<uint8_t> KeyPacket(int64_t packet, int64_t section, const std::string& name, int32_t current)
{
    StreamPacketWriter writer(packet);
    writer.SectionHeader(kTagKeys, section);
    writer.Keys({{name, current, 0}});
    return writer.Data();
}

class InputStreamTest : public ::testing::Test
{
protected:
    // The engine's answer to the scripts' boot configuration: its own store, wrapped.
    static System::Object* CurrentBootConfigData() { return RederEngine::BootConfigData::WrapBootConfigData(&GetBootConfigData()).Get(); }
    void SetUp() override
    {
        EnterInternalCall<icall::BootConfigData_get_Current::Function>(icall::BootConfigData_get_Current::kName, &CurrentBootConfigData);
    }
    void TearDown() override
    {
        if (receiver.Get())
            receiver.Get()->Close();
        InputStreamReceiver::Configure(false, nullptr, nullptr);
    }
    Ref<InputStreamReceiver> OpenReceiver(const char* peer, int32_t width = 1000, int32_t height = 500)
    {
        InputStreamReceiver::Configure(true, nullptr, peer ? Str(peer) : nullptr);
        Ref<InputStreamReceiver> opened = InputStreamReceiver::Open(0, width, height);
        receiver = Rooted<InputStreamReceiver>(opened);
        return opened;
    }
    Rooted<InputStreamReceiver> receiver;
};

TEST_F(InputStreamTest, TheReceiverIsOffUnlessTheBootOptionsEnableIt)
{
    EXPECT_FALSE(InputStreamReceiver::Open(0, 100, 100));
    ASSERT_TRUE(OpenReceiver(nullptr));
    EXPECT_NE(receiver.Get()->get_Port(), 0);
}

TEST_F(InputStreamTest, TheBootOptionSwitchesTheStreamOnWithItsPeerAndBoundAddress)
{
    ::BootConfigData store;
    auto configure = [&store](std::initializer_list<const char*> words) -> InputStreamReceiver::Statics& {
        std::vector<const char*> arguments(words);
        store.LoadArguments(arguments.data(), static_cast<int32_t>(arguments.size()));
        InputStreamReceiver::ConfigureFromBootConfig(RederEngine::BootConfigData::WrapBootConfigData(&store));
        return StaticsOf<InputStreamReceiver>();
    };
    auto text = [](const Ref<System::String>& value) { return value ? value->ToUtf8() : std::string("null"); };
    InputStreamReceiver::Statics& off = configure({"-batchmode", "-remote-input", "10.0.0.2"});
    EXPECT_FALSE(off.enabled) << "another option's name";
    InputStreamReceiver::Statics& loopback = configure({"-remote-input-stream", "-frames", "5"});
    EXPECT_TRUE(loopback.enabled);
    EXPECT_EQ(text(loopback.peerAddress), "null");
    InputStreamReceiver::Statics& both = configure({"-remote-input-stream", "10.0.0.2", "10.0.0.1", "extra"});
    EXPECT_EQ(text(both.peerAddress), "10.0.0.2");
    EXPECT_EQ(text(both.bindAddress), "10.0.0.1");

    // Unconfigured, opening reads the engine's boot options ("boot.config" and the command line).
    StaticsOf<InputStreamReceiver>().configured = false;
    StaticsOf<InputStreamReceiver>().enabled = true;
    EXPECT_FALSE(InputStreamReceiver::Open(0, 100, 100)) << "the test program has no such option";
    EXPECT_TRUE(StaticsOf<InputStreamReceiver>().configured);
    StaticsOf<InputStreamReceiver>().configured = false;
    GetBootConfigData().AddValue(InputStreamReceiver::kBootOption, nullptr);
    receiver = Rooted<InputStreamReceiver>(InputStreamReceiver::Open(0, 100, 100));
    GetBootConfigData().RemoveAll();
    ASSERT_TRUE(receiver.Get()) << "switched on, on loopback";
    EXPECT_NE(receiver.Get()->get_Port(), 0);
}

TEST_F(InputStreamTest, ASenderSendsOnlyChangesAndTheReceiverScalesTouchesToItsScreen)
{
    Ref<InputStreamReceiver> in = OpenReceiver("127.0.0.1", 1000, 500);
    Ref<InputStreamSender> out = InputStreamSender::Open(Str("127.0.0.1"), in->get_Port());
    ASSERT_TRUE(out);
    StreamFrameInput frame;
    frame.screenWidth = 200;
    frame.screenHeight = 100;
    frame.acceleration[2] = -1;
    frame.touches.push_back({4, 0, 50, 25, 0});
    frame.keysHeld[4] = true;
    frame.axes[0] = 0.5f;
    EXPECT_TRUE(out->SendFrame(frame));
    ASSERT_TRUE(in->WaitForDatagrams(1, 2000));

    EXPECT_EQ(in->get_Acceleration().z, -1.0f);
    Ref<System::Array<InjectedTouch>> touches = in->get_Touches();
    ASSERT_EQ(touches->get_Length(), 1);
    EXPECT_EQ((*touches)[0].Id, 4);
    EXPECT_FLOAT_EQ((*touches)[0].X, 250.0f);
    EXPECT_FLOAT_EQ((*touches)[0].Y, 125.0f);
    EXPECT_EQ(in->get_Touches().Get(), touches.Get()) << "the array is shared until new touches arrive";
    Ref<KeyState> space = in->GetKeyState(Str("space"));
    EXPECT_TRUE(space->get_IsPressed());
    EXPECT_EQ(space->previous, 0);
    EXPECT_FLOAT_EQ(in->GetAxisState(Str("Horizontal"))->current, 0.5f);
    EXPECT_EQ(in->GetKeyState(Str("never"))->current, 0);

    EXPECT_FALSE(out->SendFrame(frame)) << "an unchanged frame writes no packet";
    EXPECT_EQ(out->get_BuffersInFlight(), 0);
    frame.keysHeld[4] = false;
    EXPECT_TRUE(out->SendFrame(frame));
    ASSERT_TRUE(in->WaitForDatagrams(2, 2000));
    space = in->GetKeyState(Str("space"));
    EXPECT_EQ(space->current, 0);
    EXPECT_EQ(space->previous, 1) << "the release keeps the press it ends";

    // The answer reaches the sender: five sections in two packets, none lost.
    in->SendAnswerAt(3.0f);
    ASSERT_TRUE(out->WaitForDatagrams(1, 2000));
    EXPECT_EQ(out->get_ReportedSections(), 5);
    EXPECT_EQ(out->get_ReportedReceived(), 5);
    out->Close();
}

TEST_F(InputStreamTest, ALostSectionMakesTheAnswersAdvanceOneLargerThanTheReceivedCount)
{
    Ref<InputStreamReceiver> in = OpenReceiver("127.0.0.1");
    TestDevice device("127.0.0.1");
    device.SendTo(in->get_Port(), KeyPacket(0, 1, "up", 1));
    device.SendTo(in->get_Port(), KeyPacket(1, 2, "up", 0));
    device.SendTo(in->get_Port(), KeyPacket(3, 4, "up", 1)); // section 3 was lost
    ASSERT_TRUE(in->WaitForDatagrams(3, 2000));
    in->SendAnswerAt(1.0f);
    EXPECT_TRUE(device.Receive().empty()) << "no answer before two seconds";
    in->SendAnswerAt(2.5f);
    const std::vector<uint8_t> answer = device.Receive();
    StreamPacket packet;
    ASSERT_TRUE(ParseStreamPacket(answer.data(), answer.size(), packet));
    ASSERT_TRUE(packet.isAnswer);
    EXPECT_EQ(packet.answerSections, 4);
    EXPECT_EQ(packet.answerReceived, 3);
    in->SendAnswerAt(5.0f);
    const std::vector<uint8_t> again = device.Receive();
    StreamPacket second;
    ASSERT_TRUE(ParseStreamPacket(again.data(), again.size(), second));
    EXPECT_EQ(second.answerReceived, 0) << "the counts start again after each answer";
}

TEST_F(InputStreamTest, DatagramsFromAnotherPeerOrWithBadCountsAreDroppedWhole)
{
    Ref<InputStreamReceiver> in = OpenReceiver("127.0.0.2");
    TestDevice peer("127.0.0.2");
    TestDevice stranger("127.0.0.3");

    std::vector<std::vector<uint8_t>> refused;
    refused.push_back(KeyPacket(0, 1, "up", 1)); // from the stranger, below
    {
        StreamPacketWriter writer(1);
        writer.SectionHeader(kTagAcceleration, 1);
        writer.Acceleration({9, 9, 9});
        writer.SectionHeader(kTagTouches, 2);
        writer.Touches(std::vector<StreamTouch>(InputStreamCaps::kMaxTouches + 1));
        refused.push_back(writer.Data()); // an acceleration, then too many touches
    }
    {
        std::vector<uint8_t> keys = KeyPacket(2, 1, "up", 1);
        keys[keys.size() - 8 - 3] = 100; // the name's length now runs past the end
        refused.push_back(keys);
    }
    {
        StreamPacketWriter writer(3);
        writer.SectionHeader(kTagKeys, 1);
        writer.Keys(std::vector<StreamKey>(InputStreamCaps::kMaxKeys + 1, StreamKey{"k", 1, 0}));
        refused.push_back(writer.Data());
    }
    refused.push_back(KeyPacket(4, 1, std::string(InputStreamCaps::kMaxNameBytes + 1, 'n'), 1));
    refused.push_back({1, 2, 3}); // shorter than a packet number

    stranger.SendTo(in->get_Port(), refused[0]);
    for (size_t i = 1; i < refused.size(); ++i)
        peer.SendTo(in->get_Port(), refused[i]);
    ASSERT_TRUE(in->WaitForDatagrams(static_cast<int64_t>(refused.size()), 2000));
    EXPECT_EQ(in->GetKeyState(Str("up"))->current, 0);
    EXPECT_EQ(in->get_Acceleration().x, 0.0f) << "a section before the fault is not applied either";
    in->SendAnswerAt(3.0f);
    EXPECT_TRUE(peer.Receive().empty()) << "nothing accepted, so nobody to answer";

    peer.SendTo(in->get_Port(), KeyPacket(5, 1, "up", 1));
    ASSERT_TRUE(in->WaitForDatagrams(static_cast<int64_t>(refused.size()) + 1, 2000));
    EXPECT_EQ(in->GetKeyState(Str("up"))->current, 1);
}

TEST_F(InputStreamTest, TheLevelsRemoteInputHandsTheTouchesOnAndAnswersForItsButtons)
{
    GameTests::ResetScene();
    Ref<RemoteInputReceiver> off = New<RederEngine::GameObject>(Str("Remote"))->AddComponent<RemoteInputReceiver>();
    off->port = 0;
    off->Start();
    off->Update();
    EXPECT_FALSE(off->IsReady()) << "the stream is off";
    EXPECT_EQ(off->get_Acceleration().z, 0.0f);
    EXPECT_FALSE(off->GetButton(Str("space")));

    InputStreamReceiver::Configure(true, nullptr, nullptr);
    Ref<RemoteInputReceiver> remote = New<RederEngine::GameObject>(Str("Remote"))->AddComponent<RemoteInputReceiver>();
    remote->port = 0;
    remote->Start();
    InputStreamReceiver::Configure(false, nullptr, nullptr);
    ASSERT_TRUE(remote->IsReady());
    Ref<InputStreamSender> out = InputStreamSender::Open(Str("127.0.0.1"), remote->device->get_Port());
    ASSERT_TRUE(out);
    StreamFrameInput frame;
    frame.screenWidth = RederEngine::Screen::get_width();
    frame.screenHeight = RederEngine::Screen::get_height();
    frame.acceleration[2] = -1;
    frame.touches.push_back({4, 0, 50, 25, 0});
    frame.keysHeld[4] = true;
    ASSERT_TRUE(out->SendFrame(frame));
    ASSERT_TRUE(remote->device->WaitForDatagrams(1, 2000));
    remote->Update();
    Ref<System::Array<InjectedTouch>> injected = TouchInputManager::get_Instance()->InjectedTouches;
    ASSERT_TRUE(injected);
    ASSERT_EQ(injected->get_Length(), 1);
    EXPECT_EQ((*injected)[0].Id, 4);
    EXPECT_NE(injected.Get(), remote->touches.Get()) << "the dispatcher gets a copy";
    EXPECT_EQ(remote->get_Acceleration().z, -1.0f);
    EXPECT_TRUE(remote->GetButton(Str("space")));
    out->Close();
    remote->OnDestroy();
    EXPECT_FALSE(remote->IsReady());
    GameTests::ResetScene();
}

} // namespace
