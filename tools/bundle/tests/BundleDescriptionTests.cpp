#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tests/support/TestRunFolder.h"

// Descriptions parsed from text, with include files served from a map.
class BundleDescriptionParse : public testing::Test
{
protected:
    bool Parse(const std::string& text)
    {
        description = BundleDescription();
        error.clear();
        auto reader = [this](const std::string& path, std::string& content) {
            auto found = files.find(std::filesystem::path(path).filename().string());
            if (found == files.end())
                return false;
            content = found->second;
            return true;
        };
        return ParseBundleDescription(text, "level.txt", folder, description, error, reader);
    }

    // Include and source files must exist inside the folder.
    void AddFile(const std::string& name, const std::string& content)
    {
        files[name] = content;
        std::ofstream(folder + "/" + name) << content;
    }

    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-description-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    BundleDescription description;
    std::string error;
    std::string folder;
    std::map<std::string, std::string> files;
};

TEST_F(BundleDescriptionParse, SettingsObjectsAndGenericComponentsFillTheDescription)
{
    ASSERT_TRUE(Parse("# comment\n"
                      "company  Reder Games \r\n"
                      "product Sample Two\n"
                      "boot wait-for-native-debugger 0\n"
                      "boot headless\n"
                      "pack loose\n"
                      "leave-out BuildSettings\n"
                      "build-version 5.6.1f1\n"
                      "layer 9 Enemies\n"
                      "tag Crate\n"
                      "sorting-layer Back\n"
                      "scene Assets/A.reder\n"
                      "object Root\n"
                      "object Child parent Root at 1 -2.5 3e1 layer=Enemies tag=Crate\n"
                      "component Camera on Root/Child m_BackGroundColor=(0, 0.5, 1, 1) \"orthographic size\"=3 m_Name=\"a b\"\n"
                      "script Mover on Child assembly Game.dll speed=-3 target=@Root/Transform list=[1, 2] prefab=@template:Crate\n"
                      "scene Assets/B.reder\n"
                      "object Root at 0 0 0\n"))
        << error;
    EXPECT_EQ(description.companyName, "Reder Games");
    EXPECT_EQ(description.productName, "Sample Two");
    ASSERT_EQ(description.bootOptions.size(), 2u);
    EXPECT_EQ(description.bootOptions[1], (std::pair<std::string, std::string>{"headless", ""}));
    EXPECT_FALSE(description.packArchive);
    EXPECT_EQ(description.leftOutManagers, std::vector<std::string>{"BuildSettings"});
    EXPECT_EQ(description.buildVersion, "5.6.1f1");
    EXPECT_EQ(description.layers.at(9), "Enemies");
    EXPECT_EQ(description.tags, std::vector<std::string>{"Crate"});
    EXPECT_EQ(description.sortingLayers, std::vector<std::string>{"Back"});
    ASSERT_EQ(description.scenes.size(), 2u);
    const BundleObjectTree& tree = description.scenes[0].tree;
    ASSERT_EQ(tree.objects.size(), 2u);
    const BundleObject& child = tree.objects[1];
    EXPECT_EQ(child.path, "Root/Child");
    EXPECT_EQ(child.parent, 0);
    EXPECT_EQ(child.position[2], 30.0f);
    ASSERT_EQ(child.fields.size(), 2u);
    EXPECT_EQ(child.fields[0].path, "m_Layer");
    EXPECT_EQ(child.fields[0].value.text, "9");
    EXPECT_EQ(child.fields[1].path, "m_Tag");
    EXPECT_EQ(child.fields[1].value.text, "Crate");

    ASSERT_EQ(tree.components.size(), 2u);
    const BundleComponent& camera = tree.components[0];
    EXPECT_FALSE(camera.script);
    EXPECT_EQ(camera.className, "Camera");
    EXPECT_EQ(camera.object, 1);
    ASSERT_EQ(camera.fields.size(), 3u);
    EXPECT_EQ(camera.fields[0].value.kind, FieldValue::kTuple);
    EXPECT_EQ(camera.fields[0].value.items[1].text, "0.5");
    EXPECT_EQ(camera.fields[1].path, "orthographic size");
    EXPECT_EQ(camera.fields[2].value.kind, FieldValue::kString);
    EXPECT_EQ(camera.fields[2].value.text, "a b");
    EXPECT_EQ(camera.fields[2].where.Where(), "level.txt:15");

    const BundleComponent& mover = tree.components[1];
    EXPECT_TRUE(mover.script);
    EXPECT_EQ(mover.assembly, "Game.dll");
    ASSERT_EQ(mover.fields.size(), 4u);
    EXPECT_EQ(mover.fields[1].value.kind, FieldValue::kReference);
    EXPECT_EQ(mover.fields[1].value.text, "Root");
    EXPECT_EQ(mover.fields[1].value.referenceClass, "Transform");
    EXPECT_EQ(mover.fields[2].value.kind, FieldValue::kArray);
    EXPECT_EQ(mover.fields[2].value.items.size(), 2u);
    EXPECT_EQ(mover.fields[3].value.reference, FieldValue::kTemplateReference);
    EXPECT_EQ(description.scenes[1].tree.objects[0].parent, -1) << "objects are looked up in their own scene";
}

