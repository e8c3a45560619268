#include "game/camera/SpriteMeshBuilder.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void SpriteMeshBuilder::Statics::cctor(Statics& statics)
{
    statics.batchSprites = true;
}

REDER_CLASS_BEGIN(SpriteMeshBuilder, "", "SpriteMeshBuilder")
    REDER_STATICS();
    REDER_STATIC_FIELD(batchSprites);
    REDER_STATIC_FIELD(batchSecondLayer);
REDER_CLASS_END()
