// The window a display's view shows in: on Linux the X11 window of --window (a headless host has
// none). The display manager shows it and has it follow the view's bounds.
#pragma once

class HostWindow
{
public:
    virtual ~HostWindow() = default;
    virtual void SetShown(bool shown) = 0;
    // The view's bounds in points changed (the interface turned): the window takes them.
    virtual void FitView(double widthPoints, double heightPoints) = 0;
};
