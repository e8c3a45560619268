// Skeleton data and atlas text assets through reder-make-bundle, read and posed by the live
// skeleton in reder-player.
#include <regex>
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
std::vector<std::string> SkeletonLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("skeleton", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The sample world's signpost, its data and atlas as the world's description holds them.
std::string SignpostDescription(const std::string& animations)
{
    return "default-resources " + Description("../shaders/builtin.txt") +
           "\ntexture CrateTexture from crate.png\n"
           "material SignMaterial shader Reder/Particle _MainTex=@asset:CrateTexture\n"
           "text signpost.atlas from signpost.atlas\ntext signpost.json from signpost.json\n"
           "scriptable AtlasAsset SignAtlas atlasFile=@asset:signpost.atlas materials=[@asset:SignMaterial]\n"
           "scriptable SkeletonDataAsset SignData atlasAssets=[@asset:SignAtlas] scale=0.01 skeletonJSON=@asset:signpost.json\n"
           "scene Assets/Scenes/One.reder\n" +
           animations;
}

std::string Prop(const std::string& name, const std::string& animation, bool loop)
{
    return "object " + name + " at 0 0 0\ncomponent MeshFilter on " + name + "\ncomponent MeshRenderer on " + name +
           " m_Materials=[@asset:SignMaterial]\nscript SkeletonAnimation on " + name + " skeletonDataAsset=@asset:SignData AnimationName=\"" +
           animation + "\" loop=" + (loop ? "true" : "false") + "\nscript SkeletonReporter on " + name + " target=@" + name +
           "/SkeletonAnimation bone=\"sign\" slot=1 every=30\n";
}
} // namespace

class SkeletonBundleTest : public BundleToolTest
{
protected:
    void SetUp() override
    {
        BundleToolTest::SetUp();
        WritePng(Path("crate.png"), 64, 64, std::vector<uint8_t>(64 * 64 * 4, 200));
        std::filesystem::copy_file(Description("world/signpost.json"), Path("signpost.json"));
        std::filesystem::copy_file(Description("world/signpost.atlas"), Path("signpost.atlas"));
    }
};

TEST_F(SkeletonBundleTest, TheSignpostSwaysOnItsLoopAndSwitchesItsAttachmentOnItsFall)
{
    const ToolRun made = Make("sign", SignpostDescription(Prop("Sway", "sway", true) + Prop("Fall", "fall", false)));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("sign"), 150);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> lines = SkeletonLines(played.out);
    ASSERT_EQ(lines.size(), 10u) << played.out;
    // The sign hangs from the post's top, a unit up (the asset's scale turns 100 pixels into one);
    // its rotation follows the sway's keys (15 at 0.5 s, -15 at 1.5 s), wrapping after 2 s.
    const std::regex line("skeleton ([0-9]+) (sway|fall) ([0-9.]+) bone -?0.00 1.00 (-?[0-9.]+) slot (board|plank) vertices 8");
    std::map<std::string, std::vector<std::pair<float, float>>> seen; // animation -> (time, rotation)
    std::map<std::string, std::vector<std::string>> slots;
    for (const std::string& text : lines)
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        seen[match[2]].push_back({std::stof(match[3]), std::stof(match[4])});
        slots[match[2]].push_back(match[5]);
    }
    ASSERT_EQ(seen["sway"].size(), 5u);
    EXPECT_NEAR(seen["sway"][0].second, 15.0f, 0.5f);  // 0.5 s
    EXPECT_NEAR(seen["sway"][1].second, 0.0f, 0.5f);   // 1.0 s
    EXPECT_NEAR(seen["sway"][2].second, -15.0f, 0.5f); // 1.5 s
    EXPECT_NEAR(seen["sway"][4].second, 15.0f, 0.5f);  // 2.5 s: looped
    // The fall turns the sign down over a second, shows the plank from then and holds its end.
    EXPECT_NEAR(seen["fall"][0].second, -45.0f, 1.0f);
    EXPECT_NEAR(seen["fall"][4].second, -90.0f, 0.1f);
    EXPECT_EQ(slots["fall"], (std::vector<std::string>{"board", "plank", "plank", "plank", "plank"}));
    EXPECT_EQ(slots["sway"], std::vector<std::string>(5, "board"));
}

TEST_F(SkeletonBundleTest, BrokenDataOrAtlasIsLoggedUnderTheAssetsName)
{
    const std::string atlas = ReadBytes(Description("world/signpost.atlas"));
    const std::string json = ReadBytes(Description("world/signpost.json"));
    const struct
    {
        std::string atlas, json;
        const char* message;
        const char* report; // what the reporter then says
    } cases[] = {
        {atlas, "{\"bones\":", "Error reading skeleton data for skeleton data asset 'signpost.json'", "skeleton: nothing to pose"},
        {std::regex_replace(atlas, std::regex("CrateTexture"), "Elsewhere"), json, "Material with texture name not found for atlas asset 'SignAtlas': Elsewhere",
         "slot board"},
        {std::regex_replace(atlas, std::regex("\nboard\n"), "\nsquare\n"), json, "Region not found in atlas for attachment", "slot -"},
        {"page.png\nformat: rgba9999\n", json, "Error reading atlas file for atlas asset 'SignAtlas'", "slot -"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(Path("signpost.atlas"), std::ios::trunc) << c.atlas;
        std::ofstream(Path("signpost.json"), std::ios::trunc) << c.json;
        const ToolRun made = Make("broken", SignpostDescription(Prop("Sway", "sway", true)));
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const ToolRun played = Play(Path("broken"), 31);
        EXPECT_EQ(played.exitCode, 0) << played.err;
        const std::string all = played.out + played.err;
        EXPECT_NE(all.find(c.message), std::string::npos) << c.message << "\n" << all;
        EXPECT_NE(played.out.find(c.report), std::string::npos) << c.report << "\n" << played.out;
    }
}
