#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/bindings/NativeClassRegistration.h"

// Stand-ins for classes of other modules, under their real names and persistent type IDs.
namespace NativeClassFixtures
{
class FixtureMonoBehaviour : public Reder::Component
{
    REDER_DECLARE_CLASS(FixtureMonoBehaviour, Reder::Component)
public:
    explicit FixtureMonoBehaviour(MemLabelId label) : Reder::Component(label) {}
};

class FixtureRigidbody2D : public Reder::Component
{
    REDER_DECLARE_CLASS(FixtureRigidbody2D, Reder::Component)
public:
    explicit FixtureRigidbody2D(MemLabelId label) : Reder::Component(label) {}
};

// A class of the program that no registration names.
class FixtureUnlisted : public Reder::Component
{
    REDER_DECLARE_CLASS(FixtureUnlisted, Reder::Component)
public:
    explicit FixtureUnlisted(MemLabelId label) : Reder::Component(label) {}
};
} // namespace NativeClassFixtures

using namespace NativeClassFixtures;

REDER_IMPLEMENT_CLASS(FixtureMonoBehaviour, "MonoBehaviour", "", 114, kTypeConcrete)
REDER_IMPLEMENT_CLASS(FixtureRigidbody2D, "Rigidbody2D", "", 50, kTypeConcrete)
REDER_IMPLEMENT_CLASS(FixtureUnlisted, "Unlisted", "", 900500, kTypeConcrete)

TEST(NativeClassRegistration, ClassesCarryTheirModulesAndPseudoTypesTheirIDs)
{
    static const NativeClassEntry kClasses[] = {
        {&FixtureRigidbody2D::RegisterClass, "Physics2D"},
        {&FixtureMonoBehaviour::RegisterClass, "Core"},
    };
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    SetNativeClassList(kClasses, std::size(kClasses));
    RegisterAllNativeClasses();
    SetNativeClassList(nullptr, 0);
    InitializeTypeRegistry();

    ASSERT_EQ(FixtureMonoBehaviour::GetTypeStatic(), FindTypeByPersistentTypeID(114));
    EXPECT_STREQ("Core", FindTypeByName("MonoBehaviour")->module);
    EXPECT_STREQ("Physics2D", FindTypeByName("Rigidbody2D")->module);
    EXPECT_STREQ("Core", FindTypeByName("GameObject")->module) << "the object model's own classes";
    EXPECT_STREQ("undefined", FixtureUnlisted::GetTypeStatic()->module);
    EXPECT_EQ(nullptr, FindTypeByPersistentTypeID(900500));

    ASSERT_NE(nullptr, FindTypeByPersistentTypeID(100011));
    EXPECT_STREQ("void", FindTypeByPersistentTypeID(100011)->className);
    EXPECT_STREQ("MonoObject", FindTypeByPersistentTypeID(100003)->className);
    CleanupObjectRegistry();
}

TEST(NativeClassRegistration, StaticModulesRegisterOnceEachInListOrder)
{
    static std::vector<int> s_Order;
    static const StaticModuleRegistration kModules[] = {
        [] {},
        [] { s_Order.push_back(1); },
        [] { s_Order.push_back(2); },
    };
    SetStaticModuleList(kModules, std::size(kModules));
    RegisterStaticModules();
    SetStaticModuleList(nullptr, 0);
    EXPECT_EQ((std::vector<int>{1, 2}), s_Order);
}
