// The generator as a person runs it: its folder is the same on every run, and every asset in it
// loads through the engine's own readers (poses and pictures through reder-make-bundle and
// reder-player, banks through the bank manager, the clip through the video player, the fonts
// through the font faces).
#include <array>
#include <regex>
#include <set>
#include "engine/audio/banks/BankManager.h"
#include "engine/ui/text/FontImpl.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/art/CutsceneClip.h"
#include "tools/art/GameTexts.h"
#include "tools/art/InterfacePictures.h"
#include "tools/art/LevelPictures.h"
#include "tools/art/PoseCharacters.h"
#include "tools/art/SampleSounds.h"
// The bundle tool's fixture runs the tools; of its PNG helpers only the reader is used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "tools/bundle/tests/BundleToolFixture.h"
#include "tests/support/TestRunFolder.h"
#pragma GCC diagnostic pop

namespace
{
// Every file under the folder, by relative path, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = ReadBytes(entry.path().string());
    return files;
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

struct PoseLine
{
    std::string name;
    std::vector<std::pair<int, int>> ranges; // first, last
};

// The pose lines of a description: the characters and their ranges.
std::vector<PoseLine> Poses(const std::string& art)
{
    std::vector<PoseLine> poses;
    const std::regex range(" range [A-Za-z]+ ([0-9]+) ([0-9]+) ");
    for (const std::string& line : Lines(art, "pose "))
    {
        PoseLine pose{line.substr(5, line.find(' ', 5) - 5), {}};
        for (std::sregex_iterator m(line.begin(), line.end(), range), end; m != end; ++m)
            pose.ranges.push_back({std::stoi((*m)[1]), std::stoi((*m)[2])});
        poses.push_back(pose);
    }
    return poses;
}

struct SpriteLine
{
    std::string name;
    std::string texture;
    int width = 0;
    int height = 0;
};

std::vector<SpriteLine> Sprites(const std::string& art)
{
    std::vector<SpriteLine> sprites;
    const std::regex sprite("sprite ([A-Za-z]+) from ([A-Za-z]+) rect 0 0 ([0-9]+) ([0-9]+) .*");
    std::smatch m;
    for (const std::string& line : Lines(art, "sprite "))
        if (std::regex_match(line, m, sprite))
            sprites.push_back({m[1], m[2], std::stoi(m[3]), std::stoi(m[4])});
    return sprites;
}

std::string Header(const std::string& includes)
{
    return "company Reder\nproduct Reder Art Check\nboot wait-for-native-debugger 0\npack archive\ndefault-resources " +
           Description("../shaders/builtin.txt") + "\n" + includes;
}

// UTF-8 to code points.
std::set<uint32_t> CodePoints(const std::string& text)
{
    std::set<uint32_t> codes;
    for (size_t i = 0; i < text.size();)
    {
        const uint8_t c = uint8_t(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + size_t(k) < text.size(); ++k)
            code = (code << 6) | (uint8_t(text[i + size_t(k)]) & 0x3F);
        codes.insert(code);
        i += size_t(length);
    }
    return codes;
}
} // namespace

class ArtTest : public BundleToolTest
{
protected:
    // One content folder for the suite, written by the tool's own parts as far as the tests ask
    // for them (CTest runs each test alone); the descriptions the tests write go beside its
    // art.txt, since an include may not leave the description's folder.
    static void SetUpTestSuite()
    {
        std::string pattern = TestRunFolder() + "/reder-art-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_Root = pattern;
        s_Art = s_Root + "/art";
        s_Folder = new art::ArtFolder(s_Art);
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
        s_Written.clear();
        std::filesystem::remove_all(s_Root);
    }

    // The parts of the content the test reads, and the description of all written so far.
    static void Need(std::initializer_list<art::Section> sections)
    {
        for (art::Section section : sections)
        {
            if (!s_Written.insert(section).second)
                continue;
            art::ArtFolder& f = *s_Folder;
            bool written = false;
            switch (section)
            {
                case art::Section::Pictures:
                    written = art::WriteLevelElements(f) && art::WriteTerrain(f) && art::WriteInterface(f);
                    break;
                case art::Section::Poses:
                    written = art::WritePoseCharacters(f);
                    break;
                case art::Section::Sounds:
                    written = art::WriteSounds(f);
                    break;
                case art::Section::Media:
                    written = art::WriteCutscene(f) && art::WriteGameTexts(f) && art::WriteFonts(f);
                    break;
            }
            ASSERT_TRUE(written) << f.Error();
        }
        ASSERT_TRUE(s_Folder->WriteDescription()) << s_Folder->Error();
    }

