#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/ScriptMessaging.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "engine/scripting/services/tests/ScriptServicesFixture.h"

namespace managed = services_fixture::managed;
using managed::Calls;

namespace
{
class ScriptMessagingTest : public ScriptServicesTest
{
};

TEST_F(ScriptMessagingTest, ReceiversInComponentOrderUntilOneDestroysTheGameObject)
{
    GameObject& target = NewGameObject("target");
    MonoBehaviour& first = AddScript(target, managed::Listener::ClassOf());
    AddScript(target, managed::Crate::ClassOf());
    MonoBehaviour& second = AddScript(target, managed::Listener::ClassOf());
    EXPECT_TRUE(SendMessageToGameObject(target, "Ping", nullptr));
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{first.GetInstanceID(), "Ping"}, {second.GetInstanceID(), "Ping"}}));
    EXPECT_FALSE(SendMessageToGameObject(target, "Missing", nullptr));

    managed::Listener::s_Calls.clear();
    GameObject& doomed = NewGameObject("doomed");
    AddScript(doomed, managed::SelfDestroyer::ClassOf());
    AddScript(doomed, managed::Listener::ClassOf());
    const InstanceID doomedID = doomed.GetInstanceID();
    EXPECT_TRUE(SendMessageToGameObject(doomed, "Ping", nullptr));
    EXPECT_TRUE(managed::Listener::s_Calls.empty());
    EXPECT_EQ(ResolveInstanceID(doomedID), nullptr);
}

TEST_F(ScriptMessagingTest, InactiveTargetsAndTheAwakeRestriction)
{
    GameObject& sleeping = NewGameObject("sleeping", nullptr, false);
    AddScript(sleeping, managed::Listener::ClassOf());
    EXPECT_FALSE(SendMessageToGameObject(sleeping, "Ping", nullptr));

    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child", &root);
    MonoBehaviour& listener = AddScript(child, managed::Listener::ClassOf());
    LogCapture log;
    uint32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    EXPECT_TRUE(BroadcastMessageToHierarchy(root, "Ping", nullptr));
    SetExecutionRestrictions(previous);
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{listener.GetInstanceID(), "Ping"}}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.",
                                                        "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."}));
}

TEST_F(ScriptMessagingTest, ASendMessageFromAScriptAwakeWarnsAndStillDelivers)
{
    GameObject& greeter = NewGameObject("greeter");
    MonoBehaviour& listener = AddScript(greeter, managed::Listener::ClassOf());
    LogCapture log;
    // Awake running while SendMessage is restricted, as in the loading pass that awakens game objects.
    const uint32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    AddScript(greeter, managed::AwakeMessenger::ClassOf());
    SetExecutionRestrictions(previous);
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{listener.GetInstanceID(), "Ping"}}));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    EXPECT_EQ(log.Records()[0].mode, 0x200);
}

TEST_F(ScriptMessagingTest, CancelInvokeRemovesOnlyThatName)
{
    GameObject& gunner = NewGameObject("gunner");
    MonoBehaviour& gun = AddScript(gunner, managed::Listener::ClassOf());
    InvokeDelayed(gun, "Fire", 1.0f, 0.0f);
    InvokeDelayed(gun, "Ping", 1.0f, 0.5f);
    InvokeDelayed(gun, nullptr, 1.0f, 0.0f);
    EXPECT_TRUE(IsInvoking(gun, "Fire"));
    EXPECT_FALSE(IsInvoking(gun, nullptr));
    CancelInvoke(gun, "Fire");
    EXPECT_FALSE(IsInvoking(gun, "Fire"));
    EXPECT_TRUE(IsInvoking(gun, "Ping"));
    CancelAllInvokes(gun);
    EXPECT_FALSE(IsInvokingAny(gun));

    InvokeDelayed(gun, "Fire", 0.0f, 0.0f);
    GetDelayedCallManagerInstance().RunDueCalls(kInvokeMode);
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{gun.GetInstanceID(), "Fire"}}));
    EXPECT_FALSE(IsInvokingAny(gun));
}

TEST_F(ScriptMessagingTest, DestroyWithoutDelayDisablesAtOnce)
{
    GameObject& holder = NewGameObject("holder");
    MonoBehaviour& behaviour = AddScript(holder, managed::Listener::ClassOf());
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child", &parent);
    MonoBehaviour& childBehaviour = AddScript(child, managed::Listener::ClassOf());

    Scripting::DestroyObjectFromScripting(parent.GetInstanceID(), 2.5f);
    EXPECT_TRUE(childBehaviour.GetEnabled());

    Scripting::DestroyObjectFromScripting(behaviour.GetInstanceID(), 0.0f);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_NE(ResolveInstanceID(behaviour.GetInstanceID()), nullptr);
    Scripting::DestroyObjectFromScripting(parent.GetInstanceID(), 0.0f);
    EXPECT_FALSE(childBehaviour.GetEnabled());
    Scripting::DestroyObjectFromScripting(123456789, 0.0f); // gone already: nothing happens

    const InstanceID behaviourID = behaviour.GetInstanceID();
    GetDelayedCallManagerInstance().RunDueCalls(kDestroyMode);
    EXPECT_EQ(ResolveInstanceID(behaviourID), nullptr);
}

TEST_F(ScriptMessagingTest, BroadcastSkipsAChildDestroyedOnTheWay)
{
    GameObject& root = NewGameObject("root");
    MonoBehaviour& rootListener = AddScript(root, managed::Listener::ClassOf());
    GameObject& doomed = NewGameObject("doomed", &root);
    AddScript(doomed, managed::SelfDestroyer::ClassOf());
    AddScript(doomed, managed::Listener::ClassOf());
    GameObject& survivor = NewGameObject("survivor", &root);
    MonoBehaviour& survivorListener = AddScript(survivor, managed::Listener::ClassOf());
    EXPECT_TRUE(BroadcastMessageToHierarchy(root, "Ping", nullptr));
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{rootListener.GetInstanceID(), "Ping"}, {survivorListener.GetInstanceID(), "Ping"}}));
}
} // namespace
