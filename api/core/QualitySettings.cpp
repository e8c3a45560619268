#include "api/core/QualitySettings.h"

#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void QualitySettings::set_vSyncCount(int32_t value) { InternalCall<icall::QualitySettings_set_vSyncCount>()(value); }
ColorSpace QualitySettings::get_activeColorSpace() { return static_cast<ColorSpace>(InternalCall<icall::QualitySettings_get_activeColorSpace>()()); }

REDER_CLASS_BEGIN(QualitySettings, "RederEngine", "QualitySettings")
    REDER_METHOD(set_vSyncCount);
    REDER_METHOD(get_activeColorSpace);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_set_vSyncCount);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_get_activeColorSpace);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ColorSpace, "RederEngine", "ColorSpace")
    REDER_ENUM_VALUE(Uninitialized);
    REDER_ENUM_VALUE(Gamma);
    REDER_ENUM_VALUE(Linear);
REDER_VALUE_TYPE_END()
