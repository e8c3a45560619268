// Sound banks written by reder-make-bundle into the streaming assets and loaded by name by a
// script in reder-player.
#include <algorithm>
#include <cstring>
#include <fstream>
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
std::vector<std::string> BankLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("bank ", 0) == 0 || line.rfind("unload ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The largest magnitude among a 16-bit WAV file's samples (0 when it has none).
int PeakOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (size_t at = 44; at + 2 <= bytes.size(); at += 2)
    {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
}
} // namespace

TEST_F(BundleToolTest, GeneratedBanksLoadByNameInThePlayerTheSameEachRun)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("sound-banks.txt"), Path("banks")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(Path("banks/Data/Raw/Audio/Level.bnk")));
    const std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "5",
                                                Path("banks")};
    const ToolRun first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Three sounds, the play action, the event, the bus and the attenuation; three media.
    const std::vector<std::string> expected = {"bank Init.bnk 1", "bank Level.bnk 1 objects 7 media 3", "bank Level.bnk 69", "unload Level.bnk 1"};
    EXPECT_EQ(BankLines(first.out), expected) << first.out;
    EXPECT_EQ(BankLines(Run(arguments).out), expected);
    // The probe posts the level bank's play event: its half-scale tone is in the mix until the
    // bank's unload a frame later stops it.
    std::vector<std::string> recorded = arguments;
    recorded.insert(recorded.end() - 1, {"--audio-out", Path("mix.wav")});
    ASSERT_EQ(Run(recorded).exitCode, 0);
    EXPECT_GT(PeakOf(Path("mix.wav")), 12000);
    // A second build keeps files of the game's own in the streaming assets.
    std::ofstream(Path("banks/Data/Raw/Audio/Game.txt")) << "kept";
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("sound-banks.txt"), Path("banks")}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("banks/Data/Raw/Audio/Game.txt")));
}

TEST_F(BundleToolTest, SoundBankNamesArePlainBankFileNames)
{
    for (const char* line : {"soundbank ../Level.bnk generate", "soundbank Level generate", "soundbank Level.bnk make", "soundbank Level.bnk generate sounds 0",
                             "soundbank Level.bnk from", "soundbank Level.bnk from a.bnk b.bnk", "soundbank ../Level.bnk from a.bnk"})
    {
        const ToolRun made = Make("bad", std::string(line) + "\n");
        EXPECT_NE(made.exitCode, 0) << line;
        EXPECT_NE(made.err.find("bad.txt:1: soundbank"), std::string::npos) << made.err;
    }
}

// A bank file of the description's folder lands in the streaming assets byte for byte; one that
// is missing or outside the folder is refused by its line.
TEST_F(BundleToolTest, ACopiedSoundBankKeepsItsBytes)
{
    std::filesystem::create_directories(Path("sounds"));
    const std::string bytes("BKHD\x08\0\0\0\x87\0\0\0\x01\0\0\0", 16);
    std::ofstream(Path("sounds/Effects.bnk"), std::ios::binary) << bytes;
    ToolRun made = Make("copied", "soundbank Effects.bnk from sounds/Effects.bnk\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ifstream in(Path("copied/Data/Raw/Audio/Effects.bnk"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
    for (const char* line : {"soundbank Effects.bnk from sounds/Missing.bnk", "soundbank Effects.bnk from ../Effects.bnk"})
    {
        made = Make("refused", std::string(line) + "\n");
        EXPECT_NE(made.exitCode, 0) << line;
        EXPECT_NE(made.err.find("refused.txt:1: "), std::string::npos) << made.err;
    }
}