// An object can start inactive; any other value than 0 or 1 is refused.
TEST_F(BundleDescriptionParse, AnObjectStartsInactiveWithActiveZero)
{
    ASSERT_TRUE(Parse("scene A\nobject Shown active=1\nobject Hidden parent Shown active=0\n")) << error;
    const BundleObjectTree& tree = description.scenes[0].tree;
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(tree.objects[i].fields.size(), 1u);
        EXPECT_EQ(tree.objects[i].fields[0].path, "m_IsActive");
        EXPECT_EQ(tree.objects[i].fields[0].value.text, i == 0 ? "1" : "0");
    }
    EXPECT_FALSE(Parse("scene A\nobject A active=2\n"));
    EXPECT_EQ(error, "level.txt:2: expected 'parent NAME', 'at X Y Z', 'layer=L', 'tag=T' or 'active=0|1', got 'active=2'");
}

TEST_F(BundleDescriptionParse, ShortFormsBecomeTheComponentLinesTheyStandFor)
{
    ASSERT_TRUE(Parse("scene A\nobject Ground\nobject Box\n"
                      "rigidbody2d on Ground static\n"
                      "box-collider2d on Ground 20 1\n"
                      "circle-collider2d on Box 0.5\n"
                      "camera on Box solid 0 0 1 1 orthographic 5 depth 2\n"
                      "mesh-filter on Ground quad 8 1\n"
                      "mesh-renderer on Ground shader Reder/AmbientLit\n"
                      "ambient flat 1 0.5 0 1\n"))
        << error;
    const std::vector<BundleComponent>& components = description.scenes[0].tree.components;
    ASSERT_EQ(components.size(), 6u);
    auto field = [&](size_t c, size_t f) { return components[c].fields[f].path + "=" + components[c].fields[f].value.text; };
    EXPECT_EQ(components[0].className, "Rigidbody2D");
    EXPECT_EQ(field(0, 0), "m_BodyType=2");
    EXPECT_EQ(components[1].className, "BoxCollider2D");
    EXPECT_EQ(components[1].fields[0].value.items.size(), 2u);
    EXPECT_EQ(field(2, 0), "m_Radius=0.5");
    EXPECT_EQ(components[3].className, "Camera");
    ASSERT_EQ(components[3].fields.size(), 5u);
    EXPECT_EQ(field(3, 0), "m_ClearFlags=2");
    EXPECT_EQ(components[3].fields[2].path, "orthographic");
    EXPECT_EQ(field(3, 3), "orthographic size=5");
    EXPECT_EQ(field(3, 4), "m_Depth=2");
    EXPECT_EQ(components[4].className, "MeshFilter");
    EXPECT_EQ(components[4].fields[0].value.text, "GroundQuad");
    EXPECT_EQ(components[5].fields[0].value.items[0].text, "GroundMaterial");
    ASSERT_EQ(description.assets.size(), 2u);
    EXPECT_EQ(description.assets[0].kind, BundleAsset::kMesh);
    EXPECT_EQ(description.assets[1].kind, BundleAsset::kMaterial);
    EXPECT_EQ(description.assets[1].source, "Reder/AmbientLit");
    EXPECT_TRUE(description.scenes[0].flatAmbient);
}

