#include "api/core/TouchScreenKeyboard.h"

#include "api/core/Application.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
void TouchScreenKeyboard::ctor(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                               bool alert, Ref<System::String> textPlaceholder, int32_t characterLimit)
{
    icall::TouchScreenKeyboardArgumentsABI arguments{static_cast<uint32_t>(keyboardType), autocorrection ? 1u : 0u, multiline ? 1u : 0u,
                                                     secure ? 1u : 0u, alert ? 1u : 0u, characterLimit};
    nativeKeyboard = InternalCall<icall::TouchScreenKeyboard_InternalConstructorHelper>()(&arguments, {text.Get()},
                                                                                                             {textPlaceholder.Get()});
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Show(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                                   bool secure, bool alert, Ref<System::String> textPlaceholder, int32_t characterLimit)
{
    return New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder, characterLimit);
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Show(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                                   bool secure)
{
    return Show(text, keyboardType, autocorrection, multiline, secure, false, Str(""), 0);
}

bool TouchScreenKeyboard::get_supported()
{
    switch (Application::get_platform())
    {
        case 8:
        case 11:
        case 31:
        case 32: return true;
        default: return false;
    }
}

void TouchScreenKeyboard::Release()
{
    if (nativeKeyboard != nullptr)
    {
        InternalCall<icall::TouchScreenKeyboard_Internal_Destroy>()(nativeKeyboard);
        nativeKeyboard = nullptr;
    }
    SuppressManagedFinalizer(this);
}

void TouchScreenKeyboard::Finalize()
{
    try
    {
        Release();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not free an on-screen keyboard: ", thrown);
    }
}

Ref<System::String> TouchScreenKeyboard::get_text()
{
    return InternalCall<icall::TouchScreenKeyboard_get_text>()(this);
}

void TouchScreenKeyboard::set_text(Ref<System::String> value)
{
    InternalCall<icall::TouchScreenKeyboard_set_text>()(this, {value.Get()});
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    InternalCall<icall::TouchScreenKeyboard_set_hideInput>()(value);
}

bool TouchScreenKeyboard::get_active()
{
    return InternalCall<icall::TouchScreenKeyboard_get_active>()(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    InternalCall<icall::TouchScreenKeyboard_set_active>()(this, value);
}

int32_t TouchScreenKeyboard::get_status()
{
    return InternalCall<icall::TouchScreenKeyboard_get_status>()(this);
}

void TouchScreenKeyboard::set_characterLimit(int32_t value)
{
    InternalCall<icall::TouchScreenKeyboard_set_characterLimit>()(this, value);
}

IntegerRange TouchScreenKeyboard::get_selectionRange()
{
    int32_t start = 0, length = 0;
    InternalCall<icall::TouchScreenKeyboard_GetSelection>()(&start, &length);
    return IntegerRange{start, length};
}

void TouchScreenKeyboard::set_selectionRange(IntegerRange value)
{
    // In 64 bits: start + length must not wrap past the text's length.
    if (value.start < 0 || value.length < 0 || int64_t(value.start) + value.length > get_text()->get_Length())
        ThrowNew<System::ArgumentOutOfRangeException>(Str("selection"), Str("Selection is out of range."));
    InternalCall<icall::TouchScreenKeyboard_SetSelection>()(value.start, value.length);
}

REDER_CLASS_BEGIN(TouchScreenKeyboard, "RederEngine", "TouchScreenKeyboard")
    REDER_FIELD_ACCESS(nativeKeyboard, kFieldAssembly);
    REDER_FIELD_ACCESS(selectionReadable, kFieldPrivate);
    REDER_FIELD_ACCESS(selectionWritable, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>, TouchScreenKeyboardType, bool, bool, bool, bool, Ref<System::String>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Show, Ref<TouchScreenKeyboard>(Ref<System::String>, TouchScreenKeyboardType, bool, bool, bool, bool,
                                                                 Ref<System::String>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Show, Ref<TouchScreenKeyboard>(Ref<System::String>, TouchScreenKeyboardType, bool, bool, bool));
    REDER_METHOD(get_supported);
    REDER_METHOD(Release);
    REDER_METHOD(get_text);
    REDER_METHOD(set_text);
    REDER_METHOD(set_hideInput);
    REDER_METHOD(get_active);
    REDER_METHOD(set_active);
    REDER_METHOD(get_status);
    REDER_METHOD(set_characterLimit);
    REDER_METHOD(get_selectionReadable);
    REDER_METHOD(get_selectionWritable);
    REDER_METHOD(get_selectionRange);
    REDER_METHOD(set_selectionRange);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_InternalConstructorHelper);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_get_text);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_set_text);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_set_hideInput);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_get_active);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_set_active);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_get_status);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_set_characterLimit);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_GetSelection);
    REDER_INTERNAL_CALL_SITE(icall::TouchScreenKeyboard_SetSelection);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::TouchScreenKeyboardType, "RederEngine", "TouchScreenKeyboardType")
    REDER_ENUM_VALUE(Default);
    REDER_ENUM_VALUE(ASCIICapable);
    REDER_ENUM_VALUE(NumbersAndPunctuation);
    REDER_ENUM_VALUE(URL);
    REDER_ENUM_VALUE(NumberPad);
    REDER_ENUM_VALUE(PhonePad);
    REDER_ENUM_VALUE(NamePhonePad);
    REDER_ENUM_VALUE(EmailAddress);
    REDER_ENUM_VALUE(NintendoNetworkAccount);
    REDER_ENUM_VALUE(Social);
    REDER_ENUM_VALUE(Search);
    REDER_ENUM_VALUE(DecimalPad);
REDER_VALUE_TYPE_END()
