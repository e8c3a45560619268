// Stand-ins for the UIKit input objects the phone host reads: views with their bounds, touches
// (shared so that holders retain them and compare them by identity) and key commands. Every view
// shares the main view's origin, so a location is the same in any view.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CGPoint
{
    double x = 0;
    double y = 0;
};

struct CGRect
{
    double x = 0, y = 0, width = 0, height = 0;
};

struct UIView
{
    double boundsWidth = 0;
    double boundsHeight = 0;
    bool multipleTouchEnabled = true;
};

// UIKit's touch phase and type numbering.
enum UITouchPhase : int32_t
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

enum UITouchType : int32_t
{
    UITouchTypeDirect = 0,
    UITouchTypeIndirect = 1,
    UITouchTypeStylus = 2,
};

struct UITouch
{
    const UIView* view = nullptr;
    int32_t phase = UITouchPhaseBegan;
    int32_t type = UITouchTypeDirect;
    CGPoint location;
    CGPoint previousLocation;
    double timestamp = 0;
    int32_t tapCount = 1;
    double force = 0;
    double maximumPossibleForce = 0;
    double majorRadius = 0;
    double majorRadiusTolerance = 0;
    double altitudeAngle = 0;
    double azimuthAngle = 0;
    // A stylus's finer locations; the plain ones where none was given.
    bool hasPreciseLocation = false;
    CGPoint preciseLocation;
    CGPoint precisePreviousLocation;

    CGPoint locationInView(const UIView*) const { return location; }
    CGPoint previousLocationInView(const UIView*) const { return previousLocation; }
    CGPoint preciseLocationInView(const UIView*) const { return hasPreciseLocation ? preciseLocation : location; }
    CGPoint precisePreviousLocationInView(const UIView*) const { return hasPreciseLocation ? precisePreviousLocation : previousLocation; }
    // The stand-in's views are not turned against each other: the angle is the same in each.
    double azimuthAngleInView(const UIView*) const { return azimuthAngle; }
};

using UITouchRef = std::shared_ptr<UITouch>;
using UITouchSet = std::vector<UITouchRef>;

// Key command modifier flags.
enum UIKeyModifierFlags : int64_t
{
    UIKeyModifierAlphaShift = 0x10000,
    UIKeyModifierShift = 0x20000,
    UIKeyModifierControl = 0x40000,
    UIKeyModifierAlternate = 0x80000,
    UIKeyModifierCommand = 0x100000,
    UIKeyModifierNumericPad = 0x200000,
};

// The arrow and escape inputs are constants compared by identity.
extern const char16_t* const UIKeyInputUpArrow;
extern const char16_t* const UIKeyInputDownArrow;
extern const char16_t* const UIKeyInputLeftArrow;
extern const char16_t* const UIKeyInputRightArrow;
extern const char16_t* const UIKeyInputEscape;

struct UIKeyCommand
{
    // Either one of the constants above or a text owned by the command.
    const char16_t* input = u"";
    std::u16string ownedInput;
    int64_t modifierFlags = 0;

    static UIKeyCommand WithText(const std::u16string& text, int64_t flags)
    {
        UIKeyCommand command;
        command.ownedInput = text;
        command.modifierFlags = flags;
        return command;
    }
    static UIKeyCommand WithConstant(const char16_t* constant, int64_t flags)
    {
        UIKeyCommand command;
        command.input = constant;
        command.modifierFlags = flags;
        return command;
    }
    const char16_t* Input() const { return ownedInput.empty() ? input : ownedInput.c_str(); }
};

// The text view and text field of the on-screen keyboard: UTF-16 text, the selection, whether it
// shows and whether it has the keyboard. Toolbars are such views too.
struct UITextInputView : UIView
{
    std::u16string text;
    int64_t selectionStart = 0;
    int64_t selectionLength = 0;
    bool hidden = true;
    bool firstResponder = false;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    int64_t autocapitalizationType = 0;
    bool secureTextEntry = false;
    int64_t returnKeyType = 0;
    std::u16string placeholder;
    CGRect frame;
};

// The system keyboard's notifications, posted on the default notification centre with the
// application as object and a UIKeyboardNotificationInfo as user info.
inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

struct UIKeyboardNotificationInfo
{
    CGRect frameEnd; // where the keyboard ends, in the main view's points
};

// A text input became or stopped being first responder over a main view of that size (points):
// the system keyboard slides in from the bottom edge (216 points high, 162 in landscape) or out
// below it, posting will-show, did-change-frame and did-show, or will-hide and did-change-frame.
void UIKeyboardSlideIn(double viewWidth, double viewHeight);
void UIKeyboardSlideOut(double viewWidth, double viewHeight);
