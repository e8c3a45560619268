#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "game/tests/GameTestSupport.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/data/BsonCodec.h"

namespace
{
using BsonBytes = std::vector<uint8_t>;

BsonBytes DumpBson(const Ref<BsonObject>& document)
{
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(document);
    return BsonBytes(bytes->begin(), bytes->end());
}

Ref<System::Array<uint8_t>> BsonInput(const BsonBytes& bytes)
{
    Ref<System::Array<uint8_t>> array = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

std::string BsonLoadOutcome(const BsonBytes& bytes)
{
    try
    {
        BsonCodec::Load(BsonInput(bytes));
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException()->GetType()->get_Name()->ToUtf8();
    }
    return "read";
}

Ref<BsonObject> SampleRecord()
{
    Ref<BsonObject> record = New<BsonObject>();
    record->Add(Str("f"), New<BsonValue>(2.5f));
    record->Add(Str("s"), New<BsonValue>(Str("h\xC3\xA9llo")));
    record->Add(Str("b"), New<BsonValue>(true));
    record->Add(Str("n"), New<BsonValue>());
    record->Add(Str("i"), New<BsonValue>(int32_t{-7}));
    record->Add(Str("l"), New<BsonValue>(int64_t{1} << 40));
    record->Add(Str("t"), New<BsonValue>(System::DateTime(2026, 12, 17, 10, 0, 0, 123, System::DateTimeKind::Utc)));
    record->Add(Str("x"), New<BsonValue>(BsonInput({1, 2, 3})));
    Ref<BsonArray> list = New<BsonArray>();
    list->Add(New<BsonValue>(int32_t{1}));
    list->Add(New<BsonObject>());
    record->Add(Str("a"), list);
    return record;
}

TEST(BsonCodecTest, WritesTheStoredByteLayout)
{
    EXPECT_EQ(DumpBson(New<BsonObject>()), (BsonBytes{5, 0, 0, 0, 0}));
    Ref<BsonObject> one = New<BsonObject>();
    one->Add(Str("a"), New<BsonValue>(int32_t{1}));
    EXPECT_EQ(DumpBson(one), (BsonBytes{0x0C, 0, 0, 0, 0x10, 'a', 0, 1, 0, 0, 0, 0}));
    Ref<BsonObject> real = New<BsonObject>();
    real->Add(Str("x"), New<BsonValue>(1.0f));
    const BsonBytes realBytes = DumpBson(real);
    EXPECT_EQ(BsonBytes(realBytes.begin() + 4, realBytes.end() - 1), (BsonBytes{0x01, 'x', 0, 0, 0, 0x80, 0x3F}));
    Ref<BsonObject> text = New<BsonObject>();
    text->Add(Str("s"), New<BsonValue>(Str("hi")));
    const BsonBytes textBytes = DumpBson(text);
    EXPECT_EQ(BsonBytes(textBytes.begin() + 7, textBytes.end() - 1), (BsonBytes{3, 0, 0, 0, 'h', 'i', 0}));
    EXPECT_EQ(BsonCodec::Load(BsonInput(textBytes))->get_Item(Str("s"))->get_AsString()->ToUtf8(), "hi");
}

TEST(BsonCodecTest, RoundTripsEveryKindByteForByte)
{
    const BsonBytes first = DumpBson(SampleRecord());
    Ref<BsonObject> back = BsonCodec::Load(BsonInput(first));
    EXPECT_EQ(DumpBson(back), first);
    EXPECT_EQ(back->get_Item(Str("t"))->get_AsDateTime().get_Millisecond(), 123);
    EXPECT_EQ(back->get_Item(Str("t"))->get_AsDateTime().get_Kind(), System::DateTimeKind::Utc);
    EXPECT_EQ(back->get_Item(Str("a"))->get_Item(1)->get_Kind(), BsonValueKind::Object);
    EXPECT_TRUE(back->get_Item(Str("n"))->get_IsNone());

    Ref<BsonObject> instant = New<BsonObject>();
    instant->Add(Str("t"), New<BsonValue>(System::DateTime(1970, 1, 1, 0, 0, 1, 500, System::DateTimeKind::Utc)));
    const BsonBytes instantBytes = DumpBson(instant);
    EXPECT_EQ(BsonBytes(instantBytes.begin() + 7, instantBytes.begin() + 9), (BsonBytes{0xDC, 0x05}));
}

TEST(BsonCodecTest, ArraysReadTheirLeadingIndexesOnly)
{
    // An array element whose embedded document holds "0" and "2".
    const BsonBytes bytes = {0x1B, 0, 0, 0, 0x04, 'a', 0, 0x13, 0, 0, 0, 0x10, '0', 0, 1, 0, 0, 0, 0x10, '2', 0, 3, 0, 0, 0, 0, 0};
    Ref<BsonObject> document = BsonCodec::Load(BsonInput(bytes));
    EXPECT_EQ(Cast<BsonArray>(document->get_Item(Str("a")))->get_Count(), 1);
}

TEST(BsonValueTest, AccessorsConvertOrRefuse)
{
    Ref<BsonValue> half = New<BsonValue>(1.5f);
    EXPECT_EQ(half->get_AsInt32(), 1);
    EXPECT_EQ(half->get_AsInt64(), 1);
    EXPECT_EQ(half->get_AsString()->ToUtf8(), "1.5");
    Ref<BsonValue> none = New<BsonValue>();
    EXPECT_TRUE(std::isnan(none->get_AsFloat()));
    EXPECT_THROW(none->get_AsInt32(), ThrownException);
    EXPECT_EQ(New<BsonValue>(int64_t{4294967297})->get_AsInt32(), 1);
    EXPECT_EQ(New<BsonValue>(3e10f)->get_AsInt32(), INT32_MAX);
    EXPECT_EQ(New<BsonValue>(Str(std::string("ab\0\0", 4).c_str()))->get_AsString()->ToUtf8(), "ab");
    EXPECT_THROW(New<BsonValue>(true)->get_AsString(), ThrownException);

    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str("k"), New<BsonValue>(int32_t{1}));
    EXPECT_FALSE(document->Contains(New<BsonValue>(int32_t{1})));
    EXPECT_THROW(document->get_Item(Str("missing")), ThrownException);
    Ref<BsonValue> fallback = New<BsonValue>(int32_t{9});
    EXPECT_EQ(document->Get(Str("missing"), fallback).Get(), fallback.Get());
    EXPECT_EQ(half->get_Item(Str("k")).Get(), nullptr);
    EXPECT_THROW(document->Add(Str("k"), New<BsonValue>()), ThrownException);
}

TEST(BsonValueTest, DocumentsAndArraysWalkTheirItemsAndTheViewsStayLive)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str("a"), New<BsonValue>(int32_t{1}));
    document->Add(Str("b"), New<BsonValue>(int32_t{2}));
    auto keys = document->get_Keys();
    auto values = document->get_Values();
    document->Add(Str("c"), New<BsonValue>(int32_t{3})); // added after the views were taken
    std::string walked;
    for (const auto& pair : *document)
        walked += Ref<System::String>(pair.key)->ToUtf8() + "=" + std::to_string(Ref<BsonValue>(pair.value)->get_AsInt32()) + " ";
    EXPECT_EQ(walked, "a=1 b=2 c=3 ");
    std::string keyText;
    for (Ref<System::String> key : keys)
        keyText += key->ToUtf8();
    int32_t sum = 0;
    for (Ref<BsonValue> value : values)
        sum += value->get_AsInt32();
    EXPECT_EQ(keyText, "abc");
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(values.get_Count(), 3);

    Ref<BsonArray> array = New<BsonArray>();
    for (int32_t n : {4, 5, 6})
        array->Add(New<BsonValue>(n));
    std::vector<int32_t> order;
    for (Ref<BsonValue> value : *array)
        order.push_back(value->get_AsInt32());
    EXPECT_EQ(order, (std::vector<int32_t>{4, 5, 6}));
}

