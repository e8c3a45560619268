#include <csignal>
#include <cstdio>
#include <cstring>
#include "engine/core/color/Gradient.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/tests/FakeScriptingBridge.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
class ScriptingObjectHelpersTest : public TransformTest
{
};

TEST_F(ScriptingObjectHelpersTest, AGameObjectWithoutANameIsANewGameObjectWithATransform)
{
    GameObject* gameObject = CreateGameObjectForScripts(nullptr);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "New Game Object");
    EXPECT_NE(gameObject->GetTransform(), nullptr);
    EXPECT_STREQ(CreateGameObjectForScripts("Named")->GetName(), "Named");
}

TEST_F(ScriptingObjectHelpersTest, AddingByManagedTypeRefusesTheBaseScriptClassAndUnknownTypes)
{
    FakeScriptingBridge bridge;
    for (const char* name : {"MonoBehaviour", "TestQuietComponent", "Nonsense"})
    {
        FakeScriptClass managed;
        managed.name = name;
        managed.nameSpace = std::strcmp(name, "Nonsense") == 0 ? "Game" : "RederEngine";
        bridge.classes.push_back(managed);
    }
    GameObject& gameObject = NewTestGameObject("go");

    struct Case
    {
        ManagedClass* managedClass;
        const char* message;
        int32_t mode;
        int32_t line;
    };
    const Case refused[] = {
        {nullptr, "AddComponent asking for invalid type", 0x200, 54},
        {FakeScriptingBridge::AsManaged(&bridge.classes[0]),
         "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it instead.", 0x1, 61},
        {FakeScriptingBridge::AsManaged(&bridge.classes[2]), "AddComponent asking for \"Nonsense\" which is not a Reder engine type.", 0x200, 71},
    };
    for (const Case& c : refused)
    {
        LogCapture log;
        EXPECT_EQ(MonoAddComponentWithType(gameObject, c.managedClass), nullptr);
        ASSERT_EQ(log.Count(), 1u) << c.message;
        EXPECT_EQ(log.Records()[0].message, c.message);
        EXPECT_EQ(log.Records()[0].instanceID, gameObject.GetInstanceID());
        EXPECT_EQ(log.Records()[0].mode, c.mode);
        EXPECT_EQ(log.Records()[0].line, c.line);
    }
    Reder::Component* added = MonoAddComponentWithType(gameObject, FakeScriptingBridge::AsManaged(&bridge.classes[1]));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), TypeOf<TestQuietComponent>());
}

TEST_F(ScriptingObjectHelpersTest, ChildAccessOutsideTheChildrenIsAScriptError)
{
    GameObject& parent = NewTestGameObject("parent");
    GameObject& child = NewChildGameObject("child", parent);
    ScriptError error;
    EXPECT_EQ(GetTransformChildForScripts(TransformOf(parent), 0, error), &TransformOf(child));
    EXPECT_EQ(error.kind, ScriptErrorKind::None);
    for (int32_t index : {1, -1})
    {
        ScriptError outside;
        EXPECT_EQ(GetTransformChildForScripts(TransformOf(parent), index, outside), nullptr);
        EXPECT_EQ(outside.kind, ScriptErrorKind::RederException);
        EXPECT_STREQ(outside.message.c_str(), "Transform child out of bounds");
    }
}

TEST(ScriptingObjectHelpers, PropertyNamesAreTheCrcOfTheUtf8Bytes)
{
    const uint16_t ascii[] = {'_', 'C', 'o', 'l', 'o', 'r'};
    EXPECT_EQ(uint32_t(PropertyNameFromString(ascii, 6)), ComputeCrc32("_Color"));
    const uint16_t accented[] = {'c', 0x00E9};
    EXPECT_EQ(uint32_t(PropertyNameFromString(accented, 2)), ComputeCrc32("c\xC3\xA9"));
    EXPECT_EQ(PropertyNameFromString(nullptr, 0), 0);
}

TEST(ScriptingObjectHelpers, PathsUnderFolders)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool under;
    };
    const Case cases[] = {
        {"Assets/Textures/a.png", "Assets/Textures", true},
        {"assets/textures/a.png", "Assets/Textures/", true},
        {"Assets/Textures", "Assets/Textures/", true},
        {"Assets/TexturesOld/a.png", "Assets/Textures", false},
        {"Assets", "Assets/Textures", false},
        {"anything", "", true},
        {"Other/Textures/a.png", "Assets/Textures", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathUnderFolder(c.path, c.folder), c.under) << c.path << " in " << c.folder;
}

TEST(ScriptingObjectHelpers, GradientEqualityHandlesIdentityAndNull)
{
    Gradient* a = CreateGradientForScripts();
    Gradient* b = CreateGradientForScripts();
    EXPECT_TRUE(GradientsEqualForScripts(a, a));
    EXPECT_TRUE(GradientsEqualForScripts(a, b));
    EXPECT_FALSE(GradientsEqualForScripts(a, nullptr));
    EXPECT_FALSE(GradientsEqualForScripts(nullptr, b));
    GradientAlphaKey keys[2] = {{0.5f, 0.0f}, {0.5f, 1.0f}};
    b->SetAlphaKeys(keys, 2);
    EXPECT_FALSE(GradientsEqualForScripts(a, b));
    DestroyGradientForScripts(a);
    DestroyGradientForScripts(b);
}

TEST(ScriptingObjectHelpersDeathTest, CrashKindsCrashAsNamedAndOthersAreArgumentErrors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptError error;
    // Each death shows what it printed, so that a sanitizer's own abort cannot pass for it.
    EXPECT_EXIT(
        {
            SetStandardOutputStream(stderr);
            ForceCrash(0, error);
        },
        testing::KilledBySignal(SIGSEGV), "Forcing a crash -- Intentionally Dereferencing NULL pointer");
    EXPECT_EXIT(
        {
            std::fputs("aborting on request\n", stderr);
            ForceCrash(2, error);
        },
        testing::KilledBySignal(SIGABRT), "aborting on request");
    ForceCrash(7, error);
    EXPECT_EQ(error.kind, ScriptErrorKind::Argument);
    EXPECT_STREQ(error.message.c_str(), "Invalid crash type: 7");
}
} // namespace
