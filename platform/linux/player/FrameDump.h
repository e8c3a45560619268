// --dump-frames: each presented frame as DIR/frame-000001.png, ... (RGBA, top row first), or only
// the frames --dump-frames-at lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class FrameDump
{
public:
    // The folder is made when missing. only: the frame numbers to write; empty: every frame.
    explicit FrameDump(std::string folder, std::vector<uint32_t> only = {});
    // Whether the next frame is one to write: the others need not be read back.
    bool WantsNextFrame() const;
    // Counts the next frame and writes it when it is wanted (rgba may be null for one that is
    // not); false (logged) when the file cannot be written.
    bool Write(const uint8_t* rgba, uint32_t width, uint32_t height);
    uint32_t GetFrameCount() const { return m_Frames; }

private:
    std::string m_Folder;
    std::vector<uint32_t> m_Only;
    uint32_t m_Frames = 0;
};

// An RGBA8 image as a PNG file, written to a temporary sibling and renamed over the target.
bool WriteFramePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height);
