// System.Globalization.CultureInfo, as far as numbers go: the current culture of a thread decides
// the decimal and group separators that number Parse and ToString use. Every thread starts in the
// invariant culture, so text the engine and the game write reads back the same anywhere; code that
// wants a user's number format sets CurrentCulture. Known cultures: "" (invariant), "en-US" and
// "de-DE".
#pragma once
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedException.h"

namespace System::Globalization
{
class NumberFormatInfo final : public Object
{
    REDER_CLASS(NumberFormatInfo, Object);
    Ref<String> get_NumberDecimalSeparator();
    Ref<String> get_NumberGroupSeparator();

    int32_t m_CultureIndex;
};

class CultureInfo final : public Object
{
    REDER_CLASS(CultureInfo, Object);
    // System.Globalization.CultureNotFoundException for a name it does not know.
    void ctor(const Ref<String>& name);
    Ref<String> get_Name();
    Ref<NumberFormatInfo> get_NumberFormat();

    // The calling thread's culture.
    static Ref<CultureInfo> get_CurrentCulture();
    static void set_CurrentCulture(const Ref<CultureInfo>& culture);
    static Ref<CultureInfo> get_InvariantCulture();

    int32_t m_CultureIndex;
};

class CultureNotFoundException final : public ArgumentException
{
    REDER_CLASS(CultureNotFoundException, ArgumentException);
    using ArgumentException::ctor;
};
} // namespace System::Globalization

// Number text of the current culture to and from the invariant form that the number parser and
// formatter work in; the view is `text` itself when the culture uses the invariant separators.
std::u16string_view CurrentCultureNumberToInvariant(std::u16string_view text, std::u16string& scratch);
void InvariantNumberToCurrentCulture(std::u16string& text);
