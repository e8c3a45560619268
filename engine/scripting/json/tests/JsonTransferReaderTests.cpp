#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/tests/FakePersistentManager.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
// A parsed document over its own copy of the text.
struct ParsedJson
{
    std::vector<char> buffer;
    core::string error;
    TempJsonTransferReader reader;

    explicit ParsedJson(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        reader = ParseJsonDocument(buffer.data(), error, 0);
    }
    JsonTransferReader& operator*() { return *reader; }
    JsonTransferReader* operator->() { return reader.get(); }
};

std::string ParseError(const std::string& text)
{
    ParsedJson parsed(text);
    EXPECT_EQ(parsed.reader == nullptr, !parsed.error.empty());
    return std::string(parsed.error.c_str(), parsed.error.size());
}

template<class T>
T ReadOne(const std::string& valueText, T initial, uint32_t metaFlags = 0)
{
    ParsedJson parsed("{\"v\":" + valueText + "}");
    EXPECT_NE(parsed.reader, nullptr) << valueText;
    T value = initial;
    parsed->Transfer(value, "v", metaFlags);
    EXPECT_TRUE(parsed->LastReadFound());
    return value;
}
}

TEST(ParseJsonDocument, ErrorsAndAcceptedSyntax)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {" ", "JSON parse error: The document is empty."},
        {"", "JSON parse error: The document is empty."},
        {"[1]", "JSON must represent an object type."},
        {"5", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
        {"{} x", "JSON parse error: The document root must not follow by other values."},
        {"{\"a\":1,}", "JSON parse error: Missing a name for object member."},
        {"{\"a\":tru}", "JSON parse error: Invalid value."},
        {"{\"a\" 1}", "JSON parse error: Missing a colon after a name of object member."},
        {"{\"a\":\"x", "JSON parse error: Missing a closing quotation mark in string."},
        {"{\"a\":1} // note", "JSON parse error: The document root must not follow by other values."},
        {"{\"a\":NaN,\"b\":-Infinity,\"c\":Inf,\"d\":-NaN}", ""},
        {" {\"a\":[1,{\"b\":\"\\u00e9\\ud83d\\ude00\"}]}\r\n\t", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
    EXPECT_STREQ(GetJsonParseErrorMessage(18), "Unknown error.");
}

TEST(ParseJsonDocument, DeepNestingIsRefusedBeforeParsing)
{
    const std::string deep = "{\"a\":" + std::string(600, '[') + std::string(600, ']') + "}";
    EXPECT_EQ(ParseError(deep), "JSON parse error: Terminate parsing due to Handler error.");
    // Brackets inside strings do not count, and 512 levels still parse.
    const std::string quoted = "{\"a\":\"" + std::string(600, '[') + "\\\"\"}";
    EXPECT_EQ(ParseError(quoted), "");
    const std::string limit = "{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}";
    EXPECT_EQ(ParseError(limit), "");
}

TEST(JsonTransferReader, SignedConversions)
{
    struct Case { const char* text; int32_t expected; };
    const Case cases[] = {
        {"1.9", 1}, {"-1.5", 0}, {"-7", -7}, {"2147483648", -2147483647 - 1}, {"4294967296", -1},
        {"3000000000", static_cast<int32_t>(3000000000u)}, {"\"12\"", 12}, {"\"  -12abc\"", -12},
        {"\"abc\"", 0}, {"true", 0}, {"null", 0}, {"{}", 0}, {"NaN", 0}, {"Infinity", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne<int32_t>(c.text, 99), c.expected) << c.text;
    EXPECT_EQ(ReadOne<int16_t>("70000", 0), static_cast<int16_t>(70000));
    EXPECT_EQ(ReadOne<int8_t>("\"-129\"", 0), static_cast<int8_t>(-129));
}

TEST(JsonTransferReader, UnsignedAndBooleanConversions)
{
    EXPECT_EQ(ReadOne<uint8_t>("-1", 9), 0);
    EXPECT_EQ(ReadOne<uint8_t>("300", 9), 44);
    EXPECT_EQ(ReadOne<uint8_t>("256", 9, kMetaIntegerAsBoolean), 0);
    EXPECT_EQ(ReadOne<uint8_t>("\"TRUE\"", 9, kMetaIntegerAsBoolean), 1);
    EXPECT_EQ(ReadOne<uint8_t>("\"False\"", 9, kMetaIntegerAsBoolean), 0);
    EXPECT_EQ(ReadOne<uint8_t>("true", 9, kMetaIntegerAsBoolean), 1);
    EXPECT_EQ(ReadOne<uint8_t>("true", 9), 0);
    EXPECT_EQ(ReadOne<uint8_t>("2", 9, kMetaIntegerAsBoolean), 2);
    EXPECT_EQ(ReadOne<uint32_t>("1e12", 0), 4294967295u);
    EXPECT_EQ(ReadOne<uint64_t>("1e12", 0), 4294967295u);
    EXPECT_EQ(ReadOne<int64_t>("true", 5), 5);
    EXPECT_EQ(ReadOne<int64_t>("-9000000000", 5), -9000000000ll);
    EXPECT_EQ(ReadOne<uint64_t>("18446744073709551615", 5), 18446744073709551615ull);

    EXPECT_TRUE(ReadOne<bool>("true", false));
    EXPECT_FALSE(ReadOne<bool>("\"False\"", true));
    EXPECT_TRUE(ReadOne<bool>("\"tRuE\"", false));
    EXPECT_TRUE(ReadOne<bool>("0.5", false));
    EXPECT_FALSE(ReadOne<bool>("null", true));
}

TEST(JsonTransferReader, HexIntegersNeedExactlySixteenDigits)
{
    EXPECT_EQ(ReadOne<int64_t>("\"0100000000000000\"", 0, kMetaHexInteger64), 1);
    EXPECT_EQ(ReadOne<uint64_t>("\"CDab000000000000\"", 0, kMetaHexInteger64), 0xABCDu);
    for (const char* bad : {"\"01\"", "\"010000000000000000\"", "\"0x00000000000000\"", "\"010000000000000g\"", "1"})
        EXPECT_EQ(ReadOne<int64_t>(bad, 77, kMetaHexInteger64), 77) << bad;
}

TEST(JsonTransferReader, FloatTextAndStringConversions)
{
    EXPECT_EQ(ReadOne<float>("\"1e5\"", 0.0f), 1.0f);
    EXPECT_EQ(ReadOne<float>("1e5", 0.0f), 100000.0f);
    EXPECT_EQ(ReadOne<float>("\"-.5\"", 0.0f), -0.5f);
    EXPECT_EQ(ReadOne<float>("true", 3.0f), 0.0f);
    EXPECT_EQ(ReadOne<double>("\"0.1\"", 0.0), static_cast<double>(0.1f));

    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"3", "3"}, {"-3", "-3"}, {"4294967295", "4294967295"}, {"-9000000000", "-9000000000"},
        {"18446744073709551615", "18446744073709551615"}, {"1.5", "1.500000"}, {"false", "false"},
        {"{}", ""}, {"\"t\\u00e9\"", "t\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ReadOne<core::string>(c.text, core::string("old")).c_str()), c.expected) << c.text;
    EXPECT_EQ(ReadOne<core::string>("1e300", core::string()).size(), 301u + 7u);
}

TEST(JsonTransferReader, MemberLookup)
{
    ParsedJson parsed("{\"a\":1,\"a\":2,\"A\":3}");
    int32_t a = 0, b = 7;
    parsed->Transfer(a, "a");
    EXPECT_EQ(a, 1);
    parsed->Transfer(b, "b");
    EXPECT_FALSE(parsed->LastReadFound());
    EXPECT_EQ(b, 7);

    ParsedJson upper("{\"A\":3}");
    upper->Transfer(b, "a");
    EXPECT_FALSE(upper->LastReadFound());

    // A value under a member that is not an object reads nothing.
    ParsedJson scalar("{\"v\":5}");
    Vector3f v(1, 2, 3);
    scalar->Transfer(v, "v");
    EXPECT_TRUE(scalar->LastReadFound());
    EXPECT_EQ(v, Vector3f(1, 2, 3));
}

TEST(JsonTransferReader, OldNamesOnlyWhenTheNewNameIsAbsentAndTheTypeMatches)
{
    RegisterFieldRename("Vector3f", "ex", "x");
    RegisterFieldRename("Vector3f", "aa", "x");
    ParsedJson parsed("{\"v\":{\"ex\":4,\"aa\":6},\"w\":{\"x\":1,\"ex\":4},\"top\":{\"ex\":9}}");
    Vector3f v, w;
    parsed->Transfer(v, "v");
    parsed->Transfer(w, "w");
    EXPECT_EQ(v.x, 6.0f);   // "aa" sorts before "ex"
    EXPECT_EQ(w.x, 1.0f);
    // At the top level there is no type name and no rename.
    int32_t x = 0;
    parsed->Transfer(x, "x");
    EXPECT_FALSE(parsed->LastReadFound());
}

TEST(JsonTransferReader, ArrayReads)
{
    ParsedJson parsed("{\"n\":null,\"five\":5,\"mixed\":[1,\"2\",true],\"flags\":[true,\"false\",3]}");
    dynamic_array<int32_t> values = {9, 9};
    parsed->TransferArray(values, "n");
    EXPECT_TRUE(parsed->LastReadFound());
    EXPECT_EQ(values.size(), 0u);

    values = {4, 5};
    {
        LogCapture capture;
        parsed->TransferArray(values, "five");
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_TRUE(capture.HasMessage("Unexpected node type."));
    }
    EXPECT_TRUE(parsed->LastReadFound());
    EXPECT_EQ(values.size(), 2u);

    parsed->TransferArray(values, "mixed");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 0);

    dynamic_array<uint8_t> flags;
    parsed->TransferArray(flags, "flags", kMetaIntegerAsBoolean);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 3);
}

