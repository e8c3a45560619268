// The sample world's options: the pause menu's switches store the player's choices, so taps on
// them turn the subtitles off in the option store's shared record and the sound effects' volume
// off in the preferences.
#include <fstream>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldOptionsTest : public WorldPlayTest
{
protected:
    static std::string Stored(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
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
} // namespace