    static std::string RunTool(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string out = s_Root + "/art-report.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        return status == 0 ? ReadBytes(out) : "failed";
    }

    // Writes the description, reading the parts of art.txt it includes, and makes its bundle in
    // the test's folder.
    ToolRun MakeBeside(const std::string& name, const std::string& text, const std::string& includes)
    {
        std::ofstream(s_Art + "/" + name + ".txt") << Header(includes) << text;
        return Run({REDER_MAKE_BUNDLE, s_Art + "/" + name + ".txt", Path(name)});
    }

    static std::string s_Root;
    static std::string s_Art;
    static art::ArtFolder* s_Folder;
    static std::set<art::Section> s_Written;
};

std::string ArtTest::s_Root;
std::string ArtTest::s_Art;
art::ArtFolder* ArtTest::s_Folder = nullptr;
std::set<art::Section> ArtTest::s_Written;

TEST_F(ArtTest, TwoRunsWriteTheSameFolderAndTheToolReportsItsTime)
{
    const std::string report = RunTool({REDER_MAKE_ART, Path("first")});
    EXPECT_TRUE(std::regex_search(report, std::regex("reder-make-art: [0-9]+ files, [0-9]+ sprites in .* \\([0-9.]+ s\\)\n"))) << report;
    const std::string again = Path("again");
    ASSERT_NE(RunTool({REDER_MAKE_ART, again}), "failed");
    const std::map<std::string, std::string> first = FolderFiles(Path("first")), second = FolderFiles(again);
    std::set<std::string> names;
    for (const auto& [name, bytes] : second)
    {
        names.insert(name);
        auto match = first.find(name);
        ASSERT_NE(match, first.end()) << name;
        EXPECT_TRUE(match->second == bytes) << name << " differs between runs";
    }
    EXPECT_EQ(first.size(), second.size());
    for (const char* expected : {"art.txt", "hero/hero.xml", "sounds/Effects.bnk", "video/cutscene.webm", "video/cutscene.en.srt",
                                 "video/skip.png", "terrain/grass-style.xml", "terrain/tiles.png", "fonts/DejaVuSans-Bold.ttf"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    EXPECT_FALSE(std::filesystem::exists(again + ".partial"));
    EXPECT_EQ(RunTool({REDER_MAKE_ART}), "failed") << "no folder is a usage error";
    // A folder it did not write is never replaced.
    std::filesystem::create_directories(Path("mine"));
    std::ofstream(Path("mine/notes.txt")) << "keep";
    EXPECT_EQ(RunTool({REDER_MAKE_ART, Path("mine")}), "failed");
    EXPECT_EQ(ReadBytes(Path("mine/notes.txt")), "keep");
}

// Each character plays each of its ranges on an object of its own. In the last two reports every
// object shows its range with vertices, at a frame inside the range, and has moved on between them.
TEST_F(ArtTest, EveryPoseRangeImportsAndPlaysItsFrames)
{
    Need({art::Section::Poses});
    const std::vector<PoseLine> poses = Poses(ReadBytes(s_Art + "/art-poses.txt"));
    ASSERT_EQ(poses.size(), 6u);
    EXPECT_EQ(poses[0].name, "Hero");
    EXPECT_EQ(poses[0].ranges.size(), 9u);
    std::string scene = "scene Assets/Scenes/Poses.reder\nobject Eye at 0 0 -10 tag=MainCamera\ncamera on Eye solid 0 0 0 1 orthographic 3\n";
    struct Played
    {
        std::string object;
        int range, first, last;
    };
    std::vector<Played> expected; // in the objects' order, which is the order of their reports
    for (const PoseLine& pose : poses)
        for (size_t r = 0; r < pose.ranges.size(); ++r)
        {
            const std::string object = pose.name + std::to_string(r);
            scene += "object " + object + " at 0 0 0\ncomponent MeshFilter on " + object + "\ncomponent MeshRenderer on " + object +
                     "\nscript PoseMeshRenderer on " + object + " asset=@asset:" + pose.name + "\nscript PoseReporter on " + object + " target=@" + object +
                     "/PoseMeshRenderer range=" + std::to_string(r) + " mode=-1 every=1\n";
            expected.push_back({object, int(r), pose.ranges[r].first, pose.ranges[r].second});
        }
    const ToolRun made = MakeBeside("poses", scene, "include art-poses.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "4", Path("poses")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> lines = Lines(played.out, "pose ");
    ASSERT_GE(lines.size(), 2 * expected.size()) << played.out;
    ASSERT_EQ(lines.size() % expected.size(), 0u) << played.out;
    const std::regex report("pose ([0-9]+) range (-?[0-9]+) frame ([0-9.]+) visible [01] vertices ([0-9]+)");
    std::vector<float> third;
    const size_t start = lines.size() - 2 * expected.size();
    for (size_t i = start; i < lines.size(); ++i)
    {
        const Played& p = expected[i % expected.size()];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, report)) << lines[i];
        EXPECT_EQ(std::stoi(m[2]), p.range) << p.object << ": " << lines[i];
        EXPECT_GT(std::stoi(m[4]), 0) << p.object << ": " << lines[i];
        const float frame = std::stof(m[3]);
        EXPECT_GE(frame, float(p.first)) << p.object;
        EXPECT_LE(frame, float(p.last) + 1.0f) << p.object;
        if (i < start + expected.size())
            third.push_back(frame);
        else
            EXPECT_NE(frame, third[i % expected.size()]) << p.object << " stands still";
    }
}

// Every sprite and every character of the content in a cell of its own, drawn once on GLES: a cell
// shows the clear colour where the picture is clear (an alpha edge) and more than one colour of
// its own.
TEST_F(ArtTest, ContactSheetShowsEverySpriteWithColoursAndAnAlphaEdge)
{
    Need({art::Section::Pictures, art::Section::Poses});
    const std::string art = ReadBytes(s_Art + "/art-pictures.txt") + ReadBytes(s_Art + "/art-poses.txt");
    const std::vector<SpriteLine> sprites = Sprites(art);
    const std::vector<PoseLine> poses = Poses(art);
    ASSERT_GE(sprites.size(), 40u);
    // 7 columns of 1-unit cells; the portrait view (375 x 667 points at scale 2) is 13 units high.
    const int columns = 7;
    const int cells = int(sprites.size() + poses.size());
    ASSERT_LE(cells, columns * 13);
    std::string text = "material CellMaterial shader Reder/Particle\nscene Assets/Scenes/ContactSheet.reder\nobject Eye at 0 0 -10 tag=MainCamera\n"
                       "component Camera on Eye m_ClearFlags=2 m_BackGroundColor=(1, 0, 1, 1) orthographic=true \"orthographic size\"=6.5\n";
    auto centre = [&](int cell) { return std::pair<float, float>{float(cell % columns) - 3.0f, 6.0f - float(cell / columns)}; };
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const SpriteLine& s = sprites[i];
        const auto [x, y] = centre(int(i));
        // Each cell's own sprite of the texture, scaled to 0.8 units.
        text += "sprite Cell" + s.name + " from " + s.texture + " rect 0 0 " + std::to_string(s.width) + " " + std::to_string(s.height) +
                " pivot 0.5 0.5 ppu " + std::to_string(std::max(s.width, s.height) / 0.8f) + "\n";
        text += "object Cell" + s.name + " at " + std::to_string(x) + " " + std::to_string(y) + " 0\ncomponent SpriteRenderer on Cell" + s.name +
                " m_Sprite=@asset:Cell" + s.name + " m_Materials=[@asset:CellMaterial]\n";
    }
    for (size_t p = 0; p < poses.size(); ++p)
    {
        const std::string object = "Cell" + poses[p].name;
        const auto [x, y] = centre(int(sprites.size() + p));
        text += "object " + object + " at " + std::to_string(x) + " " + std::to_string(y - 0.4f) + " 0\ncomponent MeshFilter on " + object +
                "\ncomponent MeshRenderer on " + object + "\nscript PoseMeshRenderer on " + object + " asset=@asset:" + poses[p].name +
                "\nscript PoseReporter on " + object + " target=@" + object + "/PoseMeshRenderer range=0 every=0\n";
    }
    // The pictures and poses only: the sheet needs no sounds, clip or fonts.
    const ToolRun made = MakeBeside("contact-sheet", text, "include art-pictures.txt\ninclude art-poses.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--frames", "2",
                               "--dump-frames", Path("frames"), Path("contact-sheet")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const std::string frame = Path("frames/frame-000002.png");
    if (const char* keep = std::getenv("REDER_ART_CONTACT_SHEET"))
        std::filesystem::copy_file(frame, keep, std::filesystem::copy_options::overwrite_existing);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, frame.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 750u);
    const float pixelsPerUnit = float(image.height) / 13.0f;
    for (int cell = 0; cell < cells; ++cell)
    {
        const std::string name = cell < int(sprites.size()) ? sprites[size_t(cell)].name : poses[size_t(cell) - sprites.size()].name;
        const auto [x, y] = centre(cell);
        const int cx = int(float(image.width) / 2 + x * pixelsPerUnit), cy = int(float(image.height) / 2 - y * pixelsPerUnit);
        const int half = int(pixelsPerUnit * 0.45f);
        int clear = 0, drawnPixels = 0;
        std::map<uint32_t, int> colours;
        for (int py = cy - half; py < cy + half; ++py)
            for (int px = cx - half; px < cx + half; ++px)
            {
                const uint8_t* p = &pixels[(size_t(py) * image.width + size_t(px)) * 3];
                if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                    ++clear;
                else
                    ++drawnPixels, ++colours[uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4)];
            }
        int distinct = 0;
        for (const auto& [colour, count] : colours)
            distinct += count >= 20 ? 1 : 0;
        EXPECT_GT(clear, 0) << name << ": no alpha edge";
        EXPECT_GT(drawnPixels, half * half / 4) << name << ": hardly drawn";
        EXPECT_GE(distinct, 2) << name << ": one colour";
    }
}

