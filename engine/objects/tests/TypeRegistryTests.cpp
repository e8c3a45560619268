#include <string>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"

namespace
{
class TypeRegistryTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterTypeTestClasses();
        RegisterComponentTestClasses();
    }
};

std::vector<std::string> Names(const dynamic_array<const TypeRecord*>& types)
{
    std::vector<std::string> names;
    for (const TypeRecord* type : types)
        names.push_back(type->className);
    return names;
}

TEST_F(TypeRegistryTest, SubtreesAreContiguousRangesOrderedByName)
{
    uint32_t a = TypeOf<TestA>()->runtimeTypeIndex;
    EXPECT_EQ(TypeOf<TestB>()->runtimeTypeIndex, a + 1);
    EXPECT_EQ(TypeOf<TestD>()->runtimeTypeIndex, a + 2);
    EXPECT_EQ(TypeOf<TestC>()->runtimeTypeIndex, a + 3);
    EXPECT_EQ(TypeOf<TestA>()->descendantCount, 4u);
    EXPECT_EQ(TypeOf<TestB>()->descendantCount, 2u);
    EXPECT_EQ(TypeOf<TestC>()->descendantCount, 1u);

    EXPECT_TRUE(TypeOf<TestD>()->IsDerivedFrom(TypeOf<TestA>()));
    EXPECT_FALSE(TypeOf<TestC>()->IsDerivedFrom(TypeOf<TestB>()));
    EXPECT_FALSE(TypeOf<TestA>()->IsDerivedFrom(TypeOf<TestB>()));
}

TEST_F(TypeRegistryTest, ObjectIsTheFirstRootAndValueTypesFollowItsTree)
{
    const TypeRecord* object = TypeOf<Object>();
    EXPECT_EQ(object->runtimeTypeIndex, 0u);
    // Everything numbered except the twelve message parameter types lies below Object.
    EXPECT_EQ(object->descendantCount, GetRuntimeTypeCount() - 12);
    EXPECT_GE(MessageParameterType::Int.runtimeTypeIndex, object->descendantCount);
    EXPECT_EQ(MessageParameterType::Int.descendantCount, 1u);
    EXPECT_EQ(GetTypeByRuntimeTypeIndex(TypeOf<GameObject>()->runtimeTypeIndex), TypeOf<GameObject>());

    // Unregistered objects (2047) and unnumbered records lie in no range.
    EXPECT_FALSE(IsDerivedFrom(2047, object));
    EXPECT_FALSE(IsDerivedFrom(kRuntimeTypeIndexUnassigned, object));
}

TEST_F(TypeRegistryTest, FindAllDerivedClassesCanSkipAbstractClassesButKeepsTheirChildren)
{
    dynamic_array<const TypeRecord*> all;
    FindAllDerivedClasses(TypeOf<TestA>(), all, false);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"TestA", "TestB", "TestD", "TestC"}));

    dynamic_array<const TypeRecord*> concrete;
    FindAllDerivedClasses(TypeOf<TestA>(), concrete, true);
    EXPECT_EQ(Names(concrete), (std::vector<std::string>{"TestA", "TestD", "TestC"}));
}

TEST_F(TypeRegistryTest, LookupsByNameAndID)
{
    EXPECT_EQ(FindTypeByName("Transform"), TypeOf<Transform>());
    EXPECT_EQ(FindTypeByName("transform"), nullptr);
    EXPECT_EQ(FindTypeByName("transform", true), TypeOf<Transform>());
    EXPECT_EQ(FindTypeByName("Component"), TypeOf<Reder::Component>());
    EXPECT_STREQ(TypeOf<Reder::Component>()->classNamespace, "Reder");
    EXPECT_EQ(FindTypeByPersistentTypeID(1), TypeOf<GameObject>());
    EXPECT_EQ(FindTypeByPersistentTypeID(999999), nullptr);
    EXPECT_STREQ(TypeOf<GameObject>()->module, "Core");
}

