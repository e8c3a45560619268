// The on-screen keyboard: one delegate per process that owns a single-line text field and a
// multi-line text view, opens them with the parameters a script asks for, filters every edit
// (character limit, no emoji) and reports its status and text. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include "engine/input/HostScreenRequests.h"
#include "platform/linux/input/UIKitInput.h"

struct Notification;

// The main view as the keyboard lays its input out against it: frame and bounds height, and the
// safe-area insets at the sides.
struct KeyboardHostViewGeometry
{
    double frameHeight = 0;
    double boundsHeight = 0;
    double safeLeft = 0;
    double safeRight = 0;
};

struct KeyboardShowParam
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t appearance = 0;
    bool multiline = false;
    bool secure = false;
    int32_t characterLimit = 0;
};

class KeyboardDelegate
{
public:
    // Once at launch; a second call reports to the assertion handler and makes nothing.
    static void Initialize();
    // Made on first use when Initialize has not run.
    static KeyboardDelegate& Instance();
    // Null while none exists.
    static KeyboardDelegate* Existing();
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the delegate, its pending requests and the hide-input request (tests).
    static void Destroy();
    ~KeyboardDelegate();

    void setKeyboardParams(const KeyboardShowParam& param);
    void show();
    void hide();
    void textInputDone();
    void textInputCancel();
    void textInputLostFocus();
    void keyboardDidShow() { m_Active = true; }
    void keyboardWillHide() { systemHideKeyboard(); }
    // The keyboard's end frame in the main view's coordinates.
    void keyboardWillShow(const CGRect& keyboard);
    void keyboardDidChangeFrame(const CGRect& keyboard);
    // The keyboard's area, with the edit view above it while that shows.
    CGRect queryArea() const;
    void setHostViewGeometry(const KeyboardHostViewGeometry& geometry) { m_HostView = geometry; }
    void updateInputHidden();
    static void OnKeyboardNotification(void* user, const Notification& notification);

    // The edit filter of both inputs: false refuses the edit as typed (the limit may still have
    // written a shortened edit).
    bool shouldChangeText(int64_t location, int64_t length, const std::u16string& replacement);
    // Typing at the caret through the filter, as the platform's text input does.
    void typeText(const std::u16string& replacement);

    std::u16string getText() const;
    void setText(const std::u16string& text);
    void querySelection(int64_t& location, int64_t& length) const;
    void assignSelection(int64_t location, int64_t length);

    int32_t status() const { return m_Status; }
    bool active() const { return m_Active; }
    int32_t characterLimit() const { return m_CharacterLimit; }
    void setCharacterLimit(int32_t limit) { m_CharacterLimit = limit; }
    bool inputHidden() const { return m_InputHidden; }
    const UITextInputView& textField() const { return m_TextField; }
    const UITextInputView& textView() const { return m_TextView; }
    bool multiline() const { return m_Multiline; }
    // The multi-line edit view's height in points.
    float editViewHeight() const;

    // The toolbar above the multi-line input and the one that carries the single-line field.
    const UIView& viewToolbar() const { return m_ViewToolbar; }
    const UIView& fieldToolbar() const { return m_FieldToolbar; }

private:
    KeyboardDelegate();
    UITextInputView& input() { return m_Multiline ? m_TextView : m_TextField; }
    const UITextInputView& input() const { return m_Multiline ? m_TextView : m_TextField; }
    void hideUIDelayed();
    void systemHideKeyboard();
    void shouldHideInput(bool hide);
    bool currentTextShouldChange(int64_t location, int64_t length, const std::u16string& replacement);
    void positionInput(const CGRect& keyboard, double x, double y);
    UITextInputView& editView() { return m_Multiline ? m_TextView : m_FieldToolbar; }
    const UITextInputView& editView() const { return m_Multiline ? m_TextView : m_FieldToolbar; }

    UITextInputView m_TextView;
    UIView m_ViewToolbar;
    UITextInputView m_TextField;
    // The toolbar that carries the single-line field above the keyboard.
    UITextInputView m_FieldToolbar;
    KeyboardHostViewGeometry m_HostView;
    CGRect m_Area;
    KeyboardShowParam m_CachedParam;
    std::u16string m_InitialText;
    int64_t m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    int32_t m_Status = kKeyboardStatusEditing;
    int32_t m_CharacterLimit = 0;
    bool m_Rotating = false;
};

// Any composed character of the text is an emoji by the keyboard's rule.
bool ContainsKeyboardEmoji(const std::u16string& text);
