// The sample world's options: the pause menu's switches and those of the settings menu its
// Options opens store the player's choices, so taps on them turn the subtitles off in the option
// store's shared record, the controls' layout on in the platform's record and the sound effects
// off, which leaves the mix to the music.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldOptionsTest : public WorldPlayTest
{
protected:
    static constexpr int kRate = 48000;
    static constexpr int kSamplesPerFrame = kRate / 60;
    // The game's frames count the two the UI runs before the host's first tick.
    static constexpr int kFramesBeforeFirstTick = 2;

    static std::string Stored(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The input with `lines` after its first line that starts with `marker`; the new file's path.
    static std::string Inserted(const std::string& input, const std::string& marker, const std::string& lines)
    {
        std::string text = Stored(input);
        const size_t at = text.find("\n" + marker);
        EXPECT_NE(at, std::string::npos) << marker;
        const size_t end = at == std::string::npos ? text.size() : text.find('\n', at + 1) + 1;
        text.insert(end, lines);
        const std::string path = input + ".options";
        std::ofstream(path) << text;
        return path;
    }
};

// The pause button opens the menu; once it has scaled in, a tap on the Subtitles switch (the
// menu's bottom row) and one on the Sound effects switch above it turn both off.
TEST_F(WorldOptionsTest, TapsOnThePauseMenusSwitchesStoreTheChoices)
{
    const std::string taps = "@+58 touch 3 began 335 40\n@+2 touch 3 ended 335 40\n"
                             "@+30 touch 30 began 274 496\n@+2 touch 30 ended 274 496\n"
                             "@+6 touch 31 began 274 444\n@+2 touch 31 ended 274 444\n@+30 quit\n";
    const ProcessResult played = Play("options", 100000, {}, StartInput("options", taps));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find(" ui PauseMenu\n"), std::string::npos) << played.out;
    const std::string shared = Stored(s_Root + "/options/data/options/options_shared");
    const std::string flag = std::string("flagA\0", 6);
    const size_t at = shared.find(flag);
    ASSERT_NE(at, std::string::npos) << "the shared record is stored";
    ASSERT_LE(at + flag.size() + 4, shared.size());
    EXPECT_EQ(shared.compare(at + flag.size(), 4, std::string(4, '\0')), 0) << "subtitles off";
    const std::string prefs = Stored(s_Root + "/options/preferences/com.Reder.Reder-World.json");
    EXPECT_NE(prefs.find("\"soundVolume\":0}"), std::string::npos) << prefs;
}

