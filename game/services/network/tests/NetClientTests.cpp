#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/web/bindings/WebRequestABI.h"
#include "engine/web/tls/TlsInterface.h"
#include "game/framework/data/BsonCodec.h"
#include "game/services/network/EventRecorder.h"
#include "game/services/network/NetClient.h"
#include "game/services/network/NetDispatcher.h"
#include "game/services/network/TelemetryReader.h"
#include "game/services/network/TelemetryDevice.h"
#include "game/services/network/TextFetch.h"
#include "game/services/network/tests/FakeWebRequests.h"
#include "game/services/network/tests/TelemetryServer.h"
#include "game/tests/GameTestSupport.h"
#include "tests/support/TestCertificates.h"

namespace
{
std::vector<uint8_t> Reply(const std::function<void(TelemetryWriter&)>& fill)
{
    TelemetryWriter writer;
    fill(writer);
    return writer.Data();
}

// Answers every operation plainly; register answers `status` with ids 7 and 9.
TelemetryServer::Answer PlainAnswers(int32_t status = 0)
{
    return [status](int32_t op) {
        return Reply([&](TelemetryWriter& w) {
            if (op == 6)
            {
                w.Int32(status);
                if (status == 0)
                {
                    w.Int32(7);
                    w.Int32(9);
                }
                return;
            }
            if (op == 3)
            {
                w.Int32(1);
                w.Text("dev-2");
                w.Text("Other");
                w.Text("Tablet");
            }
            w.Int32(0);
        });
    };
}

// The host lookups' downloads on the engine's side: each one's coroutine is kept for the test to
// step, and its web request answers the text the test gives (none: a failed download).
struct FakeLookups
{
    std::vector<Rooted<TextFetch>> routines;
};
FakeLookups s_Lookups;

void InstallFakeLookups()
{
    using namespace icall;
    EnterInternalCall<MonoBehaviour_IsObjectMonoBehaviour::Function>(MonoBehaviour_IsObjectMonoBehaviour::kName, [](System::Object*) { return true; });
    EnterInternalCall<MonoBehaviour_StartCoroutineManaged2::Function>(MonoBehaviour_StartCoroutineManaged2::kName,
                                                                       [](System::Object*, System::Object* routine) -> System::Object* {
                                                                           Ref<TextFetch> fetch = Cast<TextFetch>(Ref<System::Object>(routine));
                                                                           fetch->MoveNext(); // the first step runs at once
                                                                           s_Lookups.routines.emplace_back(fetch);
                                                                           return nullptr;
                                                                       });
    InstallFakeWebRequests();
}

// Ends the lookup's download with the text, or with a failure for none.
void AnswerLookup(size_t index, const char* text)
{
    FakeWeb().networkError = text == nullptr;
    FakeWeb().body = text ? text : "";
    s_Lookups.routines.at(index).Get()->MoveNext();
}

bool HasEntry(const std::vector<std::string>& log, const std::string& part)
{
    for (const std::string& entry : log)
        if (entry.find(part) != std::string::npos)
            return true;
    return false;
}

class NetClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What earlier tests left queued (a director's lookup) runs now, without the web.
        InstallFakeLookups();
        NetDispatcher::RunQueued();
        s_Lookups.routines.clear();
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        for (Rooted<NetClient>& client : clients)
            client.Get()->Stop();
        NetDispatcher::RunQueued();
        s_Lookups.routines.clear();
    }

    Ref<NetClient> Make(const char* host, const char* lookup, int32_t port, bool tls = false)
    {
        Ref<DeviceInfo> device = New<DeviceInfo>();
        device->id = Str("dev-1");
        device->model = Str("Phone");
        device->name = Str("Mine");
        Ref<NetClient> client = NetClient::Create(host ? Str(host) : nullptr, lookup ? Str(lookup) : nullptr, port, Str("Game"), Str("key-9"), device, tls);
        clients.emplace_back(client);
        return client;
    }
    // Runs the dispatcher, as frames would, until `done`.
    template<class Done>
    void PumpUntil(Done done)
    {
        while (!done())
        {
            ASSERT_TRUE(NetDispatcher::WaitForPosted(5000)) << "nothing came back";
            NetDispatcher::RunQueued();
        }
    }
    std::vector<Rooted<NetClient>> clients;
};

