#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/tests/FakeScriptingBridge.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
const TypeAttribute kScriptHostAttributes[] = {{GetManagedObjectHostAttributeType(), nullptr}};
class MonoBehaviour : public Reder::Component
{
    REDER_DECLARE_CLASS(MonoBehaviour, Reder::Component)
public:
    explicit MonoBehaviour(MemLabelId label) : Reder::Component(label) {}
};
} // namespace
REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(MonoBehaviour, "MonoBehaviour", "", 114, kTypeConcrete, kScriptHostAttributes)

namespace
{
class ScriptComponentRulesTest : public TransformTest
{
protected:
    void RegisterTestClasses() override
    {
        TransformTest::RegisterTestClasses();
        MonoBehaviour::RegisterClass("Test");
    }

    FakeScriptClass& Script(const char* name)
    {
        bridge.classes.push_back(FakeScriptClass{});
        bridge.classes.back().name = name;
        return bridge.classes.back();
    }
    std::vector<std::string> ScriptsOf(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Reder::Component& component = gameObject.GetComponentAtIndex(i);
            ManagedClass* scriptClass = bridge.GetScriptClassOf(component);
            names.push_back(scriptClass != nullptr ? bridge.GetClassName(*scriptClass) : component.GetType()->className);
        }
        return names;
    }

    FakeScriptingBridge bridge;
};

TEST_F(ScriptComponentRulesTest, UnusableScriptsAreRefusedWithTheirStatus)
{
    struct Case
    {
        int32_t status;
        const char* error;
    };
    const Case cases[] = {
        {kScriptNameMismatch, "Can't add script behaviour Broken. The scripts file name does not match the name of the class defined in the script!"},
        {kScriptInterface, "Can't add script behaviour Broken. The script can't be an interface!"},
        {kScriptAbstract, "Can't add script behaviour Broken. The script class can't be abstract!"},
        {kScriptCompiling, "Script Broken has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {kScriptGeneric, "Can't add script behaviour Broken. Generic MonoBehaviours are not supported!"},
        {7, "Can't add script behaviour Broken. The script needs to derive from MonoBehaviour!"},
    };
    FakeScriptClass& broken = Script("Broken");
    GameObject& gameObject = NewTestGameObject("X");
    for (const Case& c : cases)
    {
        broken.status = c.status;
        core::string error;
        EXPECT_EQ(AddComponentByName(gameObject, "Broken", error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(ScriptComponentRulesTest, SingleInstanceScriptsAreRefusedASecondTime)
{
    FakeScriptClass& solo = Script("Solo");
    solo.singleInstance = true;
    FakeScriptClass& base = Script("Base");
    base.singleInstance = true;
    FakeScriptClass& derived = Script("Derived");
    derived.base = &base;
    GameObject& gameObject = NewTestGameObject("X");
    core::string error;
    ASSERT_NE(AddComponentByName(gameObject, "Solo", error), nullptr);
    EXPECT_EQ(AddComponentByName(gameObject, "Solo", error), nullptr);
    EXPECT_EQ(error, "Can't add 'Solo' to X because a 'Solo' is already added to the game object!");
    ASSERT_NE(AddComponentByName(gameObject, "Derived", error), nullptr);
    EXPECT_EQ(AddComponentByName(gameObject, "Base", error), nullptr);
    EXPECT_EQ(error, "Can't add 'Base' to X because a 'Derived' is already added to the game object!\nA GameObject can only contain one 'Base' component.");
}

TEST_F(ScriptComponentRulesTest, RequiredClassesOfScriptsComeFirst)
{
    FakeScriptClass& native = Script("TestQuietComponent");
    native.nameSpace = "RederEngine";
    FakeScriptClass& helper = Script("Helper");
    FakeScriptClass& assetless = Script("Assetless");
    assetless.hasAsset = false;
    FakeScriptClass& needy = Script("Needy");
    needy.required = {&native, &helper, &assetless};

    GameObject& gameObject = NewTestGameObject("Hero");
    core::string error;
    Reder::Component* added = AddComponentByName(gameObject, "Needy", error);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ScriptsOf(gameObject), (std::vector<std::string>{"Transform", "TestQuietComponent", "Helper", "Needy"}));
    ASSERT_NE(AddComponentByName(gameObject, "Needy", error), nullptr); // requirements met: only itself
    EXPECT_EQ(gameObject.GetComponentCount(), 5);

    EXPECT_EQ(GetObjectDisplayName(added), "Hero (Needy)");
    EXPECT_EQ(FindComponentOfScriptClass(gameObject, TypeOf<MonoBehaviour>(), FakeScriptingBridge::AsManaged(&needy)), added);
    EXPECT_EQ(FindComponentOfScriptClass(gameObject, TypeOf<MonoBehaviour>(), nullptr), nullptr);
    EXPECT_EQ(FindComponentOfScriptClass(gameObject, TypeOf<Transform>(), nullptr), gameObject.GetTransform());
    bridge.beingDestroyed.push_back(added);
    LogCapture log;
    EXPECT_FALSE(CanDestroyObject(added, false));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."});
}
} // namespace
