#include "platform/linux/input/UIKitInput.h"
#include "platform/linux/host/NotificationCenter.h"

const char16_t* const UIKeyInputUpArrow = u"UIKeyInputUpArrow";
const char16_t* const UIKeyInputDownArrow = u"UIKeyInputDownArrow";
const char16_t* const UIKeyInputLeftArrow = u"UIKeyInputLeftArrow";
const char16_t* const UIKeyInputRightArrow = u"UIKeyInputRightArrow";
const char16_t* const UIKeyInputEscape = u"UIKeyInputEscape";

namespace
{
double SystemKeyboardHeight(double viewWidth, double viewHeight)
{
    return viewWidth > viewHeight ? 162.0 : 216.0;
}
} // namespace

void UIKeyboardSlideIn(double viewWidth, double viewHeight)
{
    const double height = SystemKeyboardHeight(viewWidth, viewHeight);
    const UIKeyboardNotificationInfo info{CGRect{0, viewHeight - height, viewWidth, height}};
    const NotificationCenter& center = GetDefaultNotificationCenter();
    center.Post(UIKeyboardWillShowNotification, nullptr, &info);
    center.Post(UIKeyboardDidChangeFrameNotification, nullptr, &info);
    center.Post(UIKeyboardDidShowNotification, nullptr, &info);
}

void UIKeyboardSlideOut(double viewWidth, double viewHeight)
{
    const UIKeyboardNotificationInfo info{CGRect{0, viewHeight, viewWidth, SystemKeyboardHeight(viewWidth, viewHeight)}};
    const NotificationCenter& center = GetDefaultNotificationCenter();
    center.Post(UIKeyboardWillHideNotification, nullptr, &info);
    center.Post(UIKeyboardDidChangeFrameNotification, nullptr, &info);
}
