#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/tests/BehaviourFixture.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/scripting/services/ScriptObjectServices.h"

using Scripts::ScriptLog;
using Strings = std::vector<std::string>;

namespace
{
class MonoBehaviourTest : public BehaviourTest
{
};

TEST_F(MonoBehaviourTest, AnEnabledScriptOnAnActiveObjectWakesEnablesAndStartsBeforeItsFirstUpdate)
{
    AddScript(NewGameObject("A"), Scripts::Recorder::ClassOf());
    EXPECT_EQ((Strings{"__internalAwake", "Awake", "OnEnableINTERNAL", "OnEnable"}), ScriptLog::Of("A"));

    ScriptLog::entries.clear();
    Frame();
    Frame();
    EXPECT_EQ((Strings{"Start", "FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}), ScriptLog::Of("A"));
}

TEST_F(MonoBehaviourTest, ADisabledScriptOnlyWakesUntilItIsEnabled)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::Recorder::ClassOf(), false);
    Frame();
    EXPECT_EQ((Strings{"__internalAwake", "Awake"}), ScriptLog::Of("A"));

    ScriptLog::entries.clear();
    behaviour.SetEnabled(true);
    Frame();
    EXPECT_EQ((Strings{"OnEnableINTERNAL", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}), ScriptLog::Of("A"));

    ScriptLog::entries.clear();
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ((Strings{"OnDisable", "OnEnableINTERNAL", "OnEnable"}), ScriptLog::Of("A")) << "Awake and Start never again";
}

TEST_F(MonoBehaviourTest, AScriptOnAnObjectThatWasNeverActiveGetsNothingNotEvenOnDestroy)
{
    GameObject& gameObject = NewGameObject("A", false);
    AddScript(gameObject, Scripts::Recorder::ClassOf());
    Frame();
    DestroyObjectHighLevel(&gameObject);
    EXPECT_TRUE(ScriptLog::Of("A").empty());
}

TEST_F(MonoBehaviourTest, ActivationSendsTheStartSequenceAndDestructionDisablesThenDestroys)
{
    GameObject& gameObject = NewGameObject("A", false);
    AddScript(gameObject, Scripts::Recorder::ClassOf());
    gameObject.SetSelfActive(true);
    Frame();
    DestroyObjectHighLevel(&gameObject);
    EXPECT_EQ((Strings{"__internalAwake", "Awake", "OnEnableINTERNAL", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                       "OnDestroy"}),
              ScriptLog::Of("A"));
}

TEST_F(MonoBehaviourTest, AScriptThatDestroysItselfInUpdateGetsNothingFurther)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::Recorder::ClassOf());
    const InstanceID id = behaviour.GetInstanceID();
    Frame();
    Scripts::Recorder::onUpdate = [](Scripts::Recorder& self) { DestroyObjectHighLevel(self.Native()); };
    ScriptLog::entries.clear();
    Frame();
    Frame();
    EXPECT_EQ((Strings{"FixedUpdate", "Update", "OnDisable", "OnDestroy"}), ScriptLog::Of("A"));
    EXPECT_FALSE(IsRegisteredInstanceID(id));
}

TEST_F(MonoBehaviourTest, AScriptThatDestroysItselfAfterAnimationIsNotAwokenAgain)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::SelfDestroyer::ClassOf());
    const InstanceID id = behaviour.GetInstanceID();
    Frame();
    ScriptLog::entries.clear();
    Scripts::SelfDestroyer::destroyOnDidApplyAnimationProperties = true;
    // As the animation system tells an object its properties were animated.
    behaviour.AwakeAfterLoad(AwakeMode(16));
    Frame();
    EXPECT_EQ((Strings{"OnDidApplyAnimationProperties", "OnDisable", "OnDestroy"}), ScriptLog::Of("A"));
    EXPECT_FALSE(IsRegisteredInstanceID(id));
}

TEST_F(MonoBehaviourTest, AScriptThatDestroysItselfInOnDisableGetsNothingFurther)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::SelfDestroyer::ClassOf());
    const InstanceID id = behaviour.GetInstanceID();
    Frame();
    ScriptLog::entries.clear();
    Scripts::SelfDestroyer::destroyOnDisable = true;
    behaviour.SetEnabled(false);
    Frame();
    EXPECT_EQ((Strings{"OnDisable", "OnDestroy"}), ScriptLog::Of("A"));
    EXPECT_FALSE(IsRegisteredInstanceID(id));
}

TEST_F(MonoBehaviourTest, DestroyingAGameObjectWhoseOnDisableDestroysItAtOnceStopsDisabling)
{
    GameObject& gameObject = *CreateGameObjectWithHideFlags("A", true, 0, {"Transform"});
    AddScript(gameObject, Scripts::SelfDestroyer::ClassOf());
    AddScript(gameObject, Scripts::SelfDestroyer::ClassOf());
    GameObject& child = *CreateGameObjectWithHideFlags("B", true, 0, {"Transform"});
    child.GetTransform()->SetParent(gameObject.GetTransform());
    AddScript(child, Scripts::Recorder::ClassOf());
    const InstanceID id = gameObject.GetInstanceID();
    const InstanceID childID = child.GetInstanceID();
    Frame();
    ScriptLog::entries.clear();
    Scripts::SelfDestroyer::destroyOnDisable = true;
    Scripts::SelfDestroyer::destroyGameObject = true;
    LogCapture capture;
    Scripting::DestroyObjectFromScripting(id, 0.0f);
    Frame();
    EXPECT_EQ(0u, capture.Count()) << capture.ConsoleText();
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_FALSE(IsRegisteredInstanceID(childID));
    EXPECT_EQ((Strings{"OnDisable", "OnDestroy"}), ScriptLog::Of("B")) << "the child goes with its parent";
}

