// The player connection's bookkeeping over a recording native side, as a development tool would
// drive it through the engine's callbacks.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/PlayerConnection.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine::Networking::PlayerConnection;
using RederEngine::Events::RederAction1;

namespace
{
class PlayerConnectionApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        native = New<ApiTests::RecordingConnection>();
        StaticsOf<PlayerConnection>().s_NativeApi = Ref<System::Object>(native.Get());
        connection = New<PlayerConnection>();
        StaticsOf<PlayerConnection>().s_Instance = connection;
        connection->m_CachedPtr = &connectionNative;
    }
    void TearDown() override
    {
        SetClock(nullptr);
        SetWaitClock(nullptr);
        StaticsOf<PlayerConnection>().s_NativeApi = nullptr;
        StaticsOf<PlayerConnection>().s_Instance = nullptr;
    }

    static System::Guid ConnectionTestGuid() { return System::Guid::Parse(Str("0a1b2c3d-0000-4000-8000-000000000001")); }
    static Ref<RederAction1<Ref<MessageArgs>>> Counter(int& count)
    {
        return RederAction1<Ref<MessageArgs>>::FromLambda([&count](Ref<MessageArgs>) { ++count; });
    }

    int connectionNative = 0;
    Ref<ApiTests::RecordingConnection> native;
    Ref<PlayerConnection> connection;
};

TEST_F(PlayerConnectionApi, OneRecordAGuidRegisteredNativelyOnce)
{
    int first = 0, second = 0;
    Ref<RederAction1<Ref<MessageArgs>>> a = Counter(first);
    Ref<RederAction1<Ref<MessageArgs>>> b = Counter(second);
    connection->Register(ConnectionTestGuid(), a);
    connection->Register(ConnectionTestGuid(), b);
    EXPECT_EQ(1, native->registers);
    EXPECT_EQ(1, connection->m_Events->m_Subscribers->get_Count());

    Ref<MessageArgs> heard;
    Ref<RederAction1<Ref<MessageArgs>>> keep = RederAction1<Ref<MessageArgs>>::FromLambda([&heard](Ref<MessageArgs> arguments) { heard = arguments; });
    connection->Register(ConnectionTestGuid(), keep);
    const char payload[] = "hi";
    PlayerConnection::MessageCallbackInternal(const_cast<char*>(payload), 2, 4, ConnectionTestGuid().ToString());
    EXPECT_EQ(1, first);
    EXPECT_EQ(1, second);
    ASSERT_NE(nullptr, heard.Get());
    EXPECT_EQ(4, heard->m_PlayerId);
    ASSERT_EQ(2, heard->m_Data->get_Length());
    EXPECT_EQ('h', (*heard->m_Data)[0]);
    connection->Unregister(ConnectionTestGuid(), keep);

    connection->Unregister(ConnectionTestGuid(), a);
    EXPECT_EQ(1, connection->m_Events->m_Subscribers->get_Count()) << "one callback left";
    EXPECT_EQ(0, native->unregisters);
    connection->Unregister(ConnectionTestGuid(), b);
    EXPECT_EQ(0, connection->m_Events->m_Subscribers->get_Count());
    EXPECT_EQ(1, native->unregisters);

    connection->Unregister(System::Guid::Parse(Str("ffffffff-0000-4000-8000-000000000001")), a);
    EXPECT_EQ(2, native->unregisters) << "an unknown GUID unregisters natively too";
}

TEST_F(PlayerConnectionApi, AMessageNoOneListensForLogsOneError)
{
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 1, ConnectionTestGuid().ToString());
    ASSERT_EQ(1u, ApiTests::EngineSide::logEntries.size());
    EXPECT_EQ(0u, ApiTests::EngineSide::logEntries[0].rfind("0|", 0)) << ApiTests::EngineSide::logEntries[0];
}

TEST_F(PlayerConnectionApi, BlockingWithNoTimeNeverPolls)
{
    EXPECT_FALSE(connection->BlockUntilReceive(ConnectionTestGuid(), 0));
    EXPECT_EQ(0, native->polls);
    EXPECT_EQ(1, native->unregisters);
    EXPECT_EQ(0, connection->m_Events->m_Subscribers->get_Count());
}

// A headless host's engine clock stands still until the next tick, which cannot come while the
// main thread waits here; the time-out is the wait clock's.
TEST_F(PlayerConnectionApi, BlockingEndsAtTheTimeOutWhileTheEngineClockStandsStill)
{
    ManualClock engineClock, waitClock;
    SetClock(&engineClock);
    SetWaitClock(&waitClock);
    native->waitClock = &waitClock;
    EXPECT_FALSE(connection->BlockUntilReceive(ConnectionTestGuid(), 5));
    EXPECT_EQ(5, native->polls);
    EXPECT_EQ(1, native->unregisters);
    EXPECT_EQ(0, connection->m_Events->m_Subscribers->get_Count());

    native->polls = 0;
    native->deliverAtPoll = 2;
    native->deliverGuid = ConnectionTestGuid().ToString();
    EXPECT_TRUE(connection->BlockUntilReceive(ConnectionTestGuid(), 100)) << "a message ends the wait";
    EXPECT_EQ(2, native->polls);
    EXPECT_EQ(0, connection->m_Events->m_Subscribers->get_Count());
}

TEST_F(PlayerConnectionApi, ANewConnectionListenerHearsThePlayersAlreadyThere)
{
    PlayerConnection::ConnectedCallbackInternal(3);
    PlayerConnection::ConnectedCallbackInternal(5);
    std::vector<int32_t> heard;
    connection->RegisterConnection(RederAction1<int32_t>::FromLambda([&heard](int32_t id) { heard.push_back(id); }));
    EXPECT_EQ((std::vector<int32_t>{3, 5}), heard);
    PlayerConnection::ConnectedCallbackInternal(8);
    EXPECT_EQ((std::vector<int32_t>{3, 5, 8}), heard);
    PlayerConnection::DisconnectedCallback(3);
    EXPECT_EQ(2, connection->m_ConnectedPlayers->get_Count());
}

TEST_F(PlayerConnectionApi, EmptyGuidsAreRefusedAndTheStubsNeverConnect)
{
    EXPECT_THROW(connection->Register(System::Guid::Empty, nullptr), ThrownException);
    EXPECT_THROW(connection->Send(System::Guid::Empty, nullptr), ThrownException);
    EXPECT_EQ(0, native->sends);

    StaticsOf<PlayerConnection>().s_NativeApi = nullptr;
    EnterInternalCall<icall::PlayerConnectionInternal_IsConnected::Function>(icall::PlayerConnectionInternal_IsConnected::kName, [] { return false; });
    EnterInternalCall<icall::PlayerConnectionInternal_TrySendMessage::Function>(icall::PlayerConnectionInternal_TrySendMessage::kName,
                                                                                 [](ManagedStringRef, System::Object*, int32_t) { return false; });
    EXPECT_FALSE(connection->get_isConnected());
    EXPECT_FALSE(connection->TrySend(ConnectionTestGuid(), System::Array<uint8_t>::New(1)));
}
} // namespace
