// The smooth value elements frame by frame: what each publishes, where it stops, restarts and
// rate changes, and inputs of the wrong type.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/elements/SmoothValueElements.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::WireProbe;
using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Vector3;

class SmoothValueTest : public testing::Test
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
    template<class T>
    Ref<T> Make()
    {
        Ref<T> element = New<GameObject>(Str("smooth"))->AddComponent<T>();
        element->Connect(0, probe, 0);
        return element;
    }
    // One frame of dt seconds: the clock, then the element's update while it is enabled.
    template<class T>
    void Frame(const Ref<T>& element, float dt)
    {
        GameTests::Scene().time += dt;
        GameTests::Scene().deltaTime = dt;
        if (element->get_enabled())
            element->Update();
    }
    int32_t Published() { return probe->values->get_Count(); }
    template<class T>
    T Last() { return Unbox<T>((*probe->values)[Published() - 1]); }

    Ref<WireProbe> probe;
};

TEST_F(SmoothValueTest, AColourBlendPublishesEveryFrameEndsExactlyOnItsTargetAndRestartsFromTheShownValue)
{
    Ref<SmoothColorElement> element = Make<SmoothColorElement>();
    EXPECT_FALSE(element->get_enabled()) << "rests until input 0";
    element->duration = 1.0f;
    const Color to{1.0f, 0.5f, 0.25f, 1.0f};
    element->OnInput(0, Box(to));
    int32_t frames = 0;
    for (; element->get_enabled() && frames < 20; ++frames)
        Frame(element, 0.1f);
    EXPECT_EQ(Published(), frames) << "every frame";
    EXPECT_GE(frames, 10);
    EXPECT_FALSE(element->get_enabled());
    const Color last = Last<Color>();
    EXPECT_EQ(last.r, to.r);
    EXPECT_EQ(last.g, to.g);
    EXPECT_EQ(last.b, to.b);

    element->OnInput(1, Box(Color{0.0f, 0.0f, 0.0f, 0.0f}));
    element->OnInput(0, Box(Color{1.0f, 1.0f, 1.0f, 1.0f}));
    Frame(element, 0.5f);
    EXPECT_NEAR(Last<Color>().r, 0.5f, 1e-5f);
    element->OnInput(0, Box(Color{0.0f, 0.0f, 0.0f, 0.0f}));
    Frame(element, 0.5f);
    EXPECT_NEAR(Last<Color>().r, 0.25f, 1e-5f) << "from the shown 0.5 with the full duration";

    element->OnInput(2, Box(0.2f));
    Frame(element, 0.1f);
    EXPECT_FALSE(element->get_enabled()) << "a duration shorter than the time gone ends the blend";
    EXPECT_EQ(Last<Color>().r, 0.0f);
}

TEST_F(SmoothValueTest, AColourBlendWithoutDurationPublishesItsTargetOnce)
{
    Ref<SmoothColorElement> element = Make<SmoothColorElement>();
    element->duration = 0.0f;
    element->OnInput(0, Box(Color{0.5f, 0.5f, 0.5f, 0.5f}));
    Frame(element, 0.0f);
    Frame(element, 0.1f);
    EXPECT_EQ(Published(), 1);
    EXPECT_EQ(Last<Color>().r, 0.5f);
}

TEST_F(SmoothValueTest, TheFloatAndVectorMoveAtTheirSpeedAndStopWhereTheInputsSay)
{
    Ref<SmoothFloatElement> number = Make<SmoothFloatElement>();
    number->current = 1.0f;
    number->OnInput(0, Box(1.5f));
    Frame(number, 0.1f); // a step of 1 covers it
    EXPECT_EQ(Published(), 1);
    EXPECT_EQ(Last<float>(), 1.5f);
    EXPECT_FALSE(number->get_enabled());
    number->OnInput(2, Box(0.0f));
    number->OnInput(0, Box(4.0f));
    Frame(number, 0.1f);
    Frame(number, 0.1f);
    EXPECT_EQ(Published(), 3);
    EXPECT_EQ(Last<float>(), 1.5f) << "speed 0 publishes the unchanged value";
    EXPECT_TRUE(number->get_enabled());
    number->OnInput(1, Box(-2.0f));
    EXPECT_TRUE(number->get_enabled()) << "setting the value keeps the move going";

    Ref<SmoothVector3Element> vector = Make<SmoothVector3Element>();
    vector->OnInput(0, Box(Vector3{3.0f, 4.0f, 0.0f}));
    Frame(vector, 0.1f);
    EXPECT_NEAR(Last<Vector3>().x, 0.6f, 1e-5f);
    EXPECT_NEAR(Last<Vector3>().y, 0.8f, 1e-5f);
    vector->OnInput(1, Box(Vector3{1.0f, 1.0f, 1.0f}));
    const int32_t published = Published();
    Frame(vector, 0.1f);
    EXPECT_EQ(Published(), published) << "input 1 stops it";
    EXPECT_EQ(vector->target.x, 1.0f);
}

TEST_F(SmoothValueTest, AnInputOfTheWrongTypeRaisesTheInvalidCastAndChangesNothing)
{
    Ref<SmoothColorElement> element = Make<SmoothColorElement>();
    element->to = {0.25f, 0.0f, 0.0f, 0.0f};
    try
    {
        element->OnInput(0, Box(1.0f));
        ADD_FAILURE() << "no error";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("Unable to cast object of type"), std::string::npos);
    }
    EXPECT_EQ(element->to.r, 0.25f);
    EXPECT_FALSE(element->get_enabled());
    EXPECT_THROW(Make<SmoothFloatElement>()->OnInput(0, nullptr), ThrownException);
    EXPECT_EQ(Make<SmoothVector3Element>()->OnInput(7, Box(1.0f)).Get(), nullptr) << "other inputs do nothing";
}
} // namespace
