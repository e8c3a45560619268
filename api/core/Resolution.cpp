#include "api/core/Resolution.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

Ref<System::String> RederEngine::Resolution::ToString() const
{
    return System::String::Format(Str("{0} x {1} @ {2}Hz"), Box(m_Width), Box(m_Height), Box(m_RefreshRate));
}

REDER_VALUE_TYPE_BEGIN(RederEngine::Resolution, "RederEngine", "Resolution")
    REDER_FIELD_ACCESS(m_Width, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Height, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RefreshRate, kFieldPrivate);
    REDER_METHOD(get_width);
    REDER_METHOD(get_height);
    REDER_METHOD(get_refreshRate);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
