// The object model's script paths, reached through its public calls with the scripting bridge
// installed: script components added by class and by name, the script rules, queued messages and
// the awake order of instantiated copies.
#include <gtest/gtest.h>
#include <mutex>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectInstantiation.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptMessageQueue.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/behaviours/tests/BehaviourFixture.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace BridgeScripts
{
inline std::vector<std::string> s_Log;
constexpr uint16_t kCloneTag = 9;

// Logs its name and how many tagged GameObjects had awoken when its Awake ran.
class AwakeProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AwakeProbe, RederEngine::MonoBehaviour);
    void Awake()
    {
        dynamic_array<GameObject*> awake(kMemTempAlloc);
        CollectActiveGameObjectsWithTag(kCloneTag, awake);
        s_Log.push_back(std::string(ManagedClassName(GetManagedClass())) + " sees " + std::to_string(awake.size()));
    }
};
class EarlyProbe : public AwakeProbe
{
    REDER_CLASS(EarlyProbe, AwakeProbe);
};
class LateProbe : public AwakeProbe
{
    REDER_CLASS(LateProbe, AwakeProbe);
};

// Destroys itself again from its OnDestroy.
class SelfDestroyer : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SelfDestroyer, RederEngine::MonoBehaviour);
    void OnDestroy()
    {
        s_Log.push_back("OnDestroy");
        DestroyObjectIfAllowed(Native(), false);
    }
};

class Pinged : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Pinged, RederEngine::MonoBehaviour);
    void Ping(Ref<System::String> text) { s_Log.push_back("Ping " + text->ToUtf8()); }
};

// Counts its constructions.
class Counted : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Counted, RederEngine::MonoBehaviour);

public:
    void ctor() { s_Log.push_back("constructed"); }
};

// Holds references to a script and a transform, to see where a clone's references point.
class Linker : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Linker, RederEngine::MonoBehaviour);

public:
    Ref<Linker> peer;
    Ref<RederEngine::Component> part;
    Ref<RederEngine::MonoBehaviour> any;
    Ref<System::Array<Linker>> list;
};

REDER_CLASS_BEGIN(Linker, "Game", "Linker")
    REDER_FIELD(peer);
    REDER_FIELD(part);
    REDER_FIELD(any);
    REDER_FIELD(list);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Counted, "Game", "Counted")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(SelfDestroyer, "Game", "SelfDestroyer")
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AwakeProbe, "Game", "AwakeProbe")
    REDER_METHOD(Awake);
REDER_CLASS_END()
REDER_CLASS_BEGIN(EarlyProbe, "Game", "EarlyProbe")
REDER_CLASS_END()
REDER_CLASS_BEGIN(LateProbe, "Game", "LateProbe")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Pinged, "Game", "Pinged")
    REDER_METHOD(Ping);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBridgeScripts)
    REDER_ASSEMBLY_CLASS(AwakeProbe);
    REDER_ASSEMBLY_CLASS(Counted);
    REDER_ASSEMBLY_CLASS(EarlyProbe);
    REDER_ASSEMBLY_CLASS(LateProbe);
    REDER_ASSEMBLY_CLASS(Linker);
    REDER_ASSEMBLY_CLASS(Pinged);
    REDER_ASSEMBLY_CLASS(SelfDestroyer);
REDER_ASSEMBLY_END()
} // namespace BridgeScripts

namespace
{
using BridgeScripts::s_Log;

class ScriptingBridgeTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { LoadManagedAssembly({"Assembly-Bridge.dll", BridgeScripts::RegisterBridgeScripts}); });
        s_Log.clear();
        GameObject::InitializeClass();
        InstallScriptingBridge();
    }
    void TearDown() override
    {
        UninstallScriptingBridge();
        BehaviourTest::TearDown();
        GameObject::CleanupClass();
    }

    // With a Transform, as the object model makes GameObjects for scripts.
    GameObject& NewGameObject(const char* name) { return *CreateGameObjectWithHideFlags(name, true, 0, {"Transform"}); }

    ::MonoBehaviour* AddByName(GameObject& gameObject, const char* name, core::string& error)
    {
        return static_cast<::MonoBehaviour*>(AddComponentByName(gameObject, name, error));
    }
};

