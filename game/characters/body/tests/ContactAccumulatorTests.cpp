// The contact accumulator's step flags, ground test, suppression and recorded contacts.
#include <gtest/gtest.h>
#include <string>
#include "game/characters/body/ContactAccumulator.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::Vector2;

class ContactAccumulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::Scene().deltaTime = 0.05f;
        contacts = New<ContactAccumulator>();
    }
    void Touch(Vector2 normal, Vector2 up = {0.0f, 1.0f}) { contacts->AddContact(ColliderRef{}, {1.0f, 2.0f}, normal, up); }
    Ref<ContactAccumulator> contacts;
};

TEST_F(ContactAccumulatorTest, StepsReportGroundForOneMoreStepAndAverageOnlyGroundContacts)
{
    contacts->BeginStep();
    EXPECT_EQ(contacts->get_State(), 1);
    EXPECT_EQ(contacts->get_AverageNormal().y, 1.0f) << "no contacts: the normal is straight up";

    Touch({0.6f, 0.8f});
    Touch({0.0f, 1.0f});
    Touch({1.0f, 0.0f});
    EXPECT_EQ(contacts->get_State(), 7);
    contacts->BeginStep();
    EXPECT_NEAR(contacts->get_AverageNormal().x, 0.3f, 1e-6f) << "the wall is not averaged";
    EXPECT_NEAR(contacts->get_AverageNormal().y, 0.9f, 1e-6f);
    EXPECT_EQ(contacts->get_AveragePoint().x, 1.0f);
    EXPECT_EQ(contacts->get_State(), 7) << "left the ground this step: still 7 from the previous one";
    contacts->BeginStep();
    EXPECT_EQ(contacts->get_State(), 1);

    Touch({0.6f, 0.8f}, {1.0f, 0.0f});
    EXPECT_EQ(contacts->get_State(), 3) << "not ground for up (1, 0)";
}

TEST_F(ContactAccumulatorTest, SuppressionAnswersTwoForItsTimeOfStepsAndRecordingKeepsOnlyGround)
{
    contacts->Suppress(0.2f);
    contacts->Suppress(0.1f);
    std::string states;
    for (int32_t step = 0; step < 6; ++step)
    {
        contacts->BeginStep();
        Touch({0.0f, 1.0f});
        states += std::to_string(contacts->get_State());
    }
    // 0.2 s in 0.05 s steps: the fourth step lands on the end, on either side by rounding.
    EXPECT_EQ(states.substr(0, 3), "222");
    EXPECT_EQ(states.substr(4), "77");

    contacts->SetRecording(true);
    Ref<System::Collections::Generic::List<RecordedContact>> first = contacts->get_CurrentContacts();
    Touch({0.0f, 1.0f});
    Touch({1.0f, 0.0f});
    EXPECT_EQ(first->get_Count(), 1);
    contacts->BeginStep();
    EXPECT_NE(contacts->get_CurrentContacts().Get(), first.Get()) << "the buffers swap";
    EXPECT_EQ(contacts->get_CurrentContacts()->get_Count(), 0);
    contacts->SetRecording(false);
    EXPECT_FALSE(contacts->get_IsRecording());
}
} // namespace
