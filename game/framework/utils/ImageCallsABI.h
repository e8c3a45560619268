// The engine's image calls that the screens use and the engine API does not wrap: decoding a
// picture into a texture, and capturing the next frame to a file.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(ImageConversion_LoadImage, "RederEngine.ImageConversion::LoadImage", "(RederEngine.Texture2D,System.Byte[],System.Boolean)",
                        bool(System::Object* texture, System::ArrayBase* data, bool markNonReadable));
REDER_INTERNAL_CALL_ABI(ScreenCapture_CaptureScreenshot, "RederEngine.ScreenCapture::CaptureScreenshot",
                        "(System.String,System.Int32,RederEngine.ScreenCapture/StereoScreenCaptureMode)",
                        void(ManagedStringRef fileName, int32_t superSize, int32_t stereoMode));
} // namespace icall
