#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"
#include "game/tests/GameTestSupport.h"

namespace
{
std::string Utf8(const Ref<System::String>& text)
{
    return text.Get() ? text->ToUtf8() : std::string("<null>");
}

Ref<JsonNode> At(const Ref<JsonNode>& node, const char* key)
{
    return node->get_Item(Str(key));
}

std::string Compact(const Ref<JsonNode>& node)
{
    Ref<System::Text::StringBuilder> builder = New<System::Text::StringBuilder>();
    node->WriteToStringBuilder(builder);
    return Utf8(builder->ToString());
}

std::string ExceptionClass(const ThrownException& thrown)
{
    return thrown.GetException()->GetType()->get_Name()->ToUtf8();
}

std::string ParseFailure(const char* text)
{
    try
    {
        JsonNode::Parse(Str(text));
    }
    catch (const ThrownException& thrown)
    {
        return ExceptionClass(thrown) + ": " + Utf8(thrown.GetException()->get_Message());
    }
    return "parsed";
}

TEST(JsonNodeParseTest, LeavesKeepTextAndTheTagOfTheirSetter)
{
    Ref<JsonNode> root = JsonNode::Parse(Str(R"({"a":1,"b":"x"})"));
    ASSERT_TRUE(root.Get());
    EXPECT_EQ(Utf8(At(root, "a")->get_Value()), "1");
    EXPECT_EQ(At(root, "a")->get_Tag(), JsonTag::IntValue);
    EXPECT_EQ(Utf8(At(root, "b")->get_Value()), "x");
    EXPECT_EQ(At(root, "b")->get_Tag(), JsonTag::Value);

    Ref<JsonNode> array = JsonNode::Parse(Str("[1, 2.5e1, true, 1.50, null]"));
    ASSERT_EQ(array->get_Count(), 4);
    const char* texts[] = {"1", "25", "true", "1.5"};
    const JsonTag tags[] = {JsonTag::IntValue, JsonTag::DoubleValue, JsonTag::BoolValue, JsonTag::DoubleValue};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Utf8(array->get_Item(i)->get_Value()), texts[i]);
        EXPECT_EQ(array->get_Item(i)->get_Tag(), tags[i]);
    }
}

TEST(JsonNodeParseTest, KeysTrimOnlyBeforeAClosingBracketAndWhiteSpaceRules)
{
    EXPECT_EQ(Utf8(As<JsonObject>(JsonNode::Parse(Str(R"({" a ":1})")))->KeyAt(0)), "a");
    EXPECT_EQ(Utf8(As<JsonObject>(JsonNode::Parse(Str(R"({" a ":1,"b":2})")))->KeyAt(0)), " a ");

    Ref<JsonNode> text = JsonNode::Parse(Str("{\"t\":\"one\ntwo\tthree \\u0041\\\"\"}"));
    EXPECT_EQ(Utf8(At(text, "t")->get_Value()), "onetwo\tthree A\"");

    Ref<JsonNode> guidKey = JsonNode::Parse(Str(R"({"":1})"));
    ASSERT_EQ(guidKey->get_Count(), 1);
    EXPECT_EQ(Utf8(As<JsonObject>(guidKey)->KeyAt(0)).size(), 36u);
}