TEST_F(ScriptingBridgeTest, AddingScriptsByClassAndByNameBindsAndWakesThem)
{
    GameObject& hero = NewGameObject("Hero");
    ScriptFor(Scripts::Recorder::ClassOf());
    core::string error;
    ::MonoBehaviour* byName = AddByName(hero, "Recorder", error);
    ASSERT_NE(byName, nullptr) << error.c_str();
    EXPECT_EQ(byName->GetClass(), Scripts::Recorder::ClassOf());
    EXPECT_EQ(Scripts::ScriptLog::Of("Hero"), (std::vector<std::string>{"__internalAwake", "Awake", "OnEnableINTERNAL", "OnEnable"}));

    GameObject& other = NewGameObject("Other");
    ASSERT_EQ(FindMonoScriptByClass(Scripts::Runner::ClassOf()), nullptr);
    auto* byClass = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(other, Scripts::Runner::ClassOf()));
    ASSERT_NE(byClass, nullptr);
    // A class without a script asset gets one, listed with the scripting manager, and is bound to it.
    MonoScript* registered = FindMonoScriptByClass(Scripts::Runner::ClassOf());
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(byClass->GetScriptInstanceID(), registered->GetInstanceID());
    EXPECT_TRUE(byClass->HasInstance());
    EXPECT_EQ(FindComponentOfScriptClass(other, TypeOf<::MonoBehaviour>(), Scripts::Runner::ClassOf()), byClass);
    EXPECT_EQ(GetObjectDisplayName(byClass), "Other (Runner)");
}

TEST_F(ScriptingBridgeTest, ScriptRulesRefuseWithTheirMessages)
{
    GameObject& hero = NewGameObject("Hero");
    {
        LogCapture log;
        EXPECT_EQ(MonoAddComponentWithType(hero, RederEngine::MonoBehaviour::ClassOf()), nullptr);
        EXPECT_TRUE(log.HasMessage("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it instead."));
    }

    ScriptFor(Scripts::AbstractScript::ClassOf());
    ScriptFor(Scripts::Settings::ClassOf());
    const struct
    {
        const char* name;
        const char* error;
    } kRefusals[] = {
        {"AbstractScript", "Can't add script behaviour AbstractScript. The script class can't be abstract!"},
        {"Settings", "Can't add script behaviour Settings. The script needs to derive from MonoBehaviour!"},
        {"NoSuchScript", "Can't add component because class 'NoSuchScript' doesn't exist!"},
    };
    for (const auto& refusal : kRefusals)
    {
        core::string error;
        EXPECT_EQ(AddByName(hero, refusal.name, error), nullptr) << refusal.name;
        EXPECT_STREQ(error.c_str(), refusal.error);
    }
    EXPECT_EQ(hero.GetComponentCount(), 1) << "only the Transform";

    // The fixture's attribute helper makes MonoBehaviour the class allowed once per GameObject.
    ScriptFor(Scripts::Recorder::ClassOf());
    ScriptFor(Scripts::Runner::ClassOf());
    core::string error;
    ASSERT_NE(AddByName(hero, "Recorder", error), nullptr);
    EXPECT_EQ(AddByName(hero, "Runner", error), nullptr);
    EXPECT_STREQ(error.c_str(),
                 "Can't add 'Runner' to Hero because a 'Recorder' is already added to the game object!\nA GameObject can only contain one "
                 "'MonoBehaviour' component.");
}

