#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>
#include <vector>
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::ArrayBase;
using System::Comparison;
using System::Object;
using System::String;
using System::Collections::Generic::IComparer;
using System::Collections::Generic::List;

namespace SortTests
{
class ByMagnitude : public Object, public IComparer<int32_t>
{
    REDER_CLASS(ByMagnitude, Object);
    int32_t Compare(int32_t x, int32_t y) override { return CompareDefault<int32_t>(x < 0 ? -x : x, y < 0 ? -y : y); }
};

class Refusing : public Object, public IComparer<int32_t>
{
    REDER_CLASS(Refusing, Object);
    int32_t Compare(int32_t, int32_t) override { ThrowNew<System::NotSupportedException>(Str("no order")); }
};

// Answers at random: an inconsistent order.
class Erratic : public Object, public IComparer<int32_t>
{
    REDER_CLASS(Erratic, Object);
    int32_t Compare(int32_t, int32_t) override
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>(state >> 16) % 3 - 1;
    }
    uint32_t state;
};

class Score : public Object, public System::IComparable<Score>
{
    REDER_CLASS(Score, Object);
    void ctor(int32_t value) { points = value; }
    int32_t CompareTo(Ref<Score> other) override { return other.Get() ? CompareDefault<int32_t>(points, other->points) : 1; }
    int32_t points;
};

class Plain : public Object
{
    REDER_CLASS(Plain, Object);
};

REDER_CLASS_BEGIN(ByMagnitude, "SortTests", "ByMagnitude")
    REDER_IMPLEMENTS(IComparer<int32_t>);
    REDER_METHOD(Compare);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Refusing, "SortTests", "Refusing")
    REDER_IMPLEMENTS(IComparer<int32_t>);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Erratic, "SortTests", "Erratic")
    REDER_IMPLEMENTS(IComparer<int32_t>);
    REDER_FIELD(state);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Score, "SortTests", "Score")
    REDER_IMPLEMENTS(System::IComparable<Score>);
    REDER_FIELD(points);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(CompareTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Plain, "SortTests", "Plain")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterSortTestsAssembly)
    REDER_ASSEMBLY_CLASS(ByMagnitude);
    REDER_ASSEMBLY_CLASS(Refusing);
    REDER_ASSEMBLY_CLASS(Erratic);
    REDER_ASSEMBLY_CLASS(Score);
    REDER_ASSEMBLY_CLASS(Plain);
REDER_ASSEMBLY_END()
} // namespace SortTests

using namespace SortTests;

class ManagedSort : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        static std::once_flag once;
        std::call_once(once, [] { LoadManagedAssembly({"SortTests.dll", RegisterSortTestsAssembly}); });
    }

    template<class T>
    static Ref<List<T>> ListOf(std::initializer_list<ManagedSlot<T>> items)
    {
        Ref<List<T>> list = New<List<T>>();
        for (const ManagedSlot<T>& item : items)
            list->Add(item);
        return list;
    }

    static std::string Joined(List<String>& list)
    {
        std::string text;
        for (Ref<String>& item : list)
            text += (item ? item->ToUtf8() : "null") + " ";
        return text;
    }

    static std::string Joined(List<int32_t>& list)
    {
        std::string text;
        for (int32_t item : list)
            text += std::to_string(item) + " ";
        return text;
    }
};

TEST_F(ManagedSort, DefaultOrders)
{
    Ref<List<int32_t>> numbers = ListOf<int32_t>({5, -3, 9, 0, 5, -10});
    numbers->Sort();
    EXPECT_EQ("-10 -3 0 5 5 9 ", Joined(*numbers));

    Ref<List<double>> reals = ListOf<double>({2.5, std::nan(""), -1.0, INFINITY});
    reals->Sort();
    EXPECT_TRUE(std::isnan((*reals)[0])) << "NaN sorts first";
    EXPECT_EQ(INFINITY, (*reals)[3]);

    // Strings by the invariant culture: symbols, digits, letters; lowercase first on a tie.
    Ref<List<String>> words = ListOf<String>({Str("banana"), Str("Apple"), Str("apple"), Str("_x"), Str("10"), Str("9"), Str("cherry"), nullptr});
    words->Sort();
    EXPECT_EQ("null _x 10 9 apple Apple banana cherry ", Joined(*words));

    Ref<List<Score>> scores = ListOf<Score>({New<Score>(30), New<Score>(10), nullptr, New<Score>(20)});
    scores->Sort();
    EXPECT_EQ(nullptr, (*scores)[0].Get());
    EXPECT_EQ(10, (*scores)[1]->points);
    EXPECT_EQ(30, (*scores)[3]->points);

    Ref<System::Array<System::DateTime>> dates = System::Array<System::DateTime>::New(3);
    (*dates)[0] = System::DateTime(2020, 1, 1);
    (*dates)[1] = System::DateTime(1999, 1, 1);
    (*dates)[2] = System::DateTime(2010, 1, 1);
    ArrayBase::Sort(dates);
    EXPECT_EQ(1999, (*dates)[0].get_Year());
    EXPECT_EQ(2020, (*dates)[2].get_Year());

    Ref<List<Object>> boxed = ListOf<Object>({Box(3), Box(1), Box(2)});
    boxed->Sort();
    EXPECT_EQ(1, Unbox<int32_t>((*boxed)[0]));
}