TEST(JsonTransferReader, VectorsMatricesAndVersions)
{
    ParsedJson parsed("{\"v\":{\"x\":1},\"m\":{\"e01\":5},\"r\":{\"serializedVersion\":\"2\",\"width\":3}}");
    Vector3f v(7, 8, 9);
    parsed->Transfer(v, "v");
    EXPECT_EQ(v, Vector3f(1, 8, 9));
    Matrix4x4f m;
    parsed->Transfer(m, "m");
    EXPECT_EQ(m[4], 5.0f);
    Rectf r;
    parsed->Transfer(r, "r");
    EXPECT_EQ(r.width, 3.0f);
}

TEST(JsonTransferReader, LayerMaskVersionRule)
{
    struct Case { const char* text; uint32_t expected; };
    const Case cases[] = {
        {"{\"m_Bits\":32}", 0xFFFF0020u},
        {"{\"serializedVersion\":\"2\",\"m_Bits\":32}", 32u},
        {"{\"serializedVersion\":2,\"m_Bits\":32}", 32u},
        {"{\"m_Bits\":16}", 16u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadOne<BitField>(c.text, BitField{}).m_Bits, c.expected) << c.text;
}

TEST(JsonTransferReader, GradientVersionsAndKeyRepair)
{
    const Gradient v1 = ReadOne<Gradient>("{\"serializedVersion\":\"1\",\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255}}", Gradient());
    EXPECT_EQ(v1.GetKey(0).r, 1.0f);
    EXPECT_EQ(v1.GetKey(0).g, 0.0f);
    EXPECT_EQ(v1.GetKey(0).a, 1.0f);
    const Gradient v2 = ReadOne<Gradient>("{\"serializedVersion\":\"2\",\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255}}", Gradient());
    EXPECT_EQ(v2.GetKey(0).r, 255.0f);

    const Gradient repaired = ReadOne<Gradient>(
        "{\"serializedVersion\":\"2\",\"key0\":{\"r\":0.5,\"g\":0.25,\"b\":0,\"a\":1},\"m_NumColorKeys\":1,\"ctime1\":100,\"m_NumAlphaKeys\":20}",
        Gradient());
    EXPECT_EQ(repaired.GetColorKeyCount(), 2);
    EXPECT_EQ(repaired.GetKey(1).r, 0.5f);
    EXPECT_EQ(repaired.GetKey(1).g, 0.25f);
    EXPECT_EQ(repaired.GetColorTime(0), 0);
    EXPECT_EQ(repaired.GetColorTime(1), 65535);
    EXPECT_EQ(repaired.GetAlphaKeyCount(), 8);
}

TEST(JsonTransferReader, PropertyNamesCurvesAndReferences)
{
    EXPECT_EQ(ReadOne<PropertyName>("{\"id\":42}", PropertyName{5}).id, 42);
    EXPECT_EQ(ReadOne<PropertyName>("{\"id\":\"42\"}", PropertyName{5}).id, 42);
    EXPECT_EQ(ReadOne<PropertyName>("{}", PropertyName{5}).id, 0);

    const AnimationCurve curve = ReadOne<AnimationCurve>("{\"m_Curve\":[{\"time\":0,\"value\":1},{\"time\":1,\"value\":2}]}", AnimationCurve());
    ASSERT_EQ(curve.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).inWeight, 1.0f / 3.0f);
        EXPECT_EQ(curve.GetKey(i).outWeight, 1.0f / 3.0f);
        EXPECT_EQ(curve.GetKey(i).inSlope, 0.0f);
    }
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 1.5f);

    EXPECT_EQ(ReadOne<JsonObjectReference>("{\"m_FileID\":12,\"m_PathID\":3}", JsonObjectReference{}).instanceID, 12);
    EXPECT_EQ(ReadOne<RectOffsetValue>("{\"m_Left\":5}", RectOffsetValue{}).left, 5);

    // A style's font or texture reference: the ID unresolved, and 0 when the member is missing.
    EXPECT_EQ(ReadOne<JsonStyleReference>("{\"instanceID\":9}", JsonStyleReference{4, "PPtr<Font>"}).instanceID, 9);
    EXPECT_EQ(ReadOne<JsonStyleReference>("{}", JsonStyleReference{4, "PPtr<Font>"}).instanceID, 0);
}

