#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/behaviours/tests/BehaviourFixture.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
MessageId kOnApplicationPauseMessage("OnApplicationPause", kMessageSendToScripts, &MessageParameterType::Bool);
MessageId kOnTransformTaken("OnTransformTaken", kMessageSendToScripts, TypeOf<Transform>());
MessageId kOnBehaviourTaken("OnBehaviourTaken", kMessageSendToScripts, TypeOf<MonoBehaviour>());

int s_BuiltCallbacks = 0;
void CountBuilt(MonoScriptCache*)
{
    ++s_BuiltCallbacks;
}

std::atomic<int> s_ConcurrentBuilds{0};
void CountConcurrentBuild(MonoScriptCache*)
{
    s_ConcurrentBuilds.fetch_add(1);
}

class MonoScriptCacheTest : public BehaviourTest
{
protected:
    // Builds the class's cache alone (unshared) and keeps it for the test.
    MonoScriptCache& Build(ManagedClass* klass)
    {
        m_Built.push_back(MonoScriptCache::Build(klass, nullptr, 0));
        return *m_Built.back();
    }
    void TearDown() override
    {
        for (MonoScriptCache* cache : m_Built)
            MonoScriptCache::Release(cache);
        BehaviourTest::TearDown();
    }
    std::vector<MonoScriptCache*> m_Built;
};

TEST_F(MonoScriptCacheTest, OverloadsAreNotToldApartAndAWrongFirstDeclarationEmptiesTheSlot)
{
    LogCapture capture;
    MonoScriptCache& cache = Build(Scripts::OverloadedUpdate::ClassOf());

    EXPECT_EQ(kScriptTypeMonoBehaviour, cache.scriptType);
    EXPECT_EQ(nullptr, cache.GetMethod(kScriptUpdate));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Script error (OverloadedUpdate): Update() can not take parameters.", capture.Records()[0].message);
    EXPECT_EQ(0x804, capture.Records()[0].mode);
    EXPECT_EQ(m_Manager->GetInstanceID(), capture.Records()[0].errorNumber);
}

TEST_F(MonoScriptCacheTest, AnEnumeratorStartFillsOnlyTheCoroutineSlotSilently)
{
    LogCapture capture;
    MonoScriptCache& cache = Build(Scripts::CoroutineStart::ClassOf());

    EXPECT_EQ(nullptr, cache.GetMethod(kScriptStart));
    ASSERT_NE(nullptr, cache.GetMethod(kScriptCoroutineStart));
    EXPECT_STREQ("Start", ManagedMethodName(cache.GetMethod(kScriptCoroutineStart)));
    EXPECT_EQ(0u, capture.Count());

    MonoScriptCache& plain = Build(Scripts::Recorder::ClassOf());
    EXPECT_EQ(plain.GetMethod(kScriptStart), plain.GetMethod(kScriptCoroutineStart)) << "a plain Start fills both slots";
    EXPECT_NE(nullptr, plain.GetMethod(kScriptInternalAwake));
    EXPECT_EQ(7, plain.executionOrder) << "0 asks the class for its default order";
}

TEST_F(MonoScriptCacheTest, MessageParametersAreCheckedAgainstTheMessageType)
{
    const int32_t slot = kScriptMessageSlotCount + kOnApplicationPauseMessage.GetIndex();
    LogCapture capture;
    MonoScriptCache& taken = Build(Scripts::PauseListener::ClassOf());
    EXPECT_NE(nullptr, taken.GetMethod(slot));
    EXPECT_EQ(0u, capture.Count());

    MonoScriptCache& refused = Build(Scripts::PauseAsInt::ClassOf());
    EXPECT_EQ(nullptr, refused.GetMethod(slot));
    EXPECT_TRUE(capture.HasMessage("Script error: OnApplicationPause\nThis message parameter has to be of type: bool\nThe message will be ignored."));
}

TEST_F(MonoScriptCacheTest, AParameterClassCountsForTheNativeClassItStandsFor)
{
    LogCapture capture;
    MonoScriptCache& cache = Build(Scripts::NativeParameters::ClassOf());
    // A game subclass of MonoBehaviour stands for the native MonoBehaviour, whatever its name.
    EXPECT_NE(nullptr, cache.GetMethod(kScriptMessageSlotCount + kOnBehaviourTaken.GetIndex()));
    EXPECT_EQ(nullptr, cache.GetMethod(kScriptMessageSlotCount + kOnTransformTaken.GetIndex()));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Script error: OnTransformTaken\nThis message parameter has to be of type: Transform\nThe message will be ignored.",
              capture.Records()[0].message);
}

