#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedQueue.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::String;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;
using System::Collections::Generic::Queue;
using System::Collections::Generic::Stack;

class ManagedSetQueueStack : public testing::Test
{
protected:
    void SetUp() override { RuntimeTests::EnsureTestAssembly(); }

    template<class C>
    static std::string Joined(C& collection)
    {
        std::string text;
        for (const auto& item : collection)
        {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(item)>, Ref<String>>)
                text += (item ? item->ToUtf8() : "null") + " ";
            else
                text += std::to_string(item) + " ";
        }
        return text;
    }

    static std::string Message(const ThrownException& thrown) { return thrown.GetException()->get_Message()->ToUtf8(); }
};

TEST_F(ManagedSetQueueStack, HashSetKeepsSlotOrderAndStartsAfreshWhenEmptied)
{
    Ref<HashSet<String>> names = New<HashSet<String>>();
    EXPECT_STREQ("System.Collections.Generic.HashSet`1[System.String]", ManagedClassFullName(HashSet<String>::ClassOf()));
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(names->Add(Str(name)));
    EXPECT_FALSE(names->Add(Str("a"))) << "strings are equal by value";
    EXPECT_TRUE(names->Add(nullptr)) << "null is an item";
    EXPECT_TRUE(names->Contains(nullptr));
    EXPECT_TRUE(names->Remove(Str("b")));
    EXPECT_TRUE(names->Remove(Str("d")));
    EXPECT_FALSE(names->Remove(Str("b")));
    names->Add(Str("x")); // takes d's slot, the last freed
    names->Add(Str("y")); // then b's
    EXPECT_EQ("a y c x null ", Joined(*names));
    EXPECT_EQ(5, names->get_Count());

    for (const char* name : {"a", "y", "c", "x"})
        names->Remove(Str(name));
    names->Remove(nullptr);
    names->Add(Str("p"));
    names->Add(Str("q"));
    EXPECT_EQ("p q ", Joined(*names)) << "removing the last item resets the slots";

    Ref<HashSet<int32_t>> numbers = New<HashSet<int32_t>>();
    for (int32_t i = 0; i < 1000; ++i)
        numbers->Add(i * 7919);
    for (int32_t i = 0; i < 1000; i += 2)
        numbers->Remove(i * 7919);
    EXPECT_EQ(500, numbers->get_Count());
    EXPECT_TRUE(numbers->Contains(7919));
    EXPECT_FALSE(numbers->Contains(0));
    Ref<System::Array<int32_t>> copy = System::Array<int32_t>::New(500);
    numbers->CopyTo(copy);
    EXPECT_EQ(7919, (*copy)[0]);
    EXPECT_THROW(numbers->CopyTo(copy, 1), ThrownException);
    EXPECT_THROW(for (int32_t n : *numbers) numbers->Remove(n), ThrownException);
}

TEST_F(ManagedSetQueueStack, HashSetOperationsTakeAnyCollection)
{
    auto setOf = [](std::initializer_list<int32_t> items) {
        Ref<HashSet<int32_t>> set = New<HashSet<int32_t>>();
        for (int32_t item : items)
            set->Add(item);
        return set;
    };
    Ref<List<int32_t>> list = New<List<int32_t>>();
    for (int32_t item : {3, 4, 4, 5})
        list->Add(item);

    Ref<HashSet<int32_t>> set = setOf({1, 2, 3});
    set->UnionWith(list);
    EXPECT_EQ("1 2 3 4 5 ", Joined(*set));
    set->ExceptWith(setOf({1, 5, 9}));
    EXPECT_EQ("2 3 4 ", Joined(*set));
    set->IntersectWith(list->ToArray());
    EXPECT_EQ("3 4 ", Joined(*set));
    EXPECT_TRUE(set->Overlaps(list));
    EXPECT_FALSE(set->Overlaps(setOf({7})));
    EXPECT_FALSE(set->SetEquals(list)) << "5 is missing";
    list->Remove(5);
    EXPECT_TRUE(set->SetEquals(list)) << "duplicates do not count";
    set->ExceptWith(set);
    EXPECT_EQ(0, set->get_Count());
    EXPECT_THROW(set->UnionWith(Ref<List<int32_t>>()), ThrownException);

    // A generic class may name itself in its members: the registered UnionWith takes the set.
    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(HashSet<int32_t>::ClassOf(), methods);
    auto unionWith = std::find_if(methods.begin(), methods.end(), [](ManagedMethod* m) { return strcmp(ManagedMethodName(m), "UnionWith") == 0; });
    ASSERT_NE(methods.end(), unionWith);
    EXPECT_EQ(HashSet<int32_t>::ClassOf(), ManagedClassFromType(ManagedMethodParameterType(*unionWith, 0)));
}

