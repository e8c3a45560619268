// --window: the player's frames in an X11 window and a person's mouse and keyboard as the phone's
// touches, keys and first game pad. The window is the main display's: the display manager shows
// it and has it follow the view's bounds, and it shows what the main display presents, rendered
// at the window's own size unless asked otherwise. The bundle's launch image stands in it until
// the first frame. The run loop paces the frames on the real clock by waiting on the window's
// connection, never by spinning.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "platform/linux/view/HostWindow.h"
#include "platform/linux/window/X11Window.h"

class InputDriver;
struct DeviceProfile;
class RederAppController;
class HostView;
struct HostOptions;

class PlayerWindow final : public HostWindow
{
public:
    // The window keeps the device profile's screen in points times scale.
    static uint32_t WindowSize(double points, double scale);
    // Room the window manager keeps for a title bar and panels above and below a window.
    static constexpr uint32_t kScreenMargin = 64;
    // The scale, or the largest below it at which the window and kScreenMargin fit the screen.
    static double FitScale(double widthPoints, double heightPoints, double scale, uint32_t screenWidth, uint32_t screenHeight);

    // scale: window pixels per point.
    PlayerWindow(std::unique_ptr<X11Window> window, double scale);

    void SetShown(bool shown) override { m_Window->SetShown(shown); }
    void FitView(double widthPoints, double heightPoints) override;
    // Before the window shows: the bundle's launch image (a PNG file of one of the names the
    // splash chooses between) for the screen; false, and the window stays black, when the
    // bundle has none.
    // The first of the splash's launch images (PNG files) that reads; false when none does.
    bool ShowLaunchImage(const std::vector<std::string>& paths);

    X11Window& GetWindow() { return *m_Window; }
    // Window pixels per point.
    double GetScale() const { return m_Scale; }
    // From any thread: the size frames are shown at, the view's bounds in window pixels.
    void ShownSize(uint32_t& width, uint32_t& height);
    // From any thread (the device presents on its own): keeps a copy of the newest frame.
    void TakeFrame(const uint8_t* rgba, uint32_t width, uint32_t height);
    // Main thread: where a frame of the shown size is read to be shown (rows top first, 4 bytes
    // a pixel; bgra in: it can come as B, G, R, A; out: it must), then FrameRead once it is
    // there. The window's own back buffer when the frame fits it and comes in its order, so it
    // goes on the screen uncopied.
    uint8_t* FrameMemory(uint32_t width, uint32_t height, bool& bgra);
    void FrameRead(uint32_t width, uint32_t height);
    // Main thread: puts the newest frame taken into the window.
    void ShowNewestFrame();
    // Main thread, before a frame: the window's events reach the engine. A touch or key changes
    // at most once a frame, so a click shows as began, moved and ended in turn; what would change
    // it again waits for the next frame. The close button ends the run.
    void DeliverEvents(InputDriver& input, RederAppController& controller, const HostView& view);
    // Main thread, after a frame: shows it and waits for the next frame's time at fps (0: does
    // not wait).
    void FinishFrame(uint32_t framesPerSecond);
    // The frame rate since the last report, about every two seconds: false until one is due
    // (with last, due at once when frames ran since the last report).
    bool TakeFrameRate(double& framesPerSecond, uint64_t& frames, double& seconds, bool last = false);
    bool IsClosed() const { return m_Closed; }

private:
    // False when the event must wait for the next frame.
    bool Deliver(const WindowEvent& event, InputDriver& input, RederAppController& controller, const HostView& view);
    void DeliverKey(const WindowEvent& event, InputDriver& input);
    void DeliverPadKey(const std::string& key, bool down, InputDriver& input);

    std::unique_ptr<X11Window> m_Window;
    double m_Scale;
    std::mutex m_FrameMutex;
    uint32_t m_FittedWidth, m_FittedHeight;   // what the view's bounds ask for; frames are taken at it
    std::vector<uint8_t> m_Frame;
    uint32_t m_FrameWidth = 0;
    uint32_t m_FrameHeight = 0;
    bool m_FrameIsNew = false;
    bool m_FrameInBackBuffer = false; // the newest frame was read straight into the window's back buffer

    std::vector<WindowEvent> m_Waiting;
    std::set<std::string> m_ChangedThisFrame; // "touch 0", "key right" ...
    std::map<int, int32_t> m_TouchPhases;     // by button: the last phase delivered
    std::set<std::string> m_HeldPadKeys;
    bool m_PadConnected = false;
    bool m_Resigned = false;
    bool m_Background = false;
    bool m_Closed = false;
    uint64_t m_NextFrameNanoseconds = 0;
    uint64_t m_RateSinceNanoseconds = 0;
    uint64_t m_FramesSinceRate = 0;
};

// The window --window asks for: the device's screen in points times --window-scale, titled with
// the program's name until the bundle's product is known, not shown yet. Null, with the reason,
// without an X display.
std::unique_ptr<PlayerWindow> OpenPlayerWindow(const HostOptions& options, std::string& error);
