#include "platform/linux/player/tests/WorldPlay.h"
#include <png.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include "tests/support/TestRunFolder.h"

std::vector<std::string> Lines(const std::string& text, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        for (const std::string& prefix : prefixes)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
    return lines;
}

std::vector<std::string> Screens(const std::string& text)
{
    std::vector<std::string> screens;
    const std::regex screen("menu [0-9]+ (.*)");
    for (const std::string& line : Lines(text, {"menu "}))
    {
        std::smatch m;
        if (std::regex_match(line, m, screen))
            screens.push_back(m[1]);
    }
    return screens;
}

std::string LevelSpan(const std::string& text, int map)
{
    const std::string address = "0 0 " + std::to_string(map) + "\n";
    const size_t begin = text.find(" level " + address);
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find(" results " + address, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::vector<uint8_t> FramePixels(const std::string& path, uint32_t& width, uint32_t& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return read ? rgb : std::vector<uint8_t>();
}

int CountColour(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, std::array<int, 3> colour, int x0, int y0, int x1, int y1, int tolerance)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min<int>(int(height), y1); ++y)
        for (int x = std::max(0, x0); x < std::min<int>(int(width), x1); ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            n += std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance && std::abs(p[2] - colour[2]) <= tolerance;
        }
    return n;
}

std::string ThirdRate(const std::string& input)
{
    std::istringstream in(ReadFile(input));
    std::ostringstream out;
    const std::regex offset("@\\+([0-9]+) (.*)");
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (std::regex_match(line, m, offset))
            out << "@+" << std::max(1, (std::stoi(m[1]) + 1) / 3) << " " << m[2].str() << "\n";
        else
            out << line << "\n";
    }
    const std::string path = input + ".third";
    std::ofstream(path) << out.str();
    return path;
}

std::vector<int16_t> FirstChannel(const std::string& bytes)
{
    const size_t format = bytes.find("fmt "), data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos || data + 8 > bytes.size())
        return {};
    uint16_t channels = 0;
    uint32_t size = 0;
    std::memcpy(&channels, bytes.data() + format + 10, 2);
    std::memcpy(&size, bytes.data() + data + 4, 4);
    size = uint32_t(std::min<size_t>(size, bytes.size() - data - 8));
    std::vector<int16_t> samples;
    for (size_t at = data + 8; channels > 0 && at + 2u * channels <= data + 8 + size; at += 2u * channels)
    {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        samples.push_back(sample);
    }
    return samples;
}

double Rms(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    double power = 0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i)
        power += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(power / double(count)) : 0.0;
}

std::string WorldPlayTest::s_Root;
std::string WorldPlayTest::s_Bundle;
std::string WorldPlayTest::s_Input;

void WorldPlayTest::SetUpTestSuite()
{
    std::string pattern = TestRunFolder() + "/reder-world-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s_Root = pattern;
    const std::string art = s_Root + "/art";
    ProcessResult made = RunProgram({REDER_MAKE_ART, art}, s_Root + "/art-tool.out", s_Root + "/art-tool.err");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // As scripts/play does: the description and its folder beside the content, the shader packs
    // where they are.
    const std::filesystem::path descriptions = std::filesystem::path(REDER_WORLD_DESCRIPTION).parent_path();
    std::filesystem::copy(descriptions / "world", art + "/world", std::filesystem::copy_options::recursive);
    std::string text = ReadFile(REDER_WORLD_DESCRIPTION);
    const std::string relative = "default-resources ../";
    const size_t at = text.find(relative);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, relative.size(), "default-resources " + descriptions.string() + "/../");
    std::ofstream(art + "/world.txt") << text;
    s_Bundle = s_Root + "/world";
    ProcessResult bundled = RunProgram({REDER_MAKE_BUNDLE, art + "/world.txt", s_Bundle}, s_Root + "/bundle-tool.out", s_Root + "/bundle-tool.err");
    ASSERT_EQ(bundled.exitCode, 0) << bundled.err;
    s_Input = art + "/world/world.input";
}

void WorldPlayTest::TearDownTestSuite()
{
    std::filesystem::remove_all(s_Root);
}

ProcessResult WorldPlayTest::Play(const std::string& folders, int frames, const std::vector<std::string>& options, const std::string& input)
{
    const std::string at = s_Root + "/" + folders;
    std::vector<std::string> command{REDER_PLAYER, "--preferences-path", at + "/preferences", "--persistent-data-path", at + "/data", "--caches-path", at + "/caches",
                                     "--device", "iPhone8,1", "--fixed-step", "60", "--frames", std::to_string(frames), "--script", input.empty() ? s_Input : input};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(s_Bundle);
    return RunProgram(command, at + "-run.out", at + "-run.err");
}

