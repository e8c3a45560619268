// RederEngine.Handheld: full-screen movies through the host, and RederEngine.iOS.Device, the
// device generation the host reports.
#pragma once
#include <cstdint>
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
enum class FullScreenMovieControlMode : int32_t
{
    Full = 0,
    Minimal = 1,
    CancelOnInput = 2,
    Hidden = 3,
};

enum class FullScreenMovieScalingMode : int32_t
{
    None = 0,
    AspectFit = 1,
    AspectFill = 2,
    Fill = 3,
};

class Handheld final : public System::Object
{
    REDER_CLASS(Handheld, System::Object);

    // The host's answer: whether the movie could be shown.
    static bool PlayFullScreenMovie(Ref<System::String> path, Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode);
    // Black, full controls, aspect fit.
    static bool PlayFullScreenMovie(Ref<System::String> path);
    static bool PlayFullScreenMovie_Bindings(Ref<System::String> path, Color bgColor, FullScreenMovieControlMode controlMode,
                                             FullScreenMovieScalingMode scalingMode);
};
} // namespace RederEngine

namespace RederEngine::iOS
{
class Device final : public System::Object
{
    REDER_CLASS(Device, System::Object);

    // 0 when the host does not know the model.
    static int32_t get_generation();
};
} // namespace RederEngine::iOS

REDER_ENUM(RederEngine::FullScreenMovieControlMode);
REDER_ENUM(RederEngine::FullScreenMovieScalingMode);
