// The float condition: which inputs fire which output, with and without firing on every input.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/logic/FloatConditionElement.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class FloatConditionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("out");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        element = New<GameObject>(Str("condition"))->AddComponent<FloatConditionElement>();
        element->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}});
    }
    // Sends each (input, value) and answers the outputs reached, as "out:N".
    std::string Send(std::vector<std::pair<int32_t, float>> inputs)
    {
        for (const auto& [input, value] : inputs)
            element->OnInput(input, Box(value));
        std::string text;
        for (int32_t i = 0; i < probe->log->get_Count(); ++i)
            text += (*probe->log)[i]->ToUtf8() + " ";
        probe->log->Clear();
        return text;
    }
    Ref<GameTests::WireProbe> probe;
    Ref<FloatConditionElement> element;
};

TEST_F(FloatConditionTest, ByDefaultEveryValueAboveTheThresholdFires)
{
    EXPECT_EQ(Send({{0, 0.7f}}), "out:0 ");
    EXPECT_EQ(Send({{0, 0.3f}}), "");
    EXPECT_EQ(Send({{2, 0.3f}}), "out:1 ");
    EXPECT_EQ(Send({{5, 0.9f}}), "out:0 ") << "other ids act as input 0";
    EXPECT_EQ(Send({{0, 0.5f}, {2, 0.5f}}), "out:1 ") << "the threshold itself never meets it";
    element->flags = 0;
    EXPECT_EQ(Send({{2, 0.5f}}), "");
    EXPECT_EQ(Send({{2, 0.4f}}), "out:0 ") << "below, without Greater";
}

TEST_F(FloatConditionTest, WithoutFiringOnEveryInputOnlyAChangeFires)
{
    element->flags = FloatConditionElement::kGreater;
    EXPECT_EQ(Send({{0, 0.7f}, {0, 0.8f}}), "out:0 ");
    EXPECT_EQ(Send({{0, 0.3f}, {0, 0.9f}}), "out:0 ");
    EXPECT_EQ(Send({{2, 0.95f}, {2, 0.1f}, {2, 0.2f}}), "out:1 ");

    // The threshold fires nothing; the next edge compares the old value against the new one.
    EXPECT_EQ(Send({{1, 0.05f}}), "");
    EXPECT_EQ(element->threshold, 0.05f);
    EXPECT_EQ(Send({{2, 0.2f}}), "") << "0.2 already met the new threshold";
}
} // namespace