TEST_F(ScriptingBridgeTest, AScriptDestroyingItselfAgainFromOnDestroyIsRefused)
{
    GameObject& hero = NewGameObject("Hero");
    Reder::Component* script = MonoAddComponentWithType(hero, BridgeScripts::SelfDestroyer::ClassOf());
    ASSERT_NE(script, nullptr);
    LogCapture log;
    DestroyObjectIfAllowed(script, false);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"OnDestroy"})) << log.ConsoleText();
    EXPECT_TRUE(log.HasMessage("Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."));
    EXPECT_EQ(hero.GetComponentCount(), 1) << "destroyed once all the same";
}

TEST_F(ScriptingBridgeTest, AQueuedMessageReachesTheScriptWithItsText)
{
    GameObject& hero = NewGameObject("Hero");
    ASSERT_NE(MonoAddComponentWithType(hero, BridgeScripts::Pinged::ClassOf()), nullptr);
    LogCapture log;
    SendMessageToScriptObject("Hero", "Ping", "hello");
    SendMessageToScriptObject("Hero", "Unknown", "x");
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(s_Log, (std::vector<std::string>{"Ping hello"})) << log.ConsoleText();
    EXPECT_NE(log.ConsoleText().find("SendMessage: object Hero does not have receiver for function Unknown!"), std::string::npos);
}

TEST_F(ScriptingBridgeTest, ACloneWakesItsGameObjectsFirstThenScriptsByExecutionOrder)
{
    // Sources in the order that the old by-ID wake would follow: the late script's object first.
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child");
    child.GetTransform()->SetParent(root.GetTransform());
    root.SetTag(BridgeScripts::kCloneTag);
    child.SetTag(BridgeScripts::kCloneTag);
    ::MonoBehaviour* late = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(root, BridgeScripts::LateProbe::ClassOf()));
    ::MonoBehaviour* early = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(child, BridgeScripts::EarlyProbe::ClassOf()));
    ASSERT_TRUE(late != nullptr && early != nullptr);
    late->GetScriptCache()->executionOrder = 100;
    early->GetScriptCache()->executionOrder = -100;
    s_Log.clear();

    Object* copy = CloneObject(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Root(Clone)");
    // The two sources and both copies are awake before the first script wakes.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"EarlyProbe sees 4", "LateProbe sees 4"}));
}

TEST_F(ScriptingBridgeTest, ACloneReferencesItsOwnCopiesAndKeepsOutsideReferences)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child");
    GameObject& outside = NewGameObject("Outside");
    child.GetTransform()->SetParent(root.GetTransform());
    auto* rootScript = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(root, BridgeScripts::Linker::ClassOf()));
    auto* childScript = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(child, BridgeScripts::Linker::ClassOf()));
    auto* outsideScript = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(outside, BridgeScripts::Linker::ClassOf()));
    ASSERT_TRUE(rootScript != nullptr && childScript != nullptr && outsideScript != nullptr);
    auto managed = [](Object& object) { return Ref<BridgeScripts::Linker>(static_cast<BridgeScripts::Linker*>(GetOrCreateManagedObject(&object))); };
    Ref<BridgeScripts::Linker> rootLinker = managed(*rootScript);
    rootLinker->peer = managed(*childScript);
    rootLinker->part = Ref<RederEngine::Component>(static_cast<RederEngine::Component*>(GetOrCreateManagedObject(child.GetTransform())));
    rootLinker->any = managed(*outsideScript);
    managed(*childScript)->peer = rootLinker;
    rootLinker->list = System::Array<BridgeScripts::Linker>::New(3);
    (*rootLinker->list)[0] = rootLinker;
    (*rootLinker->list)[1] = managed(*childScript);
    (*rootLinker->list)[2] = managed(*outsideScript);

    auto* copy = static_cast<GameObject*>(CloneObject(root));
    ASSERT_NE(copy, nullptr);
    Transform& copyChild = copy->GetTransform()->GetChild(0);
    Object* rootCopy = copy->QueryComponentByType(TypeOf<::MonoBehaviour>());
    Object* childCopy = copyChild.GetGameObject().QueryComponentByType(TypeOf<::MonoBehaviour>());
    ASSERT_TRUE(rootCopy != nullptr && childCopy != nullptr);
    Ref<BridgeScripts::Linker> rootCopyLinker = managed(*rootCopy);
    // References inside the copied tree point at the copies, in both directions.
    EXPECT_EQ(rootCopyLinker->peer.Get(), managed(*childCopy).Get());
    EXPECT_EQ(managed(*childCopy)->peer.Get(), rootCopyLinker.Get());
    EXPECT_EQ(GetCachedPtr(rootCopyLinker->part.Get()), &copyChild);
    ASSERT_TRUE(rootCopyLinker->list.Get() != nullptr && rootCopyLinker->list->get_Length() == 3);
    EXPECT_EQ((*rootCopyLinker->list)[0].Get(), rootCopyLinker.Get()) << "a script's reference to itself follows the copy";
    EXPECT_EQ((*rootCopyLinker->list)[1].Get(), managed(*childCopy).Get());
    // References out of the tree stay with their objects.
    EXPECT_EQ(rootCopyLinker->any.Get(), managed(*outsideScript).Get());
    EXPECT_EQ((*rootCopyLinker->list)[2].Get(), managed(*outsideScript).Get());
    // The template is untouched.
    EXPECT_EQ(rootLinker->peer.Get(), managed(*childScript).Get());
}