TEST(TelemetryWireTest, TextsCarryASevenBitLengthAndCountsAreCheckedBeforeAllocating)
{
    TelemetryWriter writer;
    writer.Text(std::string(200, 'a'));
    ASSERT_EQ(writer.Data().size(), 202u);
    EXPECT_EQ(writer.Data()[0], 0xC8);
    EXPECT_EQ(writer.Data()[1], 0x01);
    std::vector<uint8_t> bytes = writer.Data();
    TelemetryReader reader(MemoryByteSource(bytes.data(), bytes.size()));
    EXPECT_EQ(reader.Text(), std::string(200, 'a'));

    struct Refused
    {
        const char* what;
        std::vector<uint8_t> reply;
        std::function<void(TelemetryReader&)> read;
    };
    const std::vector<Refused> refused = {
        {"a record of 2^31 bytes", Reply([](TelemetryWriter& w) { w.Int32(4); w.Int64(0); w.Int32(INT32_MIN); }), [](TelemetryReader& r) { ReadRecordReply(r); }},
        {"more entries than the cap", Reply([](TelemetryWriter& w) { w.Int32(TelemetryWireCaps::kMaxEntries + 1); }),
         [](TelemetryReader& r) { std::vector<TelemetryRecordEntry> out; ReadRecordListReply(r, out); }},
        {"a negative device count", Reply([](TelemetryWriter& w) { w.Int32(-1); }), [](TelemetryReader& r) { std::vector<TelemetryDevice> out; ReadDeviceListReply(r, out); }},
        {"a text above the cap", std::vector<uint8_t>{0x81, 0x80, 0x01}, [](TelemetryReader& r) { r.Text(); }},
        {"a length of six groups", std::vector<uint8_t>{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, [](TelemetryReader& r) { r.Text(); }},
        {"a reply cut short", Reply([](TelemetryWriter& w) { w.Int32(2); w.Text("x"); }),
         [](TelemetryReader& r) { std::vector<TelemetryDevice> out; ReadDeviceListReply(r, out); }},
    };
    for (const Refused& entry : refused)
    {
        TelemetryReader bad(MemoryByteSource(entry.reply.data(), entry.reply.size()));
        EXPECT_THROW(entry.read(bad), TelemetryWireError) << entry.what;
    }
}

TEST_F(NetClientTest, RegisteringGivesOneOnStatusZeroTwoOnAnyOtherAndThreeWhenUnreachable)
{
    struct Case
    {
        int32_t status; // -1: nothing listens
        uint8_t result;
        int32_t ownId;
    };
    for (const Case& c : {Case{0, 1, 7}, Case{5, 2, 0}, Case{-1, 3, 0}})
    {
        TelemetryServer server(PlainAnswers(c.status));
        Ref<NetClient> client = Make("127.0.0.1", nullptr, c.status < 0 ? ClosedLoopbackPort() : server.Port());
        int32_t result = -1;
        client->Register(System::ActionOf<uint8_t>::FromLambda([&result](uint8_t code) { result = code; }));
        PumpUntil([&] { return result >= 0; });
        EXPECT_EQ(result, c.result) << c.status;
        EXPECT_EQ(client->ownId, c.ownId) << c.status;
        EXPECT_EQ(client->uploadId, c.ownId == 7 ? 9 : 0) << c.status;
        if (c.status >= 0)
        {
            ASSERT_TRUE(server.WaitForRequests(2));
            EXPECT_EQ(server.Requests()[0], std::string("1 ") + NetClient::kHelloText);
            EXPECT_EQ(server.Requests()[1], "6 dev-1 key-9 Phone Mine");
        }
    }
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    EXPECT_FALSE(HasEntry(log, "key-9")) << "the access key never reaches the log";
    EXPECT_FALSE(HasEntry(log, "dev-1")) << "nor the device identifier";
}

TEST_F(NetClientTest, RequestsRunInOrderAndCarryTheRegisteredIds)
{
    TelemetryServer server([](int32_t op) {
        return Reply([op](TelemetryWriter& w) {
            if (op == 6)
            {
                w.Int32(0);
                w.Int32(7);
                w.Int32(9);
                return;
            }
            if (op == 4)
            {
                w.Int32(2);
                for (int32_t id : {11, 12})
                {
                    w.Int32(id);
                    w.Int64(System::DateTime(2026, 1, 2, 3, 4, 5, 1).ToBinary());
                    w.Int64(100 + id);
                    w.Float32(2.5f);
                }
            }
            if (op == 3)
            {
                w.Int32(1);
                w.Text("dev-2");
                w.Text("Other");
                w.Text("Tablet");
            }
            w.Int32(op == 2 ? 77 : 0);
        });
    });
    Ref<NetClient> client = Make("127.0.0.1", nullptr, server.Port());
    bool registered = false;
    Rooted<DeviceList> devices;
    Rooted<RecordList> records;
    client->Register(System::ActionOf<uint8_t>::FromLambda([&registered](uint8_t) { registered = true; }));
    Ref<EventRecording> recording = New<EventRecording>();
    recording->Add(New<RecordedEvent>(Str("tap"), EventRecorder::Vector2ToBson(1, 2), 0.5f));
    client->Upload(recording, 1.5f);
    client->ListDevices(System::ActionOf<DeviceList>::FromLambda([&devices](Ref<DeviceList> list) { devices = Rooted<DeviceList>(list); }));
    PumpUntil([&] { return devices.Get() != nullptr; });
    ASSERT_EQ(devices.Get()->devices->get_Length(), 1);
    Ref<DeviceInfo> other = (*devices.Get()->devices)[0];
    EXPECT_EQ(other->label->ToUtf8(), "dev-2");
    EXPECT_EQ(other->model->ToUtf8(), "Tablet");
    client->ListRecords(other, System::ActionOf<RecordList>::FromLambda([&records](Ref<RecordList> list) { records = Rooted<RecordList>(list); }));
    PumpUntil([&] { return records.Get() != nullptr; });

    EXPECT_TRUE(registered);
    ASSERT_EQ(records.Get()->records->get_Length(), 2);
    EXPECT_EQ(Unbox<int32_t>((*records.Get()->records)[1]->id), 12);
    EXPECT_EQ((*records.Get()->records)[1]->size, 112);
    EXPECT_EQ((*records.Get()->records)[1]->date.get_Year(), 2026);
    EXPECT_EQ(other->recordCount, 2);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[2], "2 9 dev-1 Mine Phone 1.500000 bytes:" + std::to_string(recording->ToBytes()->get_Length()));
    EXPECT_EQ(requests[3], "3 7");
    EXPECT_EQ(requests[4], "4 dev-2 7");
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "answered 77"));
}

