#include "plugins/native/ZintraSocialPlatform.h"

#include "plugins/native/PluginAnswers.h"
#include "plugins/native/PluginEntries.h"

namespace
{
void SendSocialEvent(const char* event)
{
    PluginSendAnswer(kPluginSocialReceiver, event);
}
} // namespace

ZintraSocialPlatformIOS& ZintraSocialPlatformIOS::Instance()
{
    static ZintraSocialPlatformIOS* instance = new ZintraSocialPlatformIOS();
    return *instance;
}

void ZintraSocialPlatformIOS::showController(int64_t viewState, const std::string* leaderboardName, int64_t timeScope)
{
    if (closeGkController())
        return;
    auto controller = std::make_shared<GKGameCenterViewController>();
    controller->gameCenterDelegate = [](GKGameCenterViewController&) { Instance().gameCenterViewControllerDidFinish(); };
    gkController = controller;
    controller->viewState = int32_t(viewState);
    if (viewState == GKGameCenterViewControllerStateLeaderboards)
    {
        controller->timeScopeSet = true;
        controller->leaderboardTimeScope = int32_t(timeScope);
        if (leaderboardName != nullptr)
        {
            controller->leaderboardIdentifierSet = true;
            controller->leaderboardIdentifier = *leaderboardName;
        }
    }
    presentViewController(controller, nullptr);
}

void ZintraSocialPlatformIOS::presentViewController(const UIViewControllerRef& controller, std::function<void()> completion)
{
    HostRootViewController().presentViewController(controller, true, std::move(completion));
    SendSocialEvent("ui_open");
}

bool ZintraSocialPlatformIOS::closeGkController()
{
    if (gkController.expired())
        return false;
    HostRootViewController().dismissViewControllerAnimated(true, nullptr);
    SendSocialEvent("ui_close");
    gkController.reset();
    return true;
}

void ZintraSocialPlatformIOS::authenticate()
{
    std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    if (player->isAuthenticated())
    {
        SendSocialEvent("auth_statusChanged");
        return;
    }
    // The kit may run the handler from its own queue: it only stores the view and queues a message.
    player->setAuthenticateHandler([](UIViewControllerRef view, GKErrorRef) {
        ZintraSocialPlatformIOS& self = Instance();
        self.loginController = view;
        if (!view)
            SendSocialEvent("auth_statusChanged");
    });
}

void ZintraSocialPlatformIOS::displayAuthenticateIfNecessary()
{
    if (!loginController)
        return;
    UIViewControllerRef login = loginController;
    loginController.reset();
    presentViewController(login, [] {
        SendSocialEvent("ui_close");
        SendSocialEvent("auth_statusChanged");
    });
}

void ZintraSocialPlatformIOS::gameCenterViewControllerDidFinish()
{
    closeGkController();
}

extern "C" {
void SocialAuthenticate()
{
    ZintraSocialPlatformIOS::Instance().authenticate();
}

void SocialShowAuthenticationIfNeeded()
{
    ZintraSocialPlatformIOS::Instance().displayAuthenticateIfNecessary();
}

int32_t SocialIsAuthenticated()
{
    return GKLocalPlayer::localPlayer()->isAuthenticated() ? 1 : 0;
}

void SocialShowAchievements()
{
    ZintraSocialPlatformIOS::Instance().showController(GKGameCenterViewControllerStateAchievements, nullptr, 2);
}

void SocialShowLeaderboards()
{
    ZintraSocialPlatformIOS::Instance().showController(GKGameCenterViewControllerStateLeaderboards, nullptr, 0);
}

void SocialShowLeaderboard(const char* leaderboardName, int32_t timeScope)
{
    const std::string name = PluginText(leaderboardName);
    ZintraSocialPlatformIOS::Instance().showController(GKGameCenterViewControllerStateLeaderboards, &name, timeScope);
}

void SocialCloseGameCenter()
{
    ZintraSocialPlatformIOS::Instance().closeGkController();
}
}
