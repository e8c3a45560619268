// Test texts written as u"" literals, turned into the engine's UTF-16 strings.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/paths/UTF16String.h"

inline UTF16String ToUTF16String(std::u16string_view text)
{
    return UTF16String(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}
