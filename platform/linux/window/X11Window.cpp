#include "platform/linux/window/X11Window.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// A frame in the visual's pixel layout at the window's size, sent to the X server when shown.
struct WindowImage
{
    XImage* image = nullptr;
};

struct X11Window::State
{
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    Visual* visual = nullptr;
    int depth = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The frame on the screen (front) and the one being painted, so an exposure while a frame is
    // painted shows the last whole one.
    WindowImage images[2];
    int front = 0;
    bool hidden = false;
    // Whether the window holds the keyboard focus, as its last focus event said.
    bool focused = false;
};

namespace
{
uint64_t SteadyNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The lowest set bit's position of a visual's channel mask, and the mask's width.
void MaskShift(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0)
        return;
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1) != 0)
    {
        mask >>= 1;
        ++bits;
    }
}

struct ChannelLayout
{
    int shift[3];
    int bits[3];
};

bool IsLittleEndian()
{
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

ChannelLayout LayoutOf(const Visual& visual)
{
    ChannelLayout layout{};
    MaskShift(visual.red_mask, layout.shift[0], layout.bits[0]);
    MaskShift(visual.green_mask, layout.shift[1], layout.bits[1]);
    MaskShift(visual.blue_mask, layout.shift[2], layout.bits[2]);
    return layout;
}

// A frame of the window's size: each row in one pass the compiler turns into vector code.
void PaintUnscaled(const uint8_t* rgba, uint32_t width, uint32_t height, const ChannelLayout& layout, XImage& image)
{
    const int red = layout.shift[0], green = layout.shift[1], blue = layout.shift[2];
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = rgba + size_t(y) * width * 4;
        auto* out = reinterpret_cast<uint32_t*>(image.data + size_t(y) * size_t(image.bytes_per_line));
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = row + size_t(x) * 4;
            out[x] = uint32_t(p[0]) << red | uint32_t(p[1]) << green | uint32_t(p[2]) << blue;
        }
    }
}

// The engine's names of the keys a person plays with; other keys have none.
std::string KeyName(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return std::string(1, char('a' + (symbol - XK_a)));
    if (symbol >= XK_0 && symbol <= XK_9)
        return std::string(1, char('0' + (symbol - XK_0)));
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return "f" + std::to_string(symbol - XK_F1 + 1);
    switch (symbol)
    {
    case XK_Left:
        return "left";
    case XK_Right:
        return "right";
    case XK_Up:
        return "up";
    case XK_Down:
        return "down";
    case XK_space:
        return "space";
    case XK_Escape:
        return "escape";
    case XK_Return:
        return "return";
    case XK_BackSpace:
        return "backspace";
    case XK_Tab:
        return "tab";
    case XK_Delete:
        return "delete";
    case XK_Shift_L:
        return "left shift";
    case XK_Shift_R:
        return "right shift";
    case XK_Control_L:
        return "left ctrl";
    case XK_Control_R:
        return "right ctrl";
    case XK_Alt_L:
        return "left alt";
    case XK_Alt_R:
        return "right alt";
    default:
        return std::string();
    }
}

// Held keys repeat as release-press pairs of one time stamp; the pair is dropped so a held key
// stays down.
bool IsAutoRepeatRelease(Display* display, const XKeyEvent& release)
{
    if (XPending(display) == 0)
        return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.time == release.time && next.xkey.keycode == release.keycode;
}


void MakePlainImage(Display* display, Visual* visual, int depth, uint32_t width, uint32_t height, WindowImage& out)
{
    char* pixels = static_cast<char*>(std::calloc(size_t(width) * height, 4));
    out.image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, pixels, width, height, 32, 0);
}

void DestroyImage(WindowImage& image)
{
    if (image.image == nullptr)
        return;
    XDestroyImage(image.image); // frees a plain image's pixels too
    image = WindowImage{};
}
} // namespace

