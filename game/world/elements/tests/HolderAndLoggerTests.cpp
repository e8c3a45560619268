// The character list element and the event logger on the characters' world.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/elements/CharacterListElement.h"
#include "game/dev/EventLogger.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
namespace
{
int32_t s_HealthChanges = 0;

void CountChange(Ref<HealthMeter>, float)
{
    ++s_HealthChanges;
}

} // namespace

class HolderTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        s_HealthChanges = 0;
    }
};

TEST_F(HolderTest, ACharacterListFinishesEachCollectedCharacterOnceAndEmpties)
{
    Walker first = MakeWalker("first", 0.0f, 0.0f), second = MakeWalker("second", 3.0f, 0.0f);
    AddState(first, "idle", 0);
    AddState(second, "idle", 0);
    first.character->health->add_Changed(HealthChangedHandler::Bind(&CountChange));
    Ref<CharacterListElement> list = New<RederEngine::GameObject>(Str("List"))->AddComponent<CharacterListElement>();

    list->OnInput(0, first.character->get_transform());
    list->OnInput(1, first.character->get_transform()); // the same state again
    list->OnInput(0, second.character->get_transform());
    list->OnInput(0, New<RederEngine::GameObject>(Str("no state"))->get_transform());
    list->OnInput(0, nullptr);
    EXPECT_THROW(list->OnInput(1, Str("not a transform")), ThrownException);
    EXPECT_EQ(list->states->get_Count(), 3);

    list->OnInput(2, nullptr);
    EXPECT_EQ(first.character->health->get_value(), 0.0f);
    EXPECT_EQ(second.character->health->get_value(), 0.0f);
    EXPECT_EQ(s_HealthChanges, 1) << "the second visit finds the character dead";
    EXPECT_EQ(list->states->get_Count(), 0);

    list->OnInput(0, second.character->get_transform());
    list->OnInput(3, nullptr);
    EXPECT_EQ(list->states->get_Count(), 0);
    EXPECT_EQ(list->OnInput(9, nullptr).Get(), nullptr);
}

TEST_F(HolderTest, TheEventLoggerPrintsOnlyItsSwitchedOnCategoriesWithTheObjectsName)
{
    Ref<EventLogger> logger = New<RederEngine::GameObject>(Str("Crate"))->AddComponent<EventLogger>();
    EXPECT_EQ(logger->categories, 3);
    testing::internal::CaptureStdout();
    logger->OnEnable();
    logger->OnTriggerEnter2D(nullptr);
    logger->OnBecameVisible();
    logger->categories = EventLogger::kContacts | EventLogger::kVisibility;
    logger->OnEnable();
    logger->OnTriggerEnter2D(nullptr);
    logger->OnBecameVisible();
    EventLogger::Log(Str("alone"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Crate: OnEnable\nCrate: OnTriggerEnter2D null\nCrate: OnBecameVisible\n: alone\n");

    Walker walker = MakeWalker("Mover", 0.0f, 0.0f);
    Ref<EventLogger> bodyLogger = walker.character->get_gameObject()->AddComponent<EventLogger>();
    walker.rigidbody->set_velocity({3.0f, -4.0f});
    testing::internal::CaptureStdout();
    bodyLogger->FixedUpdate();
    bodyLogger->categories = EventLogger::kVelocity;
    bodyLogger->FixedUpdate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mover: velocity x 3.00, y -4.00, speed 5.00\n");
}
} // namespace CharacterTests
