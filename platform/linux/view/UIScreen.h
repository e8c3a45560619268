// The view kit's screens: the main screen and the external ones connected to the device. On the
// phone the system connects a screen and posts UIScreenDidConnectNotification; here the host (or a
// test) plugs one in through UIScreenConnect, which posts the same notification on the default
// centre with the screen as its object. Main thread.
#pragma once
#include <cstdint>
#include <vector>

struct UIScreen
{
    // Its size in pixels.
    uint32_t widthPixels = 0;
    uint32_t heightPixels = 0;

    // Every connected screen, in connection order: the main screen first.
    static const std::vector<UIScreen*>& screens();
    // Null before a screen is connected.
    static UIScreen* mainScreen();
};

inline constexpr const char* UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr const char* UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

// The first screen connected is the main screen; on the phone it never goes, here its owner takes
// it away when the host ends. Connecting a screen twice or disconnecting one that is not connected
// posts nothing.
void UIScreenConnect(UIScreen* screen);
void UIScreenDisconnect(UIScreen* screen);
