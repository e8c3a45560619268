// The value logic elements: what each input stores, fires and replies.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/logic/ArithmeticElements.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/world/logic/EditorLogSlot.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::WireProbe;
using RederEngine::GameObject;
using RederEngine::Vector3;

class ValueElementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        log = New<System::Collections::Generic::List<System::String>>();
    }
    Ref<WireProbe> MakeProbe(const char* label)
    {
        Ref<WireProbe> probe = New<GameObject>(Str(label))->AddComponent<WireProbe>();
        probe->label = Str(label);
        probe->log = log;
        probe->values = New<System::Collections::Generic::List<System::Object>>();
        return probe;
    }
    std::string TakeLog()
    {
        std::string text;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            text += (*log)[i]->ToUtf8() + " ";
        log->Clear();
        return text;
    }
    Ref<System::Collections::Generic::List<System::String>> log;
};

TEST_F(ValueElementTest, AFloatRepliesItsValueAndFiresOnlyWhereItChanged)
{
    Ref<FloatElement> element = New<GameObject>(Str("float"))->AddComponent<FloatElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    element->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}});

    EXPECT_EQ(Unbox<float>(element->OnInput(1, Box(2.5f))), 2.5f);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Unbox<float>(element->OnInput(4, nullptr)), 3.5f) << "input 4 ignores its value";
    EXPECT_EQ(TakeLog(), "p:1 ");
    EXPECT_EQ(Unbox<float>((*probe->values)[0]), 3.5f);
    EXPECT_EQ(Unbox<float>(element->OnInput(0, nullptr)), 3.5f);
    EXPECT_EQ(TakeLog(), "p:1 p:0 ");
    EXPECT_EQ((*probe->values)[2].Get(), element.Get()) << "position 0 carries the element itself";
    EXPECT_EQ(Unbox<float>(element->OnInput(3, Box(1.0f))), 2.5f);
    EXPECT_EQ(Unbox<float>(element->OnInput(5, nullptr)), 2.5f);
    EXPECT_EQ(TakeLog(), "p:1 ");
    EXPECT_THROW(element->OnInput(2, Str("x")), ThrownException);
    EXPECT_EQ(element->value, 2.5f) << "a bad value changes nothing";
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ValueElementTest, APersistentFloatFiresOnTheThirdFrameAfterStartAndAfterARestore)
{
    Ref<PersistentFloatElement> element = New<GameObject>(Str("persistent"))->AddComponent<PersistentFloatElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    element->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}});
    element->value = 2.0f;
    const auto frames = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (element->get_enabled())
                element->Update();
    };
    element->Start();
    frames(2);
    EXPECT_EQ(TakeLog(), "");
    frames(5);
    EXPECT_EQ(TakeLog(), "p:1 ") << "once, on the third frame";
    EXPECT_EQ(Unbox<float>(element->GetState()), 2.0f);

    Ref<IPersistentState> state = element;
    state->SetState(Box(7.0f));
    frames(2);
    EXPECT_EQ(TakeLog(), "");
    frames(1);
    EXPECT_EQ(TakeLog(), "p:1 ");
    EXPECT_EQ(Unbox<float>((*probe->values)[1]), 7.0f);
    EXPECT_EQ(state->BitCount(), 0);
    EXPECT_THROW(state->SetState(Str("7")), ThrownException);
}

