// List, delay and random logic elements: which item or value leaves on which output, and when.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/logic/DelayElement.h"
#include "game/world/logic/MultiDelayElement.h"
#include "game/world/logic/ListElement.h"
#include "game/world/logic/StringListElement.h"
#include "game/world/logic/RandomGeneratorElement.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;
using Inputs = std::vector<std::string>;

class TimeAndListElementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::InputProbe>();
    }
    void TearDown() override { GameTests::SetRandomAnswer(0.0f); }
    template<class T>
    Ref<T> Make(std::initializer_list<int32_t> outputs)
    {
        Ref<T> element = New<GameObject>(Str("element"))->AddComponent<T>();
        for (int32_t output : outputs)
            element->Connect(output, probe, output);
        return element;
    }
    // One frame of dt seconds on the element's updater, whichever component that is.
    template<class T>
    void Frame(const Ref<T>& element, float dt)
    {
        GameTests::Scene().deltaTime = dt;
        if (!element->updater->get_enabled())
            return;
        if (element->updater.Get() == element.Get())
            element->Update();
        else
            Cast<UpdateRelay>(element->updater)->Update();
    }

    Ref<GameTests::InputProbe> probe;
};

TEST_F(TimeAndListElementTest, AFloatListPicksByInputOrByTheRoundedValueAndRefusesAMissingItem)
{
    Ref<FloatListElement> list = Make<FloatListElement>({0, 1, 2, 4, 100});
    list->items = System::Array<float>::New(3);
    (*list->items)[0] = 0.5f;
    (*list->items)[1] = 2.0f;
    (*list->items)[2] = 7.0f;
    list->OnInput(2, nullptr);
    list->OnInput(100, Box(2.4f));
    list->OnInput(101, Box(2.5f));
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"2:7", "2:7", "2:7"}));
    EXPECT_THROW(list->OnInput(3, nullptr), ThrownException);
    EXPECT_THROW(list->OnInput(101, Box(3.5f)), ThrownException) << "3.5 picks item 4";
    EXPECT_THROW(list->OnInput(101, Box(-0.6f)), ThrownException);
    list->OnInput(101, Box(NAN));
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:0.5"})) << "a missing item fires nothing; NaN picks item 0";
    list->singleOutput = true;
    list->OnInput(100, Box(2.4f));
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"100:7"}));

    struct Kind
    {
        Ref<ListElementBase> list;
        int32_t code;
    };
    for (const Kind& kind : {Kind{list, 3}, Kind{Make<StringListElement>({}), 5}, Kind{Make<Vector3ListElement>({}), 6}, Kind{Make<ColorListElement>({}), 8}})
        EXPECT_EQ(kind.list->GetValueKind(), kind.code);
}

TEST_F(TimeAndListElementTest, ADelaySendsOnlyItsLastValueOnceAfterTheFullDelay)
{
    Ref<DelayElement> delay = Make<DelayElement>({0});
    delay->Start();
    EXPECT_NE(delay->updater.Get(), delay.Get()) << "mode 0 counts through a relay";
    EXPECT_FALSE(delay->updater->get_enabled());
    delay->OnInput(0, Str("A"));
    for (int i = 0; i < 3; ++i)
        Frame(delay, 0.1f);
    delay->OnInput(0, Str("B"));
    for (int i = 0; i < 4; ++i)
        Frame(delay, 0.1f);
    EXPECT_EQ(probe->TakeInputs(), Inputs{}) << "0.7 s after A";
    Frame(delay, 0.1f);
    Frame(delay, 0.1f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:B"})) << "at 0.8 s, once";

    delay->OnInput(2, nullptr);
    EXPECT_EQ(probe->TakeInputs(), Inputs{}) << "fire early while idle sends nothing";
    delay->OnInput(0, Str("C"));
    delay->OnInput(2, nullptr);
    delay->OnInput(2, nullptr);
    Frame(delay, 1.0f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:C"}));

    delay->OnInput(3, Box(0.2f));
    EXPECT_FALSE(delay->updater->get_enabled()) << "setting the delay starts nothing";
    EXPECT_THROW(delay->OnInput(3, Str("x")), ThrownException);
    EXPECT_EQ(delay->delay, 0.2f);
}

TEST_F(TimeAndListElementTest, AMultipleDelaySendsOneDueEntryPerFrameAndKeepsTheDesignersOrderForEqualTimes)
{
    Ref<MultiDelayElement> delay = Make<MultiDelayElement>({0, 1, 2, 500});
    delay->updateMode = DelayUpdateMode::kNormalUpdate;
    delay->entries = System::Array<MultiDelayEntry>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*delay->entries)[i] = New<MultiDelayEntry>();
        (*delay->entries)[i]->time = i == 0 ? 1.0f : 0.2f;
    }
    delay->Start();
    EXPECT_EQ(delay->updater.Get(), delay.Get());
    delay->OnInput(0, Box(9.0f));
    Frame(delay, 0.3f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"1:9"})) << "one per frame";
    Frame(delay, 0.01f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"2:9"}));
    Frame(delay, 0.3f);
    EXPECT_EQ(probe->TakeInputs(), Inputs{});
    Frame(delay, 0.5f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:9"}));
    EXPECT_FALSE(delay->get_enabled()) << "done after the last entry";

    delay->singleOutput = true;
    delay->OnInput(0, Box(1.0f));
    for (int i = 0; i < 3; ++i)
        Frame(delay, 1.0f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"500:1", "500:1", "500:1"}));
    delay->OnInput(0, Box(1.0f));
    delay->OnInput(1, nullptr);
    Frame(delay, 1.0f);
    EXPECT_EQ(probe->TakeInputs(), Inputs{});
}

