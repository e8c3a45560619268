#include "platform/linux/player/PlayerWindow.h"
#include <png.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include "platform/ios/app/RederAppController.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/SplashScreen.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/HardwareKeyboard.h"
#include "platform/linux/input/InputDriver.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/input/UIKitInput.h"
#include "platform/linux/view/HostView.h"

namespace
{
uint64_t SteadyNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The left button is the first finger, the right button a second one.
int32_t TouchOfButton(int button)
{
    return button == 1 ? 0 : 1;
}

bool IsPadKey(const std::string& key)
{
    return key == "left" || key == "right" || key == "up" || key == "down" || key == "space";
}
} // namespace

uint32_t PlayerWindow::WindowSize(double points, double scale)
{
    return uint32_t(std::max(1L, std::lround(points * scale)));
}

double PlayerWindow::FitScale(double widthPoints, double heightPoints, double scale, uint32_t screenWidth, uint32_t screenHeight)
{
    const double roomHeight = screenHeight > kScreenMargin ? double(screenHeight - kScreenMargin) : 1.0;
    const double fit = std::min(double(screenWidth) / std::max(widthPoints, 1.0), roomHeight / std::max(heightPoints, 1.0));
    return std::min(scale, fit);
}

PlayerWindow::PlayerWindow(std::unique_ptr<X11Window> window, double scale)
    : m_Window(std::move(window)), m_Scale(scale), m_FittedWidth(m_Window->GetWidth()), m_FittedHeight(m_Window->GetHeight())
{
}

// The displays may fit the window from the device's present thread: the window itself changes
// on the main thread, with the next frame it shows.
void PlayerWindow::FitView(double widthPoints, double heightPoints)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    m_FittedWidth = WindowSize(widthPoints, m_Scale);
    m_FittedHeight = WindowSize(heightPoints, m_Scale);
}

namespace
{
// Empty, after a log line, for a file that is no PNG image or one larger than any screen.
std::vector<uint8_t> ReadPngFile(const std::string& path, uint32_t& width, uint32_t& height)
{
    constexpr uint32_t kLargest = 8192;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const bool begun = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    if (!begun || image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest)
    {
        PlatformLog("reder-player: the launch image %s cannot be shown (%s)\n", path.c_str(), begun ? "larger than 8192 pixels a side" : image.message);
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    if (!read)
        PlatformLog("reder-player: the launch image %s cannot be shown (%s)\n", path.c_str(), image.message);
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return read ? rgba : std::vector<uint8_t>();
}
} // namespace

bool PlayerWindow::ShowLaunchImage(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> rgba = ReadPngFile(path, width, height);
        if (rgba.empty())
            continue;
        m_Window->Show(rgba.data(), width, height);
        return true;
    }
    return false;
}

void PlayerWindow::ShownSize(uint32_t& width, uint32_t& height)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    width = m_FittedWidth;
    height = m_FittedHeight;
}

// Only the pixels the window shows are kept: a frame rendered larger than the window (a dump at
// the device's size beside it) is scaled to the window's size as it is taken.
void PlayerWindow::TakeFrame(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    const uint32_t shownWidth = m_FittedWidth, shownHeight = m_FittedHeight;
    ScaleFrameNearest(rgba, width, height, shownWidth, shownHeight, m_Frame);
    m_FrameInBackBuffer = false;
    m_FrameWidth = shownWidth;
    m_FrameHeight = shownHeight;
    m_FrameIsNew = true;
}

uint8_t* PlayerWindow::FrameMemory(uint32_t width, uint32_t height, bool& bgra)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    if (bgra && width == m_Window->GetWidth() && height == m_Window->GetHeight() && m_Window->KeepsBgraPixels())
    {
        bgra = true;
        m_FrameInBackBuffer = true;
        return m_Window->BackBuffer();
    }
    bgra = false;
    m_FrameInBackBuffer = false;
    m_Frame.resize(size_t(width) * height * 4);
    return m_Frame.data();
}

void PlayerWindow::FrameRead(uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    m_FrameWidth = width;
    m_FrameHeight = height;
    m_FrameIsNew = true;
}

