// Hashes, property names, the engine's reads of script streams and the no-copy list helpers, with
// the engine's side of their internal calls as small doubles.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "api/core/Hash128.h"
#include "api/core/ManagedStreamHelpers.h"
#include "api/core/NoAllocHelpers.h"
#include "api/core/PropertyName.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
class HashStreamList : public testing::Test
{
protected:
    void SetUp() override
    {
        EnterInternalCall<icall::Hash128_Internal_Hash128ToString_Injected::Function>(
            icall::Hash128_Internal_Hash128ToString_Injected::kName, [](const icall::Hash128ABI* hash) -> System::String* {
                std::string text;
                for (uint8_t byte : hash->bytes)
                {
                    char digits[3];
                    std::snprintf(digits, sizeof(digits), "%02x", byte);
                    text += digits;
                }
                return Str(text.c_str()).Get();
            });
        // The engine's IDs of the names these tests use.
        EnterInternalCall<icall::PropertyNameUtils_PropertyNameFromString_Injected::Function>(
            icall::PropertyNameUtils_PropertyNameFromString_Injected::kName, [](ManagedStringRef name, int32_t* result) {
                *result = name.Length() == 0 ? 0 : name.ToCoreString() == "abc" ? 891568578 : 7;
            });
        EnterInternalCall<icall::NoAllocHelpers_ExtractArrayFromList::Function>(
            icall::NoAllocHelpers_ExtractArrayFromList::kName, [](System::Object* list) -> System::Object* {
                return list ? static_cast<System::Collections::Generic::List<int32_t>*>(list)->_items.Get() : nullptr;
            });
    }

    static Hash128 HashOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Hash128 hash;
        hash.ctor(a, b, c, d);
        return hash;
    }
};

TEST_F(HashStreamList, HashesOrderPartByPartUnsigned)
{
    const Hash128 high = HashOf(1, 0, 0, 0);
    const Hash128 low = HashOf(0, 4294967295u, 0, 0);
    EXPECT_TRUE(Hash128::op_GreaterThan(high, low));
    EXPECT_TRUE(Hash128::op_LessThan(low, high));
    EXPECT_EQ(1, high.CompareTo(low));
    EXPECT_EQ(-1, low.CompareTo(high));
    EXPECT_EQ(0, high.CompareTo(HashOf(1, 0, 0, 0)));
    EXPECT_EQ(1, high.CompareTo(Ref<System::Object>()));
    EXPECT_EQ(1, high.CompareTo(Box(int32_t{1})));
    EXPECT_TRUE(high.Equals(Ref<System::Object>(Box(HashOf(1, 0, 0, 0)))));
    EXPECT_FALSE(high.Equals(Ref<System::Object>(Box(int32_t{1}))));
    EXPECT_EQ(1 ^ 2 ^ 3 ^ 4, HashOf(1, 2, 3, 4).GetHashCode());
    EXPECT_EQ("01000000020000000300000004000000", HashOf(1, 2, 3, 4).ToString()->ToUtf8());
}

TEST_F(HashStreamList, PropertyNamesCompareByTheEngineId)
{
    PropertyName fromNull = PropertyName::FromString(nullptr);
    EXPECT_TRUE(PropertyName::OperatorEquals(fromNull, PropertyName::FromString(Str(""))));
    EXPECT_TRUE(PropertyName::OperatorEquals(fromNull, PropertyName::FromId(0)));
    PropertyName abc = PropertyName::FromString(Str("abc"));
    EXPECT_EQ(891568578, abc.m_Id);
    EXPECT_EQ(891568578, abc.GetHashCode());
    EXPECT_TRUE(abc.Equals(Ref<System::Object>(Box(abc))));
    EXPECT_FALSE(abc.Equals(Ref<System::Object>(Box(int32_t{891568578})))) << "a boxed int is not a name";
    EXPECT_EQ("891568578", abc.ToString()->ToUtf8());
}

TEST_F(HashStreamList, StreamReadsCheckTheAddressFirstAndTheCountAfter)
{
    Ref<ApiTests::CountingStream> stream = New<ApiTests::CountingStream>();
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(16);
    EXPECT_THROW(ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 16, stream, nullptr), ThrownException);
    EXPECT_EQ(0, stream->calls) << "refused before touching the stream";

    int32_t read = -1;
    stream->answer = 16;
    ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 16, stream, &read);
    EXPECT_EQ(16, read);

    for (int32_t claimed : {17, -1})
    {
        read = -1;
        stream->answer = claimed;
        EXPECT_THROW(ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 16, stream, &read), ThrownException) << claimed;
        EXPECT_EQ(-1, read) << "nothing stored for " << claimed;
    }

    int64_t length = 0;
    ManagedStreamHelpers::ManagedStreamLength(stream, &length);
    EXPECT_EQ(1234, length);
    int64_t position = 0;
    ManagedStreamHelpers::ManagedStreamSeek(99, 0, stream, &position);
    EXPECT_EQ(99, position);
    EXPECT_THROW(ManagedStreamHelpers::ManagedStreamLength(nullptr, &length), ThrownException);
}

TEST_F(HashStreamList, ListsHandOverTheirOwnStorage)
{
    EXPECT_EQ(0, NoAllocHelpers::SafeLength(nullptr));
    EXPECT_EQ(0, NoAllocHelpers::SafeLength(System::Array<int32_t>::New(0)));

    auto list = New<System::Collections::Generic::List<int32_t>>(8);
    list->Add(1);
    list->Add(2);
    list->Add(3);
    Ref<System::ArrayBase> storage = NoAllocHelpers::ExtractArrayFromList(list);
    ASSERT_EQ(8, NoAllocHelpers::SafeLength(storage));
    (*static_cast<System::Array<int32_t>*>(storage.Get()))[1] = 20;
    EXPECT_EQ(20, list->get_Item(1)) << "writes reach the list";
    EXPECT_EQ(nullptr, NoAllocHelpers::ExtractArrayFromList(nullptr).Get());
}
} // namespace
