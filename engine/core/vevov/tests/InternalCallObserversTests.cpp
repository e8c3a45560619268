#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/vevov/InternalCallObservers.h"

namespace
{
constexpr int kObserverCount = 200; // more than any fixed table of callbacks would hold
int s_Seen[kObserverCount];

template<int N>
void Observe(const char*, const void*)
{
    ++s_Seen[N];
}

template<int... N>
void ForEachObserver(std::integer_sequence<int, N...>, void (*apply)(InternalCallObserver))
{
    (apply(&Observe<N>), ...);
}

void AddAll() { ForEachObserver(std::make_integer_sequence<int, kObserverCount>(), AddInternalCallObserver); }
void RemoveAll() { ForEachObserver(std::make_integer_sequence<int, kObserverCount>(), RemoveInternalCallObserver); }

const RuntimeStaticCallbacksNode* FindCleanupNode()
{
    for (const RuntimeStaticCallbacksNode* node = GetRuntimeStaticList().head; node; node = node->next)
        if (node->cleanUp == &CleanupInternalCallObserverList)
            return node;
    return nullptr;
}
}

TEST(InternalCallObservers, EveryObserverIsToldWhateverTheirNumber)
{
    std::fill(std::begin(s_Seen), std::end(s_Seen), 0);
    AddAll();
    NotifyInternalCallRegistered("RederEngine.Time::get_time", nullptr);
    RemoveAll();
    NotifyInternalCallRegistered("RederEngine.Time::get_deltaTime", nullptr);
    for (int i = 0; i < kObserverCount; ++i)
        EXPECT_EQ(s_Seen[i], 1) << "observer " << i;
}

TEST(InternalCallObservers, TheRunTimeCleanUpEmptiesTheListWithPriorityOne)
{
    const RuntimeStaticCallbacksNode* node = FindCleanupNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->priority, 1);

    // In a child process: the clean-up also drops the observers other tests of this process rely on.
    EXPECT_EXIT(
        {
            s_Seen[0] = 0;
            AddInternalCallObserver(&Observe<0>);
            node->cleanUp(node->userData);
            NotifyInternalCallRegistered("RederEngine.Time::get_time", nullptr);
            std::exit(s_Seen[0]);
        },
        ::testing::ExitedWithCode(0), "");
}
