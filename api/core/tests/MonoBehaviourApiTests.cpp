// The managed MonoBehaviour and Coroutine hand their calls to the engine's internal calls.
#include <gtest/gtest.h>
#include "api/core/MonoBehaviour.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
System::Object* s_Self = nullptr;
System::Object* s_Enumerator = nullptr;
void* s_Released = nullptr;
int s_ReleaseCalls = 0;

System::Object* StartFromEnumerator(System::Object* self, System::Object* enumerator)
{
    s_Self = self;
    s_Enumerator = enumerator;
    return New<Coroutine>().Get();
}

void ReleaseCoroutine(void* coroutine)
{
    s_Released = coroutine;
    ++s_ReleaseCalls;
}

class MonoBehaviourApi : public testing::Test
{
protected:
    void SetUp() override
    {
        EnterInternalCall<icall::MonoBehaviour_StartCoroutineManaged2::Function>(icall::MonoBehaviour_StartCoroutineManaged2::kName, &StartFromEnumerator);
        EnterInternalCall<icall::Coroutine_ReleaseCoroutine::Function>(icall::Coroutine_ReleaseCoroutine::kName, &ReleaseCoroutine);
        s_ReleaseCalls = 0;
    }
};

TEST_F(MonoBehaviourApi, StartCoroutinePassesTheBehaviourAndTheEnumeratorObject)
{
    Ref<MonoBehaviour> behaviour = New<MonoBehaviour>();
    Ref<ApiTests::Countdown> countdown = New<ApiTests::Countdown>();
    Ref<Coroutine> started = behaviour->StartCoroutine(Ref<System::Collections::IEnumerator>(countdown.Get()));
    EXPECT_TRUE(started.Get() != nullptr);
    EXPECT_EQ(ManagedObjectStart(behaviour.Get()), s_Self);
    EXPECT_EQ(ManagedObjectStart(countdown.Get()), s_Enumerator) << "the object's start, not its interface part";
}

TEST_F(MonoBehaviourApi, AFinalisedCoroutineHandsItsRecordBackOnce)
{
    Ref<Coroutine> coroutine = New<Coroutine>();
    coroutine->Finalize();
    EXPECT_EQ(0, s_ReleaseCalls) << "no record, nothing to release";
    int record = 0;
    coroutine->m_Ptr = &record;
    coroutine->Finalize();
    EXPECT_EQ(1, s_ReleaseCalls);
    EXPECT_EQ(&record, s_Released);
    coroutine->m_Ptr = nullptr;
}
} // namespace