std::unique_ptr<X11Window> X11Window::Open(const std::string& title, uint32_t width, uint32_t height, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    XVisualInfo found{};
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &found))
    {
        XCloseDisplay(display);
        error = "the X display has no 24-bit true-colour visual";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->display = display;
    state->visual = found.visual;
    state->depth = found.depth;
    state->width = std::max<uint32_t>(width, 1);
    state->height = std::max<uint32_t>(height, 1);

    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, RootWindow(display, screen), found.visual, AllocNone);
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask;
    state->window = XCreateWindow(display, RootWindow(display, screen), 0, 0, state->width, state->height, 0, found.depth, InputOutput,
                                  found.visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    state->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, state->window, &state->deleteWindow, 1);
    std::unique_ptr<X11Window> window(new X11Window(std::move(state)));
    window->Resize(window->m_State->width, window->m_State->height);
    window->SetTitle(title);
    XSync(display, False);
    return window;
}

uint32_t NearestSource(uint32_t at, uint32_t size, uint32_t sourceSize)
{
    return uint32_t((uint64_t(at) * 2 + 1) * sourceSize / (uint64_t(size) * 2));
}

void ScaleFrameNearest(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t toWidth, uint32_t toHeight, std::vector<uint8_t>& out)
{
    if (width == toWidth && height == toHeight)
    {
        out.assign(rgba, rgba + size_t(width) * height * 4);
        return;
    }
    out.resize(size_t(toWidth) * toHeight * 4);
    std::vector<uint32_t> columns(toWidth);
    for (uint32_t x = 0; x < toWidth; ++x)
        columns[x] = NearestSource(x, toWidth, width) * 4;
    uint8_t* to = out.data();
    for (uint32_t y = 0; y < toHeight; ++y)
    {
        const uint8_t* row = rgba + size_t(NearestSource(y, toHeight, height)) * width * 4;
        for (uint32_t x = 0; x < toWidth; ++x, to += 4)
            std::memcpy(to, row + columns[x], 4);
    }
}

X11Window::X11Window(std::unique_ptr<State> state) : m_State(std::move(state))
{
}

X11Window::~X11Window()
{
    State& s = *m_State;
    for (WindowImage& image : s.images)
        DestroyImage(image);
    XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
}

