// Shape styles through reder-make-bundle: a definition, its atlas's frame table and the textures.
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
const char kDefinition[] = "<ShapeStyleDefinition><name>hill</name><sideCounts>"
                           "<SideCounts><variantCounts><int>0</int><int>1</int><int>0</int></variantCounts></SideCounts>"
                           "</sideCounts></ShapeStyleDefinition>";
} // namespace

TEST_F(BundleToolTest, ShapeStyleLinesBindEveryPieceOrStopAtTheirLine)
{
    WritePng(Path("edges.png"), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    std::ofstream(Path("hill.xml")) << kDefinition;
    const std::string textures = "default-resources " + Description("../shaders/builtin.txt") +
                                 "\ntexture Edges from edges.png\ntexture Fill from edges.png\n";
    const struct
    {
        const char* frames;
        std::string line;
        const char* message; // null: made
    } cases[] = {
        {"# name x y width height\nhill_Top_Body_0.png 0 0 4 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt fill Fill", nullptr},
        {"hill_Top_Body_0.png 0 0 4 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt", nullptr},
        {"hill_Top_Body_0.png 0 0 4 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt fill Fill fill-shader Tiles/Opaque", nullptr},
        {"hill_Top_Body_0.png 0 0 4 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt fill Fill fill-shader Solid", "no shader 'Solid'"},
        {"hill_Top_Body_1.png 0 0 4 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt", "has no frame 'hill_Top_Body_0.png'"},
        {"hill_Top_Body_0.png 0 0 four 4\n", "shape-style Hill from hill.xml atlas Edges frames frames.txt", "frames.txt:1: expected 'name x y width height'"},
        {"", "shape-style Hill from hill.xml atlas Nothing frames frames.txt", "'Nothing' is not an earlier texture"},
        {"", "shape-style Hill from frames.txt atlas Edges frames frames.txt", "is not a shape style definition"},
        {"", "shape-style Hill from hill.xml atlas Edges", "shape-style expects"},
        {"", "shape-style Hill from hill.xml atlas Edges frames frames.txt tint red", "unexpected 'tint'"},
        {"", "shape-style Hill from hill.xml atlas Edges frames ../frames.txt", "leaves the description's folder"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(Path("frames.txt")) << c.frames;
        const ToolRun made = Make("style", textures + c.line + "\n");
        if (c.message == nullptr)
        {
            EXPECT_EQ(made.exitCode, 0) << c.line << ": " << made.err;
            continue;
        }
        EXPECT_NE(made.exitCode, 0) << c.line;
        EXPECT_NE(made.err.find("style.txt:4: "), std::string::npos) << made.err;
        EXPECT_NE(made.err.find(c.message), std::string::npos) << c.line << ": " << made.err;
    }
}
