#include "platform/ios/input/OnScreenKeyboard.h"
#include <algorithm>
#include <memory>
#include <string_view>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "platform/ios/input/KeyboardToolbarViews.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/MainView.h"

namespace
{
std::unique_ptr<KeyboardDelegate> s_KeyboardDelegate;
bool s_KeyboardHideInputRequest = false;
bool s_KeyboardHideInputChanged = false;

const int64_t kKeyboardTypeToUIKit[12] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 8};

const double kKeyboardHideDelaySeconds = 0.05;

// The host's assertion handler: a recoverable assertion through the log, under the host's unit.
void ReportKeyboardAssertion(const char* message, int32_t line)
{
    DebugStringToFile(message, "Keyboard.mm", line, kAssert);
}

std::u16string KeyboardUtf8ToUtf16(const char* text)
{
    std::u16string out;
    if (text == nullptr)
        return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0)
            c &= 0x3Fu >> extra;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
            c = (c << 6) | (*p++ & 0x3F);
        if (extra > 0 || c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(char16_t(c));
    }
    return out;
}

std::string KeyboardUtf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
            out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

bool IsHighSurrogateUnit(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

// Marks that join the character before them into one composed sequence.
bool IsComposingUnit(char16_t c)
{
    return (c >= 0x0300 && c < 0x0370) || (c >= 0x20D0 && c < 0x2100) || (c >= 0xFE00 && c < 0xFE10) || c == 0x200D;
}

const char16_t kKeyboardEmojiRanges[][2] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199},
    {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615},
    {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F},
    {0x2638, 0x263A}, {0x2648, 0x2653}, {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4},
    {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705}, {0x2708, 0x270D},
    {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728},
    {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
    {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool IsKeyboardEmojiSequence(const char16_t* units, size_t count)
{
    const char16_t a = units[0];
    if (IsHighSurrogateUnit(a))
    {
        if (count < 2)
            return false;
        const uint32_t codePoint = 0x10000 + ((uint32_t(a) - 0xD800) << 10) + (uint32_t(units[1]) - 0xDC00);
        return codePoint >= 0x1D000 && codePoint <= 0x1F9FF;
    }
    if (count >= 2 && units[1] == 0x20E3)
        return true;
    for (const auto& range : kKeyboardEmojiRanges)
        if (a >= range[0] && a <= range[1])
            return true;
    return false;
}
}

bool ContainsKeyboardEmoji(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        size_t end = i + 1;
        if (IsHighSurrogateUnit(text[i]) && end < text.size() && text[end] >= 0xDC00 && text[end] < 0xE000)
            ++end;
        while (end < text.size() && IsComposingUnit(text[end]))
            ++end;
        if (IsKeyboardEmojiSequence(text.data() + i, end - i))
            return true;
        i = end;
    }
    return false;
}

void KeyboardDelegate::Initialize()
{
    if (s_KeyboardDelegate != nullptr)
    {
        ReportKeyboardAssertion("[KeyboardDelegate Initialize] called after creating keyboard", __LINE__);
        return;
    }
    s_KeyboardDelegate.reset(new KeyboardDelegate());
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_KeyboardDelegate == nullptr)
        s_KeyboardDelegate.reset(new KeyboardDelegate());
    return *s_KeyboardDelegate;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_KeyboardDelegate.get();
}

void KeyboardDelegate::StartReorientation()
{
    if (s_KeyboardDelegate != nullptr && s_KeyboardDelegate->m_Active)
        s_KeyboardDelegate->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_KeyboardDelegate != nullptr)
        s_KeyboardDelegate->m_Rotating = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    // The toolbars sit over the main view: their touches are the keyboard's, not the game's.
    PlayerRegisterKeyboardToolbarItem(&m_ViewToolbar, 0);
    PlayerRegisterKeyboardToolbarItem(&m_FieldToolbar, 0);
    NotificationCenter& center = GetDefaultNotificationCenter();
    center.AddObserver(UIKeyboardWillShowNotification, &KeyboardDelegate::OnKeyboardNotification, this);
    center.AddObserver(UIKeyboardDidShowNotification, &KeyboardDelegate::OnKeyboardNotification, this);
    center.AddObserver(UIKeyboardWillHideNotification, &KeyboardDelegate::OnKeyboardNotification, this);
    center.AddObserver(UIKeyboardDidChangeFrameNotification, &KeyboardDelegate::OnKeyboardNotification, this);
    center.AddObserver(UITextFieldTextDidEndEditingNotification, &KeyboardDelegate::OnKeyboardNotification, this);
}

