#include <gtest/gtest.h>
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MethodByNameCache.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/services/tests/ScriptServicesFixture.h"

namespace managed = services_fixture::managed;
using managed::Calls;

namespace
{
class MonoBehaviourHooksTest : public ScriptServicesTest
{
};

TEST_F(MonoBehaviourHooksTest, DisabledBehavioursMissOnlyMessagesWithOption4)
{
    GameObject& rig = NewGameObject("rig");
    MonoBehaviour& behaviour = AddScript(rig, managed::Listener::ClassOf());
    behaviour.SetEnabled(false);
    int32_t layer = 3;
    float force = 12.0f;
    rig.SendMessage(kOnAnimatorIK, MessageData{&MessageParameterType::Int, &layer});
    rig.SendMessage(kOnJointBreak, MessageData{&MessageParameterType::Float, &force});
    behaviour.SetEnabled(true);
    rig.SendMessage(kOnAnimatorIK, MessageData{&MessageParameterType::Int, &layer});
    const int32_t id = behaviour.GetInstanceID();
    EXPECT_EQ(managed::Listener::s_Calls, (Calls{{id, "OnJointBreak 12"}, {id, "OnAnimatorIK 3"}}));
    // OnAnimatorIK has a mask bit; OnJointBreak has none.
    EXPECT_EQ(GetSupportedMessages(behaviour), 1u << kOnAnimatorIK.GetIndex());
}

TEST_F(MonoBehaviourHooksTest, AnImageEffectsExceptionNamesItsBehaviourAndStateMachineBehavioursGetNoCall)
{
    GameObject& camera = NewGameObject("camera");
    MonoBehaviour& effect = AddScript(camera, managed::ImageEffect::ClassOf());
    managed::Listener::s_Calls.clear();
    {
        LogCapture capture;
        RenderImageFilter(effect, nullptr, nullptr);
        ASSERT_EQ(managed::Listener::s_Calls, (Calls{{effect.GetInstanceID(), "OnRenderImage"}}));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Records()[0].instanceID, effect.GetInstanceID()) << capture.Records()[0].message;
    }
    managed::Listener::s_Calls.clear();
    effect.GetScriptCache()->isStateMachineBehaviour = 1;
    RenderImageFilter(effect, nullptr, nullptr);
    effect.GetScriptCache()->isStateMachineBehaviour = 0;
    EXPECT_TRUE(managed::Listener::s_Calls.empty());
}

TEST_F(MonoBehaviourHooksTest, MethodCacheKeepsMissesAndNeverConfusesCollidingNames)
{
    ManagedClass* klass = managed::Listener::ClassOf();
    uint64_t searches = GetMethodByNameCacheSearchCount();
    EXPECT_EQ(FindMethodCached(klass, "Nowhere"), nullptr);
    EXPECT_EQ(FindMethodCached(klass, "Nowhere"), nullptr);
    EXPECT_EQ(GetMethodByNameCacheSearchCount(), searches + 1);
    ManagedMethod* ping = FindMethodCached(klass, "Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(FindMethodCached(klass, "Ping"), ping);

    // Two names with one hash (found by search): caching the first must not answer the second,
    // which is searched for on its own.
    core::hash_map<uint32_t, uint32_t> seen(kMemTempAlloc);
    std::string first, second;
    for (uint32_t i = 0; second.empty(); ++i)
    {
        auto inserted = seen.insert(HashMethodName(("m" + std::to_string(i)).c_str()), i);
        if (!inserted.second)
        {
            first = "m" + std::to_string(inserted.first->second);
            second = "m" + std::to_string(i);
        }
    }
    ASSERT_EQ(HashMethodName(first.c_str()), HashMethodName(second.c_str()));
    EXPECT_EQ(FindMethodCached(klass, first.c_str()), nullptr);
    EXPECT_EQ(FindMethodCached(klass, second.c_str()), nullptr);
    EXPECT_EQ(GetMethodByNameCacheSearchCount(), searches + 4);
}

TEST_F(MonoBehaviourHooksTest, MethodCacheTellsAnExistingMethodFromANameWithItsHash)
{
    ManagedClass* klass = managed::Listener::ClassOf();
    ASSERT_EQ(HashMethodName("Fire6235"), HashMethodName("Fire130808"));
    // Either name may be cached first.
    for (const bool existingFirst : {true, false})
    {
        SCOPED_TRACE(existingFirst ? "existing method first" : "missing name first");
        ClearMethodByNameCache();
        for (int pass = 0; pass < 2; ++pass)
        {
            if (existingFirst)
            {
                EXPECT_NE(FindMethodCached(klass, "Fire6235"), nullptr);
                EXPECT_EQ(FindMethodCached(klass, "Fire130808"), nullptr);
            }
            else
            {
                EXPECT_EQ(FindMethodCached(klass, "Fire130808"), nullptr);
                EXPECT_NE(FindMethodCached(klass, "Fire6235"), nullptr);
            }
        }
    }
}

TEST_F(MonoBehaviourHooksTest, OnGUIWithoutTheGUIModuleIsReportedAndNotCalled)
{
    ASSERT_EQ(GetIMGUIInterface(), nullptr);
    GameObject& hud = NewGameObject("hud");
    MonoBehaviour& behaviour = AddScript(hud, managed::GuiScript::ClassOf());
    LogCapture log;
    AddMonoBehaviourHooks(behaviour);
    EXPECT_NE(log.ConsoleText().find("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n"),
              std::string::npos);
    EXPECT_FALSE(DoGUI(behaviour, 0, 0, 0));
    EXPECT_TRUE(managed::Listener::s_Calls.empty());
}
} // namespace
