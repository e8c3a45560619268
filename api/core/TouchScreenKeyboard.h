// RederEngine.TouchScreenKeyboard: a script's handle of the host's on-screen keyboard, shown when
// made and freed once by Release or collection.
#pragma once
#include "api/core/math/IntegerRange.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    NintendoNetworkAccount = 8,
    Social = 9,
    Search = 10,
    DecimalPad = 11,
};

class TouchScreenKeyboard final : public System::Object
{
    REDER_CLASS(TouchScreenKeyboard, System::Object);

    void ctor(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
              Ref<System::String> textPlaceholder, int32_t characterLimit);
    static Ref<TouchScreenKeyboard> Show(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                         bool secure, bool alert, Ref<System::String> textPlaceholder, int32_t characterLimit);
    // Not an alert, no placeholder, no character limit.
    static Ref<TouchScreenKeyboard> Show(Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                         bool secure);
    // On the phone and tablet platforms.
    static bool get_supported();
    // Frees the native keyboard once; later instance calls raise for "_reder_self".
    void Release();
    void Finalize() override;

    Ref<System::String> get_text();
    void set_text(Ref<System::String> value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    int32_t get_status();
    void set_characterLimit(int32_t value);
    bool get_selectionReadable() { return selectionReadable; }
    bool get_selectionWritable() { return selectionWritable; }
    IntegerRange get_selectionRange();
    // System.ArgumentOutOfRangeException, before the engine is asked, unless the range lies in
    // the current text.
    void set_selectionRange(IntegerRange value);

    void* nativeKeyboard;
    bool selectionReadable;
    bool selectionWritable;
};
} // namespace RederEngine

REDER_ENUM(RederEngine::TouchScreenKeyboardType);
