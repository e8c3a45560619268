#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/core/memory/TLSAllocator.h"
#include "engine/scripting/json/JsonTransferWriter.h"

namespace
{
std::string RenderCompact(const JsonTransferWriter& writer)
{
    core::string text;
    writer.OutputToString(text, 0);
    return std::string(text.c_str(), text.size());
}

std::string RenderPretty(const JsonTransferWriter& writer)
{
    core::string text;
    writer.OutputToString(text, 1);
    return std::string(text.c_str(), text.size());
}

template<class T>
std::string WriteOne(T value, uint32_t metaFlags = 0)
{
    JsonTransferWriter writer(kJsonUtilityFlags);
    writer.Transfer(value, "v", metaFlags);
    return RenderCompact(writer);
}
}

TEST(JsonTransferWriter, FloatingPointTexts)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {WriteOne(0.1f), "0.10000000149011612"},
        {WriteOne(1.0f), "1.0"},
        {WriteOne(-2.25f), "-2.25"},
        {WriteOne(16777217.0f), "16777216.0"},
        {WriteOne(1e-7f), "1.0000000116860974e-7"},
        {WriteOne(1.5e-6f), "0.000001500000053056283"},
        {WriteOne(1e21), "1e21"},
        {WriteOne(1e20), "100000000000000000000.0"},
        {WriteOne(0.000001), "0.000001"},
        {WriteOne(0.0000001), "1e-7"},
        {WriteOne(0.1), "0.1"},
        {WriteOne(std::nanf("")), "NaN"},
        {WriteOne(inf), "Infinity"},
        {WriteOne(-inf), "-Infinity"},
        {WriteOne(-0.0f), "0.0"},
        {WriteOne(-0.0), "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, "{\"v\":" + c.expected + "}");
}

TEST(JsonTransferWriter, IntegerAndBooleanForms)
{
    EXPECT_EQ(WriteOne<uint16_t>('A'), "{\"v\":65}");
    EXPECT_EQ(WriteOne<int8_t>(-128), "{\"v\":-128}");
    EXPECT_EQ(WriteOne<uint64_t>(18446744073709551615ull), "{\"v\":18446744073709551615}");
    EXPECT_EQ(WriteOne<uint8_t>(2), "{\"v\":2}");
    EXPECT_EQ(WriteOne<uint8_t>(2, kMetaIntegerAsBoolean), "{\"v\":true}");
    EXPECT_EQ(WriteOne<int64_t>(1, kMetaHexInteger64), "{\"v\":\"0100000000000000\"}");
    EXPECT_EQ(WriteOne<uint64_t>(0xABCDull, kMetaHexInteger64), "{\"v\":\"cdab000000000000\"}");

    // The array's meta flags reach every element.
    dynamic_array<uint8_t> bytes = {1, 0, 7};
    JsonTransferWriter writer(0);
    writer.TransferArray(bytes, "flags", kMetaIntegerAsBoolean);
    writer.TransferArray(bytes, "bytes");
    EXPECT_EQ(RenderCompact(writer), "{\"flags\":[true,false,true],\"bytes\":[1,0,7]}");
}

TEST(JsonTransferWriter, StringEscapes)
{
    core::string text("q\"b\\t\t\x01\xC3\xA9/");
    EXPECT_EQ(WriteOne(text), "{\"v\":\"q\\\"b\\\\t\\t\\u0001\xC3\xA9/\"}");
    // Written up to the first NUL.
    EXPECT_EQ(WriteOne(core::string("ab\0cd", 5)), "{\"v\":\"ab\"}");
}

TEST(JsonTransferWriter, CompactAndPrettyLayouts)
{
    JsonTransferWriter empty(0);
    EXPECT_EQ(RenderCompact(empty), "{}");
    EXPECT_EQ(RenderPretty(empty), "{}");

    JsonTransferWriter writer(0);
    int32_t a = 5;
    Vector2f v(1.0f, 2.0f);
    dynamic_array<int32_t> list = {1, 2};
    dynamic_array<int32_t> none;
    writer.Transfer(a, "a");
    writer.Transfer(v, "v");
    writer.TransferArray(list, "list");
    writer.TransferArray(none, "none");
    EXPECT_EQ(RenderCompact(writer), "{\"a\":5,\"v\":{\"x\":1.0,\"y\":2.0},\"list\":[1,2],\"none\":[]}");
    EXPECT_EQ(RenderPretty(writer),
              "{\n"
              "    \"a\": 5,\n"
              "    \"v\": {\n"
              "        \"x\": 1.0,\n"
              "        \"y\": 2.0\n"
              "    },\n"
              "    \"list\": [\n"
              "        1,\n"
              "        2\n"
              "    ],\n"
              "    \"none\": []\n"
              "}");
    // Rendering does not consume the document.
    EXPECT_EQ(RenderCompact(writer), RenderCompact(writer));
}