TEST(BsonCodecTest, HostileBytesReadWholeOrFail)
{
    const BsonBytes good = DumpBson(SampleRecord());
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_NE(BsonLoadOutcome(BsonBytes(good.begin(), good.begin() + length)), "read") << length;
    for (size_t i = 0; i < good.size(); ++i)
    {
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            BsonBytes corrupt = good;
            corrupt[i] ^= flip;
            const std::string outcome = BsonLoadOutcome(corrupt);
            EXPECT_FALSE(outcome.empty()) << i;
        }
    }
    GameTests::TakeLogEntries();
    EXPECT_EQ(BsonLoadOutcome({8, 0, 0, 0, 0x07, 'a', 0, 0}), "Exception");
    EXPECT_EQ(GameTests::TakeLogEntries(), std::vector<std::string>{"0|The BSON document cannot be read: BSON: unknown element tag 7."}) << "one error that says why";
    // A string length of 0x7FFFFFFF in a 20-byte input.
    EXPECT_EQ(BsonLoadOutcome({20, 0, 0, 0, 0x02, 's', 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 0}), "EndOfStreamException");

    // 10,000 documents, each the only element of the one around it.
    BsonBytes deep;
    const int32_t levels = 10000;
    for (int32_t i = 0; i + 1 < levels; ++i)
    {
        const int32_t length = 5 + 8 * (levels - 1 - i);
        deep.insert(deep.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), 0, 0x03, 'd', 0});
    }
    deep.insert(deep.end(), {5, 0, 0, 0, 0});
    deep.insert(deep.end(), levels - 1, 0);
    EXPECT_EQ(BsonLoadOutcome(deep), "Exception");
}
} // namespace
