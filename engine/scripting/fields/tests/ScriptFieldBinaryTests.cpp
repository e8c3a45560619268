#include <cstring>
#include <functional>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using namespace fields_test;

namespace
{
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
} // namespace

TEST_F(ScriptFieldsTest, StringsAreCountBytesAndPadding)
{
    StringHolder* holder = New<StringHolder>();
    holder->text = Str("abc");
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0}), Bytes(Write(holder)));

    holder->text = nullptr;
    const dynamic_array<uint8_t> empty = Write(holder);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Bytes(empty));
    Read(holder, empty);
    ASSERT_TRUE(holder->text.Get() != nullptr) << "an empty stored string reads as an empty string, not null";
    EXPECT_EQ(0, holder->text->get_Length());
}

// Short ASCII text takes a path of its own: around its length limit and beside text that is
// not ASCII, every string is stored as its UTF-8 bytes and reads back unit for unit.
TEST_F(ScriptFieldsTest, StringsOfEveryLengthAndAlphabetRoundTripAsUtf8)
{
    const std::u16string texts[] = {u"", u"abc", std::u16string(256, u'x'), std::u16string(257, u'y'), u"caf\u00e9", u"\u65e5\u672c",
                                    u"\U0001F600!", std::u16string(255, u'z') + u"\u00e9", std::u16string(300, u'\u00e9')};
    for (const std::u16string& text : texts)
    {
        SCOPED_TRACE(testing::Message() << "units " << text.size());
        StringHolder* holder = New<StringHolder>();
        holder->text = System::String::FromUtf16(text.data(), int32_t(text.size()));
        const dynamic_array<uint8_t> bytes = Write(holder);
        core::string utf8 = ManagedStringToCoreString(holder->text.Get());
        ASSERT_GE(bytes.size(), 4 + utf8.size());
        int32_t length = 0;
        std::memcpy(&length, bytes.data(), 4);
        EXPECT_EQ(size_t(length), utf8.size());
        EXPECT_EQ(0, std::memcmp(bytes.data() + 4, utf8.data(), utf8.size()));
        EXPECT_EQ(bytes.size() % 4, 0u);

        StringHolder* copy = New<StringHolder>();
        Read(copy, bytes);
        ASSERT_TRUE(copy->text.Get() != nullptr);
        EXPECT_EQ(std::u16string(copy->text->Chars(), size_t(copy->text->get_Length())), text);
    }
}

// A read keeps the field's string only when it holds exactly the stored text; a unit that
// matches a stored byte in its low half alone is a different string.
TEST_F(ScriptFieldsTest, ReadsKeepOnlyAnEqualCurrentString)
{
    StringHolder* source = New<StringHolder>();
    source->text = Str("abc");
    const dynamic_array<uint8_t> bytes = Write(source);
    const struct
    {
        const char16_t* current;
        bool kept;
    } cases[] = {{u"abc", true}, {u"abd", false}, {u"ab", false}, {u"abcd", false}, {u"\u0161bc", false}, {nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept);
        StringHolder* target = New<StringHolder>();
        if (c.current != nullptr)
            target->text = System::String::FromUtf16(c.current, int32_t(std::char_traits<char16_t>::length(c.current)));
        System::String* before = target->text.Get();
        Read(target, bytes);
        ASSERT_TRUE(target->text.Get() != nullptr);
        EXPECT_EQ(c.kept, target->text.Get() == before);
        EXPECT_EQ(u"abc", std::u16string(target->text->Chars(), size_t(target->text->get_Length())));
    }
}

