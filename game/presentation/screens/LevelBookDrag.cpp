#include "game/presentation/screens/LevelBookDrag.h"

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
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"

namespace RE = RederEngine;

void LevelBookDrag::HandleBeginDrag(Ref<PointerEventRecord> record)
{
    if (RE::Object::OperatorBool(book))
        book->BeginDrag(record->pointerId, record->delta.x);
}

void LevelBookDrag::HandleDrag(Ref<PointerEventRecord> record)
{
    if (RE::Object::OperatorBool(book))
        book->Drag(record->pointerId, record->position.x, record->pressPosition.x, record->delta.x, static_cast<float>(RE::Screen::get_width()));
}

void LevelBookDrag::HandleEndDrag(Ref<PointerEventRecord> record)
{
    if (RE::Object::OperatorBool(book))
        book->EndDrag(record->pointerId);
}

REDER_CLASS_BEGIN(LevelBookDrag, "", "LevelBookDrag")
    REDER_IMPLEMENTS(RederEngine::UI::IBeginDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IEndDragListener);
    REDER_FIELD(book);
    REDER_METHOD(HandleBeginDrag);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandleEndDrag);
REDER_CLASS_END()