TEST_F(NetClientTest, AFetchedRecordHasADocumentOnlyForANonNegativeIdAndOversizedRepliesAreRefused)
{
    std::vector<uint8_t> document;
    {
        Ref<BsonObject> object = New<BsonObject>();
        object->set_Item(Str("n"), BsonValue::FromInt32(5));
        Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(object);
        document.assign(bytes->begin(), bytes->end());
    }
    struct Case
    {
        int32_t id;
        int32_t byteCount; // INT32_MIN announces 2^31 bytes
        bool document;
    };
    for (const Case& c : {Case{3, 0, true}, Case{-1, 0, false}, Case{3, INT32_MIN, false}})
    {
        TelemetryServer server([&](int32_t op) {
            return Reply([&](TelemetryWriter& w) {
                if (op != 5)
                {
                    w.Int32(0);
                    return;
                }
                w.Int32(c.id);
                w.Int64(0);
                if (c.byteCount == INT32_MIN)
                    w.Int32(INT32_MIN);
                else
                    w.Bytes(document);
                w.Int32(0);
            });
        });
        Ref<NetClient> client = Make("127.0.0.1", nullptr, server.Port());
        Rooted<RecordReply> reply;
        client->GetRecord(Box(int32_t{3}), System::ActionOf<RecordReply>::FromLambda([&reply](Ref<RecordReply> r) { reply = Rooted<RecordReply>(r); }));
        PumpUntil([&] { return reply.Get() != nullptr; });
        EXPECT_EQ(reply.Get()->document.Get() != nullptr, c.document) << c.id << " " << c.byteCount;
        if (c.document)
        {
            EXPECT_EQ(reply.Get()->document->get_Item(Str("n"))->get_AsInt32(), 5);
        }
        if (c.byteCount == INT32_MIN)
        {
            EXPECT_FALSE(reply.Get()->id) << "a refused reply leaves the fields empty";
        }
        EXPECT_EQ(server.Requests().back(), "5 3");
    }
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "byte count is out of range"));
}

