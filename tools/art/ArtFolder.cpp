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

bool ArtFolder::WriteSprite(const std::string& name, const std::string& relative, const Canvas& picture, SpriteLook look)
{
    if (!WritePicture(relative, picture))
        return false;
    ++m_Sprites;
    Describe(Section::Pictures, "texture " + name + "Texture from " + relative + " filter bilinear wrap clamp");
    std::string line = "sprite " + name + " from " + name + "Texture rect 0 0 " + std::to_string(picture.Width()) + " " +
                       std::to_string(picture.Height()) + " pivot " + Number(look.pivotX) + " " + Number(look.pivotY) + " ppu 100";
    if (look.border > 0)
        for (int side = 0; side < 4; ++side)
            line += (side == 0 ? " border " : " ") + std::to_string(look.border);
    Describe(Section::Pictures, line);
    return true;
}

bool ArtFolder::WriteDescription()
{
    const struct
    {
        Section section;
        const char* file;
        const char* about;
    } parts[] = {
        {Section::Pictures, "art-pictures.txt", "textures and sprites of the level, the terrain and the UI"},
        {Section::Poses, "art-poses.txt", "the hero's and the creatures' pose animations with their ranges"},
        {Section::Sounds, "art-sounds.txt", "the sounds' audio clips (their banks lie in sounds/)"},
        {Section::Media, "art-media.txt", "the cut-scene clip and subtitles, the fonts, the Localisation asset"},
    };
    std::string all = std::string(kDescriptionHeader) + "; a description in this folder reads\n"
                      "# them with \"include art.txt\" (after its default-resources line), or one part of them.\n";
    for (const auto& part : parts)
    {
        std::string text = std::string("# ") + part.about + "\n";
        for (const std::string& line : m_Description[part.section])
            text += line + "\n";
        if (!WriteText(part.file, text))
            return false;
        all += std::string("include ") + part.file + "\n";
    }
    return WriteText("art.txt", all);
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