void PlayerWindow::ShowNewestFrame()
{
    std::vector<uint8_t> frame;
    uint32_t width = 0, height = 0;
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        if (!m_FrameIsNew)
            return;
        m_FrameIsNew = false;
        if (m_FrameInBackBuffer)
        {
            m_FrameInBackBuffer = false;
            m_Window->ShowBackBuffer();
            return;
        }
        frame.swap(m_Frame);
        width = m_FrameWidth;
        height = m_FrameHeight;
    }
    if (width != m_Window->GetWidth() || height != m_Window->GetHeight())
        m_Window->Resize(width, height);
    m_Window->Show(frame.data(), width, height);
}

void PlayerWindow::DeliverEvents(InputDriver& input, RederAppController& controller, const HostView& view)
{
    m_ChangedThisFrame.clear();
    m_Window->Poll(m_Waiting);
    size_t delivered = 0;
    while (delivered < m_Waiting.size() && Deliver(m_Waiting[delivered], input, controller, view))
        ++delivered;
    m_Waiting.erase(m_Waiting.begin(), m_Waiting.begin() + std::ptrdiff_t(delivered));
}

bool PlayerWindow::Deliver(const WindowEvent& event, InputDriver& input, RederAppController& controller, const HostView& view)
{
    switch (event.kind)
    {
    case WindowEvent::Kind::PointerDown:
    case WindowEvent::Kind::PointerMove:
    case WindowEvent::Kind::PointerUp:
    {
        const int32_t touch = TouchOfButton(event.button);
        const int32_t phase = event.kind == WindowEvent::Kind::PointerDown ? UITouchPhaseBegan
                              : event.kind == WindowEvent::Kind::PointerMove ? UITouchPhaseMoved
                                                                               : UITouchPhaseEnded;
        const auto last = m_TouchPhases.find(event.button);
        const bool down = last != m_TouchPhases.end();
        // A move or release of a button the engine never saw pressed, or a second press, is not a touch.
        if ((phase == UITouchPhaseBegan) == down)
            return true;
        const std::string channel = "touch " + std::to_string(touch);
        // Moves within one frame just move the touch further.
        if (m_ChangedThisFrame.count(channel) != 0 && !(phase == UITouchPhaseMoved && last->second == UITouchPhaseMoved))
            return false;
        m_ChangedThisFrame.insert(channel);
        const float toPointsX = float(view.GetWidth()) / float(m_Window->GetWidth());
        const float toPointsY = float(view.GetHeight()) / float(m_Window->GetHeight());
        input.Touch(touch, phase, event.x * toPointsX, event.y * toPointsY);
        if (phase == UITouchPhaseEnded)
            m_TouchPhases.erase(event.button);
        else
            m_TouchPhases[event.button] = phase;
        return true;
    }
    case WindowEvent::Kind::KeyDown:
    case WindowEvent::Kind::KeyUp:
    {
        const std::string channel = "key " + event.key;
        if (m_ChangedThisFrame.count(channel) != 0)
            return false;
        m_ChangedThisFrame.insert(channel);
        DeliverKey(event, input);
        return true;
    }
    case WindowEvent::Kind::Close:
        if (!m_Resigned)
            controller.WillResignActive();
        m_Resigned = true;
        m_Closed = true;
        return true;
    case WindowEvent::Kind::LostFocus:
        if (!m_Resigned)
            controller.WillResignActive();
        m_Resigned = true;
        return true;
    case WindowEvent::Kind::GainedFocus:
        if (m_Resigned && !m_Background)
            controller.DidBecomeActive();
        m_Resigned = m_Background;
        return true;
    case WindowEvent::Kind::Hidden:
        if (!m_Resigned)
            controller.WillResignActive();
        m_Resigned = true;
        m_Background = true;
        controller.DidEnterBackground();
        return true;
    case WindowEvent::Kind::Shown:
        if (m_Background)
        {
            m_Background = false;
            controller.WillEnterForeground();
            controller.DidBecomeActive();
            m_Resigned = false;
        }
        return true;
    }
    return true;
}

