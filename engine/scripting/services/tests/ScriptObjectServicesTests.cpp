#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "engine/scripting/services/tests/ScriptServicesFixture.h"

namespace managed = services_fixture::managed;

namespace
{
class ScriptObjectServicesTest : public ScriptServicesTest
{
protected:
    static std::vector<System::Object*> Elements(System::ArrayBase* array)
    {
        std::vector<System::Object*> elements;
        for (uint32_t i = 0; array != nullptr && i < ManagedArrayLength(array); ++i)
            elements.push_back(ManagedArrayGetElement(array, int32_t(i)));
        return elements;
    }
};

TEST_F(ScriptObjectServicesTest, NativeTypesBehindManagedClasses)
{
    EXPECT_EQ(FindNativeTypeForManagedClassByName(managed::BoxCollider2D::ClassOf()), TypeOf<services_fixture::BoxCollider2D>());
    EXPECT_EQ(FindNativeTypeForManagedClassByName(managed::GameSettings::ClassOf()), TypeOf<MonoBehaviour>());
    // A script named like an engine class stands for the script host, not that class.
    EXPECT_EQ(FindNativeTypeForManagedClassByName(managed::NamesakeScript::ClassOf()), TypeOf<MonoBehaviour>());
    EXPECT_EQ(FindNativeTypeForManagedClassByName(managed::IDamageable::ClassOf()), nullptr);
}

TEST_F(ScriptObjectServicesTest, ScriptableObjectsMadeWithNewAreBoundWithAWarning)
{
    System::Object* made = CreateScriptableObjectInstanceFromType(ManagedTypeOf<managed::GameSettings>(), true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(ObjectCast<MonoBehaviour>(static_cast<Object*>(GetCachedPtr(made))), nullptr);
    EXPECT_EQ(CreateScriptableObjectInstanceFromType(nullptr, true), nullptr);

    struct Case
    {
        ManagedClass* klass;
        const char* warning;
    };
    for (Case c : {Case{managed::GameSettings::ClassOf(), "Game.GameSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new GameSettings."},
                   Case{managed::LooseSettings::ClassOf(), "LooseSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new LooseSettings."}})
    {
        System::Object* byNew = NewManagedObject(c.klass);
        LogCapture log;
        CreateScriptableObject(byNew);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
        MonoBehaviour* host = ObjectCast<MonoBehaviour>(static_cast<Object*>(GetCachedPtr(byNew)));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->GetInstance(), byNew);
    }
    // Already bound by CreateInstance: nothing more happens.
    LogCapture log;
    CreateScriptableObject(made);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ScriptObjectServicesTest, FindObjectsOfTypeKeepsActiveSceneObjectsAndScriptableObjects)
{
    GameObject& awake = NewGameObject("awake");
    services_fixture::Rigidbody2D* active = Add<services_fixture::Rigidbody2D>(awake);
    GameObject& asleep = NewGameObject("asleep", nullptr, false);
    Add<services_fixture::Rigidbody2D>(asleep);
    std::vector<System::Object*> bodies = Elements(FindObjectsOfType(ManagedTypeOf<managed::Rigidbody2D>(), 1));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(GetCachedPtr(bodies[0]), active);
    EXPECT_EQ(Elements(FindObjectsOfType(ManagedTypeOf<managed::Rigidbody2D>(), 0)).size(), 2u);

    System::Object* settings = CreateScriptableObjectInstanceFromType(ManagedTypeOf<managed::GameSettings>(), true);
    AddScript(awake, managed::Listener::ClassOf());
    EXPECT_EQ(Elements(FindObjectsOfType(ManagedTypeOf<managed::GameSettings>(), 1)), std::vector<System::Object*>{settings});

    LogCapture log;
    EXPECT_EQ(FindObjectsOfType(nullptr, 1), nullptr);
    EXPECT_EQ(FindObjectsOfType(ManagedTypeOf<managed::IDamageable>(), 1), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"FindAllObjectsOfType: Invalid Type",
                                                        "FindAllObjectsOfType: The type has to be derived from RederEngine.Object. Type is IDamageable."}));
}
} // namespace
