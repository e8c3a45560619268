#include "platform/ios/display/DebugAlert.h"
#include <poll.h>
#include <string>
#include <vector>
#include <unistd.h>
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/UIAlertController.h"

namespace
{
// True once the input holds a whole line, has ended, or cannot be read.
bool DebugAlertTapped(int descriptor, int32_t waitMilliseconds)
{
    // poll ignores a negative descriptor: nothing would ever be read from it.
    if (descriptor < 0)
        return true;
    pollfd input{descriptor, POLLIN, 0};
    const int ready = poll(&input, 1, waitMilliseconds);
    if (ready < 0 || (input.revents & (POLLERR | POLLNVAL)) != 0)
        return true;
    if (ready == 0)
        return false;
    char byte = 0;
    for (;;)
    {
        const ssize_t got = read(descriptor, &byte, 1);
        if (got <= 0 || byte == '\n')
            return true;
        // The rest of a line that is still being typed waits for the next round.
        pollfd more{descriptor, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0)
            return false;
    }
}

// The newest alert titled "Debug": the one this wait presented (others may come and go meanwhile).
size_t PlaceOfDebugAlert()
{
    const std::vector<std::string> titles = UIAlertControllerPresentedTitles();
    for (size_t i = titles.size(); i > 0; --i)
        if (titles[i - 1] == "Debug")
            return i - 1;
    return titles.size();
}
} // namespace

void ShowDebugAlertAndWait(const char* message, void (*step)(void* user), void* user, int inputDescriptor, int32_t waitMilliseconds)
{
    bool finished = false;
    UIAlertController alert;
    alert.message = message != nullptr ? message : "";
    alert.buttonTitle = "Ok";
    alert.handler = [&finished] { finished = true; };
    UIAlertControllerPresent(std::move(alert), "Debug");
    PlatformLog("Debug: %s", message != nullptr ? message : "");
    PlatformLog("Debug: press Enter to go on (Ok)");
    while (!finished)
    {
        if (step != nullptr)
            step(user);
        GetMainRunLoop().RunTurn();
        // A line of input is the person tapping "Ok"; an alert already gone ends the wait too.
        if (!finished && DebugAlertTapped(inputDescriptor, waitMilliseconds) && !UIAlertControllerTapButton(PlaceOfDebugAlert()))
            return;
    }
}

void ShowDebugAlertOnStandardInput(const char* message)
{
    ShowDebugAlertAndWait(message, nullptr, nullptr, STDIN_FILENO, 100);
}