TEST_F(ValueElementTest, AnEditorLogPassesInputsThroughAndLogsOnlyThroughItsSlots)
{
    Ref<EditorLogElement> element = New<GameObject>(Str("log"))->AddComponent<EditorLogElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    element->Connect(7, probe, 7);
    element->Connect(1, probe, 1);
    ASSERT_EQ(element->slots->get_Length(), 2);
    probe->reply = Box(4.0f);
    EXPECT_EQ(Unbox<float>(element->OnInput(7, Box(1.0f))), 4.0f);
    EXPECT_EQ(TakeLog(), "p:7 ");
    GameTests::TakeLogEntries();

    element->logEnabled = true;
    EXPECT_THROW(element->OnInput(7, Box(1.0f)), ThrownException);
    EXPECT_EQ(TakeLog(), "") << "a missing slot fires nothing";
    element->pointX = 1.0f;
    element->pointY = 2.5f;
    element->OnInput(1, Str("hello"));
    EXPECT_EQ(TakeLog(), "p:1 ");
    const std::vector<std::string> entries = GameTests::TakeLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("2: log | hello | 4"), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find(" | " + RederEngine::Vector2{1.0f, 2.5f}.ToString()->ToUtf8() + " | "), std::string::npos) << "the point's own text: " << entries[0];

    (*element->slots)[1]->stopAfterLog = true;
    EXPECT_THROW(element->OnInput(1, nullptr), ThrownException);
    EXPECT_EQ(TakeLog(), "p:1 ") << "the output fired before the stop";
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
}

TEST_F(ValueElementTest, StorageKeepsAnythingAndRelaysFireTheirValues)
{
    Ref<StorageElement> storage = New<GameObject>(Str("storage"))->AddComponent<StorageElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    storage->Connect(0, probe, 3);
    storage->OnInput(0, probe->get_gameObject());
    EXPECT_EQ(storage->OnInput(2, nullptr).Get(), probe->get_gameObject().Get());
    storage->OnInput(1, nullptr);
    EXPECT_EQ(TakeLog(), "p:3 ");
    storage->OnInput(0, nullptr);
    EXPECT_FALSE(storage->OnInput(2, nullptr));

    // Nothing on output 0: null goes out on output 1.
    Ref<GetAndFireElement> relay = New<GameObject>(Str("relay"))->AddComponent<GetAndFireElement>();
    relay->connections = New<LevelElement::ConnectionList>();
    relay->connections->connections = System::Array<LevelElement::Connection>::New(0);
    relay->Connect(1, probe, 4);
    probe->reply = Box(9.0f);
    EXPECT_EQ(Unbox<float>(relay->OnInput(7, Box(1.0f))), 9.0f);
    EXPECT_EQ(TakeLog(), "p:4 ");
    EXPECT_FALSE((*probe->values)[probe->values->get_Count() - 1]);
}

TEST_F(ValueElementTest, AWorldPointWithoutALiveTargetIsItsLocalPoint)
{
    Ref<WorldPointElement> point = New<GameObject>(Str("point"))->AddComponent<WorldPointElement>();
    point->get_transform()->set_position({5.0f, 5.0f, 0.0f});
    point->set_LocalPoint({1.0f, 2.0f, 3.0f});
    const Vector3 local = Unbox<Vector3>(point->OnInput(1, nullptr));
    EXPECT_EQ(local.x, 1.0f);
    EXPECT_EQ(local.z, 3.0f) << "this element keeps its z";

    Ref<ObjectOperationsElement> body = New<GameObject>(Str("body"))->AddComponent<ObjectOperationsElement>();
    body->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    body->Awake();
    point->target = body;
    EXPECT_EQ(Unbox<Vector3>(point->OnInput(1, nullptr)).x, 11.0f);
    RederEngine::Object::DestroyImmediate(body->get_gameObject());
    EXPECT_EQ(Unbox<Vector3>(point->OnInput(1, nullptr)).x, 1.0f);
}

