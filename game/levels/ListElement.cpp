#include "game/levels/ListElement.h"

REDER_CLASS_BEGIN(ListElementBase, "", "ListElementBase")
REDER_CLASS_END()

REDER_CLASS_BEGIN(StringListElement, "", "StringListElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatListElement, "", "FloatListElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorListElement, "", "ColorListElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Vector3ListElement, "", "Vector3ListElement")
REDER_CLASS_END()