TEST_F(NetClientTest, ALookupAnswerOfSeventeenCharactersBecomesTheHostAndQueuedRequestsWaitForIt)
{
    TelemetryServer server(PlainAnswers());
    Ref<NetClient> client = Make(nullptr, "https://telemetry.test/host", server.Port());
    std::vector<int32_t> order;
    client->Register(System::ActionOf<uint8_t>::FromLambda([&order](uint8_t) { order.push_back(6); }));
    client->ListDevices(System::ActionOf<DeviceList>::FromLambda([&order](Ref<DeviceList>) { order.push_back(3); }));
    NetDispatcher::RunQueued(); // starts the download
    ASSERT_EQ(s_Lookups.routines.size(), 1u);
    EXPECT_EQ(client->get_HostState(), 0);
    EXPECT_TRUE(server.Requests().empty()) << "nothing runs before the lookup's answer";

    const std::string seventeen = "127.0.0.000000001";
    ASSERT_EQ(seventeen.size(), 17u);
    AnswerLookup(0, seventeen.c_str());
    PumpUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<int32_t>{6, 3}));
    EXPECT_EQ(client->get_Host()->ToUtf8(), seventeen);
    EXPECT_EQ(client->get_HostState(), 1);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].substr(0, 1), "6");
    EXPECT_EQ(requests[2], "3 7") << "the second request carries the first one's registration";
}

TEST_F(NetClientTest, AnUnusableLookupAnswerLeavesNoHostAndTheNextRequestLooksUpAgain)
{
    Ref<NetClient> client = Make(nullptr, "https://telemetry.test/host", 9);
    NetDispatcher::RunQueued();
    ASSERT_EQ(s_Lookups.routines.size(), 1u);
    int32_t results = 0;
    // Eighteen characters, not a plain host, a failed download (null).
    for (const char* answer : {"127.0.0.0000000001", "evil.test/x", static_cast<const char*>(nullptr)})
    {
        AnswerLookup(s_Lookups.routines.size() - 1, answer);
        EXPECT_EQ(client->get_HostState(), 2) << (answer ? answer : "null");
        client->Register(System::ActionOf<uint8_t>::FromLambda([&results](uint8_t code) { results += code; }));
        NetDispatcher::RunQueued();
    }
    EXPECT_EQ(s_Lookups.routines.size(), 4u) << "every request after an unusable answer looks up again";
    AnswerLookup(3, "bad host");
    PumpUntil([&] { return results == 9; }); // three refused registrations, result 3 each
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "no usable host"));
}

TEST_F(NetClientTest, APlainHttpLookupAddressIsRefusedAndTheWorkerEnds)
{
    Ref<NetClient> client = Make(nullptr, "http://telemetry.test/host", 9);
    NetDispatcher::RunQueued();
    EXPECT_TRUE(s_Lookups.routines.empty());
    client->Join();
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "not an https address"));
}

