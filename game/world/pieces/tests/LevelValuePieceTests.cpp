// The level's value pieces: the cycling value element's channels and errors, and the colour
// relay's event. (The zone fader's cross-fades are tested with the region tints it blends.)
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/pieces/ColorRelay.h"
#include "game/world/pieces/CyclingValueElement.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::WireProbe;
using RederEngine::GameObject;

class CyclingValueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        probe = New<GameObject>(Str("probe"))->AddComponent<WireProbe>();
        probe->label = Str("probe");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        probe->values = New<System::Collections::Generic::List<System::Object>>();
    }
    Ref<CyclingValueElement> Make(std::vector<int32_t> values, int32_t channels)
    {
        Ref<CyclingValueElement> element = New<GameObject>(Str("cycle"))->AddComponent<CyclingValueElement>();
        element->values = System::Array<int32_t>::New(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*element->values)[static_cast<int32_t>(i)] = values[i];
        element->channelCount = channels;
        element->Awake();
        element->Connect(0, probe, 0);
        return element;
    }
    std::vector<int32_t> Outputs()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < probe->values->get_Count(); ++i)
            out.push_back(Unbox<int32_t>((*probe->values)[i]));
        return out;
    }
    Ref<WireProbe> probe;
};

TEST_F(CyclingValueTest, EachChannelWrapsOnItsOwnAndAResetStartsEveryChannelAgain)
{
    struct Case
    {
        std::vector<int32_t> values;
        std::vector<float> requests; // a negative request is a reset
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {{3, 5, 7}, {0, 0, 0, 0}, {3, 5, 7, 3}},
        {{3, 5}, {0, 1, 0}, {3, 3, 5}},
        {{3, 5, 7}, {0, 1, -1, 0, 1}, {3, 3, 3, 3}},
        // Halves round to even: 1.5 is channel 2, 0.5 channel 0, 2.5 channel 2.
        {{3, 5, 7}, {1.5f, 0.5f, 2.5f, 0.4f}, {3, 3, 5, 5}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Ref<CyclingValueElement> element = Make(c.values, 3);
        for (float request : c.requests)
            EXPECT_EQ(element->OnInput(request < 0 ? 1 : 0, Box(request < 0 ? 0.0f : request)).Get(), nullptr);
        EXPECT_EQ(Outputs(), c.expected);
    }
}

TEST_F(CyclingValueTest, AChannelOutsideTheRangeOrAnEmptyListRaisesTheIndexErrorAndOutputsNothing)
{
    Ref<CyclingValueElement> element = Make({3, 5}, 2);
    EXPECT_THROW(element->OnInput(0, Box(2.0f)), ThrownException);
    EXPECT_THROW(element->OnInput(0, Box(-1.0f)), ThrownException);
    Ref<CyclingValueElement> empty = Make({}, 1);
    EXPECT_THROW(empty->OnInput(0, Box(0.0f)), ThrownException);
    EXPECT_TRUE(Outputs().empty());
}

TEST_F(CyclingValueTest, ThePointIsReadAndWrittenInTheReferenceTransform)
{
    Ref<CyclingValueElement> element = Make({3}, 1);
    Ref<GameObject> holder = New<GameObject>(Str("reference"));
    holder->get_transform()->set_position({10.0f, -2.0f, 0.0f});
    element->set_Reference(holder->get_transform());
    element->pointX = 1.0f;
    element->pointY = 1.0f;
    const RederEngine::Vector3 world = element->GetWorldPoint(nullptr);
    EXPECT_FLOAT_EQ(world.x, 11.0f);
    EXPECT_FLOAT_EQ(world.y, -1.0f);
    element->SetWorldPoint(nullptr, {12.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(element->pointX, 2.0f);
    EXPECT_FLOAT_EQ(element->pointY, 2.0f);
}

TEST(ColorRelayTest, SetAlphaOnANewComponentSendsTheDefaultGreyOnceAndSwitchesItOff)
{
    GameTests::ResetScene();
    Ref<ColorRelay> relay = New<GameObject>(Str("relay"))->AddComponent<ColorRelay>();
    relay->Apply(); // no listeners: nothing to see, no error
    std::vector<RederEngine::Color> received;
    std::vector<RederEngine::Color>* sink = &received;
    relay->onColor->AddCallback(RederEngine::Events::RederAction1<RederEngine::Color>::FromLambda([sink](RederEngine::Color c) { sink->push_back(c); }));
    relay->SetAlpha(0.25f);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].r, 0.5f);
    EXPECT_EQ(received[0].g, 0.5f);
    EXPECT_EQ(received[0].b, 0.5f);
    EXPECT_EQ(received[0].a, 0.25f);
    EXPECT_FALSE(relay->get_enabled());
    relay->set_Alpha(0.75f);
    EXPECT_EQ(received.size(), 1u) << "set_Alpha stores without applying";
    EXPECT_EQ(relay->get_Alpha(), 0.75f);
}
} // namespace
