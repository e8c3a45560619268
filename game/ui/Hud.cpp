#include "game/ui/Hud.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

Ref<System::String> Hud::FormatTime(float seconds)
{
    if (std::isnan(seconds))
        return Str(kNoTime);
    // Saturating, so an infinite or huge value cannot overflow the conversion.
    const double whole = std::floor(static_cast<double>(seconds));
    const int64_t total = whole >= 9.0e15 ? int64_t(9e15) : (whole <= -9.0e15 ? int64_t(-9e15) : static_cast<int64_t>(whole));
    return System::String::Format(Str("{0}:{1:00}"), Box<int64_t>(total / 60), Box<int64_t>(total % 60));
}

REDER_CLASS_BEGIN(Hud, "", "Hud")
    REDER_METHOD(FormatTime);
REDER_CLASS_END()
