// Native UTF-16 text to and from managed strings, for the base class library's own code.
#pragma once
#include <string_view>
#include "engine/scripting/runtime/ManagedString.h"

// The string's code units; empty for null.
inline std::u16string_view TextOf(const Ref<System::String>& string)
{
    System::String* s = string.Get();
    return s ? std::u16string_view(s->Chars(), static_cast<size_t>(s->get_Length())) : std::u16string_view();
}

inline Ref<System::String> NewString(std::u16string_view text)
{
    return System::String::FromUtf16(text.data(), static_cast<int32_t>(text.size()));
}
