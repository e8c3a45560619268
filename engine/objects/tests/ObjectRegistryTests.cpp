#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/tests/FakePersistentManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"

namespace
{
class ObjectRegistryTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterTypeTestClasses(); }

    static size_t CountObjects()
    {
        dynamic_array<Object*> objects;
        CollectObjectsOfType(TypeOf<Object>(), objects, false);
        return objects.size();
    }
};

TEST_F(ObjectRegistryTest, RunTimeIDsStartAtMinusTwelveAndStepByTwo)
{
    Object* first = NewObject<TestA>();
    Object* second = NewObject<TestC>();
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    EXPECT_EQ(NextInstanceID(), -16);
    EXPECT_EQ(NewObject<TestA>()->GetInstanceID(), -18);
    EXPECT_EQ(ResolveInstanceID(-14), second);
    EXPECT_EQ(ResolveInstanceID(0), nullptr);
    EXPECT_EQ(ResolveInstanceID(-16), nullptr); // drawn but never given to an object
}

TEST_F(ObjectRegistryTest, AFreshObjectIsUnregisteredUntilItGetsAnID)
{
    Object* object = TypeOf<TestA>()->factory(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(object->GetInstanceID(), 0);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), 2047u);
    EXPECT_FALSE(object->Is<Object>());
    EXPECT_EQ(CountObjects(), 0u);
    DeleteUnregisteredObject(object);
}

