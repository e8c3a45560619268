#include "game/characters/pose/PosePlayEntry.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include <cmath>
#include "api/core/Material.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/math/Matrix4x4.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

REDER_VALUE_TYPE_BEGIN(PoseFrame, "", "PoseFrame")
    REDER_FIELD(stepped);
    REDER_FIELD(frame);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PoseRangeHandler, "", "PoseRangeHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PosePlayEntry, "", "PosePlayEntry")
    REDER_FIELD(range);
    REDER_FIELD(rangeIndex);
    REDER_FIELD(blendTime);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
