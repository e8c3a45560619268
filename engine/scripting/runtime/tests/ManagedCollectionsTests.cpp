#include <gtest/gtest.h>
#include <string>
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

class ManagedCollections : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }

    static std::string Keys(Dictionary<System::String, int32_t>& dictionary)
    {
        std::string keys;
        for (auto entry : dictionary)
            keys += entry.key->ToUtf8() + "=" + std::to_string(entry.value) + " ";
        return keys;
    }
};

TEST_F(ManagedCollections, ClosedListsAreNamedAfterTheirDefinitionAndKeepTheSerializerLayout)
{
    ManagedClass* klass = List<Node>::ClassOf();
    EXPECT_EQ(klass, List<Node>::ClassOf());
    EXPECT_STREQ("List`1", ManagedClassName(klass));
    EXPECT_STREQ("System.Collections.Generic.List`1[RuntimeTests.Node]", ManagedClassFullName(klass));
    EXPECT_EQ(GetCorlibImage(), ManagedClassImage(klass));
    EXPECT_TRUE(ManagedClassIsGenericInstance(klass));
    EXPECT_EQ(kManagedTypeGenericInstance, ManagedTypeKind(ManagedClassType(klass)));
    EXPECT_TRUE(ManagedClassIsGenericDefinition(FindManagedClassInImage(GetCorlibImage(), "System.Collections.Generic", "List`1")));
    EXPECT_EQ(16, ManagedFieldOffset(FindManagedField(klass, "_items")));
    EXPECT_EQ(24, ManagedFieldOffset(FindManagedField(klass, "_size")));
    std::vector<ManagedClass*> nested;
    ManagedClassNestedTypes(klass, nested);
    EXPECT_TRUE(nested.empty());
}

TEST_F(ManagedCollections, ListsGrowInsertRemoveAndFindByEquals)
{
    Ref<List<System::String>> names = New<List<System::String>>();
    for (const char* name : {"b", "c", "d", "e", "f"})
        names->Add(Str(name));
    names->Insert(0, Str("a"));
    names->RemoveAt(2);
    EXPECT_TRUE(names->Remove(Str("e"))) << "strings are equal by value";
    EXPECT_FALSE(names->Remove(Str("z")));
    names->Add(nullptr);

    std::string joined;
    for (Ref<System::String>& name : *names)
        joined += name ? name->ToUtf8() : "null";
    EXPECT_EQ("abdfnull", joined);
    EXPECT_EQ(5, names->get_Count());
    EXPECT_EQ(8, names->get_Capacity());
    EXPECT_EQ(4, names->IndexOf(nullptr));
    EXPECT_EQ(2, names->IndexOf(Str("d")));
    EXPECT_EQ(5, names->ToArray()->get_Length());

    EXPECT_THROW(names->get_Item(5), ThrownException);
    EXPECT_THROW(names->Insert(7, nullptr), ThrownException);
    EXPECT_THROW(New<List<int32_t>>(-1), ThrownException);
}

TEST_F(ManagedCollections, ChangingACollectionWhileEnumeratingThrows)
{
    Ref<List<int32_t>> numbers = New<List<int32_t>>();
    numbers->Add(1);
    numbers->Add(2);
    try
    {
        for (int32_t n : *numbers)
            numbers->Add(n);
        FAIL();
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ("Collection was modified; enumeration operation may not execute.", thrown.GetException()->get_Message()->ToUtf8());
    }

    Ref<Dictionary<int32_t, int32_t>> map = New<Dictionary<int32_t, int32_t>>();
    map->Add(1, 1);
    EXPECT_THROW(
        for (auto entry : *map) map->Remove(entry.key), ThrownException);
}

TEST_F(ManagedCollections, DictionaryEnumeratesInSlotOrderReusingTheLastFreedSlot)
{
    Ref<Dictionary<System::String, int32_t>> scores = New<Dictionary<System::String, int32_t>>();
    for (int32_t i = 0; i < 5; ++i)
        scores->Add(Str(std::string(1, static_cast<char>('a' + i)).c_str()), i);
    EXPECT_EQ("a=0 b=1 c=2 d=3 e=4 ", Keys(*scores));

    EXPECT_TRUE(scores->Remove(Str("b")));
    EXPECT_TRUE(scores->Remove(Str("d")));
    EXPECT_FALSE(scores->Remove(Str("b")));
    scores->Add(Str("x"), 9); // takes d's slot, the last freed
    scores->Add(Str("y"), 8); // then b's
    scores->Add(Str("z"), 7); // then a new slot at the end
    EXPECT_EQ("a=0 y=8 c=2 x=9 e=4 z=7 ", Keys(*scores));
    EXPECT_EQ(6, scores->get_Count());

    scores->set_Item(Str("c"), 20);
    EXPECT_EQ(20, scores->get_Item(Str("c")));
    int32_t value = -1;
    EXPECT_FALSE(scores->TryGetValue(Str("b"), value));
    EXPECT_EQ(0, value);
    EXPECT_THROW(scores->Add(Str("a"), 1), ThrownException);
    EXPECT_THROW(scores->get_Item(Str("q")), ThrownException);
    EXPECT_THROW(scores->ContainsKey(nullptr), ThrownException);

    scores->Clear();
    EXPECT_EQ(0, scores->get_Count());
    scores->Add(Str("again"), 1);
    EXPECT_EQ("again=1 ", Keys(*scores));
}

TEST_F(ManagedCollections, DictionaryKeepsOrderAndEntriesThroughGrowth)
{
    Ref<Dictionary<int32_t, Node>> nodes = New<Dictionary<int32_t, Node>>();
    for (int32_t i = 0; i < 1000; ++i)
        nodes->Add(i * 7919, New<Node>(i));
    for (int32_t i = 0; i < 1000; i += 2)
        nodes->Remove(i * 7919);
    int32_t expected = 1;
    for (auto entry : *nodes)
    {
        EXPECT_EQ(expected * 7919, entry.key);
        EXPECT_EQ(expected, entry.value->value);
        expected += 2;
    }
    EXPECT_EQ(1001, expected);
    EXPECT_STREQ("System.Collections.Generic.Dictionary`2[System.Int32,RuntimeTests.Node]", ManagedClassFullName(Dictionary<int32_t, Node>::ClassOf()));
}
