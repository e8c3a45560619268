#include "game/presentation/screens/LevelBookPageView.h"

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
#include "game/world/content/WorldResourceSet.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"

namespace RE = RederEngine;

void LevelBookPageView::SetTitle(const Ref<System::String>& text)
{
    if (RE::Object::OperatorBool(title))
        title->set_text(text);
}

REDER_CLASS_BEGIN(LevelBookWorld, "", "LevelBookWorld")
    REDER_FIELD(world);
    REDER_FIELD(coverName);
    REDER_FIELD(levels);
    REDER_FIELD(resourceSet);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookProgress, "", "LevelBookProgress")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookOpener, "", "LevelBookOpener")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookPageView, "", "LevelBookPageView")
    REDER_FIELD_ACCESS(page, kFieldPrivate);
    REDER_FIELD(title);
    REDER_METHOD(get_SlotCount);
    REDER_METHOD(SetSlotVisible);
    REDER_METHOD(SetSlotPicture);
    REDER_METHOD(SetSlotLabel);
    REDER_METHOD(Capture);
REDER_CLASS_END()
