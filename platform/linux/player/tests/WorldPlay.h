// The sample world end to end, shared by the world's test files: reder-make-art writes the
// content, the world's description is built beside it as scripts/play builds it, and
// reder-player plays it headless under the world's scripted input (or a cut of it).
#pragma once
#include <gtest/gtest.h>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/ChildProcess.h"

// The lines of the text that start with one of the prefixes, frame numbers left in.
std::vector<std::string> Lines(const std::string& text, const std::vector<std::string>& prefixes);
// "menu F what" without its frame.
std::vector<std::string> Screens(const std::string& text);
// The output printed while map M's level runs: from its "level 0 0 M" line to its results line.
std::string LevelSpan(const std::string& text, int map);
// A frame's pixels as RGB rows from the top; empty when the file is no readable PNG.
std::vector<uint8_t> FramePixels(const std::string& path, uint32_t& width, uint32_t& height);
// Pixels within `tolerance` of the colour in [x0, x1) x [y0, y1) (rows from the top) of RGB pixels.
int CountColour(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, std::array<int, 3> colour, int x0, int y0, int x1, int y1,
                int tolerance = 24);
// The input file with every line's frame offset divided by three, for a play at --fixed-step 20
// (GL draws every frame) on the same schedule in seconds; the new file's path.
std::string ThirdRate(const std::string& input);
// The samples of a 16-bit WAV file's first channel; empty when it has no "data" chunk.
std::vector<int16_t> FirstChannel(const std::string& bytes);
// The root mean square of samples [from, from + count).
double Rms(const std::vector<int16_t>& samples, size_t from, size_t count);

// A play-through drawn on OpenGL ES: a headless run finds the line each screen prints, then a GL
// run of the same input dumps the frames asked for past them and ends after the last.
struct DrawnScreens
{
    bool onGL = false;                              // false: this machine has no Mesa context (outside CI)
    std::map<std::string, int> lines;               // the frame of each screen's line
    std::map<std::string, std::vector<int>> frames; // the frames dumped for each screen, in the order asked
    std::string dir;                                // where they are
    ProcessResult drawn;                            // the GL run
    // The `index`th frame dumped for the screen: RGB rows from the top, the frame's size asserted.
    void Load(const std::string& screen, size_t index, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) const;
};

class WorldPlayTest : public testing::Test
{
protected:
    // The frames the screen transition's fade adds to a level's start after the panel's tap.
    static constexpr int kLevelFadeFrames = 28;

    // The content and the world's bundle, once for each suite.
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // A play-through with its own preference, data and cache folders under the suite's root, the
    // world's whole input (it quits after the last results) or `input`, and more player options.
    static ProcessResult Play(const std::string& folders, int frames, const std::vector<std::string>& options = {}, const std::string& input = "");
    // The world's input up to the block that starts with `marker` (e.g. "# Map 1"), then a quit
    // `after` frames later; the file's path.
    static std::string CutInput(const std::string& marker, int after);
    // A start that goes straight into the level the map opens on: the world's input through the
    // title and the cut-scene, the first map's tap on its level panel, then `more` (event lines,
    // a quit among them), its first line kLevelFadeFrames later than it says; the file's path.
    static std::string StartInput(const std::string& name, const std::string& more);
    // The world's input through the title and the cut-scene, then `more`; the file's path.
    static std::string TitleInput(const std::string& name, const std::string& more);
    // Plays `input` at 20 frames a second with the folders `folders` (and more player options),
    // dumping for each entry the frame `late` past its screen's line.
    static DrawnScreens Draw(const std::string& folders, const std::string& input, const std::vector<std::pair<std::string, int>>& screens,
                             const std::vector<std::string>& options = {});

    static std::string s_Root;
    static std::string s_Bundle;
    static std::string s_Input;
};
