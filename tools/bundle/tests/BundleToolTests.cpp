// reder-make-bundle and reder-player run as a person runs them, on descriptions the tests write.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <cstdio>
#include <regex>
#include <jpeglib.h>
#include "tools/audio/AudioWriters.h"
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
// The files of a bundle's data folder, by name.
std::map<std::string, std::string> DataFiles(const std::string& bundle)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Data"))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// The script lines and the summary, without times.
std::string GameLines(const std::string& out)
{
    std::string lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("DropWatcher:", 0) == 0 || line.rfind("reder-player:", 0) == 0 || line.rfind("Bundle", 0) == 0)
            lines += std::regex_replace(line, std::regex("[0-9.]+ ms"), "<t> ms") + "\n";
    return lines;
}
} // namespace

TEST_F(BundleToolTest, TheGenericFormsWriteTheSameBundlesAsTheShortForms)
{
    const std::pair<std::string, std::string> pairs[] = {{"sample.txt", "tests/fixtures/sample-keywords.txt"},
                                                         {"falling-boxes.txt", "tests/fixtures/falling-boxes-keywords.txt"}};
    int index = 0;
    for (const auto& [generic, keywords] : pairs)
    {
        const std::string a = Path("generic" + std::to_string(index));
        const std::string b = Path("keywords" + std::to_string(index++));
        ToolRun madeA = Run({REDER_MAKE_BUNDLE, Description(generic), a});
        ToolRun madeB = Run({REDER_MAKE_BUNDLE, Description(keywords), b});
        ASSERT_EQ(madeA.exitCode, 0) << madeA.err;
        ASSERT_EQ(madeB.exitCode, 0) << madeB.err;
        const auto filesA = DataFiles(a);
        const auto filesB = DataFiles(b);
        ASSERT_EQ(filesA.size(), filesB.size()) << generic;
        for (const auto& [name, bytes] : filesA)
            EXPECT_TRUE(filesB.count(name) != 0 && filesB.at(name) == bytes) << generic << ": " << name << " differs";
        const ToolRun playedA = Play(a, 200);
        const ToolRun playedB = Play(b, 200);
        ASSERT_EQ(playedA.exitCode, 0) << playedA.err;
        EXPECT_NE(GameLines(playedA.out).find("reder-player: 200 frames"), std::string::npos) << playedA.out;
        EXPECT_EQ(GameLines(playedA.out), GameLines(playedB.out));
    }
}

TEST_F(BundleToolTest, TwoBuildsOfOneDescriptionAreByteIdentical)
{
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("sample.txt"), Path("one")}).exitCode, 0);
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("sample.txt"), Path("two") + "/"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("two/.partial")));
    EXPECT_EQ(DataFiles(Path("one")), DataFiles(Path("two")));
    EXPECT_EQ(ReadBytes(Path("one/Info.txt")), ReadBytes(Path("two/Info.txt")));
}

namespace
{
// A 16 x 16 JPEG of RGB or CMYK samples, through libjpeg.
void WriteJpeg(const std::string& path, bool cmyk)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(16 * size_t(info.input_components));
    for (int y = 0; y < 16; ++y)
    {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 37 + size_t(y) * 11) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}
} // namespace

