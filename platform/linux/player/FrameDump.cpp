#include "platform/linux/player/FrameDump.h"
#include <png.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
// libpng reports errors through longjmp; the file is closed and removed by the caller.
bool WriteFramePNGRows(FILE* file, png_const_bytep* rows, uint32_t width, uint32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Frames are large and written every tick: speed over size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WriteFramePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (rgba == nullptr || width == 0 || height == 0)
        return false;
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::vector<png_const_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = rgba + size_t(y) * width * 4;
    const bool written = WriteFramePNGRows(file, rows.data(), width, height);
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed)
        std::filesystem::rename(temporary, path, error);
    if (!written || !closed || error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

FrameDump::FrameDump(std::string folder, std::vector<uint32_t> only, std::vector<std::pair<uint32_t, uint32_t>> heldOnly)
    : m_Folder(std::move(folder)), m_Only(std::move(only)), m_HeldOnly(std::move(heldOnly))
{
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
}

bool FrameDump::WantsNextFrame() const
{
    return (m_Only.empty() && m_HeldOnly.empty()) || std::find(m_Only.begin(), m_Only.end(), m_Frames + 1) != m_Only.end();
}

bool FrameDump::Write(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    const bool wanted = WantsNextFrame();
    ++m_Frames;
    m_Held = 0;
    if (!wanted)
        return true;
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06u.png", m_Frames);
    return WriteFile(name, rgba, width, height);
}

bool FrameDump::WantsNextHeldFrame() const
{
    if (m_Only.empty() && m_HeldOnly.empty())
        return true;
    return std::find(m_HeldOnly.begin(), m_HeldOnly.end(), std::pair(m_Frames, m_Held + 1)) != m_HeldOnly.end();
}

bool FrameDump::WriteHeld(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    const bool wanted = WantsNextHeldFrame();
    ++m_Held;
    if (!wanted)
        return true;
    char name[48];
    std::snprintf(name, sizeof(name), "frame-%06u-held-%03u.png", m_Frames, m_Held);
    return WriteFile(name, rgba, width, height);
}

bool FrameDump::WriteFile(const char* name, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    const std::string path = (std::filesystem::path(m_Folder) / name).string();
    if (!WriteFramePNG(path, rgba, width, height))
    {
        std::fprintf(stderr, "reder-player: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}
