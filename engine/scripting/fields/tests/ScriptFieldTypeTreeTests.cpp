#include <string>
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"

using namespace fields_test;

namespace
{
// "name type size flags", one line per node below it, indented by depth.
std::string Describe(TypeTreeIterator node, int depth = 0)
{
    std::string text = std::string(size_t(depth) * 2, ' ') + node.Name() + " " + node.TypeName() + " " + std::to_string(node.GetNode().byteSize) + " " +
                       std::to_string(node.GetNode().metaFlags) + "\n";
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        text += Describe(child, depth + 1);
    return text;
}
} // namespace

TEST_F(ScriptFieldsTest, ListTreesDoNotDependOnTheContents)
{
    ListHolder* holder = New<ListHolder>();
    TypeTree nullTree;
    BuildTree(holder, nullTree);

    holder->list = New<System::Collections::Generic::List<int32_t>>();
    TypeTree emptyTree;
    BuildTree(holder, emptyTree);
    for (int32_t i = 0; i < 1000; ++i)
        holder->list->Add(i);
    TypeTree fullTree;
    BuildTree(holder, fullTree);

    const std::string form = Describe(nullTree.Root().FindChildByPath("list"));
    EXPECT_EQ("list vector -1 32768\n"
              "  Array Array -1 16384\n"
              "    size int 4 0\n"
              "    data int 4 0\n",
              form);
    EXPECT_EQ(form, Describe(emptyTree.Root().FindChildByPath("list")));
    EXPECT_EQ(form, Describe(fullTree.Root().FindChildByPath("list")));
}

TEST_F(ScriptFieldsTest, ReferenceAndSmallValueNodes)
{
    TypeTree tree;
    BuildTree(New<ReferenceHolder>(), tree);
    EXPECT_EQ("texture PPtr<$Texture2D> 12 0\n"
              "  m_FileID int 4 8388609\n"
              "  m_PathID SInt64 8 8388609\n",
              Describe(tree.Root().FindChildByPath("texture")));
    EXPECT_STREQ("PPtr<$FixtureThing>", tree.Root().FindChildByPath("things.Array.data").TypeName());

    TypeTree numbers;
    BuildTree(New<SmallNumbers>(), numbers);
    EXPECT_EQ("flag UInt8 1 16640\n", Describe(numbers.Root().FindChildByPath("flag"))) << "a Boolean is a padded UInt8 with 0x100";
    EXPECT_EQ("byteValue UInt8 1 16384\n", Describe(numbers.Root().FindChildByPath("byteValue")));
    EXPECT_EQ("letter UInt16 2 33570816\n", Describe(numbers.Root().FindChildByPath("letter")));
}

TEST_F(ScriptFieldsTest, StoredIntReadsIntoAFloatThroughTheConverter)
{
    IntValue* stored = New<IntValue>();
    stored->value = 7;
    stored->values = System::Array<int32_t>::New(3);
    TypeTree tree;
    BuildTree(stored, tree);
    const dynamic_array<uint8_t> bytes = Write(stored);

    FloatValue* reader = New<FloatValue>();
    reader->values = System::Array<int32_t>::New(5);
    ReadTree(reader, tree, bytes);
    EXPECT_EQ(7.0f, reader->value);
    EXPECT_EQ(3, reader->values->get_Length()) << "a stored array of 3 replaces an array of 5";

    Ref<System::Array<int32_t>> same = System::Array<int32_t>::New(3);
    reader->values = same;
    ReadTree(reader, tree, bytes);
    EXPECT_EQ(same.Get(), reader->values.Get()) << "an array of the stored length is overwritten in place";

    // Stored floats have no converter into ints: the reused array holds default values.
    TypeTree floats;
    BuildTree(stored, floats);
    floats.SetTypeName(floats.Root().FindChildByPath("values.Array.data"), "float");
    (*same)[1] = 5;
    ReadTree(reader, floats, bytes);
    EXPECT_EQ(same.Get(), reader->values.Get());
    EXPECT_EQ(0, (*same)[1]);
}

TEST_F(ScriptFieldsTest, SwappedShortsAreReversed)
{
    SmallNumbers* numbers = New<SmallNumbers>();
    TypeTree tree;
    BuildTree(numbers, tree);
    dynamic_array<uint8_t> bytes = FromWords({0, 0, 0, 0});
    bytes[12] = 1;
    bytes[13] = 2;
    ReadTree(numbers, tree, bytes, kTransferSwapEndian);
    EXPECT_EQ(258, numbers->shortValue);
    ReadTree(numbers, tree, bytes);
    EXPECT_EQ(513, numbers->shortValue);
}

TEST_F(ScriptFieldsTest, FieldsAbsentFromTheStoredTreeKeepTheirValues)
{
    // A tree of IntValue read into MatrixHolder: no field matches.
    IntValue* stored = New<IntValue>();
    TypeTree tree;
    BuildTree(stored, tree);
    MatrixHolder* holder = New<MatrixHolder>();
    holder->property.id = 9;
    holder->matrix.m33 = 2.0f;
    ReadTree(holder, tree, Write(stored));
    EXPECT_EQ(9, holder->property.id);
    EXPECT_EQ(2.0f, holder->matrix.m33);

    ListHolder* lists = New<ListHolder>();
    ReadTree(lists, tree, Write(stored));
    EXPECT_EQ(nullptr, lists->list.Get()) << "a list that held nothing and was not stored stays null";
}