TEST_F(BundleToolTest, ErrorsNameTheFileAndLineAndLeaveNoBundle)
{
    const std::string head = "scene A\nobject Box\nobject Box2\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "component Rigidbody2 on Box\n", "broken.txt:4: unknown class Rigidbody2; nearest: Rigidbody, Rigidbody2D"},
        {head + "component Rigidbody2D on Box m_Mas=3\n", "broken.txt:4: Rigidbody2D: no field 'm_Mas'; the fields are: m_GameObject, m_BodyType, m_Simulated"},
        {head + "component Rigidbody2D on Box m_Mass=\"heavy\"\n", "broken.txt:4: Rigidbody2D: 'm_Mass' expects a number (float), got a string"},
        {head + "component BoxCollider2D on Box m_Size=(1, 2, 3)\n", "broken.txt:4: BoxCollider2D: 'm_Size' expects Vector2f as a tuple of 2 numbers (x, y), got a tuple of 3"},
        {head + "component MeshFilter on Box m_Mesh=@Nothing\n", "broken.txt:4: MeshFilter: 'm_Mesh' refers to no object 'Nothing'"},
        {head + "component MeshFilter on Box m_Mesh=@Box2\n", "broken.txt:4: MeshFilter: 'm_Mesh' refers to 'Box2', which has no Mesh"},
        {head + "component MeshFilter on Box m_Mesh=@builtin:Cube.fbx\n", "broken.txt:4: MeshFilter: 'm_Mesh' refers to no built-in resource 'Cube.fbx'"},
        {head + "script NoSuchScript on Box\n", "broken.txt:4: unknown script class NoSuchScript; nearest:"},
        {head + "object Box\n", "broken.txt:4: duplicate object path 'Box' (first at"},
        {head + "include broken.txt\n", "broken.txt:4: include cycle: 'broken.txt' is already being read"},
        {head + "font F from broken.txt\n", "broken.txt:4: '" + Path("broken.txt") + "' is not a font file FreeType can open"},
        {head + "asset BoxCollider2D Box\n", "broken.txt:4: class BoxCollider2D is not written with 'asset' (components go on objects; textures, "
                                                "sprites, materials, text and meshes have statements of their own)"},
        {head + "asset PhysicsMaterial2D Rough friction=@Box\n",
         "broken.txt:4: PhysicsMaterial2D: 'friction' expects a number (float), got a reference"},
        {head + "texture T from broken.txt format 10\n", "broken.txt:4: texture format 10 cannot be written from pixels (a compressed or unknown format)"},
        {head + "texture T from broken.txt\n", "broken.txt:4: '" + Path("broken.txt") + "' is not a PNG or JPEG image"},
        {head + "texture T from bad.png\n", "broken.txt:4: cannot decode '" + Path("bad.png") + "'"},
        // libjpeg's own complaint is the reason, not a line of its own.
        {head + "texture T from cmyk.jpg\n", "broken.txt:4: cannot decode '" + Path("cmyk.jpg") + "': Unsupported color conversion request\n"},
        {head + "texture T from cut.jpg\n", "broken.txt:4: cannot decode '" + Path("cut.jpg") + "': Corrupt JPEG data: "},
        {head + "manager RederConnectSettings m_Enabld=true\n", "broken.txt:4: RederConnectSettings: no field 'm_Enabld'"},
        {head + "manager NoSuchManager m_X=1\n", "broken.txt:4: manager: no global manager NoSuchManager is written"},
    };
    std::ofstream(Path("bad.png")) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    WriteJpeg(Path("cmyk.jpg"), true);
    WriteJpeg(Path("cut.jpg"), false);
    std::filesystem::resize_file(Path("cut.jpg"), std::filesystem::file_size(Path("cut.jpg")) * 2 / 3);
    for (const auto& [text, message] : cases)
    {
        const ToolRun made = Make("broken", text);
        EXPECT_EQ(made.exitCode, 1) << text;
        EXPECT_EQ(made.err.find("reder-make-bundle: " + Path(message)), 0u) << made.err;
        EXPECT_EQ(std::count(made.err.begin(), made.err.end(), '\n'), 1) << made.err;
        EXPECT_FALSE(std::filesystem::exists(Path("broken"))) << text;
        EXPECT_FALSE(std::filesystem::exists(Path("broken.partial"))) << text;
    }
}