void X11Window::SetTitle(const std::string& title)
{
    State& s = *m_State;
    XStoreName(s.display, s.window, title.c_str());
    const Atom name = XInternAtom(s.display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(s.display, "UTF8_STRING", False);
    XChangeProperty(s.display, s.window, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    int(title.size()));
    XFlush(s.display);
}

uint32_t X11Window::GetWidth() const
{
    return m_State->width;
}

uint32_t X11Window::GetHeight() const
{
    return m_State->height;
}

void X11Window::GetScreenSize(uint32_t& width, uint32_t& height) const
{
    const int screen = DefaultScreen(m_State->display);
    width = uint32_t(std::max(1, DisplayWidth(m_State->display, screen)));
    height = uint32_t(std::max(1, DisplayHeight(m_State->display, screen)));
}

unsigned long X11Window::GetWindowId() const
{
    return m_State->window;
}

void X11Window::SetShown(bool shown)
{
    State& s = *m_State;
    if (shown)
        XMapWindow(s.display, s.window);
    else
        XUnmapWindow(s.display, s.window);
    // Without a window manager the window is on the screen once the server has the request.
    XSync(s.display, False);
    Repaint();
}

// The window keeps the size of the device's screen: the frames are scaled, never stretched.
void X11Window::Resize(uint32_t width, uint32_t height)
{
    State& s = *m_State;
    s.width = std::max<uint32_t>(width, 1);
    s.height = std::max<uint32_t>(height, 1);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = int(s.width);
    hints->min_height = hints->max_height = int(s.height);
    XSetWMNormalHints(s.display, s.window, hints);
    XFree(hints);
    XResizeWindow(s.display, s.window, s.width, s.height);
}

void X11Window::Show(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return;
    Paint(rgba, width, height);
    ShowBackImage();
}

// The images follow the window's size; a server that refuses our memory gets plain ones from then on.
void X11Window::MakeImages()
{
    State& s = *m_State;
    const WindowImage& current = s.images[0];
    if (current.image != nullptr && uint32_t(current.image->width) == s.width && uint32_t(current.image->height) == s.height)
        return;
    for (WindowImage& image : s.images)
    {
        DestroyImage(image);
        MakePlainImage(s.display, s.visual, s.depth, s.width, s.height, image);
    }
}

// The image the next frame is painted into.
XImage* X11Window::BackImage()
{
    State& s = *m_State;
    MakeImages();
    return s.images[1 - s.front].image;
}

// The frame, scaled to the window by its nearest pixels, into the back image.
void X11Window::Paint(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    State& s = *m_State;
    XImage* image = BackImage();
    const ChannelLayout layout = LayoutOf(*s.visual);
    // Per-pixel calls into Xlib cost more than the rest of the window's frame: 32-bit pixels in
    // the machine's own byte order are written directly.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == (IsLittleEndian() ? LSBFirst : MSBFirst) && layout.bits[0] == 8 &&
                        layout.bits[1] == 8 && layout.bits[2] == 8;
    if (direct && width == s.width && height == s.height)
    {
        PaintUnscaled(rgba, width, height, layout, *image);
        return;
    }
    std::vector<uint32_t> columns(s.width);
    for (uint32_t x = 0; x < s.width; ++x)
        columns[x] = NearestSource(x, s.width, width) * 4;
    for (uint32_t y = 0; y < s.height; ++y)
    {
        const uint8_t* row = rgba + size_t(NearestSource(y, s.height, height)) * width * 4;
        auto* out = reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
        for (uint32_t x = 0; x < s.width; ++x)
        {
            const uint8_t* p = row + columns[x];
            if (direct)
            {
                out[x] = uint32_t(p[0]) << layout.shift[0] | uint32_t(p[1]) << layout.shift[1] | uint32_t(p[2]) << layout.shift[2];
                continue;
            }
            unsigned long pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= (static_cast<unsigned long>(p[c]) >> (8 - std::min(layout.bits[c], 8))) << layout.shift[c];
            XPutPixel(image, int(x), int(y), pixel);
        }
    }
}

bool X11Window::KeepsBgraPixels()
{
    MakeImages();
    const XImage& image = *m_State->images[0].image;
    const Visual& visual = *m_State->visual;
    return image.bits_per_pixel == 32 && image.bytes_per_line == image.width * 4 && image.byte_order == (IsLittleEndian() ? LSBFirst : MSBFirst) &&
           IsLittleEndian() && visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
}

uint8_t* X11Window::BackBuffer()
{
    return reinterpret_cast<uint8_t*>(BackImage()->data);
}

void X11Window::ShowBackBuffer()
{
    ShowBackImage();
}

// The painted image goes on the screen and becomes the front one.
void X11Window::ShowBackImage()
{
    State& s = *m_State;
    s.front = 1 - s.front;
    Repaint();
}

// The front image, as the last frame left it, put into the window.
void X11Window::Repaint()
{
    State& s = *m_State;
    WindowImage& front = s.images[s.front];
    if (front.image == nullptr || s.hidden)
        return;
    GC gc = DefaultGC(s.display, DefaultScreen(s.display));
    XPutImage(s.display, s.window, gc, front.image, 0, 0, 0, 0, s.width, s.height);
    XFlush(s.display);
}

void X11Window::Poll(std::vector<WindowEvent>& out)
{
    State& s = *m_State;
    XSync(s.display, False);
    while (XPending(s.display) > 0)
    {
        XEvent event;
        XNextEvent(s.display, &event);
        WindowEvent translated;
        switch (event.type)
        {
        case ButtonPress:
        case ButtonRelease:
            // Buttons 4 and up are the wheel.
            if (event.xbutton.button != Button1 && event.xbutton.button != Button3)
                continue;
            // Without a window manager nothing gives a clicked window the focus it lost, and the
            // game stays resigned: a click takes it, as a desktop's click-to-focus does.
            if (event.type == ButtonPress && !s.focused)
                XSetInputFocus(s.display, s.window, RevertToParent, event.xbutton.time);
            translated.kind = event.type == ButtonPress ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
            translated.button = int(event.xbutton.button);
            translated.x = float(event.xbutton.x);
            translated.y = float(event.xbutton.y);
            break;
        case MotionNotify:
            translated.kind = WindowEvent::Kind::PointerMove;
            translated.button = (event.xmotion.state & Button1Mask) != 0 ? 1 : (event.xmotion.state & Button3Mask) != 0 ? 3 : 0;
            if (translated.button == 0)
                continue;
            translated.x = float(event.xmotion.x);
            translated.y = float(event.xmotion.y);
            break;
        case KeyPress:
        case KeyRelease:
            if (event.type == KeyRelease && IsAutoRepeatRelease(s.display, event.xkey))
            {
                XNextEvent(s.display, &event);
                continue;
            }
            translated.kind = event.type == KeyPress ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            translated.key = KeyName(XLookupKeysym(&event.xkey, 0));
            if (translated.key.empty())
                continue;
            break;
        case ClientMessage:
            if (Atom(event.xclient.data.l[0]) != s.deleteWindow)
                continue;
            translated.kind = WindowEvent::Kind::Close;
            break;
        case FocusIn:
        case FocusOut:
            // A grab's start and end move the focus for a moment; a change while another client
            // holds a grab is a real one, and so is every other.
            if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)
                continue;
            s.focused = event.type == FocusIn;
            translated.kind = event.type == FocusIn ? WindowEvent::Kind::GainedFocus : WindowEvent::Kind::LostFocus;
            break;
        case UnmapNotify:
            s.hidden = true;
            translated.kind = WindowEvent::Kind::Hidden;
            break;
        case MapNotify:
            if (!s.hidden)
                continue;
            s.hidden = false;
            translated.kind = WindowEvent::Kind::Shown;
            break;
        case Expose:
            if (event.xexpose.count == 0)
                Repaint();
            continue;
        default:
            continue;
        }
        out.push_back(std::move(translated));
    }
}

