// --dump-frames: each presented frame as DIR/frame-000001.png, ... (RGBA, top row first), or only
// the frames --dump-frames-at lists. The numbers count the game's frames; what the host shows while
// they stand still (a full-screen video over the paused game) goes beside them: the K-th such
// frame after frame F as DIR/frame-00000F-held-00K.png.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FrameDump
{
public:
    // The folder is made when missing. only: the frame numbers to write; empty: every frame.
    // heldOnly: the held frames to write, as (F, K); with both lists empty every held frame is.
    explicit FrameDump(std::string folder, std::vector<uint32_t> only = {}, std::vector<std::pair<uint32_t, uint32_t>> heldOnly = {});
    // Whether the next frame is one to write: the others need not be read back.
    bool WantsNextFrame() const;
    // Counts the next frame and writes it when it is wanted (rgba may be null for one that is
    // not); false (logged) when the file cannot be written.
    bool Write(const uint8_t* rgba, uint32_t width, uint32_t height);
    uint32_t GetFrameCount() const { return m_Frames; }
    // The same for a held frame.
    bool WantsNextHeldFrame() const;
    bool WriteHeld(const uint8_t* rgba, uint32_t width, uint32_t height);

private:
    bool WriteFile(const char* name, const uint8_t* rgba, uint32_t width, uint32_t height);

    std::string m_Folder;
    std::vector<uint32_t> m_Only;
    std::vector<std::pair<uint32_t, uint32_t>> m_HeldOnly;
    uint32_t m_Frames = 0;
    uint32_t m_Held = 0;   // held frames since the last game frame
};

// An RGBA8 image as a PNG file, written to a temporary sibling and renamed over the target.
bool WriteFramePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height);
