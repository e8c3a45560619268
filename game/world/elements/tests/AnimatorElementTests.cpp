// The elements that drive an engine animator, over the animator double: the attachment that
// instantiates an animator prefab and the trigger element on its own animator.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/logic/AnimatorTriggerElement.h"
#include "game/world/elements/ImpactSensor.h"
#include "game/tests/AnimatorDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class AnimatorElementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallAnimatorDouble();
        GameTests::Animators() = GameTests::AnimatorCalls{};
    }
    void TearDown() override { GameTests::ResetScene(); }
    static Ref<System::Array<System::String>> Triggers()
    {
        Ref<System::Array<System::String>> names = System::Array<System::String>::New(2);
        (*names)[0] = Str("open");
        (*names)[1] = Str("close");
        return names;
    }
    static std::vector<std::string>& Heard() { return GameTests::Animators().heard; }
};

TEST_F(AnimatorElementTest, TheAttachmentShowsItsHiddenInstanceAndSetsTheTriggerOfTheInput)
{
    Ref<GameObject> owner = New<GameObject>(Str("level"));
    owner->SetActive(false);
    Ref<LevelRuntime> runtime = owner->AddComponent<LevelRuntime>();
    Ref<RederEngine::Animator> prefab = New<GameObject>(Str("animated"))->AddComponent<RederEngine::Animator>();
    Ref<AnimatorAttachment> attachment = New<GameObject>(Str("attachment"))->AddComponent<AnimatorAttachment>();
    attachment->prefab = prefab;
    attachment->startHidden = true;
    attachment->pointX = 1.0f;
    attachment->triggers = Triggers();
    attachment->StartInLevel(runtime);
    Ref<RederEngine::Animator> instance = attachment->instance;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(instance));
    EXPECT_NE(instance.Get(), prefab.Get()) << "a new instance of the prefab";
    EXPECT_EQ(instance->get_transform()->get_parent().Get(), runtime->get_SpaceRoot().Get());
    EXPECT_EQ(instance->get_transform()->get_localPosition().x, 1.0f);
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());

    attachment->OnInput(2, nullptr);
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf()) << "inputs 0 to 3 do nothing";
    EXPECT_TRUE(Heard().empty());
    attachment->OnInput(5, nullptr);
    EXPECT_TRUE(instance->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Heard(), std::vector<std::string>{"trigger close"});
    GameTests::TakeLogEntries();
    attachment->OnInput(9, nullptr);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "past the triggers: logged and ignored";
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(AnimatorElementTest, TheTriggerElementFindsItsOwnAnimatorAndSetsTriggerI)
{
    Ref<AnimatorTriggerElement> trigger = New<GameObject>(Str("trigger"))->AddComponent<AnimatorTriggerElement>();
    Ref<RederEngine::Animator> animator = trigger->get_gameObject()->AddComponent<RederEngine::Animator>();
    trigger->triggers = Triggers();
    trigger->DrawGizmos();
    EXPECT_EQ(trigger->animator.Get(), animator.Get()) << "the gizmo pass finds its own animator";
    trigger->OnInput(1, nullptr);
    trigger->OnInput(0, Box(3.0f));
    EXPECT_THROW(trigger->OnInput(2, nullptr), ThrownException);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"trigger close", "trigger open"}));
}
} // namespace
