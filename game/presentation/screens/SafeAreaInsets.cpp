#include "game/presentation/screens/SafeAreaInsets.h"

#include "api/core/Screen.h"
#include "game/services/plugins/NativeFileHelper.h"

SafeAreaInsets SafeAreaInsets::Current()
{
    const RederEngine::Vector4 fractions = NativeFileHelper::SafeAreaFractions();
    return {fractions.x, fractions.y, fractions.z, fractions.w};
}

SafeAreaInsets SafeAreaInsets::CurrentPixels()
{
    const RederEngine::Vector2 screen{static_cast<float>(RederEngine::Screen::get_width()), static_cast<float>(RederEngine::Screen::get_height())};
    return Current().Scaled(screen);
}

REDER_VALUE_TYPE_BEGIN(SafeAreaInsets, "", "SafeAreaInsets")
    REDER_FIELD(left);
    REDER_FIELD(top);
    REDER_FIELD(right);
    REDER_FIELD(bottom);
    REDER_METHOD(Current);
    REDER_METHOD(CurrentPixels);
REDER_VALUE_TYPE_END()
