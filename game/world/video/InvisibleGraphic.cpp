#include "game/world/video/InvisibleGraphic.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void InvisibleGraphic::ctor()
{
    Graphic::ctor();
    m_Tint = RederEngine::Color{1.0f, 1.0f, 1.0f, 0.2f};
}

REDER_CLASS_BEGIN(InvisibleGraphic, "", "InvisibleGraphic")
    REDER_METHOD(MarkAllDirty);
    REDER_METHOD(MarkGeometryDirty);
    REDER_METHOD(MarkMaterialDirty);
REDER_CLASS_END()
