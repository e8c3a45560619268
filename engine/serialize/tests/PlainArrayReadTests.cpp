// Arrays of plain elements are read in one block; the same stored bytes read one element at a
// time must give the same values, in both transfers and both byte orders.
#include <gtest/gtest.h>
#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/serialize/PlainElementLayout.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
// Mixed widths: swapped value by value.
struct Mixed
{
    int32_t a = 0;
    int16_t b = 0;
    uint16_t c = 0;
    double d = 0;
    static const char* GetTypeString() { return "Mixed"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
    }
    friend bool operator==(const Mixed& x, const Mixed& y) { return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d; }
};

struct Nested
{
    Vector3f position;
    ColorRGBAf color;
    static const char* GetTypeString() { return "Nested"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(color, "color");
    }
    friend bool operator==(const Nested& x, const Nested& y) { return x.position == y.position && x.color == y.color; }
};

// Not plain: padding after the byte.
struct Padded
{
    uint8_t small = 0;
    int32_t large = 0;
    static const char* GetTypeString() { return "Padded"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(small, "small");
        transfer.Transfer(large, "large");
    }
};

// Not plain: stored in another order than it lies in memory.
struct Backwards
{
    int32_t first = 0;
    int32_t second = 0;
    static const char* GetTypeString() { return "Backwards"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(second, "second");
        transfer.Transfer(first, "first");
    }
};

// Not plain: padded in the stream.
struct Aligned
{
    int32_t value = 0;
    static const char* GetTypeString() { return "Aligned"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(value, "value", kMetaAlign);
    }
};

// Not plain: a value that is read through a temporary.
struct Converted
{
    float value = 0;
    static const char* GetTypeString() { return "Converted"; }
    template<class T>
    void Transfer(T& transfer)
    {
        int32_t stored = int32_t(value);
        transfer.Transfer(stored, "value");
        value = float(stored);
    }
};

// An array of each kind; elementByElement reads them without the block copies.
struct AllKinds
{
    bool elementByElement = false;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    dynamic_array<int16_t> shorts{kMemTempAlloc};
    dynamic_array<int32_t> ints{kMemTempAlloc};
    dynamic_array<uint64_t> longs{kMemTempAlloc};
    dynamic_array<float> floats{kMemTempAlloc};
    dynamic_array<double> doubles{kMemTempAlloc};
    dynamic_array<bool> flags{kMemTempAlloc};
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<ColorRGBAf> colors{kMemTempAlloc};
    dynamic_array<Mixed> mixed{kMemTempAlloc};
    dynamic_array<Nested> nested{kMemTempAlloc};
    int32_t after = 0;

    static const char* GetTypeString() { return "AllKinds"; }
    template<class T, class V>
    void Field(T& transfer, dynamic_array<V>& array, const char* name)
    {
        if (elementByElement)
            TransferArrayElementByElement(transfer, array, name, sizeof(V));
        else
            TransferArray(transfer, array, name, sizeof(V));
    }
    template<class T>
    void Transfer(T& transfer)
    {
        Field(transfer, bytes, "bytes");
        Field(transfer, shorts, "shorts");
        Field(transfer, ints, "ints");
        Field(transfer, longs, "longs");
        Field(transfer, floats, "floats");
        Field(transfer, doubles, "doubles");
        Field(transfer, flags, "flags");
        Field(transfer, vertices, "vertices");
        Field(transfer, colors, "colors");
        Field(transfer, mixed, "mixed");
        Field(transfer, nested, "nested");
        transfer.Transfer(after, "after");
    }

    void Fill()
    {
        for (int i = 0; i < 7; ++i)
        {
            bytes.push_back(uint8_t(200 + i));
            shorts.push_back(int16_t(-300 * i + 1));
            ints.push_back(0x01020304 * (i + 1));
            longs.push_back(0x0102030405060708ull * uint64_t(i + 1));
            floats.push_back(1.5f * float(i) - 2.0f);
            doubles.push_back(-0.25 * double(i) + 1e10);
            flags.push_back(i % 3 == 0);
            vertices.push_back(Vector3f(float(i), -float(i), 0.5f));
            colors.push_back(ColorRGBAf(0.1f * float(i), 0.2f, 0.3f, 1.0f));
            mixed.push_back(Mixed{-i, int16_t(i * 1000), uint16_t(0xFF00 + i), double(i) / 3});
            nested.push_back(Nested{Vector3f(1, 2, float(i)), ColorRGBAf(0, 0, 0, float(i))});
        }
        after = 77;
    }
};

