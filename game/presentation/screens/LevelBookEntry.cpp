#include "game/presentation/screens/LevelBookEntry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "api/core/Renderer.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/levels/LevelAddress.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/world/content/WorldResourceSet.h"

namespace RE = RederEngine;

REDER_CLASS_BEGIN(LevelBookEntry, "", "LevelBookEntry")
    REDER_FIELD(address);
    REDER_FIELD(kind);
    REDER_FIELD(resourceSet);
    REDER_FIELD(name);
    REDER_FIELD(picture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookPage, "", "LevelBookPage")
    REDER_FIELD(level);
    REDER_FIELD(entries);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookMap, "", "LevelBookMap")
    REDER_FIELD(mainName);
    REDER_FIELD(extraName);
    REDER_FIELD(hasEvent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookLevel, "", "LevelBookLevel")
    REDER_FIELD(maps);
    REDER_FIELD(nameKey);
REDER_CLASS_END()
