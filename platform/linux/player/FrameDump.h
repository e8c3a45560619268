// --dump-frames: each presented frame as DIR/frame-000001.png, ... (RGBA, top row first).
#pragma once
#include <cstdint>
#include <string>

class FrameDump
{
public:
    // The folder is made when missing.
    explicit FrameDump(std::string folder);
    // Writes the next frame; false (logged) when the file cannot be written.
    bool Write(const uint8_t* rgba, uint32_t width, uint32_t height);
    uint32_t GetFrameCount() const { return m_Frames; }

private:
    std::string m_Folder;
    uint32_t m_Frames = 0;
};

// An RGBA8 image as a PNG file, written to a temporary sibling and renamed over the target.
bool WriteFramePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height);
