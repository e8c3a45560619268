#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/containers/SlotList.h"

namespace
{
using StringSlots = SlotList<System::String>;

std::vector<std::pair<int32_t, std::string>> SlotPairs(const Ref<StringSlots>& list)
{
    std::vector<std::pair<int32_t, std::string>> pairs;
    Ref<StringSlots::PairIterator> iterator = list->GetEnumerator();
    while (iterator->MoveNext())
    {
        pairs.emplace_back(iterator->get_Current().key, iterator->get_Current().value->ToUtf8());
        // The untyped Current, as a managed foreach reads it: the same pair, boxed.
        Ref<System::Object> boxed = static_cast<System::Collections::IEnumerator*>(iterator.Get())->get_Current();
        EXPECT_EQ(ManagedObjectClassOf(boxed.Get())->name, "KeyValuePair`2");
        EXPECT_EQ(Unbox<StringSlots::Pair>(boxed).key, pairs.back().first);
        EXPECT_EQ(Unbox<StringSlots::Pair>(boxed).value.Get(), iterator->get_Current().value.Get());
    }
    static_cast<System::IDisposable*>(iterator.Get())->Dispose();
    auto slots = list->GetSlotEnumerator();
    size_t at = 0;
    while (slots.MoveNext())
        EXPECT_EQ(slots.get_Current().key, pairs.at(at++).first);
    EXPECT_EQ(at, pairs.size());
    return pairs;
}

TEST(SlotListTest, IndexesStayStableAndFreeSlotsAreReused)
{
    Ref<StringSlots> list = New<StringSlots>();
    Ref<System::String> found;
    EXPECT_EQ(list->FirstIndex(), -1);
    EXPECT_FALSE(list->TryGetValue(0, found, Str("fallback")));
    EXPECT_EQ(found->ToUtf8(), "fallback");

    EXPECT_EQ(list->Add(Str("a")), 0);
    EXPECT_EQ(list->Add(Str("b")), 1);
    EXPECT_EQ(list->Add(Str("c")), 2);
    list->RemoveAt(1);
    list->RemoveAt(1);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->get_Item(1).Get(), nullptr);
    EXPECT_EQ(SlotPairs(list), (std::vector<std::pair<int32_t, std::string>>{{0, "a"}, {2, "c"}}));
    EXPECT_FALSE(list->TryGetValue(1, found));
    EXPECT_FALSE(list->TryGetValue(-1, found));
    EXPECT_EQ(list->Add(Str("d")), 1);

    list->RemoveAt(2);
    list->RemoveAt(0);
    EXPECT_EQ(list->Add(Str("e")), 0);
    EXPECT_EQ(list->Add(Str("f")), 2);
    EXPECT_THROW(list->RemoveAt(5), ThrownException);

    list->Clear();
    EXPECT_EQ(list->Add(Str("g")), 0);
}

TEST(SlotListTest, SetItemNeedsAnOccupiedSlot)
{
    Ref<StringSlots> list = New<StringSlots>();
    list->Add(Str("a"));
    list->Add(Str("b"));
    list->RemoveAt(0);
    EXPECT_THROW(list->set_Item(0, Str("x")), ThrownException);
    EXPECT_EQ(list->get_Item(0).Get(), nullptr);
    list->set_Item(1, Str("y"));
    EXPECT_EQ(list->get_Item(1)->ToUtf8(), "y");
    EXPECT_THROW(list->GetEnumerator()->Reset(), ThrownException);
}

TEST(SlotListTest, TrimFreeTailFirstIndexAndIndexOf)
{
    Ref<SlotList<int32_t>> list = New<SlotList<int32_t>>();
    for (int32_t i = 0; i < 5; ++i)
        list->Add(i * 10);
    list->RemoveAt(1);
    list->RemoveAt(3);
    list->RemoveAt(4);
    list->TrimFreeTail();
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_FALSE(list->IsInconsistent());
    list->RemoveAt(0);
    list->RemoveAt(2);
    list->TrimFreeTail();
    EXPECT_EQ(list->get_Count(), 0);

    for (int32_t value : {1, 2, 3})
        list->Add(value);
    list->RemoveAt(0);
    list->RemoveAt(1);
    EXPECT_EQ(list->FirstIndex(), 2);

    Ref<StringSlots> texts = New<StringSlots>();
    for (const char* text : {"a", "b", "c", "x", "d", "x"})
        texts->Add(Str(text));
    EXPECT_EQ(texts->IndexOf(Str("x")), 3);
    texts->RemoveAt(3);
    EXPECT_EQ(texts->IndexOf(Str("x")), 5);
    EXPECT_THROW(texts->IndexOf(nullptr), ThrownException);
}
} // namespace
