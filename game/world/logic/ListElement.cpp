#include "game/world/logic/ListElement.h"


REDER_CLASS_BEGIN(ListElementBase, "", "ListElementBase")
    REDER_METHOD(GetItemType);
    REDER_METHOD(GetValueKind);
REDER_CLASS_END()
