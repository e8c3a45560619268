#include "platform/linux/view/UIScreen.h"
#include <algorithm>
#include "platform/linux/host/NotificationCenter.h"

namespace
{
std::vector<UIScreen*>& ConnectedScreens()
{
    static std::vector<UIScreen*> s_Screens;
    return s_Screens;
}
} // namespace

const std::vector<UIScreen*>& UIScreen::screens()
{
    return ConnectedScreens();
}

UIScreen* UIScreen::mainScreen()
{
    return ConnectedScreens().empty() ? nullptr : ConnectedScreens().front();
}

void UIScreenConnect(UIScreen* screen)
{
    std::vector<UIScreen*>& screens = ConnectedScreens();
    if (screen == nullptr || std::find(screens.begin(), screens.end(), screen) != screens.end())
        return;
    screens.push_back(screen);
    GetDefaultNotificationCenter().Post(UIScreenDidConnectNotification, screen);
}

void UIScreenDisconnect(UIScreen* screen)
{
    std::vector<UIScreen*>& screens = ConnectedScreens();
    const auto it = std::find(screens.begin(), screens.end(), screen);
    if (it == screens.end())
        return;
    screens.erase(it);
    GetDefaultNotificationCenter().Post(UIScreenDidDisconnectNotification, screen);
}