TEST_F(ScriptFieldsTest, SmallNumbersTakeFourBytesEach)
{
    SmallNumbers* numbers = New<SmallNumbers>();
    numbers->flag = true;
    numbers->byteValue = 7;
    numbers->letter = u'A';
    numbers->shortValue = -2;
    const dynamic_array<uint8_t> bytes = Write(numbers);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 7, 0, 0, 0, 'A', 0, 0, 0, 0xFE, 0xFF, 0, 0}), Bytes(bytes));

    SmallNumbers* copy = New<SmallNumbers>();
    Read(copy, bytes);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(7, copy->byteValue);
    EXPECT_EQ(u'A', copy->letter);
    EXPECT_EQ(-2, copy->shortValue);

    dynamic_array<uint8_t> odd = bytes;
    odd[0] = 2;
    Read(copy, odd);
    EXPECT_EQ(1, *reinterpret_cast<const uint8_t*>(&copy->flag)) << "a stored 2 becomes a valid true";
}

// Plain fields lying back to back are copied as one block; data ending among them still gives
// every field that fits whole, and zeros after, as reading them one by one does.
TEST_F(ScriptFieldsTest, PlainFieldsCutShortKeepEveryFieldThatFits)
{
    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = 7;
    numbers->b = 1.5f;
    numbers->position = {1, 2, 3};
    const dynamic_array<uint8_t> bytes = Write(numbers);
    ASSERT_EQ(20u, bytes.size());
    const struct
    {
        size_t kept;
        int32_t a;
        float b;
        float z;
    } cases[] = {{20, 7, 1.5f, 3}, {16, 7, 1.5f, 0}, {8, 7, 1.5f, 0}, {4, 7, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kept << " bytes");
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.begin() + c.kept);
        NumbersOnly* copy = New<NumbersOnly>();
        copy->a = -1;
        copy->b = -1;
        copy->position = {-1, -1, -1};
        LogCapture log;
        Read(copy, cut);
        EXPECT_EQ(c.a, copy->a);
        EXPECT_EQ(c.b, copy->b);
        EXPECT_EQ(c.z, copy->position.z);
        // Past the data's end and past the object's range, which end together here: two messages.
        EXPECT_EQ(c.kept < 20 ? 2u : 0u, log.Count());
    }
}

TEST_F(ScriptFieldsTest, ArraysReuseOrReplaceTheManagedArray)
{
    ArrayHolder* holder = New<ArrayHolder>();
    holder->after = 9;
    const dynamic_array<uint8_t> nullArray = Write(holder);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 9, 0, 0, 0}), Bytes(nullArray)) << "a null array is a count of 0";
    Read(holder, nullArray);
    ASSERT_TRUE(holder->values.Get() != nullptr) << "reading a count of 0 leaves an empty array";
    EXPECT_EQ(0, holder->values->get_Length());

    Ref<System::Array<int32_t>> three = System::Array<int32_t>::New(3);
    holder->values = three;
    Read(holder, FromWords({3, 4, 5, 6, 1}));
    EXPECT_EQ(three.Get(), holder->values.Get()) << "the same length reuses the array";
    EXPECT_EQ(6, (*holder->values)[2]);
    Read(holder, FromWords({2, 8, 9, 1}));
    EXPECT_NE(three.Get(), holder->values.Get());
    EXPECT_EQ(2, holder->values->get_Length());
    EXPECT_EQ(1, holder->after);
}

