#include <string>
#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestBehaviour.h"
#include "engine/objects/tests/TestClasses.h"

namespace
{
class BehaviourTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterBehaviourTestClasses(); }
    static std::vector<std::string> RunUpdate()
    {
        TestBehaviour::s_Calls.clear();
        GetBehaviourManagerInstance().Update();
        return TestBehaviour::s_Calls;
    }
    typedef std::vector<std::string> Calls;
};

TEST_F(BehaviourTest, BucketsRunInAscendingOrderAndKeepRegistrationOrderFrameAfterFrame)
{
    GameObject& gameObject = NewTestGameObject("go");
    AddTestBehaviour(gameObject, "a", 5);
    AddTestBehaviour(gameObject, "b", -1);
    AddTestBehaviour(gameObject, "c", 5);
    EXPECT_EQ(RunUpdate(), (Calls{"update b", "update a", "update c"}));
    EXPECT_EQ(RunUpdate(), (Calls{"update b", "update a", "update c"}));

    TestBehaviour::s_Calls.clear();
    GetFixedBehaviourManagerInstance().Update();
    GetLateBehaviourManagerInstance().Update();
    EXPECT_EQ(TestBehaviour::s_Calls, (Calls{"fixed b", "fixed a", "fixed c", "late b", "late a", "late c"}));
}

TEST_F(BehaviourTest, RegistrationFollowsTheSwitchAndTheGameObjectsActivity)
{
    GameObject& gameObject = NewTestGameObject("go", false);
    TestBehaviour& behaviour = AddTestBehaviour(gameObject, "a");
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_EQ(behaviour.addCount, 0);

    gameObject.Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCount, 1);
    EXPECT_EQ(RunUpdate(), (Calls{"update a"}));

    gameObject.Deactivate(kDeactivateNormal);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_EQ(behaviour.removeCount, 1);
    EXPECT_TRUE(RunUpdate().empty());
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectAsTheListDisciplineSays)
{
    GameObject& gameObject = NewTestGameObject("go");
    TestBehaviour& first = AddTestBehaviour(gameObject, "first");
    TestBehaviour& next = AddTestBehaviour(gameObject, "next");
    TestBehaviour& self = AddTestBehaviour(gameObject, "self");
    TestBehaviour& late = AddTestBehaviour(gameObject, "late", 3);
    late.SetEnabled(false);

    first.onUpdate = [&](TestBehaviour&) { next.SetEnabled(false); };
    self.onUpdate = [&](TestBehaviour& me) {
        me.SetEnabled(false);
        me.SetEnabled(true);
        late.SetEnabled(true);
    };
    EXPECT_EQ(RunUpdate(), (Calls{"update first", "update self"}));

    first.onUpdate = nullptr;
    self.onUpdate = nullptr;
    EXPECT_EQ(RunUpdate(), (Calls{"update first", "update self", "update late"}));
}

TEST_F(BehaviourTest, DestroyingBehavioursDuringAPassIsSafe)
{
    GameObject& gameObject = NewTestGameObject("go");
    GameObject& victimObject = NewTestGameObject("victim");
    TestBehaviour& killer = AddTestBehaviour(gameObject, "killer");
    AddTestBehaviour(victimObject, "victim");
    AddTestBehaviour(gameObject, "after");
    killer.onUpdate = [&](TestBehaviour& me) {
        DestroyObjectHighLevel(&victimObject);
        DestroyObjectHighLevel(&me);
    };
    EXPECT_EQ(RunUpdate(), (Calls{"update killer", "update after"}));
    EXPECT_EQ(RunUpdate(), (Calls{"update after"}));
}

TEST_F(BehaviourTest, ABehaviourDestroyedWithoutDeactivationLeavesTheLists)
{
    GameObject& gameObject = NewTestGameObject("go");
    TestBehaviour& behaviour = AddTestBehaviour(gameObject, "a");
    AddTestBehaviour(gameObject, "b");
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&behaviour));
    DestroyObject(&behaviour);
    EXPECT_EQ(RunUpdate(), (Calls{"update b"}));
}
} // namespace
