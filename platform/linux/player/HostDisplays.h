// The player's displays: the main screen of the device profile under the display manager, the
// surfaces of the selected API (OpenGL ES where it is built, Metal on its stand-in), their present from the application
// controller, and --dump-frames behind it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DisplaySurfaceApi;
class FrameDump;
class HostView;
class HostWindow;
class RederAppController;
struct UIScreen;

class HostDisplays
{
public:
    // Sees every frame the main display presents (RGBA, top row first), on the device's present thread.
    using FrameViewer = std::function<void(const uint8_t* rgba, uint32_t width, uint32_t height)>;
    // The size the viewer shows a frame of the given size at.
    using FrameViewerSize = std::function<void(uint32_t width, uint32_t height, uint32_t& shownWidth, uint32_t& shownHeight)>;
    // dumpFolder empty: frames are not written; dumpOnly: the frame numbers written (empty: all).
    // viewer may be empty.
    HostDisplays(HostView& view, RederAppController& controller, std::string dumpFolder, std::vector<uint32_t> dumpOnly = {}, FrameViewer viewer = {},
                 std::vector<std::pair<uint32_t, uint32_t>> dumpHeldOnly = {}, FrameViewerSize viewerSize = {});
    ~HostDisplays();
    HostDisplays(const HostDisplays&) = delete;
    HostDisplays& operator=(const HostDisplays&) = delete;

    // The window the main display's view shows in (--window); before StartGraphics.
    void SetWindow(HostWindow* window) { m_Window = window; }
    // Where the viewer's OpenGL ES 3 frames are read straight into (the window's back buffer, on
    // the main thread; DisplaySurfaceApiGLES::FrameMemory), instead of reaching it as copies;
    // before StartGraphics.
    using FrameViewerMemory = std::function<uint8_t*(uint32_t width, uint32_t height, bool& bgra)>;
    using FrameViewerRead = std::function<void(uint32_t width, uint32_t height)>;
    void SetViewerMemory(FrameViewerMemory memory, FrameViewerRead read)
    {
        m_ViewerMemory = std::move(memory);
        m_ViewerRead = std::move(read);
    }
    // At launch (the controller calls it): the display manager and the main display over the
    // window and the view, whose record the graphics device's start has made. Nothing for an API
    // without display surfaces (the null device).
    void Launch(int32_t api);
    // After the graphics device started: builds the main display's surfaces over the view (at
    // its scale, which launching settled), shows its window and hands the surfaces to the
    // engine.
    void StartGraphics(int32_t api);
    // Frames presented from now on are written to the dump folder (start-up's are not).
    void StartFrameDump() { m_DumpStarted = true; }
    // While set, presented frames are the host's own over the game's standing ones (the dump
    // writes them as held frames); the caller waits for the present before clearing it.
    void HoldFrames(bool held);
    // Before the graphics device goes.
    void Release();
    uint32_t GetDumpedFrameCount() const;

private:
    void Present();
    // True when the screen took a new size from the view.
    bool FollowScreenSize();
    void TakeFrame(const uint8_t* rgba, uint32_t width, uint32_t height);
    bool WantsFramePixels() const;
    bool DumpWantsFrame() const;

    HostView& m_View;
    HostWindow* m_Window = nullptr;
    RederAppController& m_Controller;
    std::string m_DumpFolder;
    std::vector<uint32_t> m_DumpOnly;
    FrameViewer m_Viewer;
    FrameViewerSize m_ViewerSize;
    FrameViewerMemory m_ViewerMemory;
    FrameViewerRead m_ViewerRead;
    std::unique_ptr<UIScreen> m_MainScreen;
    std::unique_ptr<DisplaySurfaceApi> m_SurfaceApi;
    std::unique_ptr<FrameDump> m_FrameDump;
    std::vector<std::pair<uint32_t, uint32_t>> m_DumpHeldOnly;
    std::atomic<bool> m_DumpStarted{false}; // the sink runs on the device's present thread
    std::atomic<bool> m_Held{false};
};