// The banks load through the bank manager; every sound's event finds its action, the action its
// sound and the sound its media, which holds the clip's samples; preparing every event succeeds.
TEST_F(ArtTest, EverySoundEventOfTheBanksReachesItsMedia)
{
    Need({art::Section::Sounds});
    AK::ResetStandIn();
    AK::StandInStreamManager().baseFolder = s_Art + "/sounds";
    BankManager manager(BankManager::Variant::Direct);
    ASSERT_EQ(manager.Initialise(), AK::ResultSuccess);
    for (const char* bank : {"Init.bnk", "Effects.bnk", "Loops.bnk"})
        ASSERT_EQ(manager.LoadBank(bank, nullptr), AK::ResultSuccess) << bank;
    std::vector<uint32_t> events;
    for (const art::SampleSound& sound : art::SynthesiseSounds())
    {
        const uint32_t id = art::SoundNameID("Play_" + sound.name);
        events.push_back(id);
        AK::IndexableObject* found = AK::LookupObject(AK::ObjectFamily::Events, id);
        ASSERT_NE(found, nullptr) << sound.name;
        auto* event = static_cast<AK::Event*>(found);
        // A loop plays its sound again after each play, delayed by the length of those before.
        ASSERT_EQ(event->actions.size(), sound.loop ? 30u : 1u) << sound.name;
        for (size_t i = 0; i < event->actions.size(); ++i)
        {
            const uint8_t* delay = event->actions[i]->properties.Find(15);
            uint32_t samples = 0;
            if (delay != nullptr)
                std::memcpy(&samples, delay, 4);
            EXPECT_EQ(samples, uint32_t(i * sound.samples.size())) << sound.name << " " << i;
            EXPECT_EQ(event->actions[i]->targetID, event->actions[0]->targetID) << sound.name;
        }
        AK::IndexableObject* target = AK::LookupObject(AK::ObjectFamily::Nodes, event->actions[0]->targetID);
        ASSERT_NE(target, nullptr) << sound.name;
        ASSERT_EQ(target->Kind(), AK::HierarchyObjectType::Sound) << sound.name;
        const AK::MediaSourceInfo source = static_cast<AK::Sound*>(target)->source;
        const MediaView media = manager.GetMedia(source.sourceID);
        ASSERT_NE(media.data, nullptr) << sound.name;
        EXPECT_EQ(media.size, source.mediaSize) << sound.name;
        // The media's samples are the clip's: the WAV file's "data" chunk, byte for byte.
        std::string file = sound.name;
        for (char& c : file)
            c = char(std::tolower(c));
        const std::string wav = ReadBytes(s_Art + "/sounds/" + file + ".wav");
        const std::string bank(reinterpret_cast<const char*>(media.data), media.size);
        const size_t wavData = wav.find("data"), bankData = bank.find("data");
        ASSERT_NE(wavData, std::string::npos);
        ASSERT_NE(bankData, std::string::npos);
        EXPECT_TRUE(bank.substr(bankData, 8 + sound.samples.size() * 2) == wav.substr(wavData, 8 + sound.samples.size() * 2)) << sound.name;
        manager.ReleaseMedia(source.sourceID, media.bank);
        target->ReleaseObject();
        found->ReleaseObject();
    }
    EXPECT_EQ(events.size(), 10u);
    EXPECT_EQ(manager.PrepareEvents(events), AK::ResultSuccess);
    EXPECT_EQ(manager.UnprepareEvents(events), AK::ResultSuccess);
    manager.Terminate();
}