TEST(JsonTransferWriter, EngineValueForms)
{
    Rectf rect(1, 2, 3, 4);
    RectIntStorage rectInt(1, 2, 3, 4);
    JsonObjectReference none;
    BitField mask{32};
    PropertyName property{-7};
    Matrix4x4f matrix;
    matrix.Get(0, 1) = 5.0f;
    JsonTransferWriter writer(0);
    writer.Transfer(rect, "r");
    writer.Transfer(rectInt, "ri");
    writer.Transfer(none, "ref");
    writer.Transfer(mask, "mask");
    writer.Transfer(property, "p");
    writer.Transfer(matrix, "m");
    EXPECT_EQ(RenderCompact(writer),
              "{\"r\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0},"
              "\"ri\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4},"
              "\"ref\":{\"m_FileID\":0,\"m_PathID\":0},"
              "\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32},"
              "\"p\":{\"id\":\"-7\"},"
              "\"m\":{\"e00\":1.0,\"e01\":5.0,\"e02\":0.0,\"e03\":0.0,\"e10\":0.0,\"e11\":1.0,\"e12\":0.0,\"e13\":0.0,"
              "\"e20\":0.0,\"e21\":0.0,\"e22\":1.0,\"e23\":0.0,\"e30\":0.0,\"e31\":0.0,\"e32\":0.0,\"e33\":1.0}}");
}

TEST(JsonTransferWriter, CurveAndGradientForms)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.5f, 2.0f));
    JsonTransferWriter writer(0);
    writer.Transfer(curve, "c");
    const std::string text = RenderCompact(writer);
    EXPECT_EQ(text.rfind("{\"c\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"3\",\"time\":0.5,\"value\":2.0,", 0), 0u) << text;
    EXPECT_NE(text.find("\"m_RotationOrder\":4}}"), std::string::npos) << text;

    Gradient gradient;
    JsonTransferWriter gradientWriter(0);
    gradientWriter.Transfer(gradient, "g");
    const std::string gradientText = RenderCompact(gradientWriter);
    EXPECT_EQ(gradientText.rfind("{\"g\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":1.0,", 0), 0u) << gradientText;
    EXPECT_NE(gradientText.find("\"ctime1\":65535"), std::string::npos);
    EXPECT_NE(gradientText.find("\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2}}"), std::string::npos);
}

TEST(JsonTransferWriter, NamedObjectsDuplicatesAndSkips)
{
    JsonTransferWriter writer(kJsonSkipDontSaveFields);
    int32_t x = 1, y = 2;
    Vector3f skipped;
    writer.BeginNamedObject("histogram");
    writer.Transfer(x, "a");
    writer.Transfer(y, "a");
    writer.Transfer(skipped, "skipped", kMetaDontSave);
    writer.EndNamedObject();
    writer.Transfer(x, "after");
    EXPECT_EQ(RenderCompact(writer), "{\"histogram\":{\"a\":1,\"a\":2},\"after\":1}");

    // Without the skip flag the value is written.
    EXPECT_EQ(WriteOne(x, kMetaDontSave), "{\"v\":1}");
}

TEST(JsonTransferWriter, SetCurrentStringAndUnexpectedParent)
{
    JsonTransferWriter writer(0);
    writer.BeginNamedObject("s");
    writer.SetCurrentString("text");
    writer.EndNamedObject();
    EXPECT_EQ(RenderCompact(writer), "{\"s\":\"text\"}");

    // A value appended to a parent that is a string is dropped with an error.
    JsonTransferWriter bad(0);
    int32_t x = 3;
    LogCapture capture;
    bad.BeginNamedObject("s");
    bad.SetCurrentString("text");
    bad.Transfer(x, "lost");
    bad.EndNamedObject();
    EXPECT_TRUE(capture.HasMessage("Unexpected node type."));
    EXPECT_EQ(RenderCompact(bad), "{\"s\":\"text\"}");
}

namespace
{
int32_t TemporaryAllocationCount()
{
    MemoryManager& manager = GetMemoryManager();
    return manager.GetThreadAllocator()->GetAllocationCount() + manager.GetAllocator(kMemTempOverflow)->GetAllocationCount();
}
}

// The document, its stacks and the rendered text are the memory manager's, under the temporary
// label, and all go with the writer.
TEST(JsonTransferWriter, DocumentAndStacksLiveInTemporaryMemory)
{
    const int32_t before = TemporaryAllocationCount();
    std::string rendered;
    {
        JsonTransferWriter writer(0);
        core::string text("a value long enough to be stored outside the JSON value itself");
        // Deeper than the 64 entries reserved, so the value stack grows.
        for (int i = 0; i < 80; ++i)
        {
            writer.BeginNamedObject("level");
            writer.Transfer(text, "text");
        }
        const int32_t filled = TemporaryAllocationCount();
        EXPECT_GE(filled, before + 3) << "the document's pool, the value stack and the meta-flag stack";
        rendered = RenderCompact(writer);
        EXPECT_EQ(TemporaryAllocationCount(), filled) << "the text buffer is freed once rendered";
        for (int i = 0; i < 80; ++i)
            writer.EndNamedObject();
        const std::string whole = RenderCompact(writer);
        size_t levels = 0;
        for (size_t at = whole.find("\"level\":{\"text\":"); at != std::string::npos; at = whole.find("\"level\":{\"text\":", at + 1))
            ++levels;
        EXPECT_EQ(levels, 80u);
    }
    EXPECT_EQ(rendered, "{}") << "open entries are not part of the output";
    EXPECT_EQ(TemporaryAllocationCount(), before);
}
