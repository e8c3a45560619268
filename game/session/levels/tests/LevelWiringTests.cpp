// Numbered wires between level elements: the flat list and the output table, replies, unwired
// and missing outputs, re-entrant firings, cycles and destroyed targets; and the level address's key.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/SceneDouble.h"


namespace
{
using GameTests::WireProbe;
using RederEngine::GameObject;

class LevelWiringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        log = New<System::Collections::Generic::List<System::String>>();
        sender = New<GameObject>(Str("sender"))->AddComponent<LevelElement>();
    }
    Ref<WireProbe> Probe(const char* label, Ref<System::Object> reply = nullptr)
    {
        Ref<WireProbe> probe = New<GameObject>(Str(label))->AddComponent<WireProbe>();
        probe->label = Str(label);
        probe->reply = reply;
        probe->sender = sender;
        probe->log = log;
        return probe;
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            lines.push_back(log->get_Item(i)->ToUtf8());
        log->Clear();
        return lines;
    }
    static Ref<LevelElement::ConnectionList> Wires(int32_t inputId, Ref<LevelElement> first, Ref<LevelElement> second)
    {
        Ref<LevelElement::ConnectionList> list = New<LevelElement::ConnectionList>();
        const int32_t count = (first ? 1 : 0) + (second ? 1 : 0);
        list->connections = System::Array<LevelElement::Connection>::New(count);
        int32_t i = 0;
        for (Ref<LevelElement> target : {first, second})
        {
            if (!target)
                continue;
            Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
            wire->target = target;
            wire->inputId = inputId;
            (*list->connections)[i++] = wire;
        }
        return list;
    }
    // Three outputs: 0 to a, 1 to nothing, 2 to a and b.
    void Table(Ref<LevelElement> a, Ref<LevelElement> b)
    {
        sender->outputs = New<LevelElement::OutputTable>();
        sender->outputs->outputs = System::Array<LevelElement::ConnectionList>::New(3);
        (*sender->outputs->outputs)[0] = Wires(0, a, nullptr);
        (*sender->outputs->outputs)[1] = Wires(1, nullptr, nullptr);
        (*sender->outputs->outputs)[2] = Wires(2, a, b);
    }
    Ref<LevelElement> sender;
    Ref<System::Collections::Generic::List<System::String>> log;
};

TEST_F(LevelWiringTest, TwoWiresOfOneOutputServeBothInOrderAndAnswerTheLastReply)
{
    sender->Connect(1, Probe("a", Box(7)), 3);
    sender->Connect(1, Probe("b"), 4);
    sender->Connect(5, Probe("c", Box(9)), 0);
    EXPECT_EQ(sender->FireOutput(1, Box(1.0f)).Get(), nullptr) << "the second target's null reply";
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:3", "b:4"}));
    EXPECT_EQ(sender->FireOutput(2, nullptr).Get(), nullptr);
    EXPECT_TRUE(Log().empty()) << "an unwired output calls nothing";
    EXPECT_EQ(Unbox<int32_t>(sender->FireOutput(5, nullptr)), 9);
}

TEST_F(LevelWiringTest, TheOutputTableAnswersNullPastItsEndAndRefusesNegativePositions)
{
    Ref<WireProbe> a = Probe("a", Box(1));
    Table(a, Probe("b", Box(2)));
    EXPECT_EQ(Unbox<int32_t>(sender->FireOutputAt(2, nullptr)), 2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:2", "b:2"}));
    EXPECT_EQ(sender->FireOutputAt(1, nullptr).Get(), nullptr) << "an output without wires";
    EXPECT_EQ(sender->FireOutputAt(3, nullptr).Get(), nullptr);
    EXPECT_TRUE(Log().empty());
    EXPECT_THROW(sender->FireOutputAt(-1, nullptr), ThrownException);
    EXPECT_EQ(sender->GetOutputConnections(3).Get(), nullptr);
    EXPECT_EQ(sender->GetOutputConnections(0)->get_Length(), 1);
    EXPECT_THROW(sender->FireOutput(0, nullptr), ThrownException) << "no flat wiring";
}

TEST_F(LevelWiringTest, AHandlerFiringItsSenderAgainFinishesBeforeTheOuterLoopGoesOn)
{
    sender->Connect(1, Probe("a"), 9);
    sender->Connect(1, Probe("b"), 1);
    sender->Connect(2, Probe("inner"), 2);
    sender->FireOutput(1, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:9", "inner:2", "b:1"}));
}

TEST_F(LevelWiringTest, ACycleStopsAtTheDepthLimitAndADestroyedTargetStopsTheFiring)
{
    Ref<WireProbe> loop = Probe("loop");
    loop->Connect(8, loop, 8);
    EXPECT_THROW(loop->OnInput(8, nullptr), ThrownException);
    EXPECT_EQ(int32_t(Log().size()), LevelElement::kMaxFiringDepth + 1);
    EXPECT_EQ(StaticsOf<LevelElement>().firingDepth, 0) << "the depth unwinds";

    Ref<WireProbe> gone = Probe("gone");
    sender->Connect(3, Probe("first"), 0);
    sender->Connect(3, gone, 0);
    sender->Connect(3, Probe("last"), 0);
    RederEngine::Object::DestroyImmediate(gone->get_gameObject());
    EXPECT_THROW(sender->FireOutput(3, nullptr), ThrownException);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first:0"}));
}

TEST(LevelAddressKeyTest, TheKeyJoinsTheIndicesWithDots)
{
    Ref<LevelAddress> address = New<LevelAddress>(0, 0, 0);
    EXPECT_EQ(address->ToKey()->ToUtf8(), "0.0.0.-1");
    address->subMap = 2;
    address->world = 3;
    EXPECT_EQ(address->ToKey()->ToUtf8(), "3.0.0.2");
}
} // namespace