// The WAV files are the bundle's audio clips: one played by an audio source on awake is heard at
// the loudness it was written with.
TEST_F(ArtTest, AClipPlaysThroughAnAudioSource)
{
    Need({art::Section::Sounds});
    const ToolRun made = MakeBeside("clip",
                                    "scene Assets/Scenes/Clip.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\n"
                                    "audio-listener on Camera\nobject Speaker at 0 0 0\naudio-source on Speaker clip Pickup play-on-awake\n",
                                    "include art-sounds.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "20", "--audio-out",
                                Path("out.wav"), Path("clip")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string wav = ReadBytes(Path("out.wav"));
    const size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    int peak = 0;
    for (size_t at = data + 8; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(wav[at])) | uint16_t(uint8_t(wav[at + 1])) << 8))));
    // Written to peak at 0.8; a mono clip reaches each of the two channels at half its power.
    EXPECT_NEAR(peak / 32768.0, 0.8 * std::sqrt(0.5), 0.03);
}

// The cut-scene plays to a quad's texture with its sound straight to the mix: the player prepares
// it, decodes frame 30, and the mix is not silent.
TEST_F(ArtTest, TheCutsceneClipPlaysItsPictureAndSound)
{
    Need({art::Section::Pictures, art::Section::Media});
    const ToolRun made = MakeBeside("cutscene",
                                    "scene Assets/Scenes/Cutscene.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera orthographic=true\n"
                                    "audio-listener on Camera\nobject Screen at 0 0 0\nmaterial ScreenMaterial shader Reder/Particle\n"
                                    "component SpriteRenderer on Screen m_Sprite=@asset:Tiles m_Materials=[@asset:ScreenMaterial]\n"
                                    "component VideoPlayer on Screen m_VideoClip=@asset:Cutscene m_RenderMode=3 m_TargetMaterialRenderer=@Screen/SpriteRenderer "
                                    "m_TargetMaterialProperty=\"_MainTex\" m_DataSource=0 m_PlayOnAwake=true m_FrameReadyEventEnabled=true "
                                    "m_ControlledAudioTrackCount=1 m_EnabledAudioTracks=[1] m_AudioOutputMode=2\nscript VideoWatcher on Screen\n",
                                    "include art-pictures.txt\ninclude art-media.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "40", "--audio-out",
                                Path("out.wav"), Path("cutscene")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Error"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("video prepared\n"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("video frame 30 hash "), std::string::npos) << played.out;
    const std::string wav = ReadBytes(Path("out.wav"));
    const size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    int peak = 0;
    for (size_t at = data + 8; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(wav[at])) | uint16_t(uint8_t(wav[at + 1])) << 8))));
    EXPECT_GT(peak, 1000) << "the clip's sound is silent";
}