TEST(JsonTransfer, WrittenTextReadsBack)
{
    JsonTransferWriter writer(0);
    float f = 0.1f;
    double d = -1e-300;
    float nan = std::numeric_limits<float>::quiet_NaN();
    core::string s("a\"\\\x01\xC3\xA9");
    int64_t hex = -2;
    Quaternionf q(0.1f, 0.2f, 0.3f, 0.4f);
    writer.Transfer(f, "f");
    writer.Transfer(d, "d");
    writer.Transfer(nan, "nan");
    writer.Transfer(s, "s");
    writer.Transfer(hex, "hex", kMetaHexInteger64);
    writer.Transfer(q, "q");
    core::string text;
    writer.OutputToString(text, 1);

    ParsedJson parsed(std::string(text.c_str(), text.size()));
    ASSERT_NE(parsed.reader, nullptr);
    float f2 = 0;
    double d2 = 0;
    float nan2 = 0;
    core::string s2;
    int64_t hex2 = 0;
    Quaternionf q2;
    parsed->Transfer(f2, "f");
    parsed->Transfer(d2, "d");
    parsed->Transfer(nan2, "nan");
    parsed->Transfer(s2, "s");
    parsed->Transfer(hex2, "hex", kMetaHexInteger64);
    parsed->Transfer(q2, "q");
    EXPECT_EQ(f2, f);
    EXPECT_EQ(d2, d);
    EXPECT_TRUE(std::isnan(nan2));
    EXPECT_EQ(s2, s);
    EXPECT_EQ(hex2, hex);
    EXPECT_EQ(q2.x, q.x);
    EXPECT_EQ(q2.w, q.w);
}