std::string WorldPlayTest::CutInput(const std::string& marker, int after)
{
    const std::string text = ReadFile(s_Input);
    const size_t at = text.find("\n" + marker);
    EXPECT_NE(at, std::string::npos) << marker;
    const std::string path = s_Root + "/cut-" + std::to_string(std::hash<std::string>()(marker)) + "-" + std::to_string(after) + ".input";
    std::ofstream(path) << text.substr(0, at) << "\n@+" << after << " quit\n";
    return path;
}

std::string WorldPlayTest::StartInput(const std::string& name, const std::string& more)
{
    // The first map's block opens with the panel's two touch lines.
    const std::string text = ReadFile(s_Input);
    const size_t at = text.find("\n# Map 0");
    EXPECT_NE(at, std::string::npos);
    std::istringstream block(at == std::string::npos ? std::string() : text.substr(at));
    std::string panel;
    int touches = 0;
    for (std::string line; touches < 2 && std::getline(block, line);)
        if (line.compare(0, 2, "@+") == 0)
        {
            panel += line + "\n";
            ++touches;
        }
    // The level shows once the transition's fade has covered the map and uncovered the level:
    // the first line waits that much longer, so `more` is timed from the level's start.
    std::string timed = more;
    std::smatch first;
    if (std::regex_search(timed, first, std::regex("^@\\+([0-9]+) ")))
        timed.replace(0, size_t(first.length(0)), "@+" + std::to_string(std::stoi(first[1]) + kLevelFadeFrames) + " ");
    return TitleInput(name, panel + timed);
}

std::string WorldPlayTest::TitleInput(const std::string& name, const std::string& more)
{
    const std::string text = ReadFile(s_Input);
    const size_t at = text.find("\n# Map 0");
    EXPECT_NE(at, std::string::npos);
    const std::string path = s_Root + "/" + name + ".input";
    std::ofstream(path) << text.substr(0, at + 1) << more;
    return path;
}

DrawnScreens WorldPlayTest::Draw(const std::string& folders, const std::string& input, const std::vector<std::pair<std::string, int>>& screens,
                                  const std::vector<std::string>& options)
{
    DrawnScreens result;
    std::vector<std::string> stepped{"--fixed-step", "20"};
    stepped.insert(stepped.end(), options.begin(), options.end());
    const ProcessResult headless = Play(folders + "-lines", 100000, stepped, input);
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    std::string at;
    int last = 0;
    for (const auto& [screen, late] : screens)
    {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(headless.out, m, std::regex("menu ([0-9]+) " + screen + "\n"))) << screen << "\n" << headless.out;
        result.lines[screen] = m.empty() ? 0 : std::stoi(m[1]);
        const int frame = result.lines[screen] + late;
        result.frames[screen].push_back(frame);
        last = std::max(last, frame);
        at += (at.empty() ? "" : ",") + std::to_string(frame);
    }
    // GL draws every frame: none past the last one asked for. The dump counts the game's frames,
    // the run the host's ticks, which go on while a video holds the game (and the game's count
    // starts two frames ahead).
    int held = 0;
    const std::regex pause("-> video (pauses|resumes) the player at tick ([0-9]+)\n");
    for (std::sregex_iterator it(headless.out.begin(), headless.out.end(), pause), end; it != end; ++it)
        held += ((*it)[1] == "pauses" ? -1 : 1) * std::stoi((*it)[2]);
    result.dir = s_Root + "/" + folders + "-frames";
    stepped.insert(stepped.end(), {"--gfx", "gles3", "--dump-frames", result.dir, "--dump-frames-at", at});
    result.drawn = Play(folders, last + held + 3, stepped, input);
    if (result.drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        return result;
    result.onGL = true;
    EXPECT_EQ(result.drawn.exitCode, 0) << result.drawn.err;
    // The GL run prints the same screens at the same frames.
    for (const auto& [screen, line] : result.lines)
        EXPECT_NE(result.drawn.out.find("menu " + std::to_string(line) + " " + screen + "\n"), std::string::npos) << screen;
    return result;
}

void DrawnScreens::Load(const std::string& screen, size_t index, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) const
{
    const auto found = frames.find(screen);
    ASSERT_TRUE(found != frames.end()) << screen;
    ASSERT_LT(index, found->second.size()) << screen;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", found->second[index]);
    rgb = FramePixels(dir + name, width, height);
    ASSERT_FALSE(rgb.empty()) << dir + name;
    ASSERT_EQ(width, 750u) << screen;
    ASSERT_EQ(height, 1334u) << screen;
}
