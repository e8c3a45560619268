#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <set>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/AtomicQueue.h"
#include "engine/core/threads/AtomicStack.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Thread.h"
#include "engine/core/threads/tests/RunOnThreads.h"
#include "engine/core/threads/VersionedPointer.h"

namespace
{
const int kWorkers = 4;

// Queue nodes come from the queue's label: the queue frees whichever node it holds at the end.
AtomicNode* NewNode()
{
    AtomicNode* node = static_cast<AtomicNode*>(REDER_MALLOC(kMemThread, sizeof(AtomicNode)));
    *node = AtomicNode{};
    return node;
}

TEST(AtomicStack, IsLastInFirstOutWithChainsAndPopAll)
{
    AtomicStack* stack = CreateAtomicStack();
    AtomicNode nodes[4] = {};
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(nullptr, stack->Pop());
    stack->Push(&nodes[0]);
    nodes[1]._next = &nodes[2];
    stack->PushAll(&nodes[1], &nodes[2]);
    EXPECT_EQ(&nodes[1], stack->Pop());
    EXPECT_EQ(&nodes[2], stack->Pop());
    EXPECT_EQ(&nodes[0], stack->Pop());
    EXPECT_EQ(nullptr, stack->Pop());

    stack->Push(&nodes[3]);
    stack->Push(&nodes[0]);
    AtomicNode* all = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    ASSERT_EQ(&nodes[0], all);
    EXPECT_EQ(&nodes[3], all->_next);
    EXPECT_EQ(nullptr, all->_next->_next);
    DestroyAtomicStack(stack);
}

// Threads pop two nodes and push them back in turn, so the same few nodes are on top again and
// again: the pattern in which an unversioned head loses or duplicates nodes.
TEST(AtomicStack, ReusedNodesSurviveConcurrentPopAndPush)
{
    AtomicStack stack;
    const int nodeCount = 8;
    AtomicNode nodes[nodeCount] = {};
    for (AtomicNode& node : nodes)
        stack.Push(&node);
    RunOnThreads([&](int) {
        for (int i = 0; i < 100000; ++i)
        {
            AtomicNode* a = stack.Pop();
            AtomicNode* b = stack.Pop();
            if (a != nullptr)
                stack.Push(a);
            if (b != nullptr)
                stack.Push(b);
        }
    });
    std::set<AtomicNode*> seen;
    for (AtomicNode* node = stack.PopAll(); node != nullptr && seen.size() <= nodeCount; node = node->_next)
        EXPECT_TRUE(seen.insert(node).second) << "node twice in the stack";
    EXPECT_EQ(size_t(nodeCount), seen.size());
}

TEST(AtomicQueue, DequeueReturnsTheOldDummyCarryingThePayload)
{
    AtomicQueue* queue = CreateAtomicQueue(kMemThread);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    AtomicNode* a = NewNode();
    a->data[0] = reinterpret_cast<void*>(0xA0);
    a->data[2] = reinterpret_cast<void*>(0xA2);
    queue->Enqueue(a);
    EXPECT_FALSE(queue->IsEmpty());
    AtomicNode* first = queue->Dequeue();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(a, first);
    EXPECT_EQ(reinterpret_cast<void*>(0xA0), first->data[0]);
    EXPECT_EQ(reinterpret_cast<void*>(0xA2), first->data[2]);
    EXPECT_TRUE(queue->IsEmpty());

    // a is now the dummy: the next dequeue hands it back with the next payload.
    first->data[1] = reinterpret_cast<void*>(0xB1);
    queue->Enqueue(first);
    AtomicNode* second = queue->Dequeue();
    EXPECT_EQ(a, second);
    EXPECT_EQ(reinterpret_cast<void*>(0xB1), second->data[1]);

    DestroyAtomicQueue(queue, kMemThread); // frees first, the dummy now
    REDER_FREE(kMemThread, second);
}

TEST(AtomicQueue, ChainsKeepTheirOrder)
{
    AtomicQueue queue(kMemThread);
    AtomicNode* nodes[3];
    for (intptr_t i = 0; i < 3; ++i)
    {
        nodes[i] = NewNode();
        nodes[i]->data[0] = reinterpret_cast<void*>(i + 1);
    }
    nodes[0]->_next = nodes[1];
    nodes[1]->_next = nodes[2];
    queue.EnqueueAll(nodes[0], nodes[2]);
    for (intptr_t i = 0; i < 3; ++i)
    {
        AtomicNode* node = queue.Dequeue();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(reinterpret_cast<void*>(i + 1), node->data[0]);
        REDER_FREE(kMemThread, node);
    }
    EXPECT_EQ(nullptr, queue.Dequeue());
}

// Producers and consumers share a small pool of carriers, so the same nodes pass the queue's head
// again and again; every value arrives exactly once and each producer's values in their order.
TEST(AtomicQueue, ManyProducersAndConsumersLoseNothing)
{
    AtomicQueue queue(kMemThread);
    AtomicStack freeNodes;
    const int perProducer = 50000;
    const int producers = kWorkers / 2;
    for (int i = 0; i < 4; ++i)
        freeNodes.Push(NewNode());
    std::vector<std::atomic<int>> received(producers * perProducer);
    std::atomic<int> outOfOrder{0};
    std::atomic<int> consumed{0};
    const int total = producers * perProducer;

    RunOnThreads([&](int index) {
        if (index < producers)
        {
            for (intptr_t i = 0; i < perProducer; ++i)
            {
                AtomicNode* node;
                while ((node = freeNodes.Pop()) == nullptr)
                    CurrentThread::Yield();
                // A consumer holding a stale head may still read a recycled carrier's payload
                // (and drop it when its swap fails): the payload is written atomically.
                __atomic_store_n(&node->data[0], reinterpret_cast<void*>(intptr_t(index)), __ATOMIC_RELAXED);
                __atomic_store_n(&node->data[1], reinterpret_cast<void*>(i), __ATOMIC_RELAXED);
                queue.Enqueue(node);
            }
            return;
        }
        std::vector<intptr_t> last(producers, -1);
        while (consumed.load() < total)
        {
            AtomicNode* node = queue.Dequeue();
            if (node == nullptr)
            {
                CurrentThread::Yield();
                continue;
            }
            intptr_t producer = reinterpret_cast<intptr_t>(node->data[0]);
            intptr_t sequence = reinterpret_cast<intptr_t>(node->data[1]);
            if (sequence <= last[producer])
                outOfOrder.fetch_add(1);
            last[producer] = sequence;
            received[producer * perProducer + sequence].fetch_add(1);
            consumed.fetch_add(1);
            freeNodes.Push(node);
        }
    });
    int wrongCounts = 0;
    for (std::atomic<int>& count : received)
        wrongCounts += count.load() != 1;
    EXPECT_EQ(0, wrongCounts);
    EXPECT_EQ(0, outOfOrder.load());
    while (AtomicNode* node = freeNodes.Pop())
        REDER_FREE(kMemThread, node);
}

TEST(VersionedPointer, OperationsChangePointerAndVersionTogether)
{
    VersionedPointer word;
    int a = 0, b = 0;
    uint64_t version = 99;
    EXPECT_EQ(nullptr, word.Load(version));
    EXPECT_EQ(0u, version);

    word.Store(&a, 7);
    EXPECT_EQ(&a, word.LoadPointer());
    EXPECT_EQ(7u, word.LoadVersion());

    EXPECT_EQ(nullptr, word.TakeIfMatch(&a, 6)); // wrong version: unchanged
    EXPECT_EQ(&a, word.TakeIfMatch(&a, 7));
    EXPECT_EQ(nullptr, word.Load(version));
    EXPECT_EQ(8u, version);

    word.Store(&b, 8);
    EXPECT_EQ(&b, word.TakeAndSetVersion(20));
    EXPECT_EQ(nullptr, word.LoadPointer());
    EXPECT_EQ(20u, word.LoadVersion());

    word.Clear();
    EXPECT_EQ(0u, word.LoadVersion());
}

TEST(VersionedPointer, ReplacePointerIfVersionSplicesAChainInFront)
{
    VersionedPointer list;
    AtomicNode old = {}, first = {}, last = {};
    first._next = &last;
    list.Store(&old, 3);
    EXPECT_FALSE(list.ReplacePointerIfVersion(&first, reinterpret_cast<void**>(&last._next), 4));
    EXPECT_EQ(&old, list.LoadPointer());
    EXPECT_TRUE(list.ReplacePointerIfVersion(&first, reinterpret_cast<void**>(&last._next), 3));
    EXPECT_EQ(&first, list.LoadPointer());
    EXPECT_EQ(&old, last._next);
    EXPECT_EQ(3u, list.LoadVersion());
}
} // namespace
