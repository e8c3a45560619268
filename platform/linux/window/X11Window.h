// A plain X11 window for playing by hand: it shows the frames the player presents, scaled to its
// size, and reports the mouse, the keyboard and what the window manager does to it. Xlib stays
// inside the .cpp: its macros (None, Bool, Status, ...) would clash with engine names.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XImage;

struct WindowEvent
{
    enum class Kind
    {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Close,
        GainedFocus,
        LostFocus,
        Hidden,
        Shown,
    };
    Kind kind = Kind::Close;
    int button = 0;       // 1 left, 3 right; pointer events only
    float x = 0, y = 0;   // window pixels from the top left
    std::string key;      // the engine's key name ("right", "space", "a" ...); empty for keys it has none for
};

// The pixel at the centre of each pixel of the smaller or larger frame (RGBA, top row first).
uint32_t NearestSource(uint32_t at, uint32_t size, uint32_t sourceSize);
void ScaleFrameNearest(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t toWidth, uint32_t toHeight, std::vector<uint8_t>& out);

class X11Window
{
public:
    // Null, with the reason in error, when no X display can be opened. The window is not shown
    // yet: SetShown shows it.
    static std::unique_ptr<X11Window> Open(const std::string& title, uint32_t width, uint32_t height, std::string& error);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    void SetTitle(const std::string& title);
    // Mapped and drawn with the last frame shown (or what Show was given before), or unmapped.
    void SetShown(bool shown);
    // A window of this size from now on (the window manager is asked to keep it).
    void Resize(uint32_t width, uint32_t height);
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // The size of the screen the window opens on, in pixels.
    void GetScreenSize(uint32_t& width, uint32_t& height) const;
    // The server's ID of the window (tests find it by this).
    unsigned long GetWindowId() const;

    // Shows an RGBA frame (top row first) scaled to the window.
    void Show(const uint8_t* rgba, uint32_t width, uint32_t height);
    // The window keeps its pixels as B, G, R and a fourth byte in memory: a frame of the window's
    // size in that order can go straight into BackBuffer.
    bool KeepsBgraPixels();
    // The memory of the next frame, the window's size, rows top first, 4 bytes a pixel in the
    // window's order (KeepsBgraPixels says which); ShowBackBuffer puts it on the screen.
    uint8_t* BackBuffer();
    void ShowBackBuffer();
    // Appends the events that arrived; a round trip first, so everything the server sent before
    // this call is in.
    void Poll(std::vector<WindowEvent>& out);
    // Blocks until an event arrives or the monotonic clock reaches the deadline (nanoseconds of
    // std::chrono::steady_clock); no busy waiting.
    void WaitUntil(uint64_t deadlineNanoseconds);
    // The window's contents as the server holds them: RGBA, top row first.
    std::vector<uint8_t> ReadBack() const;

private:
    struct State;
    explicit X11Window(std::unique_ptr<State> state);
    void MakeImages();
    _XImage* BackImage();
    void Paint(const uint8_t* rgba, uint32_t width, uint32_t height);
    void ShowBackImage();
    void Repaint();
    std::unique_ptr<State> m_State;
};