TEST_F(ValueElementTest, FloatOperationsUseTheOperandOnTheLeftAndClampRepliesWithoutFiring)
{
    Ref<FloatOperationsElement> operations = New<GameObject>(Str("operations"))->AddComponent<FloatOperationsElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    operations->Connect(0, probe, 0);
    operations->operation = 1;
    operations->OnInput(1, Box(10.0f));
    EXPECT_EQ(TakeLog(), "") << "setting the operand fires nothing";
    struct Case
    {
        int32_t operation;
        float expected;
    };
    for (const Case& c : {Case{0, 13.0f}, Case{1, 7.0f}, Case{2, 30.0f}, Case{3, 10.0f / 3.0f}, Case{9, 13.0f}})
    {
        operations->operation = c.operation;
        operations->OnInput(0, Box(3.0f));
        EXPECT_EQ(Unbox<float>((*probe->values)[probe->values->get_Count() - 1]), c.expected) << "operation " << c.operation;
    }
    TakeLog();
    EXPECT_EQ(Unbox<float>(operations->OnInput(2, nullptr)), 10.0f);
    EXPECT_EQ(TakeLog(), "p:0 ");

    Ref<ClampElement> clamp = New<GameObject>(Str("clamp"))->AddComponent<ClampElement>();
    clamp->Connect(0, probe, 1);
    EXPECT_EQ(Unbox<float>(clamp->OnInput(3, Box(4.0f))), 1.0f);
    EXPECT_EQ(TakeLog(), "");
    clamp->OnInput(1, Box(2.0f));
    EXPECT_EQ(Unbox<float>(clamp->OnInput(3, Box(1.5f))), 2.0f) << "min above max: below min gives min";
    EXPECT_EQ(Unbox<float>(clamp->OnInput(3, Box(5.0f))), 1.0f) << "and every other value max";
    clamp->OnInput(7, Box(-1.0f));
    EXPECT_EQ(TakeLog(), "p:1 ");
}

TEST_F(ValueElementTest, VectorOperationsPutTheValueFirstAndOnlyCodeTwentyMultiplies)
{
    Ref<Vector3OperationsElement> element = New<GameObject>(Str("vector"))->AddComponent<Vector3OperationsElement>();
    element->Connect(0, MakeProbe("p"), 0);
    element->OnInput(2, Box(Vector3{0.0f, 1.0f, 0.0f}));
    element->operation = 3;
    const Vector3 cross = Unbox<Vector3>(element->OnInput(0, Box(Vector3{1.0f, 0.0f, 0.0f})));
    EXPECT_EQ(cross.z, 1.0f);
    EXPECT_EQ(cross.x, 0.0f);
    element->operation = 2;
    EXPECT_EQ(Unbox<float>(element->OnInput(0, Box(Vector3{0.0f, 3.0f, 0.0f}))), 3.0f) << "a dot product sends a float";
    element->operation = 0;
    EXPECT_EQ(Unbox<Vector3>(element->OnInput(1, Box(2.0f))).y, 0.5f) << "scalar input divides";
    element->operation = 20;
    EXPECT_EQ(Unbox<Vector3>(element->OnInput(1, Box(2.0f))).y, 2.0f);
    element->OnInput(6, Box(4.0f));
    EXPECT_EQ(Unbox<Vector3>(element->OnInput(7, nullptr)).z, 4.0f);
    EXPECT_EQ(TakeLog(), "p:0 p:0 p:0 p:0 ");
    EXPECT_THROW(element->OnInput(0, Box(1.0f)), ThrownException);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ValueElementTest, TheRangeSelectorSendsOnTheBucketsOutputAndOutsideTheRangeOnItsOwn)
{
    Ref<FloatRangeSelectorElement> selector = New<GameObject>(Str("selector"))->AddComponent<FloatRangeSelectorElement>();
    Ref<WireProbe> probe = MakeProbe("p");
    for (int32_t output : {0, 1, 3, 1001, 1002})
        selector->Connect(output, probe, output);
    for (float v : {3.9f, 4.0f, -0.1f, NAN, 1e30f})
        selector->OnInput(4, Box(v));
    EXPECT_EQ(TakeLog(), "p:3 p:1002 p:1001 p:0 p:1002 ");
    selector->onlyOnChange = true;
    for (float v : {1.2f, 1.7f})
        selector->OnInput(4, Box(v));
    EXPECT_EQ(TakeLog(), "p:1 ");
}
} // namespace
