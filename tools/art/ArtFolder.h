// The output folder of the generator: writes its files and keeps the bundle description lines
// that name them ("art.txt", read through `include` by the sample's own descriptions), so every
// picture is written once and described once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "tools/art/Canvas.h"

namespace art
{
struct SpriteEntry
{
    std::string name;
    std::string file; // relative to the folder
    int width = 0;
    int height = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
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
    // A picture the game draws as a sprite of its own: a texture line and a sprite line; a border
    // above 0 (pixels on every side) makes it a nine-slice sprite that stretches without its frame.
    bool WriteSprite(const std::string& name, const std::string& relative, const Canvas& picture, float pivotX = 0.5f, float pivotY = 0.5f,
                     int border = 0);
    void Describe(const std::string& line) { m_Description.push_back(line); }

    const std::vector<SpriteEntry>& Sprites() const { return m_Sprites; }
    const std::vector<std::string>& Description() const { return m_Description; }
    const std::string& Error() const { return m_Error; }
    size_t FileCount() const { return m_Files; }

private:
    std::string m_Root;
    std::vector<SpriteEntry> m_Sprites;
    std::vector<std::string> m_Description;
    std::string m_Error;
    size_t m_Files = 0;
};

// Numbers as the documents write them: fixed, at most three decimals, no trailing zeros.
std::string Number(double value);
} // namespace art