void KeyboardDelegate::OnKeyboardNotification(void* user, const Notification& notification)
{
    KeyboardDelegate& delegate = *static_cast<KeyboardDelegate*>(user);
    const std::string_view name = notification.name;
    const auto* info = static_cast<const UIKeyboardNotificationInfo*>(notification.userInfo);
    if (name == UIKeyboardWillShowNotification)
    {
        // Without user info the keyboard stays where it was.
        if (info != nullptr)
            delegate.keyboardWillShow(info->frameEnd);
    }
    else if (name == UIKeyboardDidShowNotification)
        delegate.keyboardDidShow();
    else if (name == UIKeyboardWillHideNotification)
        delegate.keyboardWillHide();
    else if (name == UIKeyboardDidChangeFrameNotification)
    {
        if (info != nullptr)
            delegate.keyboardDidChangeFrame(info->frameEnd);
    }
    else if (name == UITextFieldTextDidEndEditingNotification)
        delegate.textInputDone();
}

KeyboardDelegate::~KeyboardDelegate()
{
    GetDefaultNotificationCenter().RemoveObserver(&KeyboardDelegate::OnKeyboardNotification, this);
    GetMainRunLoop().CancelMainQueueBlocks(this);
    PlayerRegisterKeyboardToolbarItem(&m_ViewToolbar, -1);
    PlayerRegisterKeyboardToolbarItem(&m_FieldToolbar, -1);
}

void KeyboardDelegate::Destroy()
{
    s_KeyboardDelegate.reset();
    s_KeyboardHideInputRequest = false;
    s_KeyboardHideInputChanged = false;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardShowParam& param)
{
    if (!editView().hidden)
    {
        GetMainRunLoop().CancelMainQueueBlocks(this);
        // Another kind of keyboard tears the old input down at once.
        if (param.multiline != m_CachedParam.multiline || param.secure != m_CachedParam.secure || param.keyboardType != m_CachedParam.keyboardType ||
            param.autocorrectionType != m_CachedParam.autocorrectionType || param.appearance != m_CachedParam.appearance)
            hideUIDelayed();
    }
    m_CachedParam = param;
    m_CachedParam.text = nullptr;
    m_CachedParam.placeholder = nullptr;
    if (m_Active)
        hide();
    m_InitialText = KeyboardUtf8ToUtf16(param.text);
    m_CharacterLimit = param.characterLimit;
    m_KeyboardType = param.keyboardType;
    m_Multiline = param.multiline;

    UITextInputView& view = input();
    view.text = m_InitialText;
    view.keyboardType = param.keyboardType;
    view.autocorrectionType = param.autocorrectionType;
    view.keyboardAppearance = param.appearance;
    view.autocapitalizationType = param.keyboardType == 3 || param.keyboardType == 7 || param.keyboardType == 10 ? 0 : 2;
    view.secureTextEntry = param.secure;
    if (!m_Multiline)
        view.placeholder = KeyboardUtf8ToUtf16(param.placeholder);
    view.selectionStart = int64_t(view.text.size());
    view.selectionLength = 0;

    shouldHideInput(s_KeyboardHideInputRequest);
    m_Status = kKeyboardStatusEditing;
    m_Active = true;
}

void KeyboardDelegate::show()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    UITextInputView& view = input();
    if (!view.firstResponder)
    {
        view.firstResponder = true;
        editView().hidden = m_InputHidden;
        view.hidden = m_InputHidden;
        // The edit view goes over the main view; the system keyboard comes up under it.
        if (const HostView* main = HostMainView())
        {
            const EdgeInsets& insets = main->GetSafeAreaInsets();
            setHostViewGeometry(KeyboardHostViewGeometry{main->GetHeight(), main->GetHeight(), insets.left, insets.right});
            UIKeyboardSlideIn(main->GetWidth(), main->GetHeight());
        }
    }
}