TEST_F(ManagedSetQueueStack, StructsHoldingReferencesCompareTheirFieldsByValue)
{
    // Equal texts in different string objects make equal structs, boxed or as keys.
    const RuntimeTests::Tagged first{1.5f, Str("gold")}, second{1.5f, Str("gold")}, other{1.5f, Str("lead")};
    EXPECT_TRUE(Box(first)->Equals(Box(second).Get()));
    EXPECT_FALSE(Box(first)->Equals(Box(other).Get()));
    EXPECT_EQ(Box(first)->GetHashCode(), Box(second)->GetHashCode());
    EXPECT_FALSE(Box(first)->Equals(Box(RuntimeTests::Tagged{1.5f, nullptr}).Get()));

    Ref<HashSet<RuntimeTests::Tagged>> set = New<HashSet<RuntimeTests::Tagged>>();
    set->Add(first);
    EXPECT_TRUE(set->Contains(second));
    EXPECT_FALSE(set->Add(second));
    Ref<Dictionary<RuntimeTests::Tagged, int32_t>> map = New<Dictionary<RuntimeTests::Tagged, int32_t>>();
    map->Add(first, 7);
    EXPECT_EQ(7, map->get_Item(second));
}

TEST_F(ManagedSetQueueStack, QueueWrapsAroundAndGrowsInOrder)
{
    Ref<Queue<int32_t>> queue = New<Queue<int32_t>>(4);
    for (int32_t i = 1; i <= 3; ++i)
        queue->Enqueue(i);
    EXPECT_EQ(1, queue->Dequeue());
    EXPECT_EQ(2, queue->Dequeue());
    for (int32_t i = 4; i <= 8; ++i)
        queue->Enqueue(i); // wraps, then grows
    EXPECT_EQ("3 4 5 6 7 8 ", Joined(*queue));
    EXPECT_EQ(6, queue->ToArray()->get_Length());
    EXPECT_EQ(3, queue->Peek());
    EXPECT_TRUE(queue->Contains(8));
    EXPECT_THROW(for (int32_t n : *queue) queue->Enqueue(n), ThrownException);

    queue->Clear();
    int32_t item = 9;
    EXPECT_FALSE(queue->TryDequeue(item));
    EXPECT_EQ(0, item);
    try
    {
        queue->Dequeue();
        FAIL();
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ("Queue empty.", Message(thrown));
    }

    Ref<Queue<String>> names = New<Queue<String>>();
    names->Enqueue(nullptr);
    names->Enqueue(Str("b"));
    EXPECT_TRUE(names->Contains(nullptr));
    EXPECT_EQ(nullptr, names->Dequeue().Get());
    EXPECT_EQ("b", names->Dequeue()->ToUtf8());
}

TEST_F(ManagedSetQueueStack, StackGoesFromTheTop)
{
    Ref<Stack<int32_t>> stack = New<Stack<int32_t>>();
    for (int32_t i = 1; i <= 5; ++i)
        stack->Push(i); // 4 slots first, then 8
    EXPECT_EQ("5 4 3 2 1 ", Joined(*stack));
    EXPECT_EQ(5, stack->ToArray()->begin()[0]);
    EXPECT_EQ(5, stack->Pop());
    EXPECT_EQ(4, stack->Peek());
    EXPECT_TRUE(stack->Contains(1));
    EXPECT_THROW(for (int32_t n : *stack) stack->Push(n), ThrownException);

    stack->Clear();
    int32_t item = 9;
    EXPECT_FALSE(stack->TryPop(item));
    EXPECT_EQ(0, item);
    try
    {
        stack->Peek();
        FAIL();
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ("Stack empty.", Message(thrown));
    }
}
