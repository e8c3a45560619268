#include "game/presentation/panels/TutorialStep.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "packages/ui-toolkit/core/Button.h"

void TutorialStep::ctor()
{
    anchoredPosition = {0.0f, -242.3f};
    anchor = {0.5f, 0.5f};
    sortingOrder = -2;
    spareA = kNone;
    spareB = kNone;
    controllerVariant = kNone;
    notchVariant = kNone;
}

REDER_CLASS_BEGIN(TutorialStep, "", "TutorialStep")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(shownForController, kFieldPrivate);
    REDER_FIELD(useNotchOffset);
    REDER_FIELD(textKey);
    REDER_FIELD(anchoredPosition);
    REDER_FIELD(anchor);
    REDER_FIELD(clipName);
    REDER_FIELD(highlights);
    REDER_FIELD(name);
    REDER_FIELD(sortingOrder);
    REDER_FIELD(spareA);
    REDER_FIELD(spareB);
    REDER_FIELD(controllerVariant);
    REDER_FIELD(notchVariant);
    REDER_FIELD(pausesGame);
    REDER_FIELD(blocking);
REDER_CLASS_END()
