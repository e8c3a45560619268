// RederEngine.CharacterInfo: a font's record of one glyph; the core module reads only its advance,
// the text module fills the rest (style holds the FontStyle value).
#pragma once
#include <cstdint>
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct CharacterInfo
{
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    int32_t style;
    bool flipped;

    static ManagedClass* ClassOf() { return Boxed<CharacterInfo>::ClassOf(); }

    // The width as a whole number, halves away from zero.
    int32_t get_advance() const;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::CharacterInfo);
