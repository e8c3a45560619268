// Internal calls of RederEngine.Display. A display crosses as the native handle its managed object
// holds; a handle the display manager does not hold is taken as null and leaves the outputs as
// they were.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(Display_GetSystemExtImpl, "RederEngine.Display::GetSystemExtImpl", "(System.IntPtr,System.Int32&,System.Int32&)",
                        void(void* nativeDisplay, int32_t* width, int32_t* height));
REDER_INTERNAL_CALL_ABI(Display_GetRenderingExtImpl, "RederEngine.Display::GetRenderingExtImpl", "(System.IntPtr,System.Int32&,System.Int32&)",
                        void(void* nativeDisplay, int32_t* width, int32_t* height));
// No multi-display mouse on a phone: writes 0, 0 and answers 0.
REDER_INTERNAL_CALL_ABI(Display_RelativeMouseAtImpl, "RederEngine.Display::RelativeMouseAtImpl", "(System.Int32,System.Int32,System.Int32&,System.Int32&)",
                        int32_t(int32_t x, int32_t y, int32_t* rx, int32_t* ry));
} // namespace icall