template<class V>
bool Same(const dynamic_array<V>& a, const dynamic_array<V>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void ExpectSame(const AllKinds& read, const AllKinds& expected)
{
    EXPECT_TRUE(Same(read.bytes, expected.bytes)) << "bytes";
    EXPECT_TRUE(Same(read.shorts, expected.shorts)) << "shorts";
    EXPECT_TRUE(Same(read.ints, expected.ints)) << "ints";
    EXPECT_TRUE(Same(read.longs, expected.longs)) << "longs";
    EXPECT_TRUE(Same(read.floats, expected.floats)) << "floats";
    EXPECT_TRUE(Same(read.doubles, expected.doubles)) << "doubles";
    EXPECT_TRUE(Same(read.flags, expected.flags)) << "flags";
    EXPECT_TRUE(Same(read.vertices, expected.vertices)) << "vertices";
    EXPECT_TRUE(Same(read.colors, expected.colors)) << "colors";
    EXPECT_TRUE(Same(read.mixed, expected.mixed)) << "mixed";
    EXPECT_TRUE(Same(read.nested, expected.nested)) << "nested";
    EXPECT_EQ(read.after, expected.after);
}

// Reads the value and expects every byte to be read.
template<class T>
void ReadWholeBinary(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    value.Transfer(transfer);
    EXPECT_EQ(transfer.GetReader().End(), bytes.size());
}

struct StoredInts
{
    dynamic_array<int32_t> values{kMemTempAlloc};
    dynamic_array<Backwards> pairs{kMemTempAlloc};
    static const char* GetTypeString() { return "Holder"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferArray(transfer, values, "values", 4);
        TransferArray(transfer, pairs, "pairs", 8);
    }
};

// The pair in memory order, and floats where ints were stored.
struct ReadAsFloats
{
    struct Pair
    {
        int32_t first = 0;
        int32_t second = 0;
        static const char* GetTypeString() { return "Backwards"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
        }
    };
    dynamic_array<float> values{kMemTempAlloc};
    dynamic_array<Pair> pairs{kMemTempAlloc};
    static const char* GetTypeString() { return "Holder"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferArray(transfer, values, "values", 4);
        TransferArray(transfer, pairs, "pairs", 8);
    }
};

struct Vertices
{
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    static const char* GetTypeString() { return "Vertices"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferArray(transfer, vertices, "m_Vertices", sizeof(Vector3f));
    }
};
// As ReadThroughTree, from a source in 16-byte blocks rather than one piece of memory.
template<class T>
void ReadThroughTreeInBlocks(T& value, const TypeTree& stored, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    constexpr uint64_t kBlockSize = 16;
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    for (size_t start = 0; start < bytes.size(); start += kBlockSize)
        blocks.push_back(bytes.data() + start);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(bytes.size()), kBlockSize);
    TypeTreeReadTransfer transfer(flags, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, false);
    value.Transfer(transfer);
    transfer.EndTransfer();
    EXPECT_FALSE(transfer.GetReader().HasFailed());
    transfer.GetReader().End();
}
} // namespace

