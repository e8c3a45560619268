#include "platform/linux/view/UIAlertController.h"

#include <mutex>

namespace
{
struct AlertState
{
    std::mutex lock;
    std::vector<UIAlertController> presented;
};

AlertState& State()
{
    static AlertState state;
    return state;
}
} // namespace

void UIAlertControllerPresent(UIAlertController alert)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().presented.push_back(std::move(alert));
}

std::vector<std::string> UIAlertControllerPresentedMessages()
{
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<std::string> messages;
    for (const UIAlertController& alert : State().presented)
        messages.push_back(alert.message);
    return messages;
}

std::vector<std::string> UIAlertControllerPresentedTitles()
{
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<std::string> titles;
    for (const UIAlertController& alert : State().presented)
        titles.push_back(alert.title);
    return titles;
}

bool UIAlertControllerTapButton(size_t index)
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (index >= State().presented.size())
            return false;
        handler = std::move(State().presented[index].handler);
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