// Three items added leave the list with room for four: a stored count of three reuses the item
// array and its element objects, a count of four (the capacity) gives a new item array.
TEST_F(ScriptFieldsTest, AListOfAnEqualCountReusesItsItemArray)
{
    using System::Collections::Generic::List;
    const auto storedItems = [](int count, TypeTree& tree) {
        ItemHolder* stored = New<ItemHolder>();
        stored->itemList = New<List<Item>>();
        for (int i = 0; i < count; ++i)
        {
            stored->itemList->Add(New<Item>());
            (*stored->itemList)[i]->value = 10 + i;
        }
        BuildTree(stored, tree);
        return Write(stored);
    };
    TypeTree threeTree;
    TypeTree fourTree;
    const dynamic_array<uint8_t> three = storedItems(3, threeTree);
    const dynamic_array<uint8_t> four = storedItems(4, fourTree);
    for (bool throughTree : {false, true})
    {
        SCOPED_TRACE(throughTree ? "type tree" : "binary");
        const auto read = [&](System::Object* holder, const dynamic_array<uint8_t>& bytes, const TypeTree& tree) {
            if (throughTree)
                ReadTree(holder, tree, bytes);
            else
                Read(holder, bytes);
        };
        ItemHolder* holder = New<ItemHolder>();
        holder->itemList = New<List<Item>>();
        for (int i = 0; i < 3; ++i)
            holder->itemList->Add(New<Item>());
        ASSERT_EQ(4, holder->itemList->get_Capacity());
        Item* first = (*holder->itemList)[0].Get();

        read(holder, three, threeTree);
        EXPECT_EQ(4, holder->itemList->get_Capacity()) << "the item array is kept";
        EXPECT_EQ(first, (*holder->itemList)[0].Get()) << "and its element objects filled";
        EXPECT_EQ(12, (*holder->itemList)[2]->value);

        read(holder, four, fourTree);
        ASSERT_EQ(4, holder->itemList->get_Count());
        EXPECT_NE(first, (*holder->itemList)[0].Get()) << "another count gives a new item array";
        EXPECT_EQ(13, (*holder->itemList)[3]->value);

        ListHolder* numbers = New<ListHolder>();
        numbers->list = New<List<int32_t>>();
        for (int i = 0; i < 3; ++i)
            numbers->list->Add(i);
        TypeTree numbersTree;
        BuildTree(numbers, numbersTree);
        read(numbers, FromWords({3, 7, 8, 9}), numbersTree);
        EXPECT_EQ(4, numbers->list->get_Capacity()) << "a list of values keeps its item array too";
        EXPECT_EQ(9, (*numbers->list)[2]);
    }
}

TEST_F(ScriptFieldsTest, ArrayCountsBeyondTheDataFailTheRead)
{
    ArrayHolder* holder = New<ArrayHolder>();
    LogCapture log;
    Read(holder, FromWords({0x40000000, 1, 2}));
    ASSERT_TRUE(holder->values.Get() != nullptr);
    EXPECT_EQ(0, holder->values->get_Length()) << "nothing is allocated for a count the data cannot hold";
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ScriptFieldsTest, HugeCountsOfEveryCountedKindFailTheReadBeforeAllocating)
{
    // Each stored count is followed by two words, far fewer than the count asks for.
    const struct
    {
        const char* field;
        std::function<System::Object*()> make;
        std::function<void(System::Object*)> check;
    } cases[] = {
        {"text", [] { return New<StringHolder>(); },
         [](System::Object* o) {
             Ref<System::String>& text = static_cast<StringHolder*>(o)->text;
             EXPECT_TRUE(text.Get() == nullptr || text->get_Length() == 0);
         }},
        {"list", [] { return New<ListHolder>(); },
         [](System::Object* o) {
             Ref<System::Collections::Generic::List<int32_t>>& list = static_cast<ListHolder*>(o)->list;
             EXPECT_TRUE(list.Get() == nullptr || list->get_Count() == 0);
         }},
        {"items", [] { return New<ItemHolder>(); },
         [](System::Object* o) {
             ItemHolder* holder = static_cast<ItemHolder*>(o);
             EXPECT_TRUE(holder->items.Get() == nullptr || holder->items->get_Length() == 0);
             EXPECT_TRUE(holder->itemList.Get() == nullptr || holder->itemList->get_Count() == 0) << "the rest reads as nothing";
         }},
        {"buffer", [] {
             FixedHolder* holder = New<FixedHolder>();
             holder->inner.buffer.FixedElementField = 5;
             holder->after = 9;
             return holder;
         },
         [](System::Object* o) {
             FixedHolder* holder = static_cast<FixedHolder*>(o);
             EXPECT_EQ(5, holder->inner.buffer.FixedElementField) << "the buffer is left as it was";
             EXPECT_EQ(0, holder->after) << "nothing after the bad count is taken from the data";
         }},
    };
    for (const int32_t count : {0x40000000, 0x7FFFFFFF, -1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.field << " count " << count);
            System::Object* instance = c.make();
            LogCapture log;
            Read(instance, FromWords({count, 1, 2}));
            c.check(instance);
            ASSERT_EQ(1u, log.Count());
            EXPECT_NE(std::string::npos, log.Messages()[0].find(FormatString("Stored count %d of \"%s\"", count, c.field).c_str())) << log.Messages()[0];
        }
}

