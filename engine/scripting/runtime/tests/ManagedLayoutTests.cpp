#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof" // offsetof on a polymorphic class: supported by both compilers
static_assert(offsetof(RederEngine::Object, m_CachedPtr) == 16, "m_CachedPtr is the first field after the header");
#pragma GCC diagnostic pop

class ManagedLayoutTest : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }
};

TEST_F(ManagedLayoutTest, HeaderHoldsVtableThenClass)
{
    Ref<Node> node = New<Node>(5);
    const char* bytes = reinterpret_cast<const char*>(node.Get());
    ManagedClass* classWord;
    memcpy(&classWord, bytes + 8, sizeof(classWord));
    EXPECT_EQ(Node::ClassOf(), classWord);
    EXPECT_EQ(Node::ClassOf(), ManagedObjectClass(node.Get()));
    EXPECT_EQ(16, ManagedFieldOffset(FindManagedField(RederEngine::Object::ClassOf(), "m_CachedPtr")));
    EXPECT_EQ(16, ManagedFieldOffset(FindManagedField(Node::ClassOf(), "value")));
}

TEST_F(ManagedLayoutTest, StringsArraysAndBoxesSitWhereTheEngineReadsThem)
{
    System::String* text = NewManagedString("h\xC3\xA9llo"); // "héllo"
    const char* bytes = reinterpret_cast<const char*>(text);
    int32_t length;
    memcpy(&length, bytes + 16, 4);
    EXPECT_EQ(5, length);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(bytes + 20), ManagedStringChars(text));
    EXPECT_EQ(u'\u00E9', ManagedStringChars(text)[1]);
    EXPECT_EQ(0, ManagedStringChars(text)[5]) << "a zero unit follows the text";

    Ref<System::Array<Point>> points = System::Array<Point>::New(3);
    (*points)[2] = Point{7, 9};
    EXPECT_EQ(3u, *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(points.Get()) + 24));
    EXPECT_EQ(3u, ManagedArrayLength(points.Get()));
    auto* third = static_cast<Point*>(ManagedArrayElementAddress(points.Get(), 2, ManagedClassElementSize(ManagedClassOf<Point>())));
    EXPECT_EQ(reinterpret_cast<char*>(points.Get()) + 32 + 2 * 8, reinterpret_cast<char*>(third));
    EXPECT_EQ(9, third->y);

    Ref<Boxed<double>> boxed = Box(2.5);
    EXPECT_EQ(reinterpret_cast<char*>(boxed.Get()) + 16, UnboxManagedValue(boxed.Get()));
    EXPECT_EQ(2.5, *static_cast<double*>(UnboxManagedValue(boxed.Get())));
}

// The engine makes arrays of a class (query results, pixels) that C++ code casts to Array<T>: they
// must be Array<T> objects even when nothing ran Array<T>::ClassOf before.
TEST_F(ManagedLayoutTest, EngineMadeArraysAreTheirTypedViews)
{
    Ref<System::ArrayBase> crates = NewManagedArray(Crate::ClassOf(), 2);
    Ref<System::ArrayBase> readings = NewManagedArray(ManagedClassOf<Reading>(), 3);
    EXPECT_NE(nullptr, dynamic_cast<System::Array<Crate>*>(crates.Get()));
    EXPECT_NE(nullptr, dynamic_cast<System::Array<Reading>*>(readings.Get()));
    EXPECT_EQ(nullptr, dynamic_cast<System::Array<Point>*>(readings.Get()));
}

TEST_F(ManagedLayoutTest, NullArraysAndStringsReadAsEmpty)
{
    EXPECT_EQ(0u, ManagedArrayLength(nullptr));
    EXPECT_STREQ("", ManagedStringToCoreString(nullptr).c_str());
    EXPECT_EQ(0, ManagedStringRef{nullptr}.Length());
}

TEST_F(ManagedLayoutTest, StringConversionUsesTheHeapFrom500Units)
{
    const std::string shortText(499, 'a'), longText(500, 'b');
    System::String* shortString = NewManagedString(shortText.c_str());
    System::String* longString = NewManagedString(longText.c_str());

    uint64_t before = GetManagedStringConversionHeapBufferCount();
    EXPECT_EQ(shortText, ManagedStringToCoreString(shortString).c_str());
    EXPECT_EQ(before, GetManagedStringConversionHeapBufferCount());
    EXPECT_EQ(longText, ManagedStringToCoreString(longString).c_str());
    EXPECT_EQ(before + 1, GetManagedStringConversionHeapBufferCount());

    // Inside a managed entry the buffer is recorded in the open scope and given back at its close.
    ManagedTempMemScopeGuard entry;
    EXPECT_EQ(longText, ManagedStringToCoreString(longString).c_str());
    ASSERT_EQ(1u, entry.Get().allocations.size());
    EXPECT_TRUE(entry.Get().allocator->Contains(entry.Get().allocations[0]));
}

TEST_F(ManagedLayoutTest, UnpairedSurrogatesConvertLeniently)
{
    const char16_t units[] = {u'a', 0xD800, u'b'};
    EXPECT_STREQ("a\xED\xA0\x80" "b", ManagedStringToCoreString(System::String::FromUtf16(units, 3).Get()).c_str());
    EXPECT_EQ(0, System::String::New("\xC3")->get_Length()) << "malformed UTF-8 gives the empty string";
}

TEST_F(ManagedLayoutTest, ElementSizesFollowTheClassKind)
{
    struct Case
    {
        ManagedClass* klass;
        int32_t size;
    };
    const Case cases[] = {
        {GetManagedVoidClass(), 0},
        {ManagedClassOf<bool>(), 1},
        {ManagedClassOf<uint8_t>(), 1},
        {ManagedClassOf<char16_t>(), 2},
        {ManagedClassOf<int16_t>(), 2},
        {ManagedClassOf<int32_t>(), 4},
        {ManagedClassOf<float>(), 4},
        {ManagedClassOf<Mood>(), 4},
        {ManagedClassOf<int64_t>(), 8},
        {ManagedClassOf<double>(), 8},
        {ManagedClassOf<Point>(), 8},
        {ManagedClassOf<Tagged>(), 16},
        {ManagedClassOf<System::String>(), 8},
        {Node::ClassOf(), 8},
        {ManagedClassOf<System::Array<int32_t>>(), 8},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, ManagedClassElementSize(c.klass)) << (c.klass ? ManagedClassFullName(c.klass) : "null");
}
