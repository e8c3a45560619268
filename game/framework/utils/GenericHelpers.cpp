#include "game/framework/utils/GenericHelpers.h"

REDER_CLASS_BEGIN(GenericHelpers, "", "GenericHelpers")
REDER_CLASS_END()
