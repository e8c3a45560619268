#include "api/core/Handheld.h"

#include "api/core/math/BindingAttributes.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Color) == sizeof(icall::MovieColorABI));

bool Handheld::PlayFullScreenMovie(Ref<System::String> path, Color bgColor, FullScreenMovieControlMode controlMode, FullScreenMovieScalingMode scalingMode)
{
    return PlayFullScreenMovie_Bindings(path, bgColor, controlMode, scalingMode);
}

bool Handheld::PlayFullScreenMovie(Ref<System::String> path)
{
    return PlayFullScreenMovie(path, Color::get_black(), FullScreenMovieControlMode::Full, FullScreenMovieScalingMode::AspectFit);
}

bool Handheld::PlayFullScreenMovie_Bindings(Ref<System::String> path, Color bgColor, FullScreenMovieControlMode controlMode,
                                            FullScreenMovieScalingMode scalingMode)
{
    return InternalCall<icall::Handheld_PlayFullScreenMovie_Bindings_Injected>()(ManagedStringRef{path.Get()}, reinterpret_cast<const icall::MovieColorABI*>(&bgColor),
                                                                                static_cast<int32_t>(controlMode), static_cast<int32_t>(scalingMode));
}

REDER_CLASS_BEGIN(Handheld, "RederEngine", "Handheld")
    REDER_STATIC_METHOD_SIGNATURE(PlayFullScreenMovie, bool(Ref<System::String>, Color, FullScreenMovieControlMode, FullScreenMovieScalingMode));
    REDER_STATIC_METHOD_SIGNATURE(PlayFullScreenMovie, bool(Ref<System::String>));
    REDER_METHOD(PlayFullScreenMovie_Bindings);
    REDER_INTERNAL_CALL_SITE(icall::Handheld_PlayFullScreenMovie_Bindings_Injected);
REDER_CLASS_END()
} // namespace RederEngine

namespace RederEngine::iOS
{
int32_t Device::get_generation() { return InternalCall<icall::iOS_Device_get_generation>()(); }

REDER_CLASS_BEGIN(Device, "RederEngine.iOS", "Device")
    d.Attribute<Bindings::BindingConditionalAttribute>(Bindings::BindingText{"PLATFORM_IOS || PLATFORM_TVOS"});
    REDER_METHOD(get_generation);
    REDER_INTERNAL_CALL_SITE(icall::iOS_Device_get_generation);
REDER_CLASS_END()
} // namespace RederEngine::iOS

REDER_VALUE_TYPE_BEGIN(RederEngine::FullScreenMovieControlMode, "RederEngine", "FullScreenMovieControlMode")
    REDER_ENUM_VALUE(Full);
    REDER_ENUM_VALUE(Minimal);
    REDER_ENUM_VALUE(CancelOnInput);
    REDER_ENUM_VALUE(Hidden);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::FullScreenMovieScalingMode, "RederEngine", "FullScreenMovieScalingMode")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(AspectFit);
    REDER_ENUM_VALUE(AspectFill);
    REDER_ENUM_VALUE(Fill);
REDER_VALUE_TYPE_END()
