#include "api/core/QualitySettings.h"

#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void QualitySettings::set_vSyncCount(int32_t value) { InternalCall<icall::QualitySettings_set_vSyncCount>()(value); }
ColorSpace QualitySettings::get_activeColorSpace() { return static_cast<ColorSpace>(InternalCall<icall::QualitySettings_get_activeColorSpace>()()); }
bool QualitySettings::get_streamingMipmapsActive() { return InternalCall<icall::QualitySettings_get_streamingMipmapsActive>()(); }
void QualitySettings::set_streamingMipmapsActive(bool value) { InternalCall<icall::QualitySettings_set_streamingMipmapsActive>()(value); }
float QualitySettings::get_streamingMipmapsMemoryBudget() { return InternalCall<icall::QualitySettings_get_streamingMipmapsMemoryBudget>()(); }
void QualitySettings::set_streamingMipmapsMemoryBudget(float value) { InternalCall<icall::QualitySettings_set_streamingMipmapsMemoryBudget>()(value); }

REDER_CLASS_BEGIN(QualitySettings, "RederEngine", "QualitySettings")
    REDER_METHOD(set_vSyncCount);
    REDER_METHOD(get_activeColorSpace);
    REDER_METHOD(get_streamingMipmapsActive);
    REDER_METHOD(set_streamingMipmapsActive);
    REDER_METHOD(get_streamingMipmapsMemoryBudget);
    REDER_METHOD(set_streamingMipmapsMemoryBudget);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_set_vSyncCount);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_get_activeColorSpace);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_get_streamingMipmapsActive);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_set_streamingMipmapsActive);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_get_streamingMipmapsMemoryBudget);
    REDER_INTERNAL_CALL_SITE(icall::QualitySettings_set_streamingMipmapsMemoryBudget);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ColorSpace, "RederEngine", "ColorSpace")
    REDER_ENUM_VALUE(Uninitialized);
    REDER_ENUM_VALUE(Gamma);
    REDER_ENUM_VALUE(Linear);
REDER_VALUE_TYPE_END()