// Later, so that a keyboard reopened at once (another script request in the same frame) never
// flickers off.
void KeyboardDelegate::hide()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    GetMainRunLoop().PostToMainQueue(this, [this] { hideUIDelayed(); }, kKeyboardHideDelaySeconds);
}

void KeyboardDelegate::hideUIDelayed()
{
    UITextInputView& view = input();
    const bool wasFirstResponder = view.firstResponder;
    view.firstResponder = false;
    view.hidden = true;
    editView().hidden = true;
    systemHideKeyboard();
    if (const HostView* main = HostMainView(); main != nullptr && wasFirstResponder)
        UIKeyboardSlideOut(main->GetWidth(), main->GetHeight());
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (m_Rotating)
        return;
    m_Active = editView().firstResponder;
    editView().hidden = true;
    m_Area = CGRect();
}

void KeyboardDelegate::textInputDone()
{
    if (m_Status == kKeyboardStatusEditing)
        m_Status = kKeyboardStatusDone;
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    m_Status = kKeyboardStatusCanceled;
    hide();
}

void KeyboardDelegate::textInputLostFocus()
{
    if (m_Status == kKeyboardStatusEditing)
        m_Status = kKeyboardStatusLostFocus;
    hide();
}

void KeyboardDelegate::shouldHideInput(bool hideRequest)
{
    // Number and phone pads always show their input.
    m_InputHidden = hideRequest && m_KeyboardType >= 0 && m_KeyboardType <= 10 && ((0x68F >> m_KeyboardType) & 1) != 0;
}

void KeyboardDelegate::updateInputHidden()
{
    if (s_KeyboardHideInputChanged)
    {
        shouldHideInput(s_KeyboardHideInputRequest);
        s_KeyboardHideInputChanged = false;
    }
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    input().hidden = m_InputHidden;
    editView().hidden = m_InputHidden;
}

float KeyboardDelegate::editViewHeight() const
{
    return HostScreenDpi() > 300 ? 75.0f : 100.0f;
}

bool KeyboardDelegate::currentTextShouldChange(int64_t location, int64_t length, const std::u16string& replacement)
{
    UITextInputView& view = input();
    const uint64_t current = view.text.size();
    const uint64_t limit = uint64_t(int64_t(m_CharacterLimit));
    const uint64_t replaced = uint64_t(length);
    const uint64_t newLength = current + replacement.size() - replaced;
    if (m_CharacterLimit == 0 || newLength <= limit || newLength < current)
        return true;
    std::u16string allowed;
    if (current - replaced < limit)
    {
        size_t keep = size_t(replaced + limit - current);
        // Never split a surrogate pair at the cut.
        if (keep > 0 && keep < replacement.size() && IsHighSurrogateUnit(replacement[keep - 1]))
            --keep;
        allowed = replacement.substr(0, keep);
    }
    view.text.replace(size_t(location), size_t(length), allowed);
    view.selectionStart = location + int64_t(allowed.size());
    view.selectionLength = 0;
    return false;
}

bool KeyboardDelegate::shouldChangeText(int64_t location, int64_t length, const std::u16string& replacement)
{
    const UITextInputView& view = input();
    if (location < 0 || length < 0 || uint64_t(location) + uint64_t(length) > view.text.size())
        return false;
    // Emoji first, so a refused paste never lands shortened by the limit.
    if (ContainsKeyboardEmoji(replacement))
        return false;
    return currentTextShouldChange(location, length, replacement);
}

void KeyboardDelegate::typeText(const std::u16string& replacement)
{
    UITextInputView& view = input();
    const int64_t location = view.selectionStart;
    const int64_t length = view.selectionLength;
    if (!shouldChangeText(location, length, replacement))
        return;
    view.text.replace(size_t(location), size_t(length), replacement);
    view.selectionStart = location + int64_t(replacement.size());
    view.selectionLength = 0;
}

