// --window: the player's frames in an X11 window and a person's mouse and keyboard as the phone's
// touches, keys and first game pad. The window shows what the main display presents (the same
// pixels --dump-frames writes), scaled to the window; the run loop paces the frames on the real
// clock by waiting on the window's connection, never by spinning.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "platform/linux/window/X11Window.h"

class InputDriver;
class RederAppController;
class HostView;
struct HostOptions;

class PlayerWindow
{
public:
    // The window keeps the device profile's screen in points times scale.
    static uint32_t WindowSize(double points, double scale);

    explicit PlayerWindow(std::unique_ptr<X11Window> window);

    X11Window& GetWindow() { return *m_Window; }
    // From any thread (the device presents on its own): keeps a copy of the newest frame.
    void TakeFrame(const uint8_t* rgba, uint32_t width, uint32_t height);
    // Main thread: puts the newest frame taken into the window.
    void ShowNewestFrame();
    // Main thread, before a frame: the window's events reach the engine. A touch or key changes
    // at most once a frame, so a click shows as began, moved and ended in turn; what would change
    // it again waits for the next frame. The close button ends the run.
    void DeliverEvents(InputDriver& input, RederAppController& controller, const HostView& view);
    // Main thread, after a frame: shows it and waits for the next frame's time at fps.
    void FinishFrame(uint32_t framesPerSecond);
    bool IsClosed() const { return m_Closed; }

private:
    // False when the event must wait for the next frame.
    bool Deliver(const WindowEvent& event, InputDriver& input, RederAppController& controller, const HostView& view);
    void DeliverKey(const WindowEvent& event, InputDriver& input);
    void DeliverPadKey(const std::string& key, bool down, InputDriver& input);

    std::unique_ptr<X11Window> m_Window;
    std::mutex m_FrameMutex;
    std::vector<uint8_t> m_Frame;
    uint32_t m_FrameWidth = 0;
    uint32_t m_FrameHeight = 0;
    bool m_FrameIsNew = false;

    std::vector<WindowEvent> m_Waiting;
    std::set<std::string> m_ChangedThisFrame; // "touch 0", "key right" ...
    std::map<int, int32_t> m_TouchPhases;     // by button: the last phase delivered
    std::set<std::string> m_HeldPadKeys;
    bool m_PadConnected = false;
    bool m_Resigned = false;
    bool m_Background = false;
    bool m_Closed = false;
    uint64_t m_NextFrameNanoseconds = 0;
};

// The window --window asks for: the device's screen in points times --window-scale, titled with
// the program's name until the bundle's product is known. Null, with the reason, without an X display.
std::unique_ptr<PlayerWindow> OpenPlayerWindow(const HostOptions& options, std::string& error);
