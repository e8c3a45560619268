// Pose documents and scriptable objects through reder-make-bundle, played by reder-player.
#include <regex>
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
std::vector<std::string> PoseLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("pose", 0) == 0)
            lines.push_back(line);
    return lines;
}

const char kOneLayer[] = R"(<poseDocument><imageSuffix>png</imageSuffix><firstFrame>0</firstFrame><lastFrame>1</lastFrame>
<referenceWidth>1</referenceWidth><referenceHeight>1</referenceHeight><layers><layer><name>dot</name><hasImages>true</hasImages>
<images><image><name>IMAGE</name><size><x>4</x><y>4</y></size></image></images>
<imageKeys><imageKey><imageName>IMAGE</imageName><frame>0</frame></imageKey></imageKeys>
<keys><key><scaleX>1</scaleX><scaleY>1</scaleY></key><key><scaleX>1</scaleX><scaleY>1</scaleY></key></keys></layer></layers></poseDocument>)";
} // namespace

TEST_F(BundleToolTest, APoseDocumentBecomesAnAnimatedCharacterTheSameEachRun)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("pose-walker.txt"), Path("walker")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun first = Play(Path("walker"), 120);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = PoseLines(first.out);
    EXPECT_EQ(lines, PoseLines(Play(Path("walker"), 120).out));
    ASSERT_EQ(lines.size(), 4u) << first.out;
    // Two elements, one quad each, on screen; the looping range moves on between reports.
    const std::regex report("pose [0-9]+ range 0 frame ([0-9.]+) visible 1 vertices 8");
    std::smatch match;
    std::vector<std::string> frames;
    for (const std::string& line : lines)
    {
        ASSERT_TRUE(std::regex_match(line, match, report)) << line;
        frames.push_back(match[1]);
    }
    EXPECT_NE(frames[0], frames[1]);

    // Drawn: the body's blue at the centre of the view, the black clear colour in the corner.
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--frames", "2",
                               "--dump-frames", Path("frames"), Path("walker")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const std::vector<int> centre = PngPixel(Path("frames/frame-000002.png"), 375, 667);
    ASSERT_EQ(centre.size(), 3u);
    EXPECT_NEAR(centre[0], 40, 8);
    EXPECT_NEAR(centre[1], 80, 8);
    EXPECT_NEAR(centre[2], 220, 8);
    EXPECT_EQ(PngPixel(Path("frames/frame-000002.png"), 8, 8), (std::vector<int>{0, 0, 0}));
}

TEST_F(BundleToolTest, ScriptableObjectAssetsReachTheScriptsThatReferToThem)
{
    const ToolRun made = Make("empty", "default-resources " + Description("../shaders/builtin.txt") +
                                           "\nscriptable PoseAnimationAsset Empty\nscene Assets/Scenes/One.reder\nobject Walker\n"
                                           "script PoseMeshRenderer on Walker asset=@asset:Empty\n"
                                           "script PoseReporter on Walker target=@Walker/PoseMeshRenderer range=0\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("empty"), 2);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("pose: no range 0 to play\n"), std::string::npos) << played.out;
}

TEST_F(BundleToolTest, AScriptableObjectAssetMayReferToATemplatesPrefabWhereverTheTemplateStands)
{
    const std::string pool = "template Sparks\nobject Sparks at 0 0 0\nscript PrefabPool on Sparks\nend\n";
    const std::string resources = "default-resources " + Description("../shaders/builtin.txt") + "\n";
    const std::string config = "scriptable GameConfig Config effectsPool=@template:Sparks\n";
    for (const std::string& text : {config + pool, pool + config})
    {
        const ToolRun made = Make("config", resources + text + "scene Assets/Scenes/One.reder\nobject Root\n");
        EXPECT_EQ(made.exitCode, 0) << text << made.err;
    }
    const ToolRun missing = Make("broken", resources + "scriptable GameConfig Config effectsPool=@template:Nope\n" + pool);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.err.find("broken.txt:2: "), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("refers to no template 'Nope'"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(Path("broken")));
}

TEST_F(BundleToolTest, BadPoseLinesFailWithTheirLineAndLeaveNoBundle)
{
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    WritePng(Path("dot.png"), 4, 4, white);
    const std::string document = std::regex_replace(kOneLayer, std::regex("IMAGE"), "dot");
    struct Case
    {
        std::string document;
        std::string line;
        std::string message;
        std::string where = "pose.txt:2: ";
    };
    const Case cases[] = {
        {std::regex_replace(kOneLayer, std::regex("IMAGE"), "../dot"), "pose P from doc.xml", "'../dot' is not a plain file name"},
        {std::regex_replace(kOneLayer, std::regex("IMAGE"), "gone"), "pose P from doc.xml", "cannot read"},
        {"not a document", "pose P from doc.xml", "the document cannot be read"},
        {"<sheet/>", "pose P from doc.xml", "the document cannot be read"},
        {document, "pose P from doc.xml range r 0 1 0.5 sideways", "'sideways' is not a play mode"},
        {document, "pose P from doc.xml range r 3 1 0.5 once", "needs whole frames FIRST <= LAST"},
        {document, "texture \"P Sheet\" from dot.png\npose P from doc.xml", "the asset name 'P Sheet' is taken", "pose.txt:3: "},
        {document, "scriptable NoSuchAsset P", "unknown scriptable object class NoSuchAsset"},
    };
    for (const Case& test : cases)
    {
        std::ofstream(Path("doc.xml")) << test.document;
        const ToolRun made = Make("pose", "default-resources " + Description("../shaders/builtin.txt") + "\n" + test.line + "\n");
        EXPECT_NE(made.exitCode, 0) << test.line;
        EXPECT_NE(made.err.find(test.where), std::string::npos) << made.err;
        EXPECT_NE(made.err.find(test.message), std::string::npos) << test.line << ": " << made.err;
        EXPECT_FALSE(std::filesystem::exists(Path("pose"))) << test.line;
    }
    // The same document with its image beside it imports.
    std::ofstream(Path("doc.xml")) << document;
    const ToolRun made = Make("pose", "default-resources " + Description("../shaders/builtin.txt") + "\npose P from doc.xml range r 0 1 0.5 once\n");
    EXPECT_EQ(made.exitCode, 0) << made.err;
}