TEST_F(NetClientTest, TheQuitNotificationWithNothingQueuedEndsTheWorker)
{
    TelemetryServer server(PlainAnswers());
    Ref<NetClient> client = Make("127.0.0.1", nullptr, server.Port());
    ASSERT_TRUE(server.WaitForRequests(1));
    Ref<System::Action> quitting = StaticsOf<NetDispatcher>().Quitting;
    ASSERT_TRUE(quitting);
    quitting->Invoke();
    client->Join();
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    EXPECT_TRUE(HasEntry(log, "woken with nothing queued"));
    EXPECT_TRUE(HasEntry(log, NetClient::kStopText));

    bool ran = false;
    client->Register(System::ActionOf<uint8_t>::FromLambda([&ran](uint8_t) { ran = true; }));
    NetDispatcher::RunQueued();
    EXPECT_FALSE(ran) << "the worker has ended, so nothing runs the request";
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(NetClientTest, ManyRequestsQueuedOneAfterAnotherAllRun)
{
    TelemetryServer server(PlainAnswers());
    Ref<NetClient> client = Make("127.0.0.1", nullptr, server.Port());
    int32_t answered = 0;
    for (int i = 0; i < 25; ++i)
    {
        client->Register(System::ActionOf<uint8_t>::FromLambda([&answered](uint8_t) { ++answered; }));
        PumpUntil([&] { return answered == i + 1; });
    }
    EXPECT_EQ(server.Requests().size(), 26u);
}

TEST_F(NetClientTest, ARequestBeyondTenPendingIsRefusedWithTheSemaphoreError)
{
    TelemetryServer server(PlainAnswers());
    // Nothing runs until the host lookup answers, so every request stays pending.
    Ref<NetClient> client = Make(nullptr, "https://telemetry.test/host", server.Port());
    int32_t answered = 0;
    Ref<System::ActionOf<uint8_t>> count = System::ActionOf<uint8_t>::FromLambda([&answered](uint8_t) { ++answered; });
    for (int i = 0; i < 9; ++i) // the hello exchange is the tenth
        client->Register(count);
    bool refused = false;
    try
    {
        client->Register(count);
    }
    catch (const ThrownException& thrown)
    {
        refused = thrown.As<System::Threading::SemaphoreFullException>().Get() != nullptr;
    }
    EXPECT_TRUE(refused);
    EXPECT_NO_THROW(client->RecordingFinished(New<EventRecording>(), 1.0f)) << "the recorder's upload is dropped instead";
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "the recording is dropped"));
    NetDispatcher::RunQueued();
    ASSERT_EQ(s_Lookups.routines.size(), 1u);
    AnswerLookup(0, "127.0.0.1");
    PumpUntil([&] { return answered == 9; });
    EXPECT_EQ(server.Requests().size(), 10u) << "the refused request was never queued";
}
TEST_F(NetClientTest, OverTlsTheServersCertificateIsCheckedAgainstTheHostName)
{
    TestCertificateAuthority authority;
    const std::string caPath = testing::TempDir() + "/telemetry-ca.pem";
    std::ofstream(caPath) << authority.GetCertificatePem();
    tls::SetDefaultCAFile(caPath.c_str());
    RuntimeInstallTlsInterface(&GetTlsInterface());
    struct Case
    {
        TestLeafKind leaf;
        uint8_t result;
    };
    for (const Case& c : {Case{TestLeafKind::Good, 1}, Case{TestLeafKind::SelfSigned, 3}, Case{TestLeafKind::WrongName, 3}})
    {
        const TestCertificate leaf = authority.MakeLeaf(c.leaf);
        TelemetryServer server(PlainAnswers(), leaf.certificatePem, leaf.keyPem);
        Ref<NetClient> client = Make("localhost", nullptr, server.Port(), true);
        int32_t result = -1;
        client->Register(System::ActionOf<uint8_t>::FromLambda([&result](uint8_t code) { result = code; }));
        PumpUntil([&] { return result >= 0; });
        EXPECT_EQ(result, c.result) << static_cast<int>(c.leaf);
    }
    EXPECT_TRUE(HasEntry(GameTests::TakeLogEntries(), "certificate was refused"));
    RuntimeInstallTlsInterface(nullptr);
}
} // namespace