// The map 0 pause menu's Options opens the settings menu over it; once it has scaled in, taps on
// its Subtitles and Controls rows and on its Sound effects switch, then its Back button, before
// the world's input closes the pause menu. The choices are stored, and past them the jump, the
// pickup and the hurt of the next levels leave the mix to the music, which plays on.
TEST_F(WorldOptionsTest, TheSettingsMenusSwitchesStoreTheChoicesAndTheEffectsGoQuiet)
{
    const std::string taps = "@+30 touch 40 began 187 385\n@+2 touch 40 ended 187 385\n"
                             "@+30 touch 41 began 282 234\n@+2 touch 41 ended 282 234\n"
                             "@+8 touch 42 began 282 297\n@+2 touch 42 ended 282 297\n"
                             "@+8 touch 43 began 282 391\n@+2 touch 43 ended 282 391\n"
                             "@+8 touch 44 began 187 471\n@+2 touch 44 ended 187 471\n";
    const std::string wav = s_Root + "/settings.wav";
    const std::string input = Inserted(CutInput("# Map 3", 20), "# Map 0, the pause menu opening", taps);
    const ProcessResult played = Play("settings", 100000, {"--audio-out", wav}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("rror"), std::string::npos) << played.out;
    const std::string data = s_Root + "/settings/data/options/";
    const std::string shared = Stored(data + "options_shared");
    const std::string flag = std::string("flagA\0", 6);
    const size_t at = shared.find(flag);
    ASSERT_NE(at, std::string::npos) << "the shared record is stored";
    EXPECT_EQ(shared.compare(at + flag.size(), 4, std::string(4, '\0')), 0) << "subtitles off";
    std::string platform;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename() != "options_shared")
            platform = Stored(entry.path());
    const std::string value = std::string("value\0\1\0\0\0", 10);
    EXPECT_NE(platform.find(value), std::string::npos) << "the controls' layout 1";
    const std::string prefs = Stored(s_Root + "/settings/preferences/com.Reder.Reder-World.json");
    EXPECT_NE(prefs.find("\"soundVolume\":0}"), std::string::npos) << prefs;

    const std::vector<int16_t> mix = FirstChannel(ReadFile(wav));
    const std::vector<int16_t> music = FirstChannel(ReadFile(s_Root + "/art/sounds/music.wav"));
    ASSERT_GT(mix.size(), size_t(10 * kRate));
    ASSERT_FALSE(music.empty());
    for (size_t second = 0; second + kRate <= mix.size(); second += kRate)
        EXPECT_GT(Rms(mix, second, kRate), 1000.0) << "the music in second " << second / kRate;
    // The effects' frames as the mix counts them: the sound keeps the host's ticks, which go on
    // while the cut-scene holds the game's frames.
    std::smatch jump, pickup, hurt, paused, resumed;
    ASSERT_TRUE(std::regex_search(played.out, jump, std::regex("\nhero jump ([0-9]+)\n"))) << played.out;
    ASSERT_TRUE(std::regex_search(played.out, hurt, std::regex("level-trace F([0-9]+) hurt "))) << played.out;
    const std::string second = LevelSpan(played.out, 1);
    ASSERT_TRUE(std::regex_search(played.out, pickup, std::regex("menu ([0-9]+) level 0 0 1\n"))) << played.out;
    std::smatch picked;
    ASSERT_TRUE(std::regex_search(second, picked, std::regex("level-trace F([0-9]+) pickup 0\n"))) << second;
    ASSERT_TRUE(std::regex_search(played.out, paused, std::regex("-> video pauses the player at tick ([0-9]+)\n"))) << played.out;
    ASSERT_TRUE(std::regex_search(played.out, resumed, std::regex("-> video resumes the player at tick ([0-9]+)\n"))) << played.out;
    const int heldTicks = std::stoi(resumed[1]) - std::stoi(paused[1]);
    for (const int frame : {std::stoi(jump[1]), std::stoi(pickup[1]) + std::stoi(picked[1]) - 1, std::stoi(hurt[1])})
    {
        const long start = long(frame - kFramesBeforeFirstTick + heldTicks - 3) * kSamplesPerFrame;
        ASSERT_GT(start, 0);
        int most = 0;
        for (long i = start; i < start + kRate / 2 && i < long(mix.size()); ++i)
            most = std::max(most, std::abs(int(mix[size_t(i)]) - int(music[size_t(i) % music.size()])));
        EXPECT_LT(most, 64) << "the mix is the music's alone at frame " << frame;
    }
}

// The settings menu's two bottom corners feed the cheat input: opened from the map 0 pause menu,
// the unlock sequence tapped on them marks every map of the world completed, which the map shows
// when it opens after the run.
TEST_F(WorldOptionsTest, TheSettingsMenusCornersTakeTheUnlockSequence)
{
    std::string taps = "@+30 touch 40 began 187 385\n@+2 touch 40 ended 187 385\n";
    int id = 140;
    for (const int value : {1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0})
    {
        const std::string at = value == 1 ? " 322 483\n" : " 53 483\n";
        taps += (id == 140 ? "@+30" : "@+6") + std::string(" touch ") + std::to_string(id) + " began" + at;
        taps += "@+2 touch " + std::to_string(id) + " ended" + at;
        ++id;
    }
    taps += "@+8 touch 44 began 187 471\n@+2 touch 44 ended 187 471\n";
    const std::string input = Inserted(CutInput("# Map 2", 20), "# Map 0, the pause menu opening", taps);
    const ProcessResult played = Play("cheat", 100000, {}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> maps = Lines(played.out, {"map nodes"});
    ASSERT_GE(maps.size(), 2u) << played.out;
    EXPECT_EQ(maps[0], "map nodes open locked locked locked locked");
    EXPECT_EQ(maps[1], "map nodes done done done done done") << played.out;
}
} // namespace