void PlayerWindow::DeliverKey(const WindowEvent& event, InputDriver& input)
{
    const bool down = event.kind == WindowEvent::Kind::KeyDown;
    const int code = PlayerKeyCodeFromName(event.key.c_str());
    if (code > 0)
        PlayerSetKeyState(code, down);
    if (IsPadKey(event.key))
        DeliverPadKey(event.key, down, input);
}

// Arrows are the first pad's left stick, space its south button. The keyboard pad connects the
// first time one of them is used. Escape stays the keyboard's own key, which the game takes as its
// pause key: as the pad's pause too, one press would pause twice.
void PlayerWindow::DeliverPadKey(const std::string& key, bool down, InputDriver& input)
{
    if (!m_PadConnected)
    {
        input.ConnectPad(0, true, "Keyboard");
        m_PadConnected = true;
    }
    if (down)
        m_HeldPadKeys.insert(key);
    else
        m_HeldPadKeys.erase(key);
    if (key == "space")
        input.PadButton(0, "a", down, down ? 1.0f : 0.0f);
    else
    {
        const float x = float(m_HeldPadKeys.count("right")) - float(m_HeldPadKeys.count("left"));
        const float y = float(m_HeldPadKeys.count("up")) - float(m_HeldPadKeys.count("down"));
        input.PadStick(0, true, x, y);
    }
}

void PlayerWindow::FinishFrame(uint32_t framesPerSecond)
{
    ShowNewestFrame();
    ++m_FramesSinceRate;
    if (framesPerSecond == 0)
        return;
    const uint64_t step = 1000000000ull / framesPerSecond;
    const uint64_t now = SteadyNanoseconds();
    // This frame's turn ends a step after the last one's. A frame that ran late by more than a
    // step starts the count again from now instead of rushing to catch up, and is not held
    // back either: it shows at once.
    m_NextFrameNanoseconds = m_NextFrameNanoseconds == 0 ? now : m_NextFrameNanoseconds + step;
    if (now > m_NextFrameNanoseconds + step)
        m_NextFrameNanoseconds = now;
    m_Window->WaitUntil(m_NextFrameNanoseconds);
}

bool PlayerWindow::TakeFrameRate(double& framesPerSecond, uint64_t& frames, double& seconds, bool last)
{
    const uint64_t now = SteadyNanoseconds();
    if (m_RateSinceNanoseconds == 0)
    {
        m_RateSinceNanoseconds = now;
        m_FramesSinceRate = 0;
        return false;
    }
    constexpr uint64_t kEvery = 2000000000ull;
    if (last ? m_FramesSinceRate == 0 || now == m_RateSinceNanoseconds : now - m_RateSinceNanoseconds < kEvery)
        return false;
    frames = m_FramesSinceRate;
    seconds = double(now - m_RateSinceNanoseconds) * 1e-9;
    framesPerSecond = double(frames) / seconds;
    m_RateSinceNanoseconds = now;
    m_FramesSinceRate = 0;
    return true;
}

std::unique_ptr<PlayerWindow> OpenPlayerWindow(const HostOptions& options, std::string& error)
{
    const DeviceProfile* profile = FindDeviceProfile(options.deviceModel.c_str());
    if (profile == nullptr)
        profile = &GetHostDeviceProfile();
    std::unique_ptr<X11Window> window = X11Window::Open("reder-player", PlayerWindow::WindowSize(profile->widthPoints, options.windowScale),
                                                        PlayerWindow::WindowSize(profile->heightPoints, options.windowScale), error);
    if (window == nullptr)
        return nullptr;
    // A window larger than the screen would hide part of the game: it opens scaled down to fit.
    uint32_t screenWidth = 0, screenHeight = 0;
    window->GetScreenSize(screenWidth, screenHeight);
    const double scale = PlayerWindow::FitScale(profile->widthPoints, profile->heightPoints, options.windowScale, screenWidth, screenHeight);
    if (scale < options.windowScale)
        window->Resize(PlayerWindow::WindowSize(profile->widthPoints, scale), PlayerWindow::WindowSize(profile->heightPoints, scale));
    return std::make_unique<PlayerWindow>(std::move(window), scale);
}