std::u16string KeyboardDelegate::getText() const
{
    return m_Status == kKeyboardStatusCanceled ? m_InitialText : input().text;
}

void KeyboardDelegate::setText(const std::u16string& text)
{
    input().text = text;
}

void KeyboardDelegate::querySelection(int64_t& location, int64_t& length) const
{
    location = input().selectionStart;
    length = input().selectionLength;
}

void KeyboardDelegate::assignSelection(int64_t location, int64_t length)
{
    UITextInputView& view = input();
    const int64_t size = int64_t(view.text.size());
    view.selectionStart = location < 0 ? 0 : location > size ? size : location;
    view.selectionLength = length < 0 ? 0 : length > size - view.selectionStart ? size - view.selectionStart : length;
}

void KeyboardDelegate::keyboardWillShow(const CGRect& keyboard)
{
    positionInput(keyboard, keyboard.x, m_HostView.frameHeight - keyboard.height);
}

void KeyboardDelegate::keyboardDidChangeFrame(const CGRect& keyboard)
{
    m_Active = true;
    if (keyboard.y >= m_HostView.boundsHeight)
        systemHideKeyboard();
    else
        positionInput(keyboard, keyboard.x, m_HostView.frameHeight - keyboard.height);
}

void KeyboardDelegate::positionInput(const CGRect& keyboard, double x, double y)
{
    const double width = keyboard.width - m_HostView.safeLeft - m_HostView.safeRight;
    if (m_Multiline)
    {
        const double height = editViewHeight();
        m_TextView.frame = CGRect{m_HostView.safeLeft, y - height, width, height};
    }
    else
    {
        m_FieldToolbar.frame = CGRect{0, y - 40, keyboard.width, 40};
        m_TextField.frame.width = width - 174;
    }
    m_Area = CGRect{x, y, keyboard.width, keyboard.height};
    updateInputHidden();
}

CGRect KeyboardDelegate::queryArea() const
{
    const UITextInputView& edit = editView();
    if (edit.hidden)
        return m_Area;
    const CGRect& frame = edit.frame;
    const double left = std::min(m_Area.x, frame.x), top = std::min(m_Area.y, frame.y);
    const double right = std::max(m_Area.x + m_Area.width, frame.x + frame.width);
    const double bottom = std::max(m_Area.y + m_Area.height, frame.y + frame.height);
    return CGRect{left, top, right - left, bottom - top};
}

void* HostShowKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder, int32_t characterLimit)
{
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = keyboardType >= 0 && keyboardType < 12 ? kKeyboardTypeToUIKit[keyboardType] : 0;
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.appearance = alert ? 1 : 0;
    param.multiline = multiline;
    param.secure = secure;
    param.characterLimit = characterLimit;
    KeyboardDelegate::Instance().setKeyboardParams(param);
    return nullptr;
}

void HostKeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->show();
}

void HostKeyboardLostFocus()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->textInputLostFocus();
}

void HostSetKeyboardText(const char* text)
{
    KeyboardDelegate::Instance().setText(KeyboardUtf8ToUtf16(text));
}

std::string HostGetKeyboardText()
{
    return KeyboardUtf16ToUtf8(KeyboardDelegate::Instance().getText());
}

bool HostIsKeyboardActive()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->active();
}

int32_t HostKeyboardStatus()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr ? keyboard->status() : int32_t(kKeyboardStatusCanceled);
}

void HostSetKeyboardInputHidden(bool hidden)
{
    s_KeyboardHideInputRequest = hidden;
    s_KeyboardHideInputChanged = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard != nullptr && keyboard->active())
        keyboard->updateInputHidden();
}

void HostSetKeyboardCharacterLimit(int32_t limit)
{
    KeyboardDelegate::Instance().setCharacterLimit(limit);
}

void HostGetKeyboardSelection(int32_t& location, int32_t& length)
{
    location = 0;
    length = 0;
    if (const KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
    {
        int64_t start = 0, count = 0;
        keyboard->querySelection(start, count);
        location = int32_t(start);
        length = int32_t(count);
    }
}

void HostSetKeyboardSelection(int32_t location, int32_t length)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->assignSelection(location, length);
}