// A folder, a device or a huge file named as the description is refused with its reason in one
// line, and no bundle is begun.
TEST_F(BundleToolTest, ADescriptionThatIsNoRegularFileOfASaneSizeIsRefused)
{
    std::fclose(std::fopen(Path("huge.txt").c_str(), "wb"));
    std::filesystem::resize_file(Path("huge.txt"), (uint64_t(64) << 20) + 1); // sparse: no disk is spent
    const std::pair<std::string, std::string> cases[] = {
        {Path(""), "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {Path("huge.txt"), "is larger than 64 MiB"},
        {Path("none.txt"), "No such file or directory"},
    };
    for (const auto& [description, reason] : cases)
    {
        const ToolRun made = Run({REDER_MAKE_BUNDLE, description, Path("out")});
        EXPECT_EQ(made.exitCode, 1) << description;
        EXPECT_EQ(made.err, "reder-make-bundle: cannot read " + description + ": " + reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << description;
    }
}

TEST_F(BundleToolTest, TemplatesArePlacedWithOverridesAndInstantiatedByScripts)
{
    const ToolRun made = Make("crates",
                              "company Reder\nproduct Crates\n"
                              "tag Crate\n"
                              "layer 9 Crates\n"
                              "sorting-layer Back\n"
                              "template Crate\n"
                              "object Crate tag=Crate layer=Crates\n"
                              "component Rigidbody2D on Crate m_GravityScale=0\n"
                              "component BoxCollider2D on Crate m_Size=(1, 1)\n"
                              "component SpriteRenderer on Crate m_SortingOrder=2\n"
                              "script CrateReporter on Crate\n"
                              "end\n"
                              "scene Assets/Crates.reder\n"
                              "object World\n"
                              "instance Crate as Crate1 at -2 0 0 parent World\n"
                              "instance Crate as Crate2 at 0 0 0 parent World Crate/Rigidbody2D.m_Mass=4\n"
                              "instance Crate as Crate3 at 2 0 0 parent World\n"
                              "object Spawner at 4 0 0\n"
                              "script PrefabPlacer on Spawner prefab=@template:Crate\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("crates"), 3);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    for (const char* line : {"CrateReporter: Crate1 at x=-2.0 mass 1.0 layer 9\n", "CrateReporter: Crate2 at x=0.0 mass 4.0 layer 9\n",
                             "CrateReporter: Crate3 at x=2.0 mass 1.0 layer 9\n", "PrefabPlacer: placed Crate(Clone)\n",
                             "CrateReporter: Crate(Clone) at x=4.0 mass 1.0 layer 9\n"})
        EXPECT_NE(played.out.find(line), std::string::npos) << line << played.out;
}

// A script that makes objects when it wakes (a level runtime adds a child under its root) must
// not wake while the tool builds the template: the written root would list a child that was
// never saved, and every load of the prefab would drop it with an error.
TEST_F(BundleToolTest, NoScriptWakesWhileTheToolBuildsATemplate)
{
    const ToolRun made = Make("awake", "template Level\n"
                                       "object Root\n"
                                       "script LevelRuntime on Root\n"
                                       "object Ground parent Root\n"
                                       "object Lid parent Root active=0\n"
                                       "end\n"
                                       "scene Assets/Awake.reder\n"
                                       "object Spawner\n"
                                       "script PrefabPlacer on Spawner prefab=@template:Level\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("awake"), 3);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("PrefabPlacer: placed Root(Clone)\n"), std::string::npos) << played.out;
    EXPECT_EQ((played.out + played.err).find("can't be loaded"), std::string::npos) << played.out;
}

namespace
{
uint32_t HashBytes(const std::vector<uint8_t>& bytes)
{
    uint32_t hash = 2166136261u;
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}
} // namespace

TEST_F(BundleToolTest, AssetsFromSourceFilesLoadByName)
{
    const int width = 16;
    const int height = 8;
    std::vector<uint8_t> rows(size_t(width * height * 4));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(i * 7 + i / 64);
    std::filesystem::create_directory(Path("art"));
    WritePng(Path("art/crate.png"), width, height, rows);
    std::ofstream(Path("art/notes.txt")) << "three crates";
    // Textures keep their rows bottom first; a sprite's pivot reads back in pixels.
    std::vector<uint8_t> bottomFirst;
    for (int y = height - 1; y >= 0; --y)
        bottomFirst.insert(bottomFirst.end(), rows.begin() + y * width * 4, rows.begin() + (y + 1) * width * 4);

    const std::string shaders = std::string(REDER_BUNDLE_DESCRIPTIONS) + "/../shaders/builtin.txt";
    const ToolRun made = Make("assets", "default-resources " + shaders + "\n"
                              "texture CrateTexture from art/crate.png filter point wrap clamp\n"
                              "sprite CrateSprite from CrateTexture rect 0 0 8 8 pivot 0.5 0 ppu 16 border 1 1 1 1\n"
                              "material Red shader Reder/AmbientLit _Color=(1, 0, 0, 1)\n"
                              "text Notes from art/notes.txt\n"
                              "scene Assets/Assets.reder\n"
                              "object Reporter\n"
                              "script ResourceReporter on Reporter textureName=\"CrateTexture\" spriteName=\"CrateSprite\" materialName=\"Red\" "
                              "textName=\"notes\"\n"
                              "object Crate\n"
                              "component SpriteRenderer on Crate m_Sprite=@asset:CrateSprite m_Color=(1, 1, 1, 0.5)\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("assets"), 2);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    char pixels[64];
    std::snprintf(pixels, sizeof(pixels), "ResourceReporter: texture 16x8 pixels %08x\n", HashBytes(bottomFirst));
    for (const std::string& line : {std::string(pixels), std::string("ResourceReporter: sprite rect (0.0, 0.0, 8.0, 8.0) pivot (4.00, 0.00) ppu 16.0\n"),
                                   std::string("ResourceReporter: material _Color (1.00, 0.00, 0.00, 1.00)\n"),
                                   std::string("ResourceReporter: text \"three crates\"\n")})
        EXPECT_NE(played.out.find(line), std::string::npos) << line << played.out;
}

TEST_F(BundleToolTest, ListClassesPrintsEachWritableClassWithItsFields)
{
    const ToolRun all = Run({REDER_MAKE_BUNDLE, "--list-classes"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    for (const char* text : {"component BoxCollider2D\n", "  m_Size: Vector2f\n    x: float\n    y: float\n", "component Camera\n",
                             "  orthographic size: float\n", "asset Material\n", "asset PhysicsMaterial2D\n", "  friction: float\n",
                             "script DropWatcher (Assembly-CSharp.dll)\n", "  frames: int\n",
                             "script PrefabPlacer (Assembly-CSharp.dll)\n", "  prefab: PPtr<$GameObject>\n", "  m_Materials: PPtr<Material>[]\n"})
        EXPECT_NE(all.out.find(text), std::string::npos) << text;
    const ToolRun one = Run({REDER_MAKE_BUNDLE, "--list-classes", "CircleCollider2D"});
    ASSERT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out.rfind("component CircleCollider2D\n", 0), 0u) << one.out;
    EXPECT_NE(one.out.find("  m_Radius: float\n"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("component Camera"), std::string::npos);
    // A selectable's navigation, colours and sprites are stored, so a description can link its
    // buttons.
    const ToolRun button = Run({REDER_MAKE_BUNDLE, "--list-classes", "RederEngine.UI.Button"});
    ASSERT_EQ(button.exitCode, 0);
    for (const char* text : {"  m_Navigation: Navigation\n    m_Mode: int\n    m_SelectOnUp: PPtr<$Selectable>\n", "  m_Colors: TransitionColors\n",
                             "  m_SpriteState: SpriteState\n"})
        EXPECT_NE(button.out.find(text), std::string::npos) << text << button.out;
    const ToolRun unknown = Run({REDER_MAKE_BUNDLE, "--list-classes", "CircleColider2D"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err.rfind("reder-make-bundle: unknown class CircleColider2D; nearest: CircleCollider2D, ", 0), 0u) << unknown.err;
}

TEST_F(BundleToolTest, AManagerLineSetsTheStoredConnectSettings)
{
    const ToolRun made = Make("connect", "pack loose\n"
                                         "manager RederConnectSettings m_Enabled=true m_ConfigUrl=\"http://127.0.0.1:1/connect-config\"\n"
                                         "scene Assets/Connect.reder\n"
                                         "object Camera\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string managers = ReadBytes(Path("connect") + "/Data/globalgamemanagers");
    EXPECT_NE(managers.find("http://127.0.0.1:1/connect-config"), std::string::npos);
    const ToolRun played = Play(Path("connect"), 2);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err.find("rror"), std::string::npos) << played.err;
}

TEST_F(BundleToolTest, NestedFieldsAndObjectReferencesReachThePlayer)
{
    // The box's collider sits a unit below the body, so the body comes to rest at 1.5.
    const ToolRun made = Make("nested", "asset PhysicsMaterial2D Rough friction=0.9 bounciness=0\n"
                                        "scene Assets/Nested.reder\n"
                                        "object Ground at 0 -0.5 0\n"
                                        "component Rigidbody2D on Ground m_BodyType=2\n"
                                        "component BoxCollider2D on Ground m_Size=(20, 1) m_Material=@asset:Rough\n"
                                        "object Box at 0 4 0\n"
                                        "component Rigidbody2D on Box m_Constraints=4\n"
                                        "component BoxCollider2D on Box m_Size.x=1 m_Size.y=1 m_Offset=(0, -1)\n"
                                        "script DropWatcher on Box frames=120\n"
                                        "object Spawner at 30 0 0\n"
                                        "script PrefabPlacer on Spawner prefab=@Box\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Play(Path("nested"), 121);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("PrefabPlacer: placed Box(Clone)\n"), std::string::npos) << played.out;
    const size_t at = played.out.find("DropWatcher: Box y=");
    ASSERT_NE(at, std::string::npos) << played.out;
    EXPECT_NEAR(std::stod(played.out.substr(at + 19)), 1.5, 0.05) << played.out;
}

TEST_F(BundleToolTest, TemplatesAssetsAndIncludesBuildByteIdenticalTwice)
{
    WritePng(Path("tile.png"), 4, 4, std::vector<uint8_t>(64, 200));
    std::ofstream(Path("crate.txt")) << "template Crate\nobject Crate\ncomponent Rigidbody2D on Crate\nscript CrateReporter on Crate\nend\n";
    const std::string text = "include crate.txt\n"
                             "tag Crate\nlayer 12 Props\nsorting-layer Front\n"
                             "texture Tile from tile.png mips on\n"
                             "sprite TileSprite from Tile rect 0 0 4 4 pivot 0.5 0.5 ppu 4\n"
                             "scene Assets/A.reder\n"
                             "object World\n"
                             "instance Crate as One at 0 0 0 parent World\n"
                             "instance Crate as Two at 1 0 0 Crate/Rigidbody2D.m_Mass=2\n"
                             "object Spawner tag=Crate layer=Props\n"
                             "script PrefabPlacer on Spawner prefab=@template:Crate\n"
                             "component SpriteRenderer on Spawner m_Sprite=@asset:TileSprite\n";
    ASSERT_EQ(Make("first", text).exitCode, 0);
    const ToolRun second = Make("second", text);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(DataFiles(Path("first")), DataFiles(Path("second")));
    const ToolRun played = Play(Path("second"), 2);
    EXPECT_NE(played.out.find("CrateReporter: Two at x=1.0 mass 2.0 layer 0\n"), std::string::npos) << played.out;
}

TEST_F(BundleToolTest, FontsAreMadeFromFilesFreeTypeOpens)
{
    std::filesystem::create_directory(Path("art"));
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Path("art/sans.ttf"));
    std::ofstream(Path("art/notes.txt")) << "not a font";
    const ToolRun made = Make("fonts", "font Sans from art/sans.ttf\nscene Assets/Fonts.reder\nobject Empty\n");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const ToolRun bad = Make("bad-font", "font Notes from art/notes.txt\nscene Assets/Fonts.reder\nobject Empty\n");
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("is not a font file FreeType can open"), std::string::npos) << bad.err;
}

// With the text shader in the pack an imported font carries its material, which samples its
// glyphs' coverage: a UI text in it draws letters, not a filled box per glyph. "Hi" in white on
// blue covers well under half of the box around its white pixels.
TEST_F(BundleToolTest, AnImportedFontDrawsItsGlyphsOnGles)
{
    std::filesystem::create_directory(Path("art"));
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Path("art/sans.ttf"));
    const ToolRun made = Make("drawn-font", "default-resources " + Description("../shaders/builtin.txt") + "\nfont Sans from art/sans.ttf\n"
                                            "scene Assets/Fonts.reder\nobject Camera at 0 0 -10\n"
                                            "component Camera on Camera m_ClearFlags=2 m_BackGroundColor=(0, 0, 1, 1) orthographic=true\n"
                                            "object Canvas\ncomponent RectTransform on Canvas\ncomponent Canvas on Canvas m_RenderMode=0\n"
                                            "object Label parent Canvas\ncomponent RectTransform on Label m_SizeDelta=(600, 300)\n"
                                            "component CanvasRenderer on Label\nscript RederEngine.UI.Text on Label m_Text=\"Hi\" m_Tint=(1, 1, 1, 1) "
                                            "m_FontSettings.font=@asset:Sans m_FontSettings.fontSize=160 m_FontSettings.alignment=4\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--frames", "3", "--dump-frames", Path("frames"),
                                "--dump-frames-at", "2", Path("drawn-font")});
    if (played.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(played.exitCode, 0) << played.err;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, Path("frames/frame-000002.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    int64_t white = 0;
    uint32_t left = image.width, right = 0, top = image.height, bottom = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (const uint8_t* p = &pixels[(size_t(y) * image.width + x) * 3]; p[0] > 200 && p[1] > 200)
            {
                ++white;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(white, 1000);
    const int64_t box = int64_t(right - left + 1) * int64_t(bottom - top + 1);
    EXPECT_LT(white * 2, box) << white << " white pixels in a box of " << box;
}

TEST_F(BundleToolTest, AnAudioClipOfAToneIsStoredAsASampleBankBesideTheScene)
{
    const ToolRun made = Make("tone", "audio-clip Tone tone 440 0.5 2 48000 2 pcm16\n"
                                      "audio-clip Beep tone 1000 0.25 0.5 44100 1 vorbis\n"
                                      "scene Assets/Tone.reder\n"
                                      "object Speaker\n"
                                      "audio-listener on Speaker\n"
                                      "object Beeper at 3 0 0\n"
                                      "audio-source on Beeper clip Beep loop play-on-awake spatial 0.5\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto files = DataFiles(Path("tone"));
    ASSERT_EQ(files.count("resources.resource"), 1u);
    const std::string& banks = files.at("resources.resource");
    // The first bank at the start: 96000 frames of 16-bit stereo; the second at a 32-byte boundary.
    ASSERT_GT(banks.size(), 96000u * 4);
    EXPECT_EQ(banks.substr(0, 4), "FSB5");
    size_t second = banks.find("FSB5", 4);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(second % 32, 0u);
    const ToolRun played = Play(Path("tone"), 2);
    EXPECT_EQ(played.exitCode, 0) << played.err;

    const ToolRun refused = Make("bad", "audio-clip Tone tone 440 2 2 48000 2 pcm16\n");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("audio-clip: the tone needs"), std::string::npos) << refused.err;
    const ToolRun badSource = Make("bad", "audio-clip Tone tone 440 0.5 2 48000 2 pcm16\nscene Assets/A.reder\nobject A\naudio-source on A clip Tone spatial 2\n");
    EXPECT_NE(badSource.exitCode, 0);
    EXPECT_NE(badSource.err.find("audio-source expects"), std::string::npos) << badSource.err;
}

namespace
{
struct WavSamples
{
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

WavSamples ReadWav16(const std::string& bytes)
{
    WavSamples wav;
    if (bytes.size() < 44)
        return wav;
    uint16_t channels = 0;
    uint32_t rate = 0;
    memcpy(&channels, bytes.data() + 22, 2);
    memcpy(&rate, bytes.data() + 24, 4);
    wav.channels = channels;
    wav.rate = int(rate);
    size_t data = bytes.find("data");
    if (data == std::string::npos || data + 8 > bytes.size())
        return wav;
    uint32_t size = 0;
    memcpy(&size, bytes.data() + data + 4, 4);
    size = uint32_t(std::min<size_t>(size, bytes.size() - data - 8));
    wav.samples.resize(size / 2);
    memcpy(wav.samples.data(), bytes.data() + data + 8, wav.samples.size() * 2);
    return wav;
}
} // namespace

namespace
{
// The 16-bit PCM file (a 16-byte format chunk) in the extensible form, its sub-format GUID
// starting with `subFormat` (1 PCM, 3 float).
std::vector<uint8_t> Extensible(const std::vector<uint8_t>& pcm, uint8_t subFormat)
{
    std::vector<uint8_t> bytes(pcm.begin(), pcm.begin() + 20);
    bytes[16] = 40;
    const uint8_t extension[] = {0xFE, 0xFF};
    bytes.insert(bytes.end(), extension, extension + 2);
    bytes.insert(bytes.end(), pcm.begin() + 22, pcm.begin() + 36);
    const uint8_t rest[] = {22, 0, 16, 0, 4, 0, 0, 0, subFormat, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    bytes.insert(bytes.end(), rest, rest + sizeof rest);
    bytes.insert(bytes.end(), pcm.begin() + 36, pcm.end());
    const uint32_t riff = uint32_t(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &riff, 4);
    return bytes;
}
} // namespace

// 16-bit PCM WAV files, plain or in the extensible form, become clips; other encodings and damaged
// files stop the tool at their line.
TEST_F(BundleToolTest, AudioLinesReadSixteenBitWavFilesAndRefuseOthers)
{
    const std::vector<float> tone(4800, 0.25f);
    const std::vector<uint8_t> pcm = WriteWav(tone, 1, 48000, WavEncoding::Pcm16);
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* message; // null: imported
        const char* file = "clip.wav";
    } cases[] = {
        {pcm, nullptr},
        {pcm, nullptr, "CLIP.WAV"},
        {Extensible(pcm, 1), nullptr},
        {Extensible(pcm, 3), "only 16-bit PCM WAV files"},
        {WriteWav(tone, 1, 48000, WavEncoding::Float32), "only 16-bit PCM WAV files"},
        {std::vector<uint8_t>(pcm.begin(), pcm.end() - 100), "runs past the end"},
        {std::vector<uint8_t>(pcm.begin(), pcm.begin() + 36), "only 16-bit PCM WAV files"},
        {std::vector<uint8_t>{'R', 'I', 'F', 'F'}, "is not a WAV file"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(Path(c.file), std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const ToolRun made = Make("wav", std::string("audio Clip from ") + c.file + "\n");
        if (c.message == nullptr)
        {
            EXPECT_EQ(made.exitCode, 0) << made.err;
            continue;
        }
        EXPECT_NE(made.exitCode, 0) << c.message;
        EXPECT_NE(made.err.find("wav.txt:1: "), std::string::npos) << made.err;
        EXPECT_NE(made.err.find(c.message), std::string::npos) << made.err;
    }
}

TEST_F(BundleToolTest, TheToneBundlePlaysItsClipHeadlessTheSameEachRun)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("tone.txt"), Path("tone")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string out = Path("out" + std::to_string(run) + ".wav");
        const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), Path("tone"), "--fixed-step", "60", "--frames", "60",
                                    "--audio-out", out});
        ASSERT_EQ(played.exitCode, 0) << played.err;
        outputs[run] = ReadBytes(out);
    }
    EXPECT_TRUE(outputs[0] == outputs[1]) << "two runs differ";
    const WavSamples wav = ReadWav16(outputs[0]);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000);
    ASSERT_EQ(wav.samples.size(), 48000u * 2);
    double peak = 0.0, squares = 0.0;
    size_t crossings = 0;
    for (size_t frame = 4800; frame < 43200; ++frame)
    {
        double left = wav.samples[frame * 2] / 32768.0;
        peak = std::max(peak, std::abs(left));
        squares += left * left;
        if (frame > 4800 && (wav.samples[(frame - 1) * 2] < 0) != (wav.samples[frame * 2] < 0))
            ++crossings;
        EXPECT_EQ(wav.samples[frame * 2], wav.samples[frame * 2 + 1]) << "a 2D source at pan 0 is the same on both sides";
    }
    EXPECT_NEAR(peak, 0.5, 0.01);
    EXPECT_NEAR(std::sqrt(squares / 38400.0), 0.3536, 0.01);
    EXPECT_NEAR(double(crossings) / 2.0 / (38400.0 / 48000.0), 440.0, 2.0);
}

namespace
{
// The level's own lines: hero states, hits, pixels, hashes and the end.
std::vector<std::string> LevelLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("hero ", 0) == 0 || line.rfind("state ", 0) == 0 || line.rfind("level ", 0) == 0)
            lines.push_back(line);
    return lines;
}
} // namespace

namespace
{
std::vector<std::string> TraceLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level-trace ", 0) == 0)
            lines.push_back(line);
    return lines;
}
} // namespace

