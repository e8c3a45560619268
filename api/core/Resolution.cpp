#include "api/core/Resolution.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::Resolution, "RederEngine", "Resolution")
    REDER_FIELD_ACCESS(m_Width, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Height, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RefreshRate, kFieldPrivate);
REDER_VALUE_TYPE_END()
