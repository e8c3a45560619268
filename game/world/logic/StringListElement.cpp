#include "game/world/logic/StringListElement.h"

#include "game/session/wiring/ElementMenuAttribute.h"

REDER_CLASS_BEGIN(StringListElement, "", "StringListElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(GetValueKind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatListElement, "", "FloatListElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(GetValueKind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorListElement, "", "ColorListElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(GetValueKind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Vector3ListElement, "", "Vector3ListElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(GetValueKind);
REDER_CLASS_END()
