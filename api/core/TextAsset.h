// RederEngine.TextAsset: a text file's contents, read by scripts as text or as bytes.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class TextAsset final : public Object
{
    REDER_CLASS(TextAsset, Object);

    // UTF-8 decoded; each call makes a new string.
    Ref<System::String> get_text();
    // Byte for byte; each call makes a new array.
    Ref<System::Array<uint8_t>> get_bytes();
    Ref<System::String> ToString() override { return get_text(); }
};
} // namespace RederEngine
