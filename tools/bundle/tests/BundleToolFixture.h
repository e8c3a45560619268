// The fixture of the tool tests: reder-make-bundle and reder-player run as a person runs them,
// in a fresh folder for each test.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <png.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace
{
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class BundleToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-bundle-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        // The players' default data and caches folders are the test's own: the game's stores
        // write there, never into the user's folders.
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("caches").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    std::string Path(const std::string& name) const { return m_Root + "/" + name; }

    ToolRun Run(std::vector<std::string> arguments)
    {
        const std::string outPath = Path("stdout.log");
        const std::string errPath = Path("stderr.log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ToolRun result;
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << argv[0];
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child)
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadBytes(outPath);
        result.err = ReadBytes(errPath);
        return result;
    }

    // Writes the description into the test's folder and makes its bundle there.
    ToolRun Make(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name + ".txt")) << text;
        return Run({REDER_MAKE_BUNDLE, Path(name + ".txt"), Path(name)});
    }

    ToolRun Play(const std::string& bundle, int frames)
    {
        return Run({REDER_PLAYER, "--preferences-path", Path("preferences"), bundle, "--frames", std::to_string(frames)});
    }

    std::string m_Root;
};

namespace
{
// A description of the tool's own folder.
std::string Description(const std::string& name)
{
    return std::string(REDER_BUNDLE_DESCRIPTIONS) + "/" + name;
}

// An 8-bit RGBA PNG, top row first, as image tools write them.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The RGB of one pixel of an 8-bit RGBA PNG (top row first); all -1 when it cannot be read.
std::vector<int> PngPixel(const std::string& path, int x, int y)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {-1, -1, -1};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || x >= int(image.width) || y >= int(image.height))
        return {-1, -1, -1};
    const uint8_t* p = pixels.data() + (size_t(y) * image.width + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

} // namespace