TEST_F(TimeAndListElementTest, ADelayStartedByWiringBeforeItsStartCountsOnAcrossIt)
{
    for (int32_t mode : {0, DelayUpdateMode::kNormalUpdate})
    {
        Ref<DelayElement> delay = Make<DelayElement>({0});
        delay->updateMode = mode;
        delay->OnInput(0, Str("early"));
        Frame(delay, 0.3f);
        delay->Start();
        EXPECT_TRUE(delay->updater->get_enabled()) << "mode " << mode << ": Start keeps the countdown";
        Frame(delay, 0.3f);
        EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:early"})) << "mode " << mode;
        delay->OnInput(2, nullptr);
        EXPECT_EQ(probe->TakeInputs(), Inputs{});
    }
    Ref<DelayElement> idle = Make<DelayElement>({0});
    idle->OnInput(2, nullptr);
    idle->OnInput(1, nullptr);
    EXPECT_FALSE(idle->updater->get_enabled());

    Ref<MultiDelayElement> multi = Make<MultiDelayElement>({0, 1});
    multi->entries = System::Array<MultiDelayEntry>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*multi->entries)[i] = New<MultiDelayEntry>();
        (*multi->entries)[i]->time = 1.0f - static_cast<float>(i);
    }
    multi->OnInput(0, Box(4.0f));
    multi->Start();
    Frame(multi, 0.5f);
    Frame(multi, 0.5f);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"1:4", "0:4"})) << "entries are numbered and sorted before the first step";
}

TEST_F(TimeAndListElementTest, AMultipleDelayWithoutEntriesEndsAtOnce)
{
    Ref<MultiDelayElement> delay = Make<MultiDelayElement>({0});
    delay->entries = System::Array<MultiDelayEntry>::New(0);
    delay->Start();
    delay->OnInput(0, nullptr);
    Frame(delay, 0.1f);
    EXPECT_FALSE(delay->updater->get_enabled());
    EXPECT_EQ(probe->TakeInputs(), Inputs{});
}

TEST_F(TimeAndListElementTest, RandomIntegersRoundTheirBoundsAndDistinctDrawsCoverTheRangeOnce)
{
    struct Case
    {
        float min, max;
        int32_t low, high;
    };
    for (const Case& c : {Case{1.0f, 4.0f, 1, 4}, Case{2.6f, 4.0f, 3, 4}, Case{2.5f, 3.5f, 2, 4}, Case{NAN, 1e20f, 0, INT32_MAX}})
    {
        int32_t low, high;
        RandomGeneratorElement::IntegerBounds(c.min, c.max, low, high);
        EXPECT_EQ(low, c.low) << c.min;
        EXPECT_EQ(high, c.high) << c.max;
    }

    Ref<RandomGeneratorElement> random = Make<RandomGeneratorElement>({0});
    random->options = RandomGeneratorElement::kIntegerMode;
    GameTests::SetRandomAnswer(2.0f);
    random->OnInput(0, nullptr);
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:2"}));

    // The stand-in generator always answers index 0: the last cell moves into the drawn one.
    GameTests::SetRandomAnswer(0.0f);
    random->OnInput(2, Box(3.0f));
    random->OnInput(3, Box(3.0f));
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:0", "0:2", "0:1"}));
    random->OnInput(3, Box(5.0f));
    EXPECT_EQ(probe->TakeInputs().size(), 3u) << "no more values than the range holds";
    random->OnInput(1, Box(0.5f));
    random->OnInput(2, Box(1e9f));
    random->OnInput(3, Box(2.0f));
    EXPECT_EQ(probe->TakeInputs(), (Inputs{"0:0.5", "0:1E+09"})) << "a wide range draws without filling it";
    random->OnInput(3, Box(-1.0f));
    EXPECT_EQ(probe->TakeInputs(), Inputs{});
}
} // namespace