TEST_F(BundleToolTest, TheSwitchDoorLevelOpensItsDoorAndCollectsItsPickupOnce)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("level-switch-door.txt"), Path("door")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "900",
                                                "--script", Description("level-switch-door.script"), Path("door")};
    const ToolRun first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = TraceLines(first.out);
    EXPECT_EQ(lines, TraceLines(Run(arguments).out));
    ASSERT_GE(lines.size(), 4u) << first.out;

    // The plate goes down and the door's condition is met in the same frame, in that order.
    std::smatch down, met;
    ASSERT_TRUE(std::regex_match(lines[0], down, std::regex("level-trace F([0-9]+) input 1"))) << lines[0];
    ASSERT_TRUE(std::regex_match(lines[1], met, std::regex("level-trace F([0-9]+) input 3"))) << lines[1];
    EXPECT_EQ(down[1], met[1]);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find(" pickup ") != std::string::npos; }), 1);
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex("level-trace F[0-9]+ pickup 0"))) << lines[lines.size() - 2];

    std::smatch final;
    const std::regex finalLine("level-trace F900 final door-y=(-?[0-9.]+) platform-max-x=([0-9.]+) hero-x=(-?[0-9.]+) collected=\\[0\\] hash=[0-9a-f]{8}");
    ASSERT_TRUE(std::regex_match(lines.back(), final, finalLine)) << lines.back();
    EXPECT_GE(std::stod(final[1]), 2.9);
    EXPECT_GE(std::stod(final[2]), 1.9);
    // Through the door, past the pickup.
    EXPECT_GT(std::stod(final[3]), 9.0);
}

