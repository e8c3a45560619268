#include "game/services/network/DeviceInfo.h"

REDER_CLASS_BEGIN(DeviceInfo, "", "DeviceInfo")
    REDER_FIELD(label);
    REDER_FIELD(id);
    REDER_FIELD(model);
    REDER_FIELD(name);
    REDER_FIELD(recordCount);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeviceList, "", "DeviceList")
    REDER_FIELD(devices);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TelemetryRecordSummary, "", "TelemetryRecordSummary")
    REDER_FIELD(id);
    REDER_FIELD(date);
    REDER_FIELD(data);
    REDER_FIELD(size);
    REDER_FIELD(length);
    REDER_FIELD(unused);
REDER_CLASS_END()
