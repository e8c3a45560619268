// The world's sound in the play-through's --audio-out mix: the title's music from the first frame
// on, and each effect starting at the frame the game printed for it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kSamplesPerFrame = kRate / 60;
// The game's frames count the two the UI runs before the host's first tick.
constexpr int kFramesBeforeFirstTick = 2;

// The frame, counted from the first of the play, of a level's trace line: the trace counts its
// frames from the level's start. -1 without both lines.
int LevelTraceFrame(const std::string& out, int map, const std::string& what)
{
    std::smatch start, traced;
    const std::string span = LevelSpan(out, map);
    if (!std::regex_search(out, start, std::regex("menu ([0-9]+) level 0 0 " + std::to_string(map) + "\n")) ||
        !std::regex_search(span, traced, std::regex("level-trace F([0-9]+) " + what + "\n")))
        return -1;
    return std::stoi(start[1]) + std::stoi(traced[1]) - 1;
}

// Whether the trace shows the sound event posted within the two frames up to the printed one (the
// hero's take-off shows up to two frames after its post).
bool PostedBy(const std::string& out, const std::string& eventId, int printed)
{
    const std::regex post("\nsound ([0-9]+) PostEvent " + eventId + " ");
    for (std::sregex_iterator m(out.begin(), out.end(), post), end; m != end; ++m)
        if (const int frame = std::stoi((*m)[1]); frame >= printed - 2 && frame <= printed)
            return true;
    return false;
}
} // namespace

class WorldSoundTest : public WorldPlayTest
{
};

// The title through the third level: the music (the only sound at first, from the first sample)
// holds every second; the hero's jump at the second level's start, that level's pickup and the
// third level's hurt, each posted as its own event ("Play_Jump", "Play_Pickup", "Play_Hurt"), each
// start within two frames of the frame the game printed for it. Other effects (the menus' and the
// market's clicks) may sound elsewhere.
TEST_F(WorldSoundTest, TheMusicPlaysFromTheTitleOnAndTheJumpPickupAndHurtSoundAtTheirFrames)
{
    const std::string wav = s_Root + "/sound.wav";
    const ProcessResult played = Play("sound", 100000, {"--audio-out", wav, "--trace-sound"}, CutInput("# Map 3", 20));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<int16_t> mix = FirstChannel(ReadFile(wav));
    const std::vector<int16_t> music = FirstChannel(ReadFile(s_Root + "/art/sounds/music.wav"));
    ASSERT_GT(mix.size(), size_t(10 * kRate));
    ASSERT_FALSE(music.empty());

    for (size_t second = 0; second + kRate <= mix.size(); second += kRate)
        EXPECT_GT(Rms(mix, second, kRate), 1000.0) << "second " << second / kRate;

    // The music loops end to start from the first sample; where the mix leaves it an effect sounds.
    const auto effectAt = [&](size_t i) { return std::abs(int(mix[i]) - int(music[i % music.size()])) > 600; };
    const int pickup = LevelTraceFrame(played.out, 1, "pickup 0");
    std::smatch jump, hurt;
    ASSERT_TRUE(std::regex_search(played.out, jump, std::regex("\nhero jump ([0-9]+)\n"))) << played.out;
    ASSERT_TRUE(std::regex_search(played.out, hurt, std::regex("level-trace F([0-9]+) hurt "))) << played.out;
    ASSERT_GT(pickup, 0) << played.out;
    struct Effect
    {
        const char* name;
        const char* eventId; // the art's id of its event's name
        int printed;
    };
    const std::vector<Effect> printed{{"jump", "3689126666", std::stoi(jump[1])}, {"pickup", "3860455926", pickup}, {"hurt", "2955259529", std::stoi(hurt[1])}};
    // The sound keeps the host's ticks, which go on while the cut-scene holds the game's frames.
    std::smatch paused, resumed;
    ASSERT_TRUE(std::regex_search(played.out, paused, std::regex("-> video pauses the player at tick ([0-9]+)\n"))) << played.out;
    ASSERT_TRUE(std::regex_search(played.out, resumed, std::regex("-> video resumes the player at tick ([0-9]+)\n"))) << played.out;
    const int heldTicks = std::stoi(resumed[1]) - std::stoi(paused[1]);
    for (const auto& [effect, eventId, frame] : printed)
    {
        EXPECT_TRUE(PostedBy(played.out, eventId, frame)) << effect << " printed at frame " << frame << " posts no event of its own";
        const long expected = long(frame - kFramesBeforeFirstTick + heldTicks - 1) * kSamplesPerFrame;
        const size_t from = size_t(std::max(0L, expected - 2 * kSamplesPerFrame));
        const size_t to = std::min(mix.size(), size_t(expected + 2 * kSamplesPerFrame));
        size_t onset = from;
        while (onset < to && !effectAt(onset))
            ++onset;
        ASSERT_LT(onset, to) << effect << " printed at frame " << frame << " sounds nowhere near it";
        // A start, not the tail of a sound that began earlier.
        bool quietBefore = true;
        for (size_t i = onset >= size_t(kSamplesPerFrame) ? onset - kSamplesPerFrame : 0; i < onset; ++i)
            quietBefore = quietBefore && !effectAt(i);
        EXPECT_TRUE(quietBefore) << effect << " printed at frame " << frame << " starts before the two frames";
    }
}

// The first map's three gems each post the art's pickup as the hero collects them, and its
// results' entries post the art's tally tick and checkpoint chime as they count up: no sound of
// theirs is event 0, which names nothing in the banks.
TEST_F(WorldSoundTest, TheGemsAndTheResultsCountUpPostEventsOfTheBanks)
{
    const ProcessResult played = Play("sound-events", 100000, {"--trace-sound"}, CutInput("# Map 1", 200));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> posts = Lines(played.out, {"sound "});
    const auto count = [&](const std::string& eventId, const std::string& object) {
        return std::count_if(posts.begin(), posts.end(), [&](const std::string& line) {
            return line.find(" PostEvent " + eventId + " " + object + " ") != std::string::npos;
        });
    };
    EXPECT_EQ(count("3860455926", "sound emitter"), 3) << "Play_Pickup, once a gem";
    EXPECT_GE(count("4187510963", "ResultsTime") + count("4187510963", "ResultsGems"), 2) << "Play_TallyTick as the counts start";
    EXPECT_GE(count("2962822744", "Results(Clone)"), 1) << "Play_Checkpoint as the results show";
    for (const char* object : {"ResultsTime", "ResultsGems", "Results(Clone)", "sound emitter"})
        EXPECT_EQ(count("0", object), 0) << object;
}

// The whole play-through's mix: its music and effects, each under full scale, often add up above
// it, and the mix holds them under it; no sample of the file is at full scale.
TEST_F(WorldSoundTest, TheWholeMixStaysUnderFullScale)
{
    const std::string wav = s_Root + "/whole.wav";
    const ProcessResult played = Play("sound-whole", 100000, {"--audio-out", wav});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string bytes = ReadFile(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    size_t full = 0, loud = 0;
    for (size_t at = data + 8; at + 2 <= bytes.size(); at += 2)
    {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        full += sample == 32767 || sample <= -32767;
        loud += std::abs(int(sample)) > 24000;
    }
    EXPECT_GT(loud, 1000u) << "a mix loud enough to need it";
    EXPECT_EQ(full, 0u);
}