TEST_F(BundleToolTest, TheTouchLevelWalksOnTapsAndGrowsOnePieceOnTheSwipe)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("level-touch.txt"), Path("touch")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "900",
                                                "--script", Description("level-touch.script"), Path("touch")};
    const ToolRun first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ((first.out + first.err).find("Exception"), std::string::npos) << first.out << first.err;
    const std::vector<std::string> lines = TraceLines(first.out);
    EXPECT_EQ(lines, TraceLines(Run(arguments).out));
    std::vector<std::string> touch;
    for (const std::string& line : lines)
        if (line.find(" walk ") != std::string::npos || line.find(" piece ") != std::string::npos || line.find(" input 1") != std::string::npos)
            touch.push_back(line.substr(line.find(' ', std::string("level-trace ").size()) + 1));
    // A tap finds the ground under it (a point on its body, kind 3): the first walks the hero onto
    // the plate, the last through the opened door to the pickup. The swipe's end is a tap too
    // (kind 1, no ground under the finger), and the swipe grows one piece.
    EXPECT_EQ(touch, (std::vector<std::string>{"walk 3", "input 1", "walk 1", "piece grown", "walk 3"})) << first.out;
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("level-trace F900 final .* collected=\\[0\\] hash=[0-9a-f]{8}"))) << lines.back();
}