TEST(PlainElementLayout, OnlyElementsStoredAsTheyLieInMemoryArePlain)
{
    EXPECT_TRUE(GetPlainElementLayout<uint8_t>().plain);
    EXPECT_TRUE(GetPlainElementLayout<double>().plain);
    EXPECT_EQ(GetPlainElementLayout<Vector3f>().swapWidth, 4u);
    EXPECT_EQ(GetPlainElementLayout<Vector3f>().nodeCount, 4);
    EXPECT_TRUE(GetPlainElementLayout<Vector3f>().plain);
    EXPECT_TRUE(GetPlainElementLayout<Nested>().plain);
    EXPECT_EQ(GetPlainElementLayout<Nested>().swapWidth, 4u);
    EXPECT_TRUE(GetPlainElementLayout<Mixed>().plain);
    EXPECT_EQ(GetPlainElementLayout<Mixed>().swapWidth, 0u);

    EXPECT_FALSE(GetPlainElementLayout<bool>().plain);
    EXPECT_FALSE(GetPlainElementLayout<Padded>().plain);
    EXPECT_FALSE(GetPlainElementLayout<Backwards>().plain);
    EXPECT_FALSE(GetPlainElementLayout<Aligned>().plain);
    EXPECT_FALSE(GetPlainElementLayout<Converted>().plain);
    EXPECT_FALSE(GetPlainElementLayout<PPtr<Object>>().plain);
    EXPECT_FALSE(GetPlainElementLayout<core::string>().plain);
}

TEST(PlainArrayRead, BlockCopiesReadWhatElementByElementReads)
{
    AllKinds written;
    written.Fill();
    TypeTree tree;
    BuildTree(written, tree);
    dynamic_array<uint8_t> little = WriteBinary(written);
    dynamic_array<uint8_t> big = little;
    SwapObjectBytes(tree.Root(), big.data(), big.size());
    ASSERT_NE(ToVector(little), ToVector(big));

    for (bool elementByElement : {false, true})
    {
        SCOPED_TRACE(elementByElement ? "element by element" : "block copies");
        AllKinds binary;
        binary.elementByElement = elementByElement;
        ReadWholeBinary(binary, little);
        ExpectSame(binary, written);

        AllKinds tree1;
        tree1.elementByElement = elementByElement;
        ReadThroughTree(tree1, tree, little);
        ExpectSame(tree1, written);

        AllKinds swapped;
        swapped.elementByElement = elementByElement;
        ReadThroughTree(swapped, tree, big, kTransferSwapEndian);
        ExpectSame(swapped, written);

        AllKinds swappedInBlocks;
        swappedInBlocks.elementByElement = elementByElement;
        ReadThroughTreeInBlocks(swappedInBlocks, tree, big, kTransferSwapEndian);
        ExpectSame(swappedInBlocks, written);
    }
}

// A stored element that is not exactly the class's element is read field by field, by name.
TEST(PlainArrayRead, AnotherStoredElementIsReadFieldByField)
{
    StoredInts stored;
    stored.values = {3, -4};
    stored.pairs.push_back(Backwards{1, 2});
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> little = WriteBinary(stored);
    dynamic_array<uint8_t> big = little;
    SwapObjectBytes(tree.Root(), big.data(), big.size());
    for (uint32_t flags : {0u, uint32_t(kTransferSwapEndian)})
    {
        ReadAsFloats read;
        ReadThroughTree(read, tree, flags ? big : little, flags);
        ASSERT_EQ(read.values.size(), 2u);
        EXPECT_EQ(read.values[0], 3.0f);
        EXPECT_EQ(read.values[1], -4.0f);
        ASSERT_EQ(read.pairs.size(), 1u);
        EXPECT_EQ(read.pairs[0].first, 1);
        EXPECT_EQ(read.pairs[0].second, 2);
    }
}

// A count the bytes cannot hold fails the read with the field's message and allocates nothing.
TEST(PlainArrayRead, AnOversizedCountFailsBeforeAnythingIsAllocated)
{
    Vertices written;
    written.vertices = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    TypeTree tree;
    BuildTree(written, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(written);
    bytes[0] = 3; // three elements in the bytes of two

    LogCapture log;
    Vertices binary;
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    binary.Transfer(transfer);
    EXPECT_TRUE(transfer.GetReader().HasFailed());
    EXPECT_EQ(binary.vertices.capacity(), 0u);

    Vertices throughTree;
    ReadThroughTree(throughTree, tree, bytes);
    EXPECT_EQ(throughTree.vertices.capacity(), 0u);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Stored count 3 of \"m_Vertices\" does not fit the 24 bytes that remain; the field is read as empty.",
                                        "Stored count 3 of \"m_Vertices\" does not fit the 24 bytes that remain; the field is read as empty."}));
}