// The clip drawn on GLES over a quad that fills the view keeps its picture upright: the clip's
// top rows are sky (blue above all) and its bottom rows grass (green above all), and so are the
// frame's top and bottom in the middle of the view.
TEST_F(ArtTest, TheCutsceneClipShowsItsSkyAboveItsGrassOnGles)
{
    Need({art::Section::Media});
    const ToolRun made = MakeBeside("cutscene-gles",
                                    "scene Assets/Scenes/CutsceneGles.reder\nobject Camera at 0 0 -10\n"
                                    "component Camera on Camera m_ClearFlags=2 m_BackGroundColor=(1, 0, 1, 1) orthographic=true \"orthographic size\"=5\n"
                                    "object Screen at 0 0 0\nmesh ScreenQuad quad 12 12\nmaterial ScreenMaterial shader Reder/Particle\n"
                                    "component MeshFilter on Screen m_Mesh=@asset:ScreenQuad\ncomponent MeshRenderer on Screen m_Materials=[@asset:ScreenMaterial]\n"
                                    "component VideoPlayer on Screen m_VideoClip=@asset:Cutscene m_RenderMode=3 m_TargetMaterialRenderer=@Screen/MeshRenderer "
                                    "m_TargetMaterialProperty=\"_MainTex\" m_DataSource=0 m_PlayOnAwake=true\n",
                                    "include art-media.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                               "--frames", "3", "--dump-frames", Path("cutscene-frames"), Path("cutscene-gles")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, Path("cutscene-frames/frame-000003.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    auto at = [&](uint32_t y) { return &pixels[(size_t(y) * image.width + image.width / 2) * 3]; };
    const uint8_t* top = at(40);
    const uint8_t* bottom = at(image.height - 40);
    EXPECT_TRUE(top[2] > top[1] && top[1] > top[0]) << "top " << int(top[0]) << " " << int(top[1]) << " " << int(top[2]) << ": not sky";
    EXPECT_TRUE(bottom[1] > bottom[0] && bottom[1] > bottom[2])
        << "bottom " << int(bottom[0]) << " " << int(bottom[1]) << " " << int(bottom[2]) << ": not grass";
}

// The cut-scene drawn on the camera itself, filling the screen, optionally with a white quad of
// the scene (the sprites' shader) as large as the screen between camera and clip. Answers the
// pixels 40 rows from the top and from the bottom, in the middle column.
class ArtCameraPlaneTest : public ArtTest
{
protected:
    std::vector<std::array<uint8_t, 3>> DrawOnCamera(const std::string& name, int renderMode, bool sceneQuad)
    {
        Need({art::Section::Media});
        const std::string quad = sceneQuad ? "object Screen at 0 0 0\nmesh ScreenQuad quad 12 12\nmaterial ScreenMaterial shader Reder/Particle\n"
                                             "component MeshFilter on Screen m_Mesh=@asset:ScreenQuad\n"
                                             "component MeshRenderer on Screen m_Materials=[@asset:ScreenMaterial]\n"
                                           : "";
        const ToolRun made =
            MakeBeside(name,
                       "scene Assets/Scenes/" + name + ".reder\nobject Camera at 0 0 -10\n"
                       "component Camera on Camera m_ClearFlags=2 m_BackGroundColor=(1, 0, 1, 1) orthographic=true \"orthographic size\"=5\n" +
                           quad +
                       "object Player at 0 0 0\ncomponent VideoPlayer on Player m_VideoClip=@asset:Cutscene m_RenderMode=" + std::to_string(renderMode) +
                       " m_TargetCamera=@Camera/Camera m_AspectRatio=5 m_DataSource=0 m_PlayOnAwake=true\n",
                       "include art-media.txt\n");
        EXPECT_EQ(made.exitCode, 0) << made.err;
        const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                                   "--frames", "3", "--dump-frames", Path(name + "-frames"), Path(name)});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, Path(name + "-frames/frame-000003.png").c_str()))
            return {};
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            return {};
        std::vector<std::array<uint8_t, 3>> rows;
        for (uint32_t y : {40u, image.height - 40})
        {
            const uint8_t* p = &pixels[(size_t(y) * image.width + image.width / 2) * 3];
            rows.push_back({p[0], p[1], p[2]});
        }
        return rows;
    }
};

