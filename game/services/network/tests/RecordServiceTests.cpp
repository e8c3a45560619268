// The director's record service over the telemetry client and a loopback server: devices become
// records, their recordings entries and details, and a recording's document an entry's data.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/data/BsonCodec.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/services/network/NetClient.h"
#include "game/services/network/NetDispatcher.h"
#include "game/services/network/RecordSummary.h"
#include "game/services/network/RecordService.h"
#include "game/services/network/TelemetryReader.h"
#include "game/services/network/tests/TelemetryServer.h"
#include "game/tests/GameTestSupport.h"

namespace
{
std::vector<uint8_t> Document()
{
    Ref<BsonObject> object = New<BsonObject>();
    object->set_Item(Str("n"), BsonValue::FromInt32(5));
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(object);
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// Registers with ids 7 and 9, lists one device with recordings 11 and 12, and hands out
// recording 12's document (any other recording is not found).
std::vector<uint8_t> ServerAnswer(int32_t op, int32_t askedRecord)
{
    TelemetryWriter w;
    switch (op)
    {
    case NetClient::kRegister:
        w.Int32(0);
        w.Int32(7);
        w.Int32(9);
        break;
    case NetClient::kListDevices:
        w.Int32(1);
        w.Text("dev-2");
        w.Text("Other");
        w.Text("Tablet");
        break;
    case NetClient::kListRecords:
        w.Int32(2);
        for (int32_t id : {11, 12})
        {
            w.Int32(id);
            w.Int64(System::DateTime(2026, 1, 2, 3, 4, 5, 1).ToBinary());
            w.Int64(100 + id);
            w.Float32(2.5f);
        }
        break;
    case NetClient::kGetRecord:
        w.Int32(askedRecord == 12 ? 12 : -1);
        w.Int64(0);
        w.Bytes(askedRecord == 12 ? Document() : std::vector<uint8_t>());
        break;
    default:
        break;
    }
    w.Int32(0);
    return w.Data();
}

class RecordServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NetDispatcher::RunQueued();
        GameTests::TakeLogEntries();
        StaticsOf<GameDirector>().NetworkSession = nullptr;
        StaticsOf<GameDirector>().Records = nullptr;
        config = Rooted<GameConfig>(GameConfig::Create());
        StaticsOf<GameConfig>().instance = config.Get();
    }
    void TearDown() override
    {
        if (Ref<EventRecorder> session = StaticsOf<GameDirector>().NetworkSession)
            if (Ref<NetClient> client = session->get_Sink())
                client->Stop();
        StaticsOf<GameDirector>().NetworkSession = nullptr;
        StaticsOf<GameDirector>().Records = nullptr;
        StaticsOf<GameConfig>().instance = nullptr;
        NetDispatcher::RunQueued();
    }
    void EnableNetwork(int32_t port)
    {
        config.Get()->networkEnabled = true;
        config.Get()->serverEndpoint = Str("127.0.0.1");
        config.Get()->serverPort = port;
    }
    template<class Done>
    void PumpUntil(Done done)
    {
        while (!done())
        {
            ASSERT_TRUE(NetDispatcher::WaitForPosted(5000)) << "nothing came back";
            NetDispatcher::RunQueued();
        }
    }

    Rooted<GameConfig> config;
};

