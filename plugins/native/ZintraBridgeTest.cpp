// The review request and the controller bridge test entries.
#include "platform/linux/storekit/StoreKit.h"
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/PluginEntries.h"

void RequestAppStoreReview()
{
    SKStoreReviewController::requestReview();
}

char* BridgeTestRightBumper(const char* text, const char* callbackName)
{
    PluginLog("right bumper is pressed: " + PluginText(text));
    PluginAnswerCallback(PluginText(callbackName));
    return PluginCopyString("reder prints this");
}

void BridgeTestLeftBumper(const char* callbackName)
{
    PluginLog("left bumper is pressed");
    PluginAnswerCallback(PluginText(callbackName));
}

void BridgeTestRightTrigger()
{
    PluginLog("right trigger is pressed");
}

void BridgeTestLeftTrigger()
{
    PluginLog("left trigger is pressed");
}
