// ZintraSocialPlatformIOS: signs the local player in to Game Center and shows the Game Center view
// on the achievements or leaderboards page. Its events reach "zintra_social" as "iosCallback"
// messages: "auth_statusChanged", "ui_open", "ui_close". Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "engine/social/GameKitApi.h"

class ZintraSocialPlatformIOS
{
public:
    static ZintraSocialPlatformIOS& Instance();

    // A show request while the plug-in's view is open only closes it.
    void showController(int64_t viewState, const std::string* leaderboardName, int64_t timeScope);
    void presentViewController(const UIViewControllerRef& controller, std::function<void()> completion);
    // True when it dismissed a view.
    bool closeGkController();
    void authenticate();
    void displayAuthenticateIfNecessary();
    void gameCenterViewControllerDidFinish();

private:
    std::weak_ptr<UIViewController> gkController;
    UIViewControllerRef loginController;
};
