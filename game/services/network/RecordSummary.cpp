#include "game/services/network/RecordSummary.h"

#include <algorithm>
#include <limits>
#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedNumbers.h"

REDER_CLASS_BEGIN(RecordSummary, "", "RecordSummary")
    REDER_FIELD(name);
    REDER_FIELD(detail);
    REDER_FIELD(tag);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordEntry, "", "RecordEntry")
    REDER_FIELD(id);
    REDER_FIELD(stamp);
    REDER_FIELD(number);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordDetailItem, "", "RecordDetailItem")
    REDER_FIELD(text);
    REDER_FIELD(value);
REDER_CLASS_END()