TEST_F(BundleToolTest, TheFirstLevelPlaysTheSameTwiceToItsEnd)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("first-level.txt"), Path("level")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "900",
                                                "--script", Description("first-level.input"), Path("level")};
    const ToolRun first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ToolRun second = Run(arguments);
    const std::vector<std::string> lines = LevelLines(first.out);
    EXPECT_EQ(lines, LevelLines(second.out));

    const auto count = [&lines](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("hero hit "), 1) << first.out;
    EXPECT_EQ(count("level ended "), 1);
    EXPECT_EQ(count("hero pixel "), 15);
    EXPECT_EQ(count("state "), 15);
    // The hero made from its template falls into its first state.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.front(), std::regex("hero state [0-9] none HeroAirState"))) << lines.front();
    for (const std::string& line : lines)
    {
        if (line.rfind("state ", 0) == 0)
        {
            EXPECT_TRUE(std::regex_match(line, std::regex("state [0-9]+ [0-9a-f]{16}"))) << line;
        }
    }
    EXPECT_TRUE(std::regex_search(first.out, std::regex("hero hit [0-9]+ kind 4 health 2\n")));
    EXPECT_TRUE(std::regex_search(first.out, std::regex("level ended [0-9]+ type 0\n")));
}

// The first level's rope hangs from its anchor at (-6, 5): two runs print the same rope lines,
// and by frame 120 the last link hangs more than 3 units below the anchor.
TEST_F(BundleToolTest, TheFirstLevelsRopeHangsTheSameTwice)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("first-level.txt"), Path("rope-level")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "240",
                                                "--script", Description("first-level.input"), Path("rope-level")};
    const auto ropeLines = [this, &arguments] {
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("rope ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> lines = ropeLines();
    EXPECT_EQ(lines, ropeLines());
    ASSERT_EQ(lines.size(), 8u) << "a position and a pixel every 60 frames";
    int frame = 0;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "rope %d %f %f", &frame, &x, &y), 3) << lines[2];
    EXPECT_EQ(frame, 120);
    EXPECT_LT(y, 5.0f - 3.0f) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("rope pixel 120 [0-9]+ [0-9]+"))) << lines[3];
}

