// The two columns of the graphics-format description that the device reads: the legacy
// render-texture format a graphics format renders as (29: none), and its alternative format (the
// next format of its fallback chain; a format that is its own alternative ends the chain).
#pragma once
#include <cstdint>

inline constexpr int kRenderTextureFormatNone = 29;

int GraphicsFormatRenderTextureFormat(int format);
int GraphicsFormatAlternative(int format);

// The first format of the chain from `format` whose usage mask (masks[f], usage bit) has the usage,
// or 0. The chain follows `alternativeOf`; it stops at format 0, at a format that is its own
// alternative and when it comes back to its start. Formats outside 0..146 end it.
int FindFormatInChain(const uint32_t* masks, int format, int usage, int (*alternativeOf)(int));
