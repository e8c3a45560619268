#include "game/services/network/RecordService.h"

#include <algorithm>
#include <limits>
#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedNumbers.h"

REDER_CLASS_BEGIN(RecordDetails, "", "RecordDetails")
    REDER_FIELD(number);
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordEntryData, "", "RecordEntryData")
    REDER_FIELD(id);
    REDER_FIELD(payload);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryPlayer, "", "EntryPlayer")
    REDER_FIELD(length);
    REDER_FIELD(position);
    REDER_FIELD(counter);
    REDER_METHOD(Seek);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordService, "", "RecordService")
REDER_CLASS_END()