// The first level's hill: built once at the start with its six fill vertices and four
// triangles, then a pixel inside it every 60 frames; two runs print the same shape lines.
TEST_F(BundleToolTest, TheFirstLevelsHillIsBuiltOnceAndReportedTheSameTwice)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("first-level.txt"), Path("shape-level")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "180",
                                                "--script", Description("first-level.input"), Path("shape-level")};
    const auto shapeLines = [this, &arguments] {
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("shape ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> lines = shapeLines();
    EXPECT_EQ(lines, shapeLines());
    ASSERT_EQ(lines.size(), 4u) << "the build and a pixel at frames 60, 120 and 180";
    EXPECT_EQ(lines[0], "shape 0 vertices 6 triangles 4");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("shape pixel 60 [0-9]+ [0-9]+"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("shape pixel 180 -?[0-9]+ -?[0-9]+"))) << lines[3];
}

namespace
{
// The menus' own lines, each split into its frame and what it shows.
std::vector<std::pair<int, std::string>> MenuLines(const std::string& out)
{
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(out);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, match, std::regex("menu ([0-9]+) (.+)")))
            lines.emplace_back(std::stoi(match[1]), match[2]);
    return lines;
}
} // namespace

// The menus from the title through the map, a level, its pause menu and its end back to the map,
// in order, with no script exception; the pause menu closes only when its closing clip has played;
// a second run prints the same lines and the map's stored record decodes as completed.
TEST_F(BundleToolTest, TheMenusPlayFromTheTitleThroughALevelBackToTheMap)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("menus.txt"), Path("menus")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "1800",
                                                "--script", Description("menus.input"), Path("menus")};
    const ToolRun first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ((first.out + first.err).find("Exception"), std::string::npos) << first.out << first.err;
    // The director's own start-up runs to its end, and every load comes out whole.
    EXPECT_NE(first.out.find("Game start-up took "), std::string::npos) << first.out;
    EXPECT_EQ((first.out + first.err).find("can't be loaded"), std::string::npos) << first.out;
    const std::vector<std::pair<int, std::string>> lines = MenuLines(first.out);
    std::vector<std::string> shown;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        shown.push_back(lines[i].second);
        if (i > 0)
        {
            EXPECT_GE(lines[i].first, lines[i - 1].first) << lines[i].second;
        }
    }
    ASSERT_EQ(shown.size(), 10u) << first.out;
    EXPECT_TRUE(std::regex_match(shown.back(), std::regex("end [0-9a-f]{16}"))) << shown.back();
    shown.pop_back();
    EXPECT_EQ(shown, (std::vector<std::string>{"title", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "results 0 0 0",
                                               "map 0 0 0"}));
    // The pause button's second touch begins at frame 400 of the input; the menu's closing clip
    // lasts 0.25 s (15 frames) before its event closes the menu.
    EXPECT_GE(lines[6].first, 400 + 15) << lines[6].second;
    EXPECT_NE(first.out.find("menu record completed true\n"), std::string::npos);
    const ToolRun second = Run(arguments);
    EXPECT_EQ(MenuLines(second.out), lines);
}
