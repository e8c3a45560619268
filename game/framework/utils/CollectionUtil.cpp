#include "game/framework/utils/CollectionUtil.h"

// The members are generic and live in the header; the class is registered for its name.
REDER_CLASS_BEGIN(CollectionUtil, "", "CollectionUtil")
    REDER_METHOD(LengthOrZero);
REDER_CLASS_END()