TEST_F(RecordServiceTest, TheDirectorsServiceBrowsesTheServersDevicesRecordingsAndDocuments)
{
    int32_t askedRecord = 0;
    TelemetryServer server([&askedRecord](int32_t op) { return ServerAnswer(op, askedRecord); });
    EnableNetwork(server.Port());
    Ref<RecordService> service = GameDirector::get_RecordService();
    ASSERT_TRUE(service);
    EXPECT_EQ(GameDirector::get_RecordService().Get(), service.Get()) << "made once";

    Rooted<RecordService::Summaries> records;
    service->RequestList(System::ActionOf<RecordService::Summaries>::FromLambda([&](Ref<RecordService::Summaries> list) { records = Rooted<RecordService::Summaries>(list); }));
    PumpUntil([&] { return records.Get() != nullptr; });
    ASSERT_EQ(records.Get()->get_Count(), 1);
    Ref<RecordSummary> device = (*records.Get())[0];
    EXPECT_EQ(device->name->ToUtf8(), "dev-2");
    EXPECT_EQ(device->detail->ToUtf8(), "Other (Tablet)");
    EXPECT_EQ(device->tag, -1) << "no recording count before its recordings were listed";

    Rooted<RecordService::Entries> entries;
    Rooted<RecordDetails> details;
    service->RequestEntries(device, System::ActionOf<RecordService::Entries>::FromLambda([&](Ref<RecordService::Entries> list) { entries = Rooted<RecordService::Entries>(list); }));
    service->RequestDetails(device, System::ActionOf<RecordDetails>::FromLambda([&](Ref<RecordDetails> answer) { details = Rooted<RecordDetails>(answer); }));
    PumpUntil([&] { return entries.Get() != nullptr && details.Get() != nullptr; });
    ASSERT_EQ(entries.Get()->get_Count(), 2);
    Ref<RecordEntry> last = (*entries.Get())[1];
    EXPECT_EQ(last->id->ToUtf8(), "12");
    EXPECT_EQ(last->stamp->ToUtf8(), "2026-01-02 03:04:05");
    EXPECT_EQ(last->number, 112) << "the size in bytes";
    EXPECT_EQ(details.Get()->number, 2);
    ASSERT_EQ(details.Get()->items->get_Count(), 2);
    EXPECT_EQ((*details.Get()->items)[1]->text->ToUtf8(), "12 2026-01-02 03:04:05");
    EXPECT_FLOAT_EQ((*details.Get()->items)[1]->value.x, 2.5f);
    EXPECT_FLOAT_EQ((*details.Get()->items)[1]->value.y, 112.0f);

    struct Case
    {
        const char* id;
        bool payload;
    } cases[] = {{"12", true}, {"11", false}};
    for (const Case& c : cases)
    {
        askedRecord = std::stoi(c.id);
        Rooted<RecordEntryData> data;
        service->RequestEntryData(Str(c.id), System::ActionOf<RecordEntryData>::FromLambda([&](Ref<RecordEntryData> answer) { data = Rooted<RecordEntryData>(answer); }));
        PumpUntil([&] { return data.Get() != nullptr; });
        EXPECT_EQ(data.Get()->id->ToUtf8(), c.id);
        ASSERT_EQ(data.Get()->payload.Get() != nullptr, c.payload) << c.id;
        if (c.payload)
        {
            EXPECT_EQ(BsonCodec::Load(data.Get()->payload)->get_Item(Str("n"))->get_AsInt32(), 5);
        }
    }
    const std::vector<std::string> requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], "5 12");
    EXPECT_EQ(requests.back(), "5 11");
}

TEST_F(RecordServiceTest, AnIdThatIsNoRecordingNumberAnswersAtOnceWithoutAskingTheServer)
{
    TelemetryServer server([](int32_t op) { return ServerAnswer(op, 0); });
    EnableNetwork(server.Port());
    Ref<RecordService> service = GameDirector::get_RecordService();
    ASSERT_TRUE(service);
    for (const char* id : {"x1", "", "99999999999"})
    {
        Rooted<RecordEntryData> data;
        service->RequestEntryData(Str(id), System::ActionOf<RecordEntryData>::FromLambda([&](Ref<RecordEntryData> answer) { data = Rooted<RecordEntryData>(answer); }));
        ASSERT_TRUE(data.Get()) << id;
        EXPECT_FALSE(data.Get()->payload) << id;
    }
    EXPECT_TRUE(GameTests::TakeLogEntries().size() >= 3);
    for (const std::string& request : server.Requests())
        EXPECT_NE(request.rfind("5 ", 0), 0u) << request;
}

TEST_F(RecordServiceTest, AnUnreachableServersListIsNone)
{
    EnableNetwork(ClosedLoopbackPort());
    Ref<RecordService> service = GameDirector::get_RecordService();
    ASSERT_TRUE(service);
    bool answered = false;
    Rooted<RecordService::Summaries> records;
    service->RequestList(System::ActionOf<RecordService::Summaries>::FromLambda([&](Ref<RecordService::Summaries> list) {
        answered = true;
        records = Rooted<RecordService::Summaries>(list);
    }));
    PumpUntil([&] { return answered; });
    EXPECT_FALSE(records.Get());
}

TEST_F(RecordServiceTest, TheDirectorHasNoServiceWhileTheNetworkIsOffOrItsSessionHasNoClient)
{
    EXPECT_FALSE(GameDirector::get_RecordService()) << "off by default";
    config.Get()->networkEnabled = true;
    config.Get()->networkDisabledCode = 1;
    EXPECT_FALSE(GameDirector::get_RecordService()) << "a session without a client";
    EXPECT_TRUE(StaticsOf<GameDirector>().NetworkSession);
}
} // namespace