TEST_F(ScriptFieldsTest, MatrixAndPropertyNameForms)
{
    MatrixHolder* holder = New<MatrixHolder>();
    holder->matrix.m01 = 5.0f;
    holder->matrix.m10 = 3.0f;
    holder->property.id = 42;
    const dynamic_array<uint8_t> bytes = Write(holder);
    ASSERT_EQ(64u + 8u, bytes.size());
    float stream[16];
    memcpy(stream, bytes.data(), sizeof(stream));
    EXPECT_EQ(5.0f, stream[1]) << "e01 is the second float";
    EXPECT_EQ(3.0f, stream[4]) << "e10 is the fifth float";
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, '4', '2', 0, 0}), std::vector<uint8_t>(bytes.begin() + 64, bytes.end()));

    MatrixHolder* copy = New<MatrixHolder>();
    Read(copy, bytes);
    EXPECT_EQ(5.0f, copy->matrix.m01);
    EXPECT_EQ(3.0f, copy->matrix.m10);
    EXPECT_EQ(42, copy->property.id);
}

TEST_F(ScriptFieldsTest, FixedBuffersKeepTheirCapacity)
{
    FixedHolder* holder = New<FixedHolder>();
    for (int32_t i = 0; i < 4; ++i)
        (&holder->inner.buffer.FixedElementField)[i] = 10 + i;
    EXPECT_EQ(Bytes(FromWords({4, 10, 11, 12, 13, 0})), Bytes(Write(holder)));

    Read(holder, FromWords({6, 1, 2, 3, 4, 5, 6, 77}));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), std::vector<int32_t>(&holder->inner.buffer.FixedElementField, &holder->inner.buffer.FixedElementField + 4));
    EXPECT_EQ(77, holder->after) << "elements past the capacity are read and dropped";

    Read(holder, FromWords({2, 8, 9, 78}));
    EXPECT_EQ((std::vector<int32_t>{8, 9, 3, 4}), std::vector<int32_t>(&holder->inner.buffer.FixedElementField, &holder->inner.buffer.FixedElementField + 4));
    EXPECT_EQ(78, holder->after);
}

TEST_F(ScriptFieldsTest, ObjectArraysFillHolesAndReadBack)
{
    ItemHolder* holder = New<ItemHolder>();
    holder->items = System::Array<Item>::New(2);
    (*holder->items)[0] = New<Item>();
    (*holder->items)[0]->value = 3;
    const dynamic_array<uint8_t> bytes = Write(holder);
    ASSERT_TRUE((*holder->items)[1].Get() != nullptr) << "writing fills the holes of the array";
    EXPECT_EQ(Bytes(FromWords({2, 3, 7, 0})), Bytes(bytes)) << "a null list is written as an empty one";

    ItemHolder* copy = New<ItemHolder>();
    Read(copy, FromWords({2, 3, 7, 1, 4}));
    ASSERT_EQ(2, copy->items->get_Length());
    EXPECT_EQ(3, (*copy->items)[0]->value);
    ASSERT_TRUE(copy->itemList.Get() != nullptr);
    ASSERT_EQ(1, copy->itemList->get_Count());
    EXPECT_EQ(4, (*copy->itemList)[0]->value);
}
