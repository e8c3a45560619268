#include "tools/art/ArtFolder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace art
{
bool ArtFolder::Prepare(const std::string& relative)
{
    std::error_code failure;
    const std::filesystem::path parent = std::filesystem::path(m_Root + "/" + relative).parent_path();
    std::filesystem::create_directories(parent, failure);
    if (failure)
        m_Error = "cannot make " + parent.string() + ": " + failure.message();
    return !failure;
}

bool ArtFolder::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes)
{
    if (!Prepare(relative))
        return false;
    const std::string path = m_Root + "/" + relative;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written)
        m_Error = "cannot write " + path;
    m_Files += written ? 1 : 0;
    return written;
}

bool ArtFolder::WriteText(const std::string& relative, const std::string& text)
{
    return WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ArtFolder::WritePicture(const std::string& relative, const Canvas& picture)
{
    if (!Prepare(relative))
        return false;
    if (!picture.WritePng(m_Root + "/" + relative))
        return m_Error = "cannot write " + m_Root + "/" + relative, false;
    ++m_Files;
    return true;
}

bool ArtFolder::WriteSprite(const std::string& name, const std::string& relative, const Canvas& picture, float pivotX, float pivotY, int border)
{
    if (!WritePicture(relative, picture))
        return false;
    m_Sprites.push_back({name, relative, picture.Width(), picture.Height(), pivotX, pivotY});
    Describe("texture " + name + "Texture from " + relative + " filter bilinear wrap clamp");
    Describe("sprite " + name + " from " + name + "Texture rect 0 0 " + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) +
             " pivot " + Number(pivotX) + " " + Number(pivotY) + " ppu 100" +
             (border > 0 ? " border " + std::to_string(border) + " " + std::to_string(border) + " " + std::to_string(border) + " " + std::to_string(border)
                         : std::string()));
    return true;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::round(value * 1000.0) / 1000.0);
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}
} // namespace art
