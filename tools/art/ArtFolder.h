// The output folder of the generator: writes its files and keeps the bundle description lines
// that name them ("art.txt", read through `include` by the sample's own descriptions), so every
// picture is written once and described once.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "tools/art/Canvas.h"

namespace art
{
// How a sprite is cut: its pivot (0..1 from the bottom left) and a nine-slice border in pixels on
// every side (0: none). Every texture clamps: a sprite that wrapped would blend its far edge into
// its near one under bilinear filtering (a seam along the top of a parallax layer).
struct SpriteLook
{
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    int border = 0;
};

// The parts of the description, each written as "art-NAME.txt" and included by "art.txt".
enum class Section
{
    Pictures,
    Poses,
    Sounds,
    Media,
};

class ArtFolder
{
public:
    explicit ArtFolder(std::string root) : m_Root(std::move(root)) {}

    // Makes RELATIVE's folders; false with a message when it cannot.
    bool Prepare(const std::string& relative);
    bool WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes);
    bool WriteText(const std::string& relative, const std::string& text);
    // A picture that only a pose document or an atlas uses.
    bool WritePicture(const std::string& relative, const Canvas& picture);
    // A picture the game draws as a sprite of its own: a texture line "NAMETexture" and a sprite
    // line NAME of the pictures.
    bool WriteSprite(const std::string& name, const std::string& relative, const Canvas& picture, SpriteLook look = {});
    void Describe(Section section, const std::string& line) { m_Description[section].push_back(line); }
    // art.txt and its parts; false with the error.
    bool WriteDescription();

    size_t SpriteCount() const { return m_Sprites; }
    const std::string& Error() const { return m_Error; }
    // Keeps the message as the error and answers false.
    bool Fail(const std::string& message) { return m_Error = message, false; }
    size_t FileCount() const { return m_Files; }

private:
    std::string m_Root;
    size_t m_Sprites = 0;
    std::map<Section, std::vector<std::string>> m_Description;
    std::string m_Error;
    size_t m_Files = 0;
};

// The first line of art.txt, by which the tool knows a folder it wrote.
constexpr const char* kDescriptionHeader = "# The sample content's assets, written by reder-make-art";

// Numbers as the documents write them: fixed, at most three decimals, no trailing zeros.
std::string Number(double value);
} // namespace art