TEST_F(TypeRegistryTest, UnknownIDsGetOnePlaceholderEach)
{
    const TypeRecord* first = GetOrCreateUnregisteredType(999999);
    EXPECT_EQ(GetOrCreateUnregisteredType(999999), first);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_STREQ(first->module, "undefined");
    EXPECT_EQ(first->persistentTypeID, 999999);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(first->runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_EQ(FindTypeByPersistentTypeID(999999), nullptr);
    EXPECT_NE(GetOrCreateUnregisteredType(999998), first);
}

TEST_F(TypeRegistryTest, PlaceholdersRequestedFromSeveralThreadsAreShared)
{
    constexpr int kThreads = 4;
    constexpr int kIDs = 200;
    std::vector<std::vector<const TypeRecord*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int id = 0; id < kIDs; ++id)
                seen[t].push_back(GetOrCreateUnregisteredType(700000 + id));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

TEST_F(TypeRegistryTest, ADuplicatePersistentIDIsFatalAndNotRegistered)
{
    FatalErrorRecorder fatal;
    LogCapture log;
    static TypeRecord impostor;
    TypeRegistration registration = {};
    registration.description.className = "Impostor";
    registration.description.persistentTypeID = 1;
    registration.typeRecord = &impostor;
    RegisterType(registration);

    EXPECT_EQ(FatalErrorRecorder::s_Count, 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "ClassID 1 (Impostor) conflicts with that of another class (GameObject). Please resolve the conflict.");
    EXPECT_NE(log.Records()[0].mode & kFatal, 0);
    EXPECT_EQ(FindTypeByPersistentTypeID(1), TypeOf<GameObject>());
    EXPECT_EQ(FindTypeByName("Impostor"), nullptr);
}

TEST_F(TypeRegistryTest, MoreRuntimeTypesThanTheTableHoldsIsFatal)
{
    FatalErrorRecorder fatal;
    LogCapture log;
    static TypeRecord extra[kMaxRuntimeTypeCount];
    static std::vector<std::string> names;
    names.resize(kMaxRuntimeTypeCount);
    for (uint32_t i = 0; i < kMaxRuntimeTypeCount; ++i)
    {
        names[i] = "Extra" + std::to_string(i);
        RegisterNonObjectType(int32_t(500000 + i), &extra[i], names[i].c_str(), "");
    }
    InitializeTypeRegistry();

    EXPECT_EQ(FatalErrorRecorder::s_Count, 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("1024"), std::string::npos);
    // Nothing is numbered, so nothing can be made.
    EXPECT_EQ(GetRuntimeTypeCount(), 0u);
    EXPECT_EQ(NewObject<TestA>(), nullptr);
}

std::vector<int> s_CallbackOrder;

TEST_F(TypeRegistryTest, ClassCallbacksRunInPersistentIDOrderAndCleanUpInReverse)
{
    static TypeRecord late, early;
    auto registerWithCallbacks = [](TypeRecord* record, int32_t id, const char* name, TypeCallback initialize, TypeCallback cleanup) {
        TypeRegistration registration = {};
        registration.description.className = name;
        registration.description.persistentTypeID = id;
        registration.typeRecord = record;
        registration.initializeCallback = initialize;
        registration.cleanupCallback = cleanup;
        RegisterType(registration);
    };
    registerWithCallbacks(&late, 900200, "Late", [] { s_CallbackOrder.push_back(200); }, [] { s_CallbackOrder.push_back(-200); });
    registerWithCallbacks(&early, 900100, "Early", [] { s_CallbackOrder.push_back(100); }, [] { s_CallbackOrder.push_back(-100); });

    s_CallbackOrder.clear();
    CallTypeInitializeCallbacks();
    CallTypeCleanupCallbacks();
    EXPECT_EQ(s_CallbackOrder, (std::vector<int>{100, 200, -200, -100}));
    GameObject::InitializeClass(); // the fixture's clean-up runs the callbacks once more
}

// A class that carries the managed-object-host attribute, as script components do.
const TypeAttribute kScriptHostAttributes[] = {{GetManagedObjectHostAttributeType(), nullptr}};
class TestScriptHost : public Reder::Component
{
    REDER_DECLARE_CLASS(TestScriptHost, Reder::Component)
public:
    explicit TestScriptHost(MemLabelId label) : Reder::Component(label) {}
};
REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(TestScriptHost, "TestScriptHost", "", 900300, kTypeConcrete, kScriptHostAttributes)

TEST_F(TypeRegistryTest, AttributeSetsMarkTheClassesThatCarryTheAttribute)
{
    TestScriptHost::RegisterClass("Test");
    InitializeTypeRegistry();

    const TypeAttributeSet& hosts = GetManagedObjectHostAttributeSet();
    EXPECT_TRUE(hosts.initialized);
    EXPECT_EQ(TypeOf<TestScriptHost>()->attributeCount, 1u);
    EXPECT_TRUE(HasTypeAttribute(hosts, TypeOf<TestScriptHost>()));
    EXPECT_FALSE(HasTypeAttribute(hosts, TypeOf<TestComponent>()));
    EXPECT_FALSE(HasTypeAttribute(hosts, GetOrCreateUnregisteredType(123456)));
}
} // namespace