TEST_F(ObjectRegistryTest, ProduceObjectRefusesAClassOutsideTheRequiredType)
{
    size_t before = CountObjects();
    EXPECT_EQ(ProduceObject(TypeOf<TestB>(), TypeOf<TestC>(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(CountObjects(), before);
    EXPECT_EQ(ResolveInstanceID(-12), nullptr);

    // Abstract classes have no factory.
    EXPECT_EQ(ProduceObject(TypeOf<Object>(), TypeOf<TestB>(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    Object* d = ProduceObject(TypeOf<TestB>(), TypeOf<TestD>(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Is<TestA>());
    EXPECT_FALSE(d->Is<TestC>());
}

TEST_F(ObjectRegistryTest, ProduceObjectWithAGivenIDRegistersByCreationMode)
{
    Object* registered = ProduceObject(TypeOf<Object>(), TypeOf<TestA>(), 40, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(ResolveInstanceID(40), registered);
    Object* unregistered = ProduceObject(TypeOf<Object>(), TypeOf<TestA>(), 42, kMemBaseObject, kCreateObjectUnregistered);
    EXPECT_EQ(unregistered->GetInstanceID(), 42);
    EXPECT_EQ(ResolveInstanceID(42), nullptr);
    RegisterObject(unregistered);
    EXPECT_EQ(ResolveInstanceID(42), unregistered);
}

int s_DestroyCalls;
int s_LastKind;

TEST_F(ObjectRegistryTest, DestroyObjectTellsTheEventListOnceAndForgetsTheObject)
{
    Object* object = NewObject<TestA>();
    InstanceID id = object->GetInstanceID();
    s_DestroyCalls = 0;
    AddObjectEvent(object, [](void* userData, Object*, int32_t kind) {
        ++*static_cast<int*>(userData);
        s_LastKind = kind;
    }, &s_DestroyCalls);

    DestroyObject(object);
    EXPECT_EQ(s_DestroyCalls, 1);
    EXPECT_EQ(s_LastKind, kObjectEventDestroy);
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    EXPECT_EQ(CountObjects(), 0u);
    DestroyObject(nullptr);
}

struct EventProbe
{
    std::vector<int> calls;
    int removeOnCall = -1; // removes the node of this probe index when called
    std::vector<EventProbe>* all = nullptr;
};

void ProbeCallback(void* userData, Object* object, int32_t)
{
    EventProbe& probe = *static_cast<EventProbe*>(userData);
    probe.calls.push_back(1);
    if (probe.removeOnCall >= 0)
        RemoveObjectEvent(object, ProbeCallback, &(*probe.all)[size_t(probe.removeOnCall)]);
}

TEST_F(ObjectRegistryTest, CallbacksMayRemoveThemselvesOrLaterNodesDuringAnEvent)
{
    Object* object = NewObject<TestA>();
    std::vector<EventProbe> probes(3);
    for (EventProbe& probe : probes)
        probe.all = &probes;
    // Nodes are prepended: the walk meets probe 2, then 1, then 0.
    for (EventProbe& probe : probes)
        AddObjectEvent(object, ProbeCallback, &probe);
    probes[2].removeOnCall = 2; // itself
    probes[1].removeOnCall = 0; // a later node

    InvokeObjectEvent(object, 7);
    EXPECT_EQ(probes[2].calls.size(), 1u);
    EXPECT_EQ(probes[1].calls.size(), 1u);
    EXPECT_EQ(probes[0].calls.size(), 0u);
    EXPECT_FALSE(HasObjectEvent(object, ProbeCallback, &probes[2]));
    EXPECT_TRUE(HasObjectEvent(object, ProbeCallback, &probes[1]));
    EXPECT_FALSE(HasObjectEvent(object, ProbeCallback, &probes[0]));

    probes[1].removeOnCall = -1;
    InvokeObjectEvent(object, 7);
    EXPECT_EQ(probes[1].calls.size(), 2u);
    DestroyObject(object); // while the probes still exist
    EXPECT_EQ(probes[1].calls.size(), 3u);
}

TEST_F(ObjectRegistryTest, CollectingByTypeCoversDescendantsAndSortsByID)
{
    FakePersistentManager files;
    InstanceID loadedID = files.Store("file", 1, TypeOf<TestD>());
    Object* c = NewObject<TestC>();
    Object* loaded = ResolveInstanceID(loadedID); // loads it
    ASSERT_NE(loaded, nullptr);
    Object* a = NewObject<TestA>();

    dynamic_array<Object*> sorted;
    CollectObjectsOfType(TypeOf<Object>(), sorted, true);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0], a); // -14
    EXPECT_EQ(sorted[1], c); // -12
    EXPECT_EQ(sorted[2], loaded);

    dynamic_array<InstanceID> bIDs;
    CollectInstanceIDsOfType(TypeOf<TestB>(), bIDs, true);
    ASSERT_EQ(bIDs.size(), 1u);
    EXPECT_EQ(bIDs[0], loadedID);

    InstanceID ids[] = {loadedID, 77, a->GetInstanceID()};
    DropLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 77);
    EXPECT_EQ(ids[2], 0);
}

// IDs near zero, far from it, odd ones and both signs; destroying from the middle of a type's
// objects keeps the rest findable and collectable.
TEST_F(ObjectRegistryTest, EveryIDKindIsFoundUntilItsObjectIsDestroyed)
{
    const InstanceID ids[] = {2, 4094, 2048, 2050, 1 << 21, 0x7FFFFFFE, -0x7FFFFFFE, 41, -43, INT32_MIN, INT32_MAX, -0x40000000};
    std::vector<Object*> objects;
    for (InstanceID id : ids)
        objects.push_back(ProduceObject(TypeOf<Object>(), TypeOf<TestA>(), id, kMemBaseObject, kCreateObjectDefault));
    for (int i = 0; i < 3000; ++i)
        objects.push_back(NewObject<TestC>());
    for (size_t i = 0; i < objects.size(); ++i)
        ASSERT_EQ(ResolveInstanceID(objects[i]->GetInstanceID()), objects[i]) << i;
    EXPECT_EQ(CountObjects(), objects.size());

    // Every other one, so that pages empty and the type lists move their last objects.
    std::vector<InstanceID> destroyed;
    std::vector<Object*> kept;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (i % 2 == 0)
        {
            destroyed.push_back(objects[i]->GetInstanceID());
            DestroyObject(objects[i]);
        }
        else
            kept.push_back(objects[i]);
    }
    for (InstanceID id : destroyed)
        EXPECT_EQ(FindRegisteredObject(id), nullptr) << id;
    for (Object* object : kept)
        EXPECT_EQ(FindRegisteredObject(object->GetInstanceID()), object);
    dynamic_array<Object*> collected;
    CollectObjectsOfType(TypeOf<Object>(), collected, true);
    std::vector<Object*> expected = kept;
    std::sort(expected.begin(), expected.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    EXPECT_EQ(std::vector<Object*>(collected.begin(), collected.end()), expected);

    // A freed ID can be registered again.
    Object* again = ProduceObject(TypeOf<Object>(), TypeOf<TestA>(), 2, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(ResolveInstanceID(2), again);
    for (Object* object : kept)
        DestroyObject(object);
    DestroyObject(again);
    EXPECT_EQ(CountObjects(), 0u);
}

TEST_F(ObjectRegistryTest, PositiveIDsAreLoadedOnDemandAndForgottenOnDestroy)
{
    FakePersistentManager files;
    InstanceID id = files.Store("file", 3, TypeOf<TestA>());
    EXPECT_TRUE(IsObjectAvailable(id));
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    Object* object = ResolveInstanceID(id);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(ResolveInstanceID(id), object);
    EXPECT_EQ(files.loadCount, 1);
    EXPECT_EQ(ResolveInstanceID(-20), nullptr); // run-time IDs are never loaded
    EXPECT_FALSE(IsObjectAvailable(12345));

    DestroyObject(object);
    ASSERT_EQ(files.unpersisted.size(), 1u);
    EXPECT_EQ(files.unpersisted[0].id, id);
    EXPECT_TRUE(files.unpersisted[0].complete);

    DestroyObjectByInstanceID(999, true);
    ASSERT_EQ(files.unpersisted.size(), 2u);
    EXPECT_FALSE(files.unpersisted[1].complete);
}

TEST_F(ObjectRegistryTest, HideFlagsKeepSevenBitsAndLeaveTheRestOfTheWordAlone)
{
    Object* object = ProduceObject(TypeOf<Object>(), TypeOf<TestC>(), 0, kMemDefault, kCreateObjectDefault);
    SetIsPersistent(object, true);
    uint32_t typeIndex = object->GetRuntimeTypeIndex();
    object->SetHideFlags(255);
    EXPECT_EQ(object->GetHideFlags(), 127u);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), typeIndex);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetMemoryLabel(), kMemDefault);
    EXPECT_TRUE(IsExcludedFromScene(object));
    object->SetHideFlags(0);
    EXPECT_FALSE(IsExcludedFromScene(object));
}

TEST_F(ObjectRegistryTest, ScriptsFindTheInstanceIDAtOffsetEight)
{
    Object* object = NewObject<TestD>();
    InstanceID stored;
    std::memcpy(&stored, reinterpret_cast<const char*>(object) + Object::GetOffsetOfInstanceIdMember(), sizeof(stored));
    EXPECT_EQ(Object::GetOffsetOfInstanceIdMember(), 8u);
    EXPECT_EQ(stored, object->GetInstanceID());
}

TEST_F(ObjectRegistryTest, ExecutionRestrictionsReturnThePreviousSet)
{
    uint32_t original = SetExecutionRestrictions(kRestrictImmediateDestroy);
    EXPECT_EQ(GetExecutionRestrictions(), uint32_t(kRestrictImmediateDestroy));
    EXPECT_EQ(SetExecutionRestrictions(original), uint32_t(kRestrictImmediateDestroy));
}

// A bridge that records what happens to managed handles.
struct BridgeLog
{
    int acquired = 0;
    int released = 0;
    int cleared = 0;
} s_Bridge;

const ManagedObjectBridge kRecordingBridge = {
    [](ManagedObjectHandle& handle, ManagedObject* object) {
        ++s_Bridge.acquired;
        handle.handle = 1;
        handle.kind = kManagedHandleStrong;
        handle.cachedObject = object;
    },
    [](ManagedObjectHandle& handle) {
        ++s_Bridge.released;
        handle = ManagedObjectHandle();
    },
    [](ManagedObjectHandle&) { ++s_Bridge.cleared; },
};

class FakeMonoManager : public GlobalGameManager
{
public:
    explicit FakeMonoManager(MemLabelId label) : GlobalGameManager(label) {}
};

TEST_F(ObjectRegistryTest, DestroyingReleasesTheManagedCounterpartWhenScriptingRuns)
{
    SetManagedObjectBridge(&kRecordingBridge);
    s_Bridge = BridgeLog();
    Object* withoutScripting = NewObject<TestA>();
    withoutScripting->SetCachedScriptingObject(reinterpret_cast<ManagedObject*>(0x1000));
    DestroyObject(withoutScripting);
    EXPECT_EQ(s_Bridge.released, 0);

    alignas(FakeMonoManager) static unsigned char storage[sizeof(FakeMonoManager)];
    FakeMonoManager* monoManager = new (storage) FakeMonoManager(kMemBaseObject);
    SetGameManagerByIndex(kManagerMonoManager, monoManager);
    Object* object = NewObject<TestA>();
    object->SetCachedScriptingObject(reinterpret_cast<ManagedObject*>(0x1000));
    EXPECT_EQ(object->GetManagedObjectHandle().kind, kManagedHandleStrong);
    DestroyObject(object);
    EXPECT_EQ(s_Bridge.cleared, 1);
    EXPECT_EQ(s_Bridge.released, 1);

    SetGameManagerByIndex(kManagerMonoManager, nullptr);
    monoManager->~FakeMonoManager();
    SetManagedObjectBridge(nullptr);
}
} // namespace
