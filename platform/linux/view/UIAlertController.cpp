#include "platform/linux/view/UIAlertController.h"

#include <mutex>

namespace
{
struct PresentedAlert
{
    UIAlertController alert;
    std::string title;
};

struct AlertState
{
    std::mutex lock;
    std::vector<PresentedAlert> presented;
};

AlertState& State()
{
    static AlertState state;
    return state;
}
} // namespace

void UIAlertControllerPresent(UIAlertController alert)
{
    UIAlertControllerPresent(std::move(alert), std::string());
}

void UIAlertControllerPresent(UIAlertController alert, std::string title)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().presented.push_back({std::move(alert), std::move(title)});
}

std::vector<std::string> UIAlertControllerPresentedMessages()
{
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<std::string> messages;
    for (const PresentedAlert& presented : State().presented)
        messages.push_back(presented.alert.message);
    return messages;
}

std::vector<std::string> UIAlertControllerPresentedTitles()
{
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<std::string> titles;
    for (const PresentedAlert& presented : State().presented)
        titles.push_back(presented.title);
    return titles;
}

bool UIAlertControllerTapButton(size_t index)
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (index >= State().presented.size())
            return false;
        handler = std::move(State().presented[index].alert.handler);
        State().presented.erase(State().presented.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (handler)
        handler();
    return true;
}

void UIAlertControllerDismissAll()
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().presented.clear();
}