void X11Window::WaitUntil(uint64_t deadlineNanoseconds)
{
    State& s = *m_State;
    XFlush(s.display);
    pollfd connection{ConnectionNumber(s.display), POLLIN, 0};
    for (;;)
    {
        if (XPending(s.display) > 0)
            return;
        const uint64_t now = SteadyNanoseconds();
        if (now >= deadlineNanoseconds)
            return;
        const uint64_t milliseconds = (deadlineNanoseconds - now + 999999) / 1000000;
        connection.revents = 0;
        if (poll(&connection, 1, int(std::min<uint64_t>(milliseconds, 1000))) > 0 && (connection.revents & (POLLERR | POLLHUP)) != 0)
            return;
    }
}

std::vector<uint8_t> X11Window::ReadBack() const
{
    State& s = *m_State;
    std::vector<uint8_t> rgba(size_t(s.width) * s.height * 4, 0);
    XImage* image = XGetImage(s.display, s.window, 0, 0, s.width, s.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return rgba;
    const ChannelLayout layout = LayoutOf(*s.visual);
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, int(x), int(y));
            uint8_t* out = rgba.data() + (size_t(y) * s.width + x) * 4;
            for (int c = 0; c < 3; ++c)
            {
                const unsigned long value = (pixel >> layout.shift[c]) & ((1ul << layout.bits[c]) - 1);
                out[c] = uint8_t(layout.bits[c] >= 8 ? value >> (layout.bits[c] - 8) : value << (8 - layout.bits[c]));
            }
            out[3] = 255;
        }
    XDestroyImage(image);
    return rgba;
}