TEST_F(BundleDescriptionParse, InstancesCopyTheTemplateWithOverridesAndRenamedReferences)
{
    ASSERT_TRUE(Parse("template Crate\n"
                      "object Crate\n"
                      "object Lid parent Crate\n"
                      "component Rigidbody2D on Crate m_Mass=1\n"
                      "script Holder on Lid target=@Crate\n"
                      "end\n"
                      "scene A\n"
                      "object World\n"
                      "instance Crate as First at 1 2 3\n"
                      "instance Crate as Second at 4 5 6 parent World Second/Rigidbody2D.m_Mass=4 Crate/Lid/Holder.target=@World\n"))
        << error;
    const BundleObjectTree& tree = description.scenes[0].tree;
    ASSERT_EQ(tree.objects.size(), 5u);
    EXPECT_EQ(tree.objects[1].path, "First");
    EXPECT_EQ(tree.objects[1].position[1], 2.0f);
    EXPECT_EQ(tree.objects[2].path, "First/Lid");
    EXPECT_EQ(tree.objects[3].path, "World/Second");
    EXPECT_EQ(tree.objects[4].parent, 3);
    ASSERT_EQ(tree.components.size(), 4u);
    EXPECT_EQ(tree.components[1].fields[0].value.text, "First") << "a reference inside the template follows the copy";
    EXPECT_EQ(tree.components[2].fields[0].value.text, "4");
    EXPECT_EQ(tree.components[3].fields[0].value.text, "World");
    EXPECT_EQ(description.templates[0].tree.components[0].fields[0].value.text, "1") << "the template itself keeps its values";
}

TEST_F(BundleDescriptionParse, ATemplateHoldsACopyOfAnEarlierTemplate)
{
    ASSERT_TRUE(Parse("template Path\n"
                      "object Path\n"
                      "object Dot parent Path\n"
                      "script Holder on Dot target=@Path\n"
                      "end\n"
                      "template Map\n"
                      "object Map\n"
                      "instance Path as Trail at 0 1 0 parent Map\n"
                      "end\n"
                      "scene A\n"
                      "instance Map as World at 0 0 0\n"))
        << error;
    const BundleObjectTree& map = description.templates[1].tree;
    ASSERT_EQ(map.objects.size(), 3u);
    EXPECT_EQ(map.objects[2].path, "Map/Trail/Dot");
    ASSERT_EQ(map.components.size(), 1u);
    EXPECT_EQ(map.components[0].fields[0].value.text, "Map/Trail") << "the copy's references follow it into the template";
    const BundleObjectTree& scene = description.scenes[0].tree;
    ASSERT_EQ(scene.objects.size(), 3u);
    EXPECT_EQ(scene.objects[2].path, "World/Trail/Dot");
    EXPECT_EQ(scene.components[0].fields[0].value.text, "World/Trail");

    EXPECT_FALSE(Parse("template T\nobject A\ninstance T as B at 0 0 0\nend\n"));
    EXPECT_EQ(error, "level.txt:3: template T holds an instance of itself");
}

TEST_F(BundleDescriptionParse, IncludesReadInPlaceAndCyclesAreErrors)
{
    AddFile("shared.txt", "object Shared\n");
    ASSERT_TRUE(Parse("scene A\ninclude shared.txt\nobject After parent Shared\n")) << error;
    EXPECT_EQ(description.scenes[0].tree.objects.size(), 2u);

    AddFile("a.txt", "object A\ninclude b.txt\n");
    AddFile("b.txt", "include a.txt\n");
    EXPECT_FALSE(Parse("scene A\ninclude a.txt\n"));
    EXPECT_EQ(error, "b.txt:1: include cycle: 'a.txt' is already being read");
    AddFile("self.txt", "include level.txt\n");
    AddFile("level.txt", "scene A\ninclude self.txt\n");
    EXPECT_FALSE(Parse(files["level.txt"]));
    EXPECT_NE(error.find("include cycle"), std::string::npos) << error;
    AddFile("bad.txt", "object\n");
    EXPECT_FALSE(Parse("scene A\n\ninclude bad.txt\n"));
    EXPECT_EQ(error, "bad.txt:1: object needs a name");
}

TEST_F(BundleDescriptionParse, PathsMayNotLeaveTheDescriptionsFolder)
{
    const std::string outside = folder + "-outside.txt";
    std::ofstream(outside) << "object Outside\n";
    std::filesystem::create_symlink(outside, folder + "/link.txt");
    for (const std::string& name : {std::string("../") + std::filesystem::path(outside).filename().string(), outside, std::string("link.txt")})
    {
        EXPECT_FALSE(Parse("scene A\ninclude " + name + "\n")) << name;
        EXPECT_EQ(error, "level.txt:2: '" + name + "' leaves the description's folder");
        EXPECT_FALSE(Parse("text Notes from " + name + "\n")) << name;
        EXPECT_NE(error.find("leaves the description's folder"), std::string::npos) << error;
    }
    std::filesystem::remove(outside);
    std::filesystem::create_directory(folder + "/sub");
    std::ofstream(folder + "/sub/notes.txt") << "hello";
    EXPECT_TRUE(Parse("text Notes from sub/../sub/notes.txt\n")) << error;
    EXPECT_EQ(description.assets[0].file, std::filesystem::weakly_canonical(folder + "/sub/notes.txt").string());
}