TEST_F(ManagedSort, ComparersComparisonsAndRanges)
{
    Ref<List<int32_t>> numbers = ListOf<int32_t>({5, -3, 9, 0, -7});
    numbers->Sort(New<ByMagnitude>());
    EXPECT_EQ("0 -3 5 -7 9 ", Joined(*numbers));
    numbers->Sort(Comparison<int32_t>::FromLambda([](int32_t a, int32_t b) { return CompareDefault<int32_t>(b, a); }));
    EXPECT_EQ("9 5 0 -3 -7 ", Joined(*numbers));
    numbers->Sort(1, 3, nullptr);
    EXPECT_EQ("9 -3 0 5 -7 ", Joined(*numbers)) << "only the range moves";

    Ref<System::Array<int32_t>> values = numbers->ToArray();
    ArrayBase::Sort(values, 0, 2, Ref<IComparer<int32_t>>(New<ByMagnitude>()));
    EXPECT_EQ(-3, (*values)[0]);
    EXPECT_THROW(ArrayBase::Sort(values, -1, 2, Ref<IComparer<int32_t>>()), ThrownException);
    EXPECT_THROW(ArrayBase::Sort(values, 3, 5, Ref<IComparer<int32_t>>()), ThrownException);
    EXPECT_THROW(numbers->Sort(4, 2, nullptr), ThrownException);
    EXPECT_THROW(ArrayBase::Sort(Ref<System::Array<int32_t>>()), ThrownException);
    EXPECT_THROW(numbers->Sort(Ref<Comparison<int32_t>>()), ThrownException);

    // Sorting changes the list: an enumeration around it fails.
    EXPECT_THROW(for (int32_t n : *numbers) { (void)n; numbers->Sort(); }, ThrownException);
}

TEST_F(ManagedSort, ComparisonFailuresAreReportedAndInconsistentOrdersStayInBounds)
{
    auto failure = [](auto sort) -> std::string {
        try
        {
            sort();
        }
        catch (const ThrownException& thrown)
        {
            Ref<System::Exception> inner = thrown.GetException()->get_InnerException();
            return thrown.GetException()->get_Message()->ToUtf8() + " / " + (inner ? ManagedClassName(inner->GetManagedClass()) : "none");
        }
        return "sorted";
    };
    EXPECT_EQ("Failed to compare two elements in the array. / NotSupportedException",
        failure([] { ListOf<int32_t>({2, 1})->Sort(New<Refusing>()); }));
    EXPECT_EQ("Failed to compare two elements in the array. / ArgumentException",
        failure([] { ListOf<Plain>({New<Plain>(), New<Plain>()})->Sort(); }));
    EXPECT_EQ("Failed to compare two elements in the array. / NotSupportedException",
        failure([] { ListOf<int32_t>({1, 2})->BinarySearch(2, New<Refusing>()); }));

    Ref<List<int32_t>> many = New<List<int32_t>>();
    for (int32_t i = 0; i < 2000; ++i)
        many->Add(i % 97);
    Ref<Erratic> erratic = New<Erratic>();
    many->Sort(erratic);
    std::vector<int32_t> kept, expected;
    for (int32_t n : *many)
        kept.push_back(n);
    for (int32_t i = 0; i < 2000; ++i)
        expected.push_back(i % 97);
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, kept) << "an inconsistent order loses and duplicates nothing";
}

TEST_F(ManagedSort, LargeInputsOfEveryShapeComeOutSorted)
{
    uint32_t seed = 7;
    std::vector<std::vector<int32_t>> shapes(5);
    for (int32_t i = 0; i < 5000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        shapes[0].push_back(static_cast<int32_t>(seed >> 8));  // random
        shapes[1].push_back(i);                                // sorted
        shapes[2].push_back(5000 - i);                         // reversed
        shapes[3].push_back(42);                               // all equal
        shapes[4].push_back(i < 2500 ? i : 5000 - i);          // organ pipe
    }
    for (const std::vector<int32_t>& shape : shapes)
    {
        Ref<System::Array<int32_t>> values = System::Array<int32_t>::New(static_cast<int32_t>(shape.size()));
        std::copy(shape.begin(), shape.end(), values->begin());
        ArrayBase::Sort(values);
        std::vector<int32_t> expected = shape;
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), values->begin()));
    }
}

TEST_F(ManagedSort, BinarySearchFindsOrTellsWhereToInsert)
{
    Ref<List<int32_t>> numbers = ListOf<int32_t>({1, 3, 5, 7});
    EXPECT_EQ(2, numbers->BinarySearch(5));
    EXPECT_EQ(~0, numbers->BinarySearch(0));
    EXPECT_EQ(~2, numbers->BinarySearch(4));
    EXPECT_EQ(~4, numbers->BinarySearch(8));
    EXPECT_EQ(~2, numbers->BinarySearch(2, 2, 4, nullptr)) << "within the range";
    EXPECT_EQ(1, numbers->BinarySearch(-3, New<ByMagnitude>()));
    EXPECT_THROW(numbers->BinarySearch(3, 2, 1, nullptr), ThrownException);

    Ref<System::Array<String>> words = System::Array<String>::New(3);
    (*words)[0] = Str("pear");
    (*words)[1] = Str("Apple");
    (*words)[2] = Str("fig");
    ArrayBase::Sort(words);
    EXPECT_EQ(1, ArrayBase::BinarySearch(words, Str("fig")));
    EXPECT_EQ(~0, ArrayBase::BinarySearch(words, Str("a")));
    EXPECT_THROW(ArrayBase::BinarySearch(Ref<System::Array<String>>(), Str("a")), ThrownException);
}