namespace
{
std::string Rgb(const std::array<uint8_t, 3>& c)
{
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

bool IsSky(const std::array<uint8_t, 3>& c)
{
    return c[2] > c[1] && c[1] > c[0];
}

bool IsGrass(const std::array<uint8_t, 3>& c)
{
    return c[1] > c[0] && c[1] > c[2];
}
} // namespace

// The scene's sprites draw after the near plane's picture: they used to paint the screen white.
TEST_F(ArtCameraPlaneTest, TheNearPlaneCutsceneStaysInFrontOfTheSceneOnGles)
{
    const auto rows = DrawOnCamera("cutscene-near", 1, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(IsSky(rows[0])) << "top " << Rgb(rows[0]) << ": not sky";
    EXPECT_TRUE(IsGrass(rows[1])) << "bottom " << Rgb(rows[1]) << ": not grass";
}

// The far plane's picture lies on the far plane itself, where its depth test must still pass.
TEST_F(ArtCameraPlaneTest, TheFarPlaneCutsceneShowsItsSkyAboveItsGrassOnGles)
{
    const auto rows = DrawOnCamera("cutscene-far", 0, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(IsSky(rows[0])) << "top " << Rgb(rows[0]) << ": not sky";
    EXPECT_TRUE(IsGrass(rows[1])) << "bottom " << Rgb(rows[1]) << ": not grass";
}

// The tile library the pictures' description stores, read back by the player: the game finds the
// sheet's tile set by its name in the loaded asset, sized from its texture as its table says, and
// each tile answers the terrain that claims it.
TEST_F(ArtTest, TheStoredTileSetAnswersItsTilesInThePlayer)
{
    Need({art::Section::Pictures});
    const ToolRun made = MakeBeside("tiles",
                                    "scene Assets/Scenes/Tiles.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\n"
                                    "object Probe at 0 0 0\nscript TileSetProbe on Probe setName=\"Tiles\"\n",
                                    "include art-pictures.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--frames", "2", Path("tiles")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    for (const char* fault : {"Error", "Exception"})
        EXPECT_EQ(played.out.find(fault), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("TileSetProbe: Tiles id 0 sheet 137x103 tiles 4x3 size 32x32 spacing 2 margin 1\n"), std::string::npos) << played.out;
    std::istringstream table(ReadBytes(s_Art + "/terrain/tiles.txt"));
    std::string line;
    std::getline(table, line);
    std::getline(table, line);
    std::vector<std::string> names;
    for (std::string name; table >> name;)
        names.push_back(name);
    ASSERT_EQ(names.size(), 12u);
    // The table's names against what the player answers for their tiles: grass tiles are ground
    // that opens upwards, a platform joins only its sides, hazards and water are no terrain.
    const std::map<std::string, std::string> expected = {{"grass-top", "ground 504"}, {"grass-left", "ground 432"}, {"grass-right", "ground 216"},
                                                         {"soil", "ground 511"},      {"rock", "rock 511"},          {"platform", "platform 56"},
                                                         {"spikes", "-"},             {"water", "-"},                {"ice", "ice 511"}};
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto want = expected.find(names[i]);
        if (want == expected.end())
            continue;
        EXPECT_NE(played.out.find("TileSetProbe: tile " + std::to_string(i) + " " + want->second + "\n"), std::string::npos)
            << names[i] << "\n" << played.out;
    }
}

// The game's own Localisation class loads the asset by its name and answers a key in each
// language it ships, German's letters beyond ASCII intact; the switch it ends on is kept.
TEST_F(ArtTest, TheLocalisationAssetAnswersItsKeysInEnglishAndGerman)
{
    Need({art::Section::Pictures, art::Section::Media});
    const ToolRun made = MakeBeside("texts",
                                    "scene Assets/Scenes/Texts.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\n"
                                    "object World at 0 0 0\nscript LocalisationProbe on World key=\"map.world\"\n"
                                    "object Play at 0 0 0\nscript LocalisationProbe on Play key=\"title.play\"\n",
                                    "include art-pictures.txt\ninclude art-media.txt\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--frames", "2", Path("texts")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    for (const char* line : {"LocalisationProbe: 10 map.world Green Hills\n", "LocalisationProbe: 15 map.world Grüne Hügel\n",
                             "LocalisationProbe: 10 title.play Play\n", "LocalisationProbe: 15 title.play Spielen\n", "LocalisationProbe: current 15\n"})
        EXPECT_NE(played.out.find(line), std::string::npos) << line << played.out;
}

// Every character of every text of the Localisation asset's line, in both languages, is in both
// faces.
TEST_F(ArtTest, TheFontsHoldEveryGlyphOfTheLocalisationAsset)
{
    Need({art::Section::Media});
    const std::vector<std::string> lines = Lines(ReadBytes(s_Art + "/art-media.txt"), "scriptable Localisation Localisation ");
    ASSERT_EQ(lines.size(), 1u);
    const std::set<uint32_t> codes = CodePoints(lines[0]);
    EXPECT_EQ(codes.count(0xFC), 1u) << "the second language needs more than ASCII";
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    {
        TextRendering::FontImpl font;
        font.m_ConvertCase = TextRendering::kDynamicFont;
        font.m_FontSize = 16;
        const std::string bytes = ReadBytes(s_Art + "/fonts/" + file);
        font.m_FontData.assign(bytes.begin(), bytes.end());
        font.LoadFontDataFaces();
        ASSERT_FALSE(font.GetFaceCache().empty()) << file;
        for (uint32_t code : codes)
            EXPECT_NE(font.FindFaceForCharacter(0, code), nullptr) << file << " lacks U+" << std::hex << code;
    }
}