// A clone takes its source's own script asset, also one that no script list holds, and its
// instance is made once.
TEST_F(ScriptingBridgeTest, ACloneTakesItsSourcesScriptAsset)
{
    GameObject& root = NewGameObject("Root");
    ManagedClass* counted = BridgeScripts::Counted::ClassOf();
    auto* second = NewObject<MonoScript>(kMemScriptManager);
    second->ResetToDefaults();
    second->InitFromClass(counted);
    second->SetClass(counted);
    auto* source = NewObject<::MonoBehaviour>();
    root.AppendComponentUnattached(*source);
    source->SetScript(second);
    source->AwakeAfterLoad(kAwakeAfterActivation);
    ASSERT_EQ(source->GetScriptInstanceID(), second->GetInstanceID());
    s_Log.clear();

    auto* copy = static_cast<GameObject*>(CloneObject(root));
    ASSERT_NE(copy, nullptr);
    auto* script = static_cast<::MonoBehaviour*>(copy->QueryComponentByType(TypeOf<::MonoBehaviour>()));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptInstanceID(), second->GetInstanceID());
    EXPECT_EQ(s_Log, (std::vector<std::string>{"constructed"}));
}

// The running tree of a script component places its managed fields in the script's instance
// (offsets with bit 31 set), the native fields in the component.
TEST_F(ScriptingBridgeTest, AScriptsRunningTreeGivesItsManagedFieldsInstanceOffsets)
{
    GameObject& root = NewGameObject("Root");
    auto* script = static_cast<::MonoBehaviour*>(MonoAddComponentWithType(root, BridgeScripts::Linker::ClassOf()));
    ASSERT_NE(script, nullptr);
    auto* linker = static_cast<BridgeScripts::Linker*>(script->GetInstance());
    TypeTree tree;
    BuildRunningTypeTree(*script, tree, 0);
    const TypeTreeIterator peer = tree.Root().FindChildByPath("peer");
    ASSERT_FALSE(peer.IsEnd());
    const uint32_t expected = uint32_t(reinterpret_cast<const uint8_t*>(&linker->peer) - reinterpret_cast<const uint8_t*>(linker));
    EXPECT_EQ(uint32_t(peer.ByteOffset()), expected | 0x80000000u);
    const TypeTreeIterator enabled = tree.Root().FindChildByPath("m_Enabled");
    ASSERT_FALSE(enabled.IsEnd());
    EXPECT_EQ(enabled.ByteOffset() & int32_t(0x80000000u), 0);
}
} // namespace