TEST(JsonNodeParseTest, FailuresAndTextsWithoutContainers)
{
    GameTests::TakeLogEntries();
    EXPECT_EQ(JsonNode::Parse(Str("12")).Get(), nullptr);
    EXPECT_TRUE(GameTests::TakeLogEntries().empty()) << "a text without a container is no error";
    EXPECT_EQ(ParseFailure("}"), "Exception: JSON Parse: Too many closing brackets");
    EXPECT_EQ(GameTests::TakeLogEntries(), std::vector<std::string>{"0|The JSON text cannot be parsed: JSON Parse: Too many closing brackets"});
    EXPECT_EQ(ParseFailure(R"({"a":"b})"), "Exception: JSON Parse: Quotation marks seems to be messed up.");
    EXPECT_EQ(ParseFailure("[nope]"), "NotImplementedException: nope");
    EXPECT_EQ(ParseFailure(R"(["\u12)").substr(0, 27), "ArgumentOutOfRangeException");
    EXPECT_EQ(ParseFailure(R"(["\u12zz"])").substr(0, 15), "FormatException");
    EXPECT_EQ(ParseFailure("1,"), "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(ParseFailure(std::string(600, '[').c_str()), "Exception: JSON Parse: nesting deeper than 512 levels");
    EXPECT_EQ(JsonNode::Parse(Str((std::string(512, '[') + std::string(512, ']')).c_str()))->get_Count(), 1);
}

TEST(JsonNodeTest, PlaceholdersBuildMissingPathsOnce)
{
    Ref<JsonNode> root = JsonNode::Parse(Str("{}"));
    Ref<JsonNode> missing = At(root, "coins");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing == nullptr);
    EXPECT_EQ(missing->get_AsInt(), 0);
    ASSERT_EQ(root->get_Count(), 1);
    EXPECT_EQ(Utf8(At(root, "coins")->get_Value()), "0");
    EXPECT_THROW(missing->set_AsInt(2), ThrownException); // attached already

    At(At(root, "stats"), "best")->set_AsFloat(0.5f);
    EXPECT_EQ(Compact(root), R"({"coins":0,"stats":{"best":0.5}})");

    At(root, "list")->get_Item(5)->set_AsInt(7);
    EXPECT_EQ(Compact(At(root, "list")), "[7]");
}

TEST(JsonNodeTest, ArrayAndObjectEditing)
{
    Ref<JsonNode> array = JsonNode::Parse(Str("[1,2,3]"));
    Ref<JsonNode> second = array->get_Item(1);
    EXPECT_EQ(array->Remove(second).Get(), second.Get());
    EXPECT_EQ(array->Remove(99).Get(), nullptr);
    array->set_Item(10, New<JsonData>(Str("x")));
    EXPECT_EQ(Compact(array), R"([1,3,"x"])");
    EXPECT_EQ(array->get_Item(Str("any"))->IsPlaceholder(), true);

    Ref<JsonNode> object = JsonNode::Parse(Str(R"({"a":1,"b":2})"));
    EXPECT_EQ(Utf8(object->get_Item(1)->get_Value()), "2");
    EXPECT_EQ(object->get_Item(5).Get(), nullptr);
    EXPECT_EQ(Utf8(object->Remove(0)->get_Value()), "1");
    EXPECT_EQ(object->Remove(New<JsonData>(1)).Get(), nullptr);
    object->Add(Str("b"), New<JsonData>(true));
    EXPECT_EQ(object->get_Count(), 1);
    EXPECT_TRUE(object->get_Item(Str("b"))->get_AsBool());
    EXPECT_EQ(object->get_Children()->get_Count(), 1);
}

TEST(JsonNodeTest, AccessorsParseLooselyAndFollowTheCulture)
{
    Ref<JsonData> leaf = New<JsonData>(Str(" 42 "));
    EXPECT_EQ(leaf->get_AsInt(), 42);
    leaf->set_Value(Str("seven"));
    EXPECT_EQ(leaf->get_AsInt(), 0);
    EXPECT_TRUE(leaf->get_AsBool()); // not a bool word, but not empty
    leaf->set_Value(Str(" FALSE "));
    EXPECT_FALSE(leaf->get_AsBool());
    leaf->set_Value(Str(""));
    EXPECT_FALSE(leaf->get_AsBool());
    EXPECT_EQ(New<JsonArray>()->get_AsInt(), 0);
    EXPECT_EQ(New<JsonArray>()->get_AsObject().Get(), nullptr);

    System::Globalization::CultureInfo::set_CurrentCulture(New<System::Globalization::CultureInfo>(Str("de-DE")));
    leaf->set_Value(Str("1.5"));
    const float underComma = leaf->get_AsFloat();
    leaf->set_AsFloat(0.5f);
    const std::string written = Utf8(leaf->get_Value());
    System::Globalization::CultureInfo::set_CurrentCulture(System::Globalization::CultureInfo::get_InvariantCulture());
    EXPECT_NE(underComma, 1.5f);
    EXPECT_EQ(written, "0,5");
}

TEST(JsonNodeWriteTest, CompactIndentedAndDisplayForms)
{
    EXPECT_EQ(Compact(New<JsonArray>()), "[]");
    EXPECT_EQ(Compact(New<JsonObject>()), "{}");

    Ref<JsonNode> root = New<JsonObject>();
    root->Add(Str("say \"hi\""), New<JsonData>(0.5f));
    root->Add(Str("t"), New<JsonData>(Str("a\\b\n")));
    EXPECT_EQ(Compact(root), "{\"say \"hi\"\":0.5,\"t\":\"a\\\\b\\n\"}");
    EXPECT_EQ(Utf8(root->ToString()), "{ \"say \\\"hi\\\"\" : \"0.5\", \"t\" : \"a\\\\b\\n\" }");
    EXPECT_EQ(Utf8(root->ToString(Str(""))), "{ \n   \"say \\\"hi\\\"\" : \"0.5\", \n   \"t\" : \"a\\\\b\\n\"\n }");
    EXPECT_EQ(Utf8(JsonNode::Parse(Str("[1,[2]]"))->ToJson(0)), "[\n  1,\n  [\n    2\n    ]\n  ]");

    Ref<JsonNode> boolLeaf = JsonNode::Parse(Str("[true]"));
    EXPECT_EQ(Utf8(boolLeaf->ToString()), "[ \"true\" ]");
    EXPECT_EQ(Compact(boolLeaf), "[true]");
    Ref<JsonNode> unset = New<JsonData>(Str("x"));
    unset->set_Tag(JsonTag::None);
    try
    {
        Compact(unset);
        ADD_FAILURE() << "a leaf without a tag was written";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ(ExceptionClass(thrown), "NotSupportedException");
        EXPECT_NE(Utf8(thrown.GetException()->get_Message()).find("None"), std::string::npos);
    }
    EXPECT_EQ(Utf8(JsonNode::Escape(nullptr)), "");
}

TEST(JsonNodeWriteTest, WritersRefuseTreesDeeperThanTheCap)
{
    Ref<JsonNode> root = New<JsonArray>();
    Ref<JsonNode> node = root;
    for (int32_t i = 0; i < 600; ++i)
    {
        Ref<JsonNode> child = New<JsonArray>();
        node->Add(child);
        node = child;
    }
    EXPECT_THROW(Compact(root), ThrownException);
    EXPECT_THROW(root->ToJson(0), ThrownException);
    EXPECT_THROW(root->ToString(), ThrownException);
}

std::vector<uint8_t> StreamBytes(const Ref<JsonNode>& node)
{
    Ref<System::IO::MemoryStream> memory = New<System::IO::MemoryStream>();
    node->SaveToStream(memory);
    Ref<System::Array<uint8_t>> bytes = memory->ToArray();
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

TEST(JsonNodeStreamTest, LeafKindComesFromItsText)
{
    EXPECT_EQ(StreamBytes(New<JsonData>(Str("7"))), (std::vector<uint8_t>{4, 7, 0, 0, 0}));
    EXPECT_EQ(StreamBytes(New<JsonData>(Str("07"))), (std::vector<uint8_t>{3, 2, '0', '7'}));
    EXPECT_EQ(StreamBytes(New<JsonData>(Str("0.5"))), (std::vector<uint8_t>{7, 0, 0, 0, 0x3F}));
    EXPECT_EQ(StreamBytes(New<JsonData>(Str("false"))), (std::vector<uint8_t>{6, 0}));
    EXPECT_EQ(StreamBytes(JsonNode::Parse(Str("[]"))), (std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

TEST(JsonNodeStreamTest, Base64RoundTripKeepsStructureAndTexts)
{
    Ref<JsonNode> root = JsonNode::Parse(Str(R"({"n":12,"s":"text","o":{"x":"1.25","list":[3,"a"]}})"));
    Ref<JsonNode> back = JsonNode::LoadFromBase64(root->SaveToBase64());
    EXPECT_EQ(Compact(back), R"({"n":12,"s":"text","o":{"x":1.25,"list":[3,"a"]}})");
    EXPECT_EQ(At(At(back, "o"), "x")->get_Tag(), JsonTag::FloatValue);
    EXPECT_THROW(root->SaveToCompressedBase64(), ThrownException);
    EXPECT_THROW(JsonNode::LoadFromCompressedBase64(Str("")), ThrownException);
}

TEST(JsonNodeStreamTest, BadStreamsFailCleanly)
{
    auto load = [](std::vector<uint8_t> bytes) {
        Ref<System::Array<uint8_t>> array = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), array->begin());
        try
        {
            JsonNode::LoadFromStream(New<System::IO::MemoryStream>(array));
        }
        catch (const ThrownException& thrown)
        {
            return ExceptionClass(thrown);
        }
        return std::string("loaded");
    };
    EXPECT_EQ(load({9}), "Exception");
    EXPECT_EQ(load({1, 0xFF, 0xFF, 0xFF, 0x7F}), "EndOfStreamException");
    EXPECT_EQ(load({3, 0xFF, 0xFF, 0x03}), "EndOfStreamException");
    EXPECT_EQ(load({3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "IOException");
    std::vector<uint8_t> deep;
    for (int32_t i = 0; i < 600; ++i)
        deep.insert(deep.end(), {1, 1, 0, 0, 0});
    EXPECT_EQ(load(deep), "Exception");
}

TEST(JsonNodeStreamTest, FilesStayInsideAllowedFolders)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("json-node-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    RuntimeAllowFileFolder(folder.string());
    const std::string path = (folder / "saves" / "one.bin").string();
    Ref<JsonNode> root = JsonNode::Parse(Str(R"({"a":"b"})"));
    root->SaveToFile(Str(path.c_str()));
    EXPECT_EQ(Compact(JsonNode::LoadFromFile(Str(path.c_str()))), R"({"a":"b"})");

    const std::string outside = (folder / ".." / "escaped.bin").string();
    EXPECT_THROW(root->SaveToFile(Str(outside.c_str())), ThrownException);
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped.bin"));
    EXPECT_THROW(JsonNode::LoadFromFile(Str((folder / "missing.bin").string().c_str())), ThrownException);
    RuntimeClearAllowedFileFolders();
    std::filesystem::remove_all(folder);
}
} // namespace
