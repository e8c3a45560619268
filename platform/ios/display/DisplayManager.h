// The displays of the host: the main screen and the screens connected to the device, each a
// connection with its display surface. The manager follows screens connecting and disconnecting,
// tells the engine its display list, decides which buffers a change of surface parameters
// rebuilds, and runs the frame's start, end and present over every display. Main thread.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include "platform/ios/display/DisplaySurface.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/view/UIScreen.h"

class HostView;
class HostWindow;
struct DeviceProfile;

class DisplayConnection
{
public:
    explicit DisplayConnection(UIScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    UIScreen* GetScreen() const { return m_Screen; }
    RederDisplaySurfaceBase* GetSurface() const { return m_Surface; }
    // The main screen's window and view, from the host at launch (the window may be null: a
    // headless host's view shows nowhere). From then on the screen size is the view's bounds
    // times its scale.
    void CreateWithWindowAndView(HostWindow* window, const HostView* view);
    // External screens only: a window over the screen and a view of its bounds at the screen's
    // scale, when the connection has no view yet; the view shows at once when asked.
    void createView(bool showRightAway = true);
    // Shows or hides the window, where there is one.
    void ShouldShowWindow(bool shown);
    const HostView* GetView() const { return m_View; }
    HostWindow* GetWindow() const { return m_Window; }
    // The record for the API it was made for (the wrong API is a programming error).
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    void Present();
    void RequestRenderingResolution(float width, float height);
    // Surface parameters as the engine asks for a display it has not seen rendered.
    void PrepareForEngine();

private:
    void TakeScreenSize();

    UIScreen* m_Screen;
    // What createView makes for an external screen.
    std::unique_ptr<DeviceProfile> m_OwnProfile;
    std::unique_ptr<HostView> m_OwnView;
    std::unique_ptr<HostWindow> m_OwnWindow;
    HostWindow* m_Window = nullptr;
    const HostView* m_View = nullptr;
    RederDisplaySurfaceBase* m_Surface = nullptr;
    bool m_NeedRecreateSurface = false;
    float m_RequestedWidth = -1.0f, m_RequestedHeight = -1.0f;
    float m_ScreenWidth = 0, m_ScreenHeight = 0;
};

class DisplayManager
{
public:
    // The process's manager over its main screen and every other connected screen; it follows
    // the screens' connect and disconnect notifications from then on.
    static DisplayManager& Initialize(UIScreen* mainScreen, int32_t api, DisplaySurfaceApi* surfaceApi);
    static DisplayManager* Instance();
    static void Shutdown();

    DisplayManager(UIScreen* mainScreen, int32_t api, DisplaySurfaceApi* surfaceApi);
    ~DisplayManager();

    int32_t GetApi() const { return m_Api; }
    DisplaySurfaceApi* GetSurfaceApi() const { return m_SurfaceApi; }
    // Whether the API's surfaces may multisample (set once graphics start).
    void SetMsaaSupported(bool supported) { m_MsaaSupported = supported; }
    bool IsMsaaSupported() const { return m_MsaaSupported; }

    int32_t GetDisplayCount() const { return int32_t(m_Displays.size()); }
    DisplayConnection& MainDisplay() { return *m_Main; }
    DisplayConnection* Display(UIScreen* screen);
    void updateDisplayListCacheInReder();
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    // Every display's engine surfaces go (the device is going).
    void ReleaseDisplays();
    void ScreenDidConnect(UIScreen* screen);
    void ScreenDidDisconnect(UIScreen* screen);

private:
    void RegisterScreen(UIScreen* screen);
    static void OnScreenDidConnect(void* manager, const Notification& notification);
    static void OnScreenDidDisconnect(void* manager, const Notification& notification);

    int32_t m_Api;
    DisplaySurfaceApi* m_SurfaceApi;
    bool m_MsaaSupported = false;
    // In connection order; the main screen first.
    std::vector<std::pair<UIScreen*, std::unique_ptr<DisplayConnection>>> m_Displays;
    DisplayConnection* m_Main = nullptr;
};

// Engine to host.
int HostDisplayCount();
// No display stands in for the main one: 0, the main display's index.
int HostNoExternalDisplayOverride();
void RederDisplayManager_DisplaySystemResolution(void* screen, int* width, int* height);
void RederDisplayManager_DisplayRenderingResolution(void* screen, int* width, int* height);
void HostStartFrameRendering();
void HostEndFrameRendering();
void HostReleaseDisplays();
RenderSurfaceBase* HostMainDisplayColorSurface();
RenderSurfaceBase* HostMainDisplayDepthSurface();
void HostSetMainDisplayRenderTarget();
