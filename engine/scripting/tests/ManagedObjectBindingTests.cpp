#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/tests/ScriptingFixture.h"

namespace
{
class ManagedObjectBindingTest : public ScriptingTest
{
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        LogCapture capture;
        AwakeMonoManager();
    }
};

TEST_F(ManagedObjectBindingTest, ASecondRequestAnswersTheSameObjectWithoutAllocating)
{
    FixtureThing* native = NewObject<FixtureThing>();
    const int allocationsBefore = RederEngine::FixtureThing::s_Allocations;
    System::Object* first = GetOrCreateManagedObject(native);
    const uint32_t handlesAfterFirst = GetStrongHandleCount();
    System::Object* second = GetOrCreateManagedObject(native);

    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(allocationsBefore + 1, RederEngine::FixtureThing::s_Allocations.load());
    EXPECT_EQ(handlesAfterFirst, GetStrongHandleCount());
    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), ManagedObjectClass(first));
    EXPECT_EQ(native, GetCachedPtr(first));
    EXPECT_EQ(native->GetInstanceID(), InstanceIDOfManagedObject(first));
    EXPECT_EQ(first, GetManagedObjectForInstanceID(native->GetInstanceID()));
    EXPECT_EQ(nullptr, GetManagedObjectForInstanceID(0));
    EXPECT_EQ(nullptr, GetOrCreateManagedObject(nullptr));
}

TEST_F(ManagedObjectBindingTest, ADestroyedObjectLeavesItsManagedObjectUnbound)
{
    FixtureThing* native = NewObject<FixtureThing>();
    Ref<RederEngine::FixtureThing> kept = static_cast<RederEngine::FixtureThing*>(GetOrCreateManagedObject(native));
    EXPECT_EQ(42, kept->get_value());
    const uint32_t handlesBound = GetStrongHandleCount();

    DestroyObject(native);
    EXPECT_EQ(nullptr, kept.Get()->m_CachedPtr);
    EXPECT_EQ(0, InstanceIDOfManagedObject(kept.Get()));
    EXPECT_FALSE(kept) << "scripts see the object as destroyed";
    EXPECT_EQ(handlesBound - 1, GetStrongHandleCount()) << "the native side's handle is released";
    try
    {
        kept->get_value();
        ADD_FAILURE() << "an internal call on a destroyed object must throw";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::NullReferenceException>());
    }
}

TEST_F(ManagedObjectBindingTest, TwoThreadsBindingOneObjectAgreeOnOneWinner)
{
    FixtureThing* native = NewObject<FixtureThing>();
    System::Object* candidates[2] = {};
    System::Object* results[2] = {};
    std::latch start(2);
    auto bind = [&](int i) {
        AttachThreadToRuntime(GetManagedDomain());
        candidates[i] = NewManagedObject(RederEngine::FixtureThing::ClassOf());
        start.arrive_and_wait();
        results[i] = BindManagedObjectToNative(candidates[i], native);
        DetachCurrentThreadFromManagedHeap();
    };
    std::thread a(bind, 0), b(bind, 1);
    a.join();
    b.join();

    EXPECT_EQ(results[0], results[1]);
    EXPECT_TRUE(results[0] == candidates[0] || results[0] == candidates[1]);
    EXPECT_EQ(1, (GetCachedPtr(candidates[0]) != nullptr) + (GetCachedPtr(candidates[1]) != nullptr));
    EXPECT_EQ(results[0], GetOrCreateManagedObject(native));
}

TEST_F(ManagedObjectBindingTest, ClassesComeFromTheNearestAncestorAndScriptHostsMakeNone)
{
    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), ManagedObjectClass(GetOrCreateManagedObject(NewObject<FixtureDerived>())));
    EXPECT_EQ(RederEngine::Object::ClassOf(), ManagedObjectClass(GetOrCreateManagedObject(NewObject<FixtureImpostor>())));
    EXPECT_EQ(nullptr, GetOrCreateManagedObject(NewObject<FixtureScriptHost>())) << "no wrapper stands in for a missing script instance";
    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), GetManagedClassForNativeType(TypeOf<FixtureDerived>()));
}

TEST_F(ManagedObjectBindingTest, HandlesOfEveryKindReadTheirObject)
{
    System::Object* object = NewManagedObject(Game::Hero::ClassOf());
    ManagedObjectHandle strong, weak, empty;
    strong.AcquireStrong(object);
    weak.AcquireWeak(object);
    empty.AcquireStrong(nullptr);

    EXPECT_EQ(object, GetManagedObjectOfHandle(strong));
    EXPECT_EQ(object, AsRuntimeObject(strong.cachedObject));
    EXPECT_EQ(object, GetManagedObjectOfHandle(weak));
    EXPECT_EQ(nullptr, weak.cachedObject) << "weak handles cache nothing";
    EXPECT_EQ(-1, empty.handle);
    EXPECT_EQ(nullptr, GetManagedObjectOfHandle(empty));

    for (ManagedObjectHandle* handle : {&strong, &weak, &empty})
    {
        handle->Release();
        EXPECT_EQ(-1, handle->handle);
        EXPECT_EQ(kManagedHandleNone, handle->kind);
        EXPECT_EQ(nullptr, GetManagedObjectOfHandle(*handle));
    }
}

TEST_F(ManagedObjectBindingTest, ATrackedReferenceIsMadeOnceAndPointsAtItsOwner)
{
    struct AnimationStateLike
    {
        ManagedObjectHandle handle;
        int32_t other;
    } state{};
    System::Object* first = GetOrCreateTrackedReferenceObject(&state.handle, RederEngine::TrackedState::ClassOf());
    System::Object* second = GetOrCreateTrackedReferenceObject(&state.handle, RederEngine::TrackedState::ClassOf());

    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(&state, static_cast<RederEngine::TrackedState*>(first)->m_Ptr);
    EXPECT_EQ(nullptr, GetOrCreateTrackedReferenceObject(nullptr, RederEngine::TrackedState::ClassOf()));
    state.handle.Release();
}
} // namespace