TEST_F(BundleDescriptionParse, BadStatementsStopWithTheirFileAndLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"frobnicate\n", "unknown statement 'frobnicate'"},
        {"object A\n", "object before the first scene or template"},
        {"scene A\nobject A parent Nobody\n", "parent 'Nobody' is not an earlier object of this scene"},
        {"scene A\nobject A\nobject A\n", "duplicate object path 'A' (first at level.txt:2)"},
        {"scene A\nobject A\ncomponent Camera on B\n", "'B' is not an earlier object of this scene"},
        {"scene A\nobject A\ncomponent Camera on A m_Depth\n", "expected FIELD=VALUE, got 'm_Depth'"},
        {"scene A\nobject A\ncomponent Camera on A m_Depth=1 m_Depth=2\n", "field 'm_Depth' is given twice"},
        {"scene A\nobject A\ncomponent Camera on A m_Depth=(1, \"x\")\n", "a tuple holds numbers only, got \"x\""},
        {"scene A\nobject A\ncomponent Camera on A m_Depth=(1, 2\n", "a bracket is not closed: m_Depth=(1, 2"},
        {"scene A\nobject A\ncomponent Camera on A m_Depth=abc\n",
         "'abc' is not a value (a number, true/false, \"text\", (x, y), [a, b] or @reference)"},
        {"scene A\nobject A\nrigidbody2d on A floating\n", "expected a body type 'dynamic', 'kinematic' or 'static', got 'floating'"},
        {"scene A\nobject A\nbox-collider2d on A 1 -1\n", "'-1' is not a positive finite number"},
        {"template T\nobject A\n", "template T has no 'end'"},
        {"end\n", "end without a template"},
        {"scene A\ninstance Nothing as B at 0 0 0\n", "no template 'Nothing' before this line"},
        {"template T\nobject A\nend\nscene S\ninstance T as B at 0 0 0 A/Camera.m_Depth=1\n", "template T has no Camera on 'A'"},
        {"layer 3 Mine\n", "layer expects 'N NAME' with N a user layer from 8 to 31"},
        {"scene A\nobject A layer=Nowhere\n", "no layer 'Nowhere' (declare it with 'layer N NAME')"},
        {"mesh M quad 1 1\nmesh M quad 2 2\n", "duplicate asset name 'M' (first at level.txt:1)"},
        {"texture T from missing.png\n", "no file 'missing.png'"},
        {"sprite S from T rect 0 0 0 4\n", "sprite needs 'rect X Y W H' with a positive size"},
        {"splash yes\n", "splash expects 'on' or 'off', then optionally 'shaders FILE'"},
        {"splash on shaders\n", "splash expects 'on' or 'off', then optionally 'shaders FILE'"},
    };
    for (const auto& [text, message] : cases)
    {
        EXPECT_FALSE(Parse(text)) << text;
        const size_t lines = std::count(text, text + std::strlen(text), '\n');
        const bool atEnd = std::string(message).find("has no 'end'") != std::string::npos;
        EXPECT_EQ(error, "level.txt:" + std::to_string(atEnd ? 1 : lines) + ": " + message) << text;
    }
}

// The wire as the writer reads it: [target, input, output].
std::string WireText(const FieldValue& wire)
{
    if (wire.kind != FieldValue::kArray || wire.items.size() != 3)
        return "not a wire";
    return wire.items[0].text + "/" + wire.items[0].referenceClass + " " + wire.items[1].text + " " + wire.items[2].text;
}

TEST_F(BundleDescriptionParse, WiresJoinTheSendersOutputTableOrItsConnectionList)
{
    ASSERT_TRUE(Parse("scene S\nobject A\nobject B\nscript Plate on A\nscript Relay on B connections.connections=[[@A/Plate, 5, 7]]\n"
                      "wire A/Plate 1 -> B/Relay 4\nwire @A/Plate 1 -> @B/Relay 2\nwire B/Relay 3 -> A/Plate 0\n"))
        << error;
    const std::vector<BundleComponent>& components = description.scenes[0].tree.components;
    ASSERT_EQ(components[0].fields.size(), 1u);
    const FieldAssignment& table = components[0].fields[0];
    EXPECT_EQ(table.path, "outputs.outputs");
    EXPECT_EQ(table.where.Where(), "level.txt:6");
    // Position 1 made position 0 an empty output before it; wires keep their order.
    ASSERT_EQ(table.value.items.size(), 2u);
    EXPECT_TRUE(table.value.items[0].items[0].items.empty());
    const std::vector<FieldValue>& second = table.value.items[1].items[0].items;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(WireText(second[0]), "B/Relay 4 1");
    EXPECT_EQ(WireText(second[1]), "B/Relay 2 1");
    // A sender with a connection list gets its wire appended there, the output id its position.
    const FieldAssignment& list = components[1].fields[0];
    EXPECT_EQ(list.path, "connections.connections");
    ASSERT_EQ(list.value.items.size(), 2u);
    EXPECT_EQ(WireText(list.value.items[1]), "A/Plate 0 3");
}