TEST(JsonTransfer, ReferencesTravelAsFileAndPathIdentifiersOnlyWhenAsked)
{
    FakePersistentManager files;
    files.currentPath = "level0";
    const InstanceID stored = files.Store("level0", 7, nullptr);

    JsonTransferWriter writer(kJsonPersistentIdentifiers);
    JsonObjectReference target{stored}, unstored{1234};
    writer.Transfer(target, "target");
    writer.Transfer(unstored, "unstored");
    core::string text;
    writer.OutputToString(text, 0);
    EXPECT_STREQ("{\"target\":{\"m_FileID\":0,\"m_PathID\":7},\"unstored\":{\"m_FileID\":0,\"m_PathID\":0}}", text.c_str());

    std::vector<char> buffer(text.c_str(), text.c_str() + text.size() + 1);
    core::string error;
    TempJsonTransferReader reader = ParseJsonDocument(buffer.data(), error, kJsonPersistentIdentifiers);
    ASSERT_NE(nullptr, reader);
    JsonObjectReference read{-1};
    reader->Transfer(read, "target");
    EXPECT_EQ(stored, read.instanceID);
    reader->Transfer(read, "unstored");
    EXPECT_EQ(0, read.instanceID);

    JsonObjectReference plain{-1};
    ParsedJson instanceIDs("{\"target\":{\"m_FileID\":42,\"m_PathID\":7}}");
    instanceIDs->Transfer(plain, "target");
    EXPECT_EQ(42, plain.instanceID) << "without the option the file ID is the instance ID";
}
