// System.Convert, base64 only.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace System
{
class Convert final : public Object
{
    REDER_CLASS(Convert, Object);
    static Ref<String> ToBase64String(const Ref<Array<uint8_t>>& bytes);
    // White space is skipped; System.FormatException for anything else that is not base64.
    static Ref<Array<uint8_t>> FromBase64String(const Ref<String>& text);
};
} // namespace System
