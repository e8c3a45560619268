// reder-player --window plays the mix through ALSA: under a virtual X server of the test's own,
// with an ALSA configuration that sends "default" through the file plugin into a raw file (no
// sound card is needed), the file holds what a person would hear.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "platform/linux/host/HostOptions.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace live_audio_tests
{
ProcessResult RunProgram(std::vector<std::string> arguments, const std::string& folder)
{
    return ::RunProgram(std::move(arguments), folder + "/stdout.txt", folder + "/stderr.txt");
}

// An Xvfb server on a free display, named in DISPLAY while it runs.
class VirtualDisplay
{
public:
    bool Start()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        // No output of the test's: a server left behind by a test that died must not hold the
        // test runner's pipe open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Server, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        while (spawned == 0 && poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (spawned != 0)
            m_Server = 0;
        if (c != '\n' || number.empty())
            return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }

private:
    pid_t m_Server = 0;
};

std::vector<int16_t> LeftChannel(const std::string& bytes, size_t skip)
{
    std::vector<int16_t> left;
    for (size_t at = skip; at + 4 <= bytes.size(); at += 4)
    {
        int16_t sample = 0;
        memcpy(&sample, bytes.data() + at, 2);
        left.push_back(sample);
    }
    return left;
}

// The tone's frequency from the median distance of successive rising zero crossings (placed
// between samples by linear interpolation), so that a silent gap (an under-run, the silence before
// and after the tone) or frames dropped from a full ring do not count. measuredFrames: the frames
// between the crossings taken.
double ToneFrequency(const std::vector<int16_t>& samples, double rate, size_t& measuredFrames)
{
    std::vector<double> periods;
    double previous = -1;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        if (!(samples[i - 1] < 0 && samples[i] >= 0))
            continue;
        const double crossing = double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
        if (previous >= 0)
            periods.push_back(crossing - previous);
        previous = crossing;
    }
    measuredFrames = 0;
    if (periods.empty())
        return 0;
    std::sort(periods.begin(), periods.end());
    const double median = periods[periods.size() / 2];
    for (double period : periods)
        measuredFrames += std::abs(period - median) < 1.0 ? size_t(period) : 0;
    return rate / median;
}

class LiveAudioTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = TestRunFolder() + "/reder-live-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_Root = pattern;
        // The description's shader packs are named from its own folder.
        std::string text = ReadFile(REDER_TONE_DESCRIPTION);
        const std::string relative = "default-resources ../";
        if (size_t at = text.find(relative); at != std::string::npos)
            text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_TONE_DESCRIPTION).parent_path().string() + "/../");
        std::ofstream(s_Root + "/tone.txt") << text;
        const ProcessResult made = RunProgram({REDER_MAKE_BUNDLE, s_Root + "/tone.txt", s_Root + "/tone"}, s_Root);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        std::ofstream(s_Root + "/asound.conf") << "pcm.!default { type file slave { pcm { type null } } file \"" << s_Root
                                               << "/heard.raw\" format \"raw\" }\n";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_Root); }

    void SetUp() override
    {
        if (!m_Display.Start())
            GTEST_SKIP() << "no Xvfb starts here";
        setenv("ALSA_CONFIG_PATH", (s_Root + "/asound.conf").c_str(), 1);
        std::filesystem::remove(s_Root + "/heard.raw");
    }
    void TearDown() override { unsetenv("ALSA_CONFIG_PATH"); }

    ProcessResult PlayTone(std::vector<std::string> extra)
    {
        // A small screen drawn at half size: frames take well under their 60 Hz turn.
    std::vector<std::string> arguments{REDER_PLAYER, "--window", "--gfx", "metal", "--device", "iPhone8,1", "--window-scale", "0.5", "--frames", "30", "--preferences-path", s_Root + "/preferences"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(s_Root + "/tone");
        return RunProgram(arguments, s_Root);
    }

    static std::vector<std::string> AudioLines(const std::string& err)
    {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("audio", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    static std::string s_Root;
    VirtualDisplay m_Display;
};
std::string LiveAudioTest::s_Root;

TEST_F(LiveAudioTest, AWindowPlaysTheToneThroughTheSoundDevice)
{
    const ProcessResult played = PlayTone({"--audio-out", s_Root + "/mix.wav"});
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    ASSERT_FALSE(AudioLines(played.err).empty());
    EXPECT_EQ(AudioLines(played.err)[0], "audio: playing through \"default\" at 48000 Hz, 2 channels");
    size_t measured = 0;
    const double heard = ToneFrequency(LeftChannel(ReadFile(s_Root + "/heard.raw"), 0), 48000, measured);
    EXPECT_GE(measured, 4800u) << "at least a tenth of a second of whole cycles";
    EXPECT_NEAR(heard, 440.0, 4.4);
    // The WAV file is written beside the live output, as headless.
    const double written = ToneFrequency(LeftChannel(ReadFile(s_Root + "/mix.wav"), 44), 48000, measured);
    EXPECT_NEAR(written, 440.0, 4.4);
}

TEST_F(LiveAudioTest, AMissingDeviceOrNoLiveOutputPlaysSilentlyAfterOneLine)
{
    const struct
    {
        std::vector<std::string> options;
        const char* line;
    } cases[] = {
        {{"--audio-device", "no-such-device"}, "audio: no sound device \"no-such-device\" (cannot open: No such file or directory); playing silently"},
        {{"--audio", "none"}, "audio: live output is off (--audio none); playing silently"},
    };
    for (const auto& test : cases)
    {
        const ProcessResult played = PlayTone(test.options);
        EXPECT_EQ(played.exitCode, 0) << played.err;
        EXPECT_NE(played.out.find("reder-player: 30 frames"), std::string::npos) << played.out;
        EXPECT_EQ(AudioLines(played.err), std::vector<std::string>{test.line});
        EXPECT_FALSE(std::filesystem::exists(s_Root + "/heard.raw")) << "the default device stays closed";
    }
}

// A slow machine's window: every frame takes a fifteenth of a second, four times the 60 Hz
// turn, so each frame mixes 3200 frames at once. A minute of a looping tone is heard whole: no
// under-run, a minute of sound and no more than the window ran (within 1%), and no gap of more
// than 5 ms while it plays.
TEST_F(LiveAudioTest, ASlowWindowPlaysAMinuteOfSoundWithoutAGap)
{
    std::string text = ReadFile(s_Root + "/tone.txt");
    const std::string speaker = "clip Tone play-on-awake";
    const size_t at = text.find(speaker);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, speaker.size(), "clip Tone loop play-on-awake");
    std::ofstream(s_Root + "/loop.txt") << text;
    const ProcessResult made = RunProgram({REDER_MAKE_BUNDLE, s_Root + "/loop.txt", s_Root + "/loop"}, s_Root);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ofstream(s_Root + "/asound-wav.conf") << "pcm.!default { type file slave { pcm { type null } } file \"" << s_Root
                                               << "/heard.wav\" format \"wav\" }\n";
    setenv("ALSA_CONFIG_PATH", (s_Root + "/asound-wav.conf").c_str(), 1);

    constexpr int kFramesPerSecond = 15;
    const ProcessResult played = RunProgram({REDER_PLAYER, "--window", "--gfx", "metal", "--device", "iPhone8,1", "--window-scale", "0.5", "--throttle-fps",
                                             std::to_string(kFramesPerSecond), "--show-fps", "--frames", std::to_string(60 * kFramesPerSecond),
                                             "--preferences-path", s_Root + "/preferences", s_Root + "/loop"},
                                            s_Root);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err.find("audio under-run"), std::string::npos) << played.err;
    const std::string rates = [&] {
        std::string lines;
        std::istringstream in(played.out);
        for (std::string line; std::getline(in, line);)
            lines += line.rfind("fps ", 0) == 0 ? line + "\n" : "";
        return lines;
    }();

    // The minute's sound is all there, and no more than the window ran: a machine too busy to
    // keep 15 frames a second (a sanitizer build, a loaded runner) runs the minute longer, and the
    // device plays on through the late frames.
    double windowSeconds = 0.0;
    std::istringstream rateLines(rates);
    for (std::string line; std::getline(rateLines, line);)
    {
        const size_t in = line.find(" frames in ");
        if (in != std::string::npos)
            windowSeconds += std::atof(line.c_str() + in + std::strlen(" frames in "));
    }
    ASSERT_GE(windowSeconds, 59.0) << rates;
    const std::vector<int16_t> heard = LeftChannel(ReadFile(s_Root + "/heard.wav"), 44);
    EXPECT_GE(double(heard.size()) / 48000.0, 60.0 * 0.99) << rates;
    EXPECT_LE(double(heard.size()) / 48000.0, windowSeconds * 1.01) << rates;
    size_t first = 0, last = heard.size();
    while (first < last && heard[first] == 0)
        ++first;
    while (last > first && heard[last - 1] == 0)
        --last;
    size_t longestSilence = 0, silence = 0;
    for (size_t i = first; i < last; ++i)
    {
        silence = heard[i] == 0 ? silence + 1 : 0;
        longestSilence = std::max(longestSilence, silence);
    }
    std::printf("heard %.3f s, the tone for %.3f s, its longest silence %zu frames\n", double(heard.size()) / 48000.0, double(last - first) / 48000.0,
                longestSilence);
    EXPECT_LE(longestSilence, 48000u * 5 / 1000) << "frames of silence while the tone plays";
    EXPECT_GT(last - first, size_t(48000) * 59) << "the tone plays all along";
}

TEST(LiveAudioOptions, AWindowPlaysThroughTheDefaultDeviceUnlessToldOtherwise)
{
    const struct
    {
        std::vector<const char*> arguments;
        HostOptionsResult result;
        bool live;
        const char* device;
        const char* error;
    } cases[] = {
        {{"--window"}, HostOptionsResult::Run, true, "default", ""},
        {{}, HostOptionsResult::Run, false, "default", ""},
        {{"--window", "--audio", "none"}, HostOptionsResult::Run, false, "default", ""},
        {{"--window", "--audio=alsa", "--audio-device", "plughw:1,0"}, HostOptionsResult::Run, true, "plughw:1,0", ""},
        {{"--audio", "none"}, HostOptionsResult::Run, false, "default", ""},
        {{"--audio", "alsa"}, HostOptionsResult::Error, false, "default", "--audio alsa needs --window"},
        {{"--window", "--audio", "pulse"}, HostOptionsResult::Error, false, "default", "--audio expects alsa or none, got 'pulse'"},
        {{"--window", "--audio-device="}, HostOptionsResult::Error, false, "default", "option '--audio-device' needs a value"},
    };
    for (const auto& test : cases)
    {
        std::vector<const char*> argv{"reder-player"};
        argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
        argv.push_back("bundle");
        HostOptions options;
        std::string error;
        EXPECT_EQ(ParseHostOptions(int(argv.size()), argv.data(), options, error), test.result) << error;
        EXPECT_EQ(error, test.error);
        if (test.result != HostOptionsResult::Run)
            continue;
        EXPECT_EQ(options.UsesLiveAudio(), test.live) << test.arguments.size();
        EXPECT_EQ(options.audioDevice, test.device);
    }
    EXPECT_NE(std::string(GetHostUsageText()).find("--audio-device NAME"), std::string::npos);
}
} // namespace live_audio_tests