TEST_F(MonoBehaviourTest, ScriptsRunInExecutionOrderThenInTheOrderTheyJoined)
{
    GameObject& gameObject = NewGameObject("A");
    MonoScript& late = ScriptFor(Scripts::Runner::ClassOf());
    late.SetExecutionOrder(100);
    late.Rebind();
    AddScript(gameObject, Scripts::Runner::ClassOf());
    AddScript(NewGameObject("B"), Scripts::Recorder::ClassOf());
    Frame();
    ScriptLog::entries.clear();
    Frame();
    std::vector<std::string> updates;
    for (const std::string& entry : ScriptLog::entries)
        if (entry.find("Update") != std::string::npos && entry.find("Fixed") == std::string::npos && entry.find("Late") == std::string::npos)
            updates.push_back(entry);
    EXPECT_EQ((Strings{"B Update", "A Update"}), updates);
}

// An object that hosts no script takes its class's default order from the class order table.
TEST_F(MonoBehaviourTest, AnObjectWithoutAScriptTakesItsClassesDefaultOrder)
{
    GameObject& gameObject = NewGameObject("A");
    MonoScript& late = ScriptFor(Scripts::Runner::ClassOf());
    late.SetExecutionOrder(100);
    late.Rebind();
    const InstanceID script = AddScript(gameObject, Scripts::Runner::ClassOf()).GetInstanceID();
    const InstanceID native = gameObject.GetInstanceID();
    EXPECT_EQ(0, GetExecutionOrder(native));
    SetTypeAwakeQueueAndOrder(TypeOf<GameObject>(), 1, 150);
    EXPECT_EQ(150, GetExecutionOrder(native));
    EXPECT_EQ(100, GetExecutionOrder(script));
    EXPECT_TRUE(CompareExecutionOrder(script, native));
    EXPECT_FALSE(CompareExecutionOrder(native, script));
    DestroyTypeAwakeOrderTable();
}

TEST_F(MonoBehaviourTest, MissingAndUnfitScriptsLeaveTheComponentWithoutAnInstance)
{
    GameObject& gameObject = NewGameObject("Hero");
    auto* behaviour = NewObject<MonoBehaviour>();
    gameObject.AppendComponentUnattached(*behaviour);
    {
        LogCapture capture;
        behaviour->SetScript(InstanceID(0));
        EXPECT_TRUE(capture.HasMessage("The referenced script on this Behaviour (Game Object 'Hero') is missing!"));
    }
    {
        LogCapture capture;
        behaviour->SetScript(&ScriptFor(Scripts::Settings::ClassOf()));
        EXPECT_EQ(0, behaviour->GetScriptInstanceID()) << "a ScriptableObject script cannot be a component";
        EXPECT_FALSE(behaviour->HasInstance());
    }
    {
        LogCapture capture;
        behaviour->SetScript(&ScriptFor(Scripts::AbstractScript::ClassOf()));
        EXPECT_FALSE(behaviour->HasInstance());
        EXPECT_TRUE(capture.HasMessage("The class named 'Game.AbstractScript' is abstract. The script class can't be abstract!"));
    }
    behaviour->AwakeAfterLoad(kAwakeAfterActivation);
    Frame();
}

TEST_F(MonoBehaviourTest, ChangingTheScriptOfAnActiveComponentLeavesAndRejoinsTheManagers)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::Recorder::ClassOf());
    Frame();
    ScriptLog::entries.clear();
    behaviour.SetScript(&ScriptFor(Scripts::Runner::ClassOf()));
    Frame();
    EXPECT_EQ((Strings{"OnDisable", "FixedUpdate", "Update"}), ScriptLog::Of("A")) << "the new script joins the managers; it has no Awake or OnEnable";
}

TEST_F(MonoBehaviourTest, CallingAMethodByNameConvertsItsArgument)
{
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::Runner::ClassOf());
    ScriptLog::entries.clear();
    LogCapture capture;
    behaviour.StartCoroutineByName("WaitFrames", Box<float>(1.9f).Get());
    Frame();
    EXPECT_EQ((Strings{"FixedUpdate", "Update", "frames done"}), ScriptLog::Of("A")) << "1.9 arrives as 1";

    behaviour.StartCoroutineByName("WaitOn", Box<int32_t>(1).Get());
    EXPECT_TRUE(capture.HasMessage("Failed to call function WaitOn of class Runner\nCalling function WaitOn with 1 parameter but the function requires 2."));
    behaviour.StartCoroutineByName("NoSuchMethod", nullptr);
    EXPECT_TRUE(capture.HasMessage("Coroutine 'NoSuchMethod' couldn't be started!"));
}

TEST_F(MonoBehaviourTest, AnAwakeThatThrowsLeavesTheBehaviourDisabled)
{
    LogCapture capture;
    MonoBehaviour& behaviour = AddScript(NewGameObject("A"), Scripts::Thrower::ClassOf());
    Frame();
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_EQ((Strings{"OnDisable"}), ScriptLog::Of("A"));
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(behaviour.GetInstanceID(), capture.Records()[0].instanceID);
}
} // namespace
