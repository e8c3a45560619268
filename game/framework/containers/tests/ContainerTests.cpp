#include <gtest/gtest.h>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/framework/containers/ArrayLookup.h"
#include "game/framework/containers/GrowList.h"
#include "game/framework/containers/RingQueue.h"
#include "game/framework/containers/XSortedIndex.h"

namespace
{
std::vector<int32_t> WalkRing(const Ref<System::Collections::IEnumerator>& walk)
{
    std::vector<int32_t> seen;
    while (walk->MoveNext())
        seen.push_back(Unbox<int32_t>(walk->get_Current()));
    return seen;
}

// A managed foreach over the backward enumerable: asks it for its enumerator, reads the boxed
// Current through the untyped interface.
std::vector<int32_t> WalkBackwards(const Ref<RingQueueBackwards<int32_t>>& backwards)
{
    Ref<RingQueueBackwards<int32_t>> walk = backwards->GetEnumerator();
    std::vector<int32_t> seen;
    while (walk->MoveNext())
    {
        seen.push_back(walk->get_Current());
        EXPECT_EQ(Unbox<int32_t>(static_cast<System::Collections::IEnumerator*>(walk.Get())->get_Current()), seen.back());
    }
    return seen;
}

TEST(RingQueueTest, GrowsByMinimumOrFactorAndDequeuesInOrder)
{
    Ref<RingQueue<int32_t>> queue = New<RingQueue<int32_t>>();
    for (int32_t i = 1; i <= 5; ++i)
        queue->Enqueue(i);
    EXPECT_EQ(queue->get_Capacity(), 12);
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(queue->Dequeue(), i);
    EXPECT_THROW(queue->Dequeue(), ThrownException);
    EXPECT_THROW(queue->Peek(), ThrownException);
    EXPECT_THROW(queue->PeekLast(), ThrownException);
}

TEST(RingQueueTest, WrappedQueueWalksBothWaysAndKeepsOrderOnResize)
{
    Ref<RingQueue<int32_t>> queue = New<RingQueue<int32_t>>();
    for (int32_t i = 1; i <= 4; ++i)
        queue->Enqueue(i);
    queue->Dequeue();
    queue->Dequeue();
    queue->Enqueue(5);
    queue->Enqueue(6);
    EXPECT_EQ(queue->head, 2);
    EXPECT_EQ(queue->tail, 2);
    EXPECT_EQ(WalkRing(queue->GetEnumerator()), (std::vector<int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(WalkBackwards(queue->Backwards()), (std::vector<int32_t>{6, 5, 4, 3}));
    EXPECT_EQ(queue->PeekLast(), 6);

    queue->SetCapacity(6);
    EXPECT_EQ(queue->head, 0);
    EXPECT_EQ(queue->tail, 4);
    EXPECT_EQ(WalkRing(queue->GetEnumerator()), (std::vector<int32_t>{3, 4, 5, 6}));

    std::vector<int32_t> forEach;
    queue->ForEach(System::ActionOf<int32_t>::FromLambda([&forEach](int32_t item) { forEach.push_back(item); }));
    EXPECT_EQ(forEach, (std::vector<int32_t>{3, 4, 5, 6}));
}

TEST(RingQueueTest, PeekLastAfterTailWrapsToZeroReadsLastSlot)
{
    Ref<RingQueue<int32_t>> queue = New<RingQueue<int32_t>>();
    for (int32_t i = 1; i <= 4; ++i)
        queue->Enqueue(i);
    EXPECT_EQ(WalkBackwards(queue->Backwards()), (std::vector<int32_t>{4, 3, 2, 1})) << "full: head and tail both 0";
    queue->Dequeue();
    EXPECT_EQ(queue->tail, 0);
    EXPECT_EQ(queue->PeekLast(), 4);
    EXPECT_EQ(WalkBackwards(queue->Backwards()), (std::vector<int32_t>{4, 3, 2}));
}

TEST(RingQueueTest, TheBackwardEnumerableIsItsOwnFirstEnumeratorThenHandsOutCopies)
{
    Ref<RingQueue<int32_t>> queue = New<RingQueue<int32_t>>();
    Ref<RingQueueBackwards<int32_t>> backwards = queue->Backwards();
    EXPECT_FALSE(backwards->MoveNext()) << "not asked for an enumerator yet";
    Ref<RingQueueBackwards<int32_t>> first = backwards->GetEnumerator();
    EXPECT_EQ(first.Get(), backwards.Get());
    EXPECT_FALSE(first->MoveNext()) << "an empty queue yields nothing";
    for (int32_t i = 1; i <= 3; ++i)
        queue->Enqueue(i);
    Ref<RingQueueBackwards<int32_t>> second = backwards->GetEnumerator();
    EXPECT_NE(second.Get(), backwards.Get());
    EXPECT_EQ(WalkBackwards(backwards), (std::vector<int32_t>{3, 2, 1})) << "walked again from a copy";
    EXPECT_TRUE(second->MoveNext());
    EXPECT_THROW(second->Reset(), ThrownException);
}

TEST(RingQueueTest, ValueEnumeratorMovesOnWithEachCurrentRead)
{
    Ref<RingQueue<System::String>> queue = New<RingQueue<System::String>>();
    for (const char* text : {"a", "b", "c"})
        queue->Enqueue(Str(text));
    auto walk = queue->GetValueEnumerator();
    std::string seen;
    while (walk.MoveNext())
        seen += walk.get_Current()->ToUtf8();
    EXPECT_EQ(seen, "abc");
}

TEST(XSortedIndexTest, KeepsEntriesSortedByXAndQueriesStrictlyInside)
{
    using RederEngine::Vector3;
    Ref<XSortedIndex<int32_t>> index = New<XSortedIndex<int32_t>>();
    Ref<System::Collections::Generic::List<int32_t>> results = New<System::Collections::Generic::List<int32_t>>();
    index->QueryRadius({0, 0, 0}, 1000.0f, results);
    EXPECT_EQ(results->get_Count(), 0);

    index->Add(1, {5, 0, 0});
    index->Add(2, {1, 0, 0});
    index->Add(3, {3, 0, 0});
    ASSERT_EQ(index->get_Count(), 5);
    EXPECT_EQ((std::vector<int32_t>{index->ValueAt(1), index->ValueAt(2), index->ValueAt(3)}), (std::vector<int32_t>{2, 3, 1}));

    index->QueryRadius({3, 0, 0}, 2.0f, results); // x 1 and 5 lie exactly on the circle
    EXPECT_EQ(results->get_Count(), 1);
    EXPECT_EQ((*results)[0], 3);
    index->QueryRadius({3, 0.5f, 0}, 2.1f, results);
    EXPECT_EQ(results->get_Count(), 3);
}

TEST(XSortedIndexTest, BatchSortsOnce)
{
    Ref<XSortedIndex<int32_t>> index = New<XSortedIndex<int32_t>>();
    index->BeginBatch();
    for (int32_t i = 0; i < 20; ++i)
        index->Add(i, {static_cast<float>(20 - i), 0, 0});
    index->EndBatch();
    for (int32_t i = 1; i + 1 < index->get_Count(); ++i)
        EXPECT_LT(index->PositionAt(i).x, index->PositionAt(i + 1).x);
    Ref<System::Collections::Generic::List<int32_t>> results = New<System::Collections::Generic::List<int32_t>>();
    index->QueryRadius({10, 0, 0}, 1.5f, results);
    EXPECT_EQ(results->get_Count(), 3);
}

TEST(GrowListTest, ReallocatesByItsOwnRule)
{
    Ref<GrowList<int32_t>> list = New<GrowList<int32_t>>();
    EXPECT_EQ(list->get_Capacity(), 4);
    for (int32_t i = 1; i <= 5; ++i)
    {
        list->Add(i * 10);
        EXPECT_EQ(list->get_Capacity(), i);
    }
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list->get_Item(i), (i + 1) * 10);

    Ref<GrowList<int32_t>> dropping = New<GrowList<int32_t>>(2, 8, 1.0f);
    EXPECT_EQ(dropping->get_Capacity(), 16);
    dropping->set_Item(3, 7);
    dropping->SetCount(20);
    EXPECT_EQ(dropping->get_Capacity(), 20);
    EXPECT_EQ(dropping->get_Item(3), 0);
    EXPECT_THROW(dropping->get_Item(20), ThrownException);

    list->SetCount(100);
    EXPECT_EQ(list->get_Capacity(), 100);
    list->SetCount(10);
    EXPECT_EQ(list->get_Capacity(), 100);
    list->SetCount(0);
    EXPECT_EQ(list->get_Capacity(), 7);

    list->SetCount(12);
    list->SetCount(10);
    ASSERT_EQ(list->get_Capacity(), 12);
    list->SetCount(0);
    EXPECT_EQ(list->get_Capacity(), 0);
}

TEST(GrowListTest, RemoveAtShiftsDown)
{
    Ref<GrowList<System::String>> list = New<GrowList<System::String>>();
    for (const char* text : {"a", "b", "c"})
        list->Add(Str(text));
    list->RemoveAt(0);
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->get_Item(0)->ToUtf8(), "b");
    EXPECT_EQ(list->get_Item(1)->ToUtf8(), "c");
}

TEST(ArrayLookupTest, BuildsOnceFromTheArrays)
{
    using Lookup = ArrayLookup<System::String, System::String>;
    Ref<Lookup> empty = New<Lookup>();
    EXPECT_EQ(empty->get_Count(), 0);

    Ref<System::Array<System::String>> keys = System::Array<System::String>::New(2);
    Ref<System::Array<System::String>> values = System::Array<System::String>::New(2);
    keys->begin()[0] = Str("jump");
    keys->begin()[1] = Str("fire");
    values->begin()[0] = Str("A");
    values->begin()[1] = Str("B");
    Ref<Lookup> lookup = New<Lookup>(keys, values);
    Ref<System::String> found;
    ASSERT_TRUE(lookup->TryGetValue(Str("fire"), found));
    EXPECT_EQ(found->ToUtf8(), "B");

    keys->begin()[0] = Str("run");
    lookup->Build();
    EXPECT_FALSE(lookup->TryGetValue(Str("run"), found));

    Ref<Lookup> shortValues = New<Lookup>();
    shortValues->keys = keys;
    shortValues->values = System::Array<System::String>::New(1);
    EXPECT_THROW(shortValues->Build(), ThrownException);
    EXPECT_TRUE(shortValues->TryGetValue(Str("run"), found));
}
} // namespace
