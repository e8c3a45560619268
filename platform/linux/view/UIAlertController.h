// The Linux stand-in for the system's alert with one button (the kit's names): presented alerts
// wait in a list; the scripted input or a test taps a button, which runs its handler once and
// dismisses the alert.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct UIAlertController
{
    std::string message;
    std::string buttonTitle;
    std::function<void()> handler;
};

void UIAlertControllerPresent(UIAlertController alert);
// An alert with a title above its message.
void UIAlertControllerPresent(UIAlertController alert, std::string title);
// Messages of the alerts on screen, oldest first.
std::vector<std::string> UIAlertControllerPresentedMessages();
// Titles of the alerts on screen, oldest first (empty for an alert without one).
std::vector<std::string> UIAlertControllerPresentedTitles();
// Taps the button of the alert at that place; false when there is none.
bool UIAlertControllerTapButton(size_t index);
void UIAlertControllerDismissAll();