TEST_F(BundleDescriptionParse, BadWiresStopWithTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"wire A/P 0 -> B/Q 0\n", "wire before the first scene or template"},
        {"scene S\nwire A/P 0 B/Q 0\n", "wire expects 'FROM POSITION -> TO INPUT'"},
        {"scene S\nwire A/P -1 -> B/Q 0\n", "wire needs a position and an input of 0 or more, got '-1' and '0'"},
        {"scene S\nwire A/P 0 -> B/Q x\n", "wire needs a position and an input of 0 or more, got '0' and 'x'"},
        {"scene S\nwire A 0 -> B/Q 0\n", "a wire end is OBJECT/CLASS, got 'A'"},
        {"scene S\nwire A/P 0 -> B/ 0\n", "a wire end is OBJECT/CLASS, got 'B/'"},
        {"scene S\nobject A\nwire A/P 0 -> A/P 0\n", "wire: no earlier P on 'A'"},
        {"scene S\nobject A\nscript P on A outputs.outputs=3\nwire A/P 0 -> A/P 0\n", "wire: the sender's outputs.outputs is not an array"},
        {"scene S\nobject A\nscript P on A outputs.outputs=[1]\nwire A/P 0 -> A/P 0\n", "wire: output 0 of the sender is not a connection list"},
    };
    for (const auto& [text, message] : cases)
    {
        EXPECT_FALSE(Parse(text)) << text;
        const size_t lines = std::count(text, text + std::strlen(text), '\n');
        EXPECT_EQ(error, "level.txt:" + std::to_string(lines) + ": " + message) << text;
    }
}

TEST(FieldValueText, ValuesParseToTheirKinds)
{
    struct Case
    {
        const char* text;
        FieldValue::Kind kind;
        const char* parsed; // the value's text
        size_t items;
    };
    const Case cases[] = {
        {"-3.5e2", FieldValue::kNumber, "-3.5e2", 0},
        {"0x10", FieldValue::kNumber, "0x10", 0},
        {"true", FieldValue::kBool, "", 0},
        {"\"a \\\"b\\\" c\"", FieldValue::kString, "a \"b\" c", 0},
        {"\"\"", FieldValue::kString, "", 0},
        {"( 1 ,2, 3 )", FieldValue::kTuple, "", 3},
        {"[]", FieldValue::kArray, "", 0},
        {"[[\"Default\", 0], [\"Back\", 1]]", FieldValue::kArray, "", 2},
        {"[@A, @asset:B, null]", FieldValue::kArray, "", 3},
        {"@World/Hero/Camera", FieldValue::kReference, "World/Hero", 0},
        {"@template:Crate", FieldValue::kReference, "Crate", 0},
        {"null", FieldValue::kNull, "", 0},
    };
    for (const Case& c : cases)
    {
        FieldValue value;
        std::string error;
        ASSERT_TRUE(ParseFieldValue(c.text, value, error)) << c.text << ": " << error;
        EXPECT_EQ(value.kind, c.kind) << c.text;
        if (c.kind != FieldValue::kBool)
        {
            EXPECT_EQ(value.text, c.parsed) << c.text;
        }
        EXPECT_EQ(value.items.size(), c.items) << c.text;
    }
    FieldValue reference;
    std::string error;
    ASSERT_TRUE(ParseFieldValue("@World/Hero/Camera", reference, error));
    EXPECT_EQ(reference.referenceClass, "Camera");
    for (const char* bad : {"", "(1, , 2)", "()", "[1, 2", "\"open", "@", "@Hero/", "1.5.2", "nan", "1e999", "(1, [2])"})
    {
        FieldValue value;
        EXPECT_FALSE(ParseFieldValue(bad, value, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(BundleDescriptionParse, AMissingScriptNamesAClassNoAssemblyHas)
{
    ASSERT_TRUE(Parse("scene A\nobject Hero\nscript Nobody on Hero missing\n")) << error;
    ASSERT_EQ(description.scenes[0].tree.components.size(), 1u);
    EXPECT_TRUE(description.scenes[0].tree.components[0].missing);
    EXPECT_TRUE(description.scenes[0].tree.components[0].fields.empty());
}