TEST_F(MonoScriptCacheTest, ClassesThatCannotBeScriptsGetAStatusAndNoMethods)
{
    GetGlobalCallbacks().scriptCacheBuilt.RegisterCallback(&CountBuilt);
    s_BuiltCallbacks = 0;
    LogCapture capture;
    const struct
    {
        ManagedClass* klass;
        int32_t status;
        int callbacks;
    } cases[] = {
        {Scripts::AbstractScript::ClassOf(), kScriptTypeAbstract, 0},
        {nullptr, kScriptTypeMissing, 0},
        {Game::Hero::ClassOf(), kScriptTypeNotDerived, 0},
        {Scripts::Settings::ClassOf(), kScriptTypeScriptableObject, 1},
    };
    for (const auto& c : cases)
    {
        s_BuiltCallbacks = 0;
        MonoScriptCache& cache = Build(c.klass);
        EXPECT_EQ(c.status, cache.scriptType);
        EXPECT_EQ(c.callbacks, s_BuiltCallbacks);
        if (c.status < 0)
        {
            EXPECT_TRUE(cache.methods.empty());
        }
    }
    GetGlobalCallbacks().scriptCacheBuilt.UnregisterCallback(&CountBuilt);
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(MonoScriptCacheTest, TheRegistrySharesOneCacheAndFreesItWithItsLastHolder)
{
    MonoScriptCache* first = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
    MonoScriptCache* second = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 12);
    ASSERT_EQ(first, second);
    EXPECT_EQ(12, first->executionOrder) << "a non-zero order overwrites the shared one";
    EXPECT_EQ(3, first->refCount.load()) << "two holders and the registry";
    MonoScriptCache::Release(second);
    MonoScriptCache::Release(first);
    MonoScriptCache* again = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
    EXPECT_EQ(2, again->refCount.load()) << "built anew after the last holder left";
    MonoScriptCache::Release(again);
}

TEST_F(MonoScriptCacheTest, TheRegistryKeepsItsCountsUnderConcurrentHolders)
{
    MonoScriptCache* held = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
    std::atomic<bool> mismatch{false};
    auto hammer = [&] {
        ManagedThreadScope scope(GetManagedDomain());
        for (int i = 0; i < 2000; ++i)
        {
            MonoScriptCache* cache = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
            if (cache != held)
                mismatch = true;
            MonoScriptCache::Release(cache);
        }
    };
    std::thread a(hammer);
    std::thread b(hammer);
    a.join();
    b.join();
    EXPECT_FALSE(mismatch.load());
    EXPECT_EQ(2, held->refCount.load());
    MonoScriptCache::Release(held);
}

TEST_F(MonoScriptCacheTest, TheRegistryErasesAndRebuildsUnderConcurrentLastHolders)
{
    // No outside holder: every release may be the last one, so threads race the erase of the
    // class's entry against the lookup and the rebuild.
    s_ConcurrentBuilds = 0;
    GetGlobalCallbacks().scriptCacheBuilt.RegisterCallback(&CountConcurrentBuild);
    std::atomic<bool> wrong{false};
    auto hammer = [&] {
        ManagedThreadScope scope(GetManagedDomain());
        for (int i = 0; i < 2000; ++i)
        {
            MonoScriptCache* cache = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
            if (cache->scriptClass != Scripts::Recorder::ClassOf() || cache->refCount.load() < 2)
                wrong = true;
            MonoScriptCache::Release(cache);
        }
    };
    std::thread threads[3] = {std::thread(hammer), std::thread(hammer), std::thread(hammer)};
    for (std::thread& thread : threads)
        thread.join();
    GetGlobalCallbacks().scriptCacheBuilt.UnregisterCallback(&CountConcurrentBuild);

    EXPECT_FALSE(wrong.load()) << "a holder got a cache without its own and the registry's reference";
    EXPECT_GE(s_ConcurrentBuilds.load(), 1);
    const uint64_t key = ~uint64_t(reinterpret_cast<uintptr_t>(Scripts::Recorder::ClassOf()));
    EXPECT_EQ(nullptr, m_Manager->FindScriptCache(key)) << "the last holder's release leaves no entry behind";
    MonoScriptCache* after = GetOrBuildScriptCache(Scripts::Recorder::ClassOf(), nullptr, 0);
    EXPECT_EQ(2, after->refCount.load()) << "one holder and the registry";
    MonoScriptCache::Release(after);
}
} // namespace
